// Eigenvalue decomposition.
//
// Symmetric path. tred2 applies n-2 Householder reflections Q_i = I - u u^T / h that zero row i
// left of the sub-diagonal, working from the last row up, so that Q^T A Q is tridiagonal with
// diagonal d and sub-diagonal e; the product Q is accumulated in V. tql2 then runs implicit QL
// steps on the tridiagonal matrix: for the leading unreduced block l..m it takes the shift from
// the eigenvalue of the leading 2x2 block nearest d[l], chases the bulge with Givens rotations
// from m-1 up to l and applies the rotations to V, until e[l] is negligible relative to the
// largest |d| + |e| met so far (tst1). The eigenvalues are finally sorted ascending with their
// columns of V.
//
// General path. orthes reduces H = A to upper Hessenberg form by Householder reflections on the
// columns below the sub-diagonal (ort holds the reflection vectors), accumulating them in V.
// hqr2 runs Francis double-shift QR steps on the active block l..n of H, deflating one root
// (a negligible H[n][n-1]) or a 2x2 block (a real pair, rotated to triangular form, or a complex
// pair) at a time; exceptional shifts after 10 and 30 fruitless steps break cycles. Then the
// eigenvectors of the quasi-triangular form are found by back-substitution and transformed
// back by V.
//
// Glossary: n order; d, e real and imaginary eigenvalue parts (tridiagonal diagonal and
// sub-diagonal during the symmetric path); V eigenvectors; H Hessenberg work matrix; ort the
// Householder vector; exshift the sum of the exceptional shifts applied to H's diagonal;
// norm the sum of |H[i][j]| over the Hessenberg pattern; eps 2^-52; cdivr/cdivi the last
// complex quotient.
#include "numeric/EigenvalueDecomposition.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "numeric/LinearAlgebraSupport.h"
#include "platform/Numbers.h"

namespace vantorel {

using linalg::kEps;
using linalg::scaledHypot;

namespace {

using Rows = std::vector<std::vector<double>>;

// Rotates columns c and c + 1 of rows from..to of M by the plane rotation (q, p): the 2x2 real
// pair step of hqr2 applies it to H and accumulates it in V.
void rotateColumns(Rows& M, std::int32_t from, std::int32_t to, std::int32_t c, double p, double q) {
  for (std::int32_t i = from; i <= to; ++i) {
    const double z = M[i][c];
    M[i][c] = q * z + p * M[i][c + 1];
    M[i][c + 1] = q * M[i][c + 1] - p * z;
  }
}

// Applies the Householder reflection (x, y, z; q, r) of a double QR step to columns k, k + 1
// and, unless it is the last step of the sweep, k + 2 of rows from..to of M: hqr2 applies it to
// H and accumulates it in V.
void reflectColumns(Rows& M, std::int32_t from, std::int32_t to, std::int32_t k, bool notlast, double x,
                    double y, double z, double q, double r) {
  for (std::int32_t i = from; i <= to; ++i) {
    double p = x * M[i][k] + y * M[i][k + 1];
    if (notlast) {
      p = p + z * M[i][k + 2];
      M[i][k + 2] = M[i][k + 2] - p * r;
    }
    M[i][k] = M[i][k] - p;
    M[i][k + 1] = M[i][k + 1] - p * q;
  }
}

}  // namespace

EigenvalueDecomposition::EigenvalueDecomposition(const Matrix& Arg) : n(Arg.getColumnDimension()) {
  const Matrix::Rows& A = Arg.getArray();
  if (A.size() < static_cast<std::size_t>(n)) {
    throw std::out_of_range("The eigenvalue decomposition needs as many rows as columns.");
  }
  for (std::int32_t i = 0; i < n; ++i) {
    if (A[i].size() < static_cast<std::size_t>(n))
      throw std::out_of_range("Row shorter than the matrix order.");
  }
  linalg::requireFinite(A, n, n, "Matrix A");
  const std::size_t order = static_cast<std::size_t>(n);
  V.assign(order, std::vector<double>(order, 0.0));
  d.assign(order, 0.0);
  e.assign(order, 0.0);

  bool symmetric = true;
  for (std::int32_t j = 0; j < n && symmetric; ++j) {
    for (std::int32_t i = 0; i < n && symmetric; ++i) symmetric = (A[i][j] == A[j][i]);
  }

  if (symmetric) {
    for (std::int32_t i = 0; i < n; ++i) {
      for (std::int32_t j = 0; j < n; ++j) V[i][j] = A[i][j];
    }
    tred2();
    tql2();
  } else {
    H.assign(order, std::vector<double>(order, 0.0));
    ort.assign(order, 0.0);
    for (std::int32_t i = 0; i < n; ++i) {
      for (std::int32_t j = 0; j < n; ++j) H[i][j] = A[i][j];
    }
    orthes();
    hqr2();
  }
}

void EigenvalueDecomposition::tred2() {
  if (n == 0) return;
  for (std::int32_t j = 0; j < n; ++j) d[j] = V[n - 1][j];

  for (std::int32_t i = n - 1; i > 0; --i) {
    // Scale to avoid under- and overflow.
    double scale = 0.0;
    double h = 0.0;
    for (std::int32_t k = 0; k < i; ++k) scale = scale + std::fabs(d[k]);
    if (scale == 0.0) {
      e[i] = d[i - 1];
      for (std::int32_t j = 0; j < i; ++j) {
        d[j] = V[i - 1][j];
        V[i][j] = 0.0;
        V[j][i] = 0.0;
      }
    } else {
      // Generate the Householder vector.
      for (std::int32_t k = 0; k < i; ++k) {
        d[k] /= scale;
        h += d[k] * d[k];
      }
      double f = d[i - 1];
      double g = std::sqrt(h);
      if (f > 0) g = -g;
      e[i] = scale * g;
      h = h - f * g;
      d[i - 1] = f - g;
      for (std::int32_t j = 0; j < i; ++j) e[j] = 0.0;

      // Apply the similarity transformation to the remaining columns.
      for (std::int32_t j = 0; j < i; ++j) {
        f = d[j];
        V[j][i] = f;
        g = e[j] + V[j][j] * f;
        for (std::int32_t k = j + 1; k <= i - 1; ++k) {
          g += V[k][j] * d[k];
          e[k] += V[k][j] * f;
        }
        e[j] = g;
      }
      f = 0.0;
      for (std::int32_t j = 0; j < i; ++j) {
        e[j] /= h;
        f += e[j] * d[j];
      }
      const double hh = f / (h + h);
      for (std::int32_t j = 0; j < i; ++j) e[j] -= hh * d[j];
      for (std::int32_t j = 0; j < i; ++j) {
        f = d[j];
        g = e[j];
        for (std::int32_t k = j; k <= i - 1; ++k) V[k][j] -= (f * e[k] + g * d[k]);
        d[j] = V[i - 1][j];
        V[i][j] = 0.0;
      }
    }
    d[i] = h;
  }

  // Accumulate the transformations.
  for (std::int32_t i = 0; i < n - 1; ++i) {
    V[n - 1][i] = V[i][i];
    V[i][i] = 1.0;
    const double h = d[i + 1];
    if (h != 0.0) {
      for (std::int32_t k = 0; k <= i; ++k) d[k] = V[k][i + 1] / h;
      for (std::int32_t j = 0; j <= i; ++j) {
        double g = 0.0;
        for (std::int32_t k = 0; k <= i; ++k) g += V[k][i + 1] * V[k][j];
        for (std::int32_t k = 0; k <= i; ++k) V[k][j] -= g * d[k];
      }
    }
    for (std::int32_t k = 0; k <= i; ++k) V[k][i + 1] = 0.0;
  }
  for (std::int32_t j = 0; j < n; ++j) {
    d[j] = V[n - 1][j];
    V[n - 1][j] = 0.0;
  }
  V[n - 1][n - 1] = 1.0;
  e[0] = 0.0;
}

void EigenvalueDecomposition::tql2() {
  if (n == 0) return;
  for (std::int32_t i = 1; i < n; ++i) e[i - 1] = e[i];
  e[n - 1] = 0.0;

  double f = 0.0;
  double tst1 = 0.0;
  for (std::int32_t l = 0; l < n; ++l) {
    // Find a small sub-diagonal element.
    tst1 = nanMax(tst1, std::fabs(d[l]) + std::fabs(e[l]));
    std::int32_t m = l;
    while (m < n) {
      if (std::fabs(e[m]) <= kEps * tst1) break;
      ++m;
    }
    if (m == n) linalg::failNoConvergence("The symmetric eigenvalue decomposition");

    // If m == l, d[l] is an eigenvalue; otherwise iterate.
    if (m > l) {
      std::int32_t iter = 0;
      do {
        if (++iter > linalg::kEigenStepsPerValue)
          linalg::failNoConvergence("The symmetric eigenvalue decomposition");
        // Compute the implicit shift.
        double g = d[l];
        double p = (d[l + 1] - g) / (2.0 * e[l]);
        double r = scaledHypot(p, 1.0);
        if (p < 0) r = -r;
        d[l] = e[l] / (p + r);
        d[l + 1] = e[l] * (p + r);
        const double dl1 = d[l + 1];
        double h = g - d[l];
        for (std::int32_t i = l + 2; i < n; ++i) d[i] -= h;
        f = f + h;

        // Implicit QL transformation.
        p = d[m];
        double c = 1.0;
        double c2 = c;
        double c3 = c;
        const double el1 = e[l + 1];
        double s = 0.0;
        double s2 = 0.0;
        for (std::int32_t i = m - 1; i >= l; --i) {
          c3 = c2;
          c2 = c;
          s2 = s;
          g = c * e[i];
          h = c * p;
          r = scaledHypot(p, e[i]);
          e[i + 1] = s * r;
          s = e[i] / r;
          c = p / r;
          p = c * d[i] - s * g;
          d[i + 1] = h + s * (c * g + s * d[i]);
          // Accumulate the transformation.
          for (std::int32_t k = 0; k < n; ++k) {
            h = V[k][i + 1];
            V[k][i + 1] = s * V[k][i] + c * h;
            V[k][i] = c * V[k][i] - s * h;
          }
        }
        p = -s * s2 * c3 * el1 * e[l] / dl1;
        e[l] = s * p;
        d[l] = c * p;
        // Check for convergence.
      } while (std::fabs(e[l]) > kEps * tst1);
    }
    d[l] = d[l] + f;
    e[l] = 0.0;
  }

  // Sort the eigenvalues and their vectors ascending.
  for (std::int32_t i = 0; i < n - 1; ++i) {
    std::int32_t k = i;
    double p = d[i];
    for (std::int32_t j = i + 1; j < n; ++j) {
      if (d[j] < p) {
        k = j;
        p = d[j];
      }
    }
    if (k != i) {
      d[k] = d[i];
      d[i] = p;
      for (std::int32_t j = 0; j < n; ++j) std::swap(V[j][i], V[j][k]);
    }
  }
}

void EigenvalueDecomposition::orthes() {
  const std::int32_t low = 0;
  const std::int32_t high = n - 1;

  for (std::int32_t m = low + 1; m <= high - 1; ++m) {
    double scale = 0.0;
    for (std::int32_t i = m; i <= high; ++i) scale = scale + std::fabs(H[i][m - 1]);
    if (scale != 0.0) {
      // Compute the Householder transformation.
      double h = 0.0;
      for (std::int32_t i = high; i >= m; --i) {
        ort[i] = H[i][m - 1] / scale;
        h += ort[i] * ort[i];
      }
      double g = std::sqrt(h);
      if (ort[m] > 0) g = -g;
      h = h - ort[m] * g;
      ort[m] = ort[m] - g;

      // Apply it: H = (I - u u^T / h) H (I - u u^T / h).
      for (std::int32_t j = m; j < n; ++j) {
        double f = 0.0;
        for (std::int32_t i = high; i >= m; --i) f += ort[i] * H[i][j];
        f = f / h;
        for (std::int32_t i = m; i <= high; ++i) H[i][j] -= f * ort[i];
      }
      for (std::int32_t i = 0; i <= high; ++i) {
        double f = 0.0;
        for (std::int32_t j = high; j >= m; --j) f += ort[j] * H[i][j];
        f = f / h;
        for (std::int32_t j = m; j <= high; ++j) H[i][j] -= f * ort[j];
      }
      ort[m] = scale * ort[m];
      H[m][m - 1] = scale * g;
    }
  }

  // Accumulate the transformations.
  for (std::int32_t i = 0; i < n; ++i) {
    for (std::int32_t j = 0; j < n; ++j) V[i][j] = (i == j ? 1.0 : 0.0);
  }
  for (std::int32_t m = high - 1; m >= low + 1; --m) {
    if (H[m][m - 1] != 0.0) {
      for (std::int32_t i = m + 1; i <= high; ++i) ort[i] = H[i][m - 1];
      for (std::int32_t j = m; j <= high; ++j) {
        double g = 0.0;
        for (std::int32_t i = m; i <= high; ++i) g += ort[i] * V[i][j];
        // Double division avoids a possible underflow.
        g = (g / ort[m]) / H[m][m - 1];
        for (std::int32_t i = m; i <= high; ++i) V[i][j] += g * ort[i];
      }
    }
  }
}

void EigenvalueDecomposition::cdiv(double xr, double xi, double yr, double yi) {
  double r;
  double den;
  if (std::fabs(yr) > std::fabs(yi)) {
    r = yi / yr;
    den = yr + r * yi;
    cdivr = (xr + r * xi) / den;
    cdivi = (xi - r * xr) / den;
  } else {
    r = yr / yi;
    den = yi + r * yr;
    cdivr = (r * xr + xi) / den;
    cdivi = (r * xi - xr) / den;
  }
}

void EigenvalueDecomposition::hqr2() {
  const std::int32_t nn = n;
  std::int32_t n = nn - 1;  // the last row of the active block
  const std::int32_t low = 0;
  const std::int32_t high = nn - 1;
  double exshift = 0.0;
  double p = 0, q = 0, r = 0, s = 0, z = 0, t = 0, w = 0, x = 0, y = 0;

  // The norm of the Hessenberg matrix.
  double norm = 0.0;
  for (std::int32_t i = 0; i < nn; ++i) {
    for (std::int32_t j = std::max(i - 1, 0); j < nn; ++j) norm = norm + std::fabs(H[i][j]);
  }

  // Outer loop over the eigenvalue index.
  std::int32_t iter = 0;
  while (n >= low) {
    // Look for a single small sub-diagonal element.
    std::int32_t l = n;
    while (l > low) {
      s = std::fabs(H[l - 1][l - 1]) + std::fabs(H[l][l]);
      if (s == 0.0) s = norm;
      if (std::fabs(H[l][l - 1]) < kEps * s) break;
      --l;
    }

    if (l == n) {
      // One root found.
      H[n][n] = H[n][n] + exshift;
      d[n] = H[n][n];
      e[n] = 0.0;
      --n;
      iter = 0;
    } else if (l == n - 1) {
      // Two roots found.
      w = H[n][n - 1] * H[n - 1][n];
      p = (H[n - 1][n - 1] - H[n][n]) / 2.0;
      q = p * p + w;
      z = std::sqrt(std::fabs(q));
      H[n][n] = H[n][n] + exshift;
      H[n - 1][n - 1] = H[n - 1][n - 1] + exshift;
      x = H[n][n];

      if (q >= 0) {
        // A real pair.
        z = (p >= 0) ? p + z : p - z;
        d[n - 1] = x + z;
        d[n] = d[n - 1];
        if (z != 0.0) d[n] = x - w / z;
        e[n - 1] = 0.0;
        e[n] = 0.0;
        x = H[n][n - 1];
        s = std::fabs(x) + std::fabs(z);
        p = x / s;
        q = z / s;
        r = std::sqrt(p * p + q * q);
        p = p / r;
        q = q / r;
        // Row modification.
        for (std::int32_t j = n - 1; j < nn; ++j) {
          z = H[n - 1][j];
          H[n - 1][j] = q * z + p * H[n][j];
          H[n][j] = q * H[n][j] - p * z;
        }
        // Column modification, and its accumulation in V.
        rotateColumns(H, 0, n, n - 1, p, q);
        rotateColumns(V, low, high, n - 1, p, q);
      } else {
        // A complex pair, positive imaginary part first.
        d[n - 1] = x + p;
        d[n] = x + p;
        e[n - 1] = z;
        e[n] = -z;
      }
      n = n - 2;
      iter = 0;
    } else {
      // No convergence yet.
      if (iter >= linalg::kEigenStepsPerValue) linalg::failNoConvergence("The eigenvalue decomposition");
      x = H[n][n];
      y = 0.0;
      w = 0.0;
      if (l < n) {
        y = H[n - 1][n - 1];
        w = H[n][n - 1] * H[n - 1][n];
      }

      // First exceptional shift.
      if (iter == 10) {
        exshift += x;
        for (std::int32_t i = low; i <= n; ++i) H[i][i] -= x;
        s = std::fabs(H[n][n - 1]) + std::fabs(H[n - 1][n - 2]);
        x = y = 0.75 * s;
        w = -0.4375 * s * s;
      }

      // Second exceptional shift.
      if (iter == 30) {
        s = (y - x) / 2.0;
        s = s * s + w;
        if (s > 0) {
          s = std::sqrt(s);
          if (y < x) s = -s;
          s = x - w / ((y - x) / 2.0 + s);
          for (std::int32_t i = low; i <= n; ++i) H[i][i] -= s;
          exshift += s;
          x = y = w = 0.964;
        }
      }

      iter = iter + 1;

      // Look for two consecutive small sub-diagonal elements.
      std::int32_t m = n - 2;
      while (m >= l) {
        z = H[m][m];
        r = x - z;
        s = y - z;
        p = (r * s - w) / H[m + 1][m] + H[m][m + 1];
        q = H[m + 1][m + 1] - z - r - s;
        r = H[m + 2][m + 1];
        s = std::fabs(p) + std::fabs(q) + std::fabs(r);
        p = p / s;
        q = q / s;
        r = r / s;
        if (m == l) break;
        if (std::fabs(H[m][m - 1]) * (std::fabs(q) + std::fabs(r)) <
            kEps *
                (std::fabs(p) * (std::fabs(H[m - 1][m - 1]) + std::fabs(z) + std::fabs(H[m + 1][m + 1])))) {
          break;
        }
        --m;
      }

      for (std::int32_t i = m + 2; i <= n; ++i) {
        H[i][i - 2] = 0.0;
        if (i > m + 2) H[i][i - 3] = 0.0;
      }

      // Double QR step on rows l..n and columns m..n. A zero x ends the sweep at once.
      for (std::int32_t k = m; k <= n - 1; ++k) {
        const bool notlast = (k != n - 1);
        if (k != m) {
          p = H[k][k - 1];
          q = H[k + 1][k - 1];
          r = (notlast ? H[k + 2][k - 1] : 0.0);
          x = std::fabs(p) + std::fabs(q) + std::fabs(r);
          if (x != 0.0) {
            p = p / x;
            q = q / x;
            r = r / x;
          }
        }
        if (x == 0.0) break;
        s = std::sqrt(p * p + q * q + r * r);
        if (p < 0) s = -s;
        if (s != 0) {
          if (k != m) {
            H[k][k - 1] = -s * x;
          } else if (l != m) {
            H[k][k - 1] = -H[k][k - 1];
          }
          p = p + s;
          x = p / s;
          y = q / s;
          z = r / s;
          q = q / p;
          r = r / p;

          // Row modification.
          for (std::int32_t j = k; j < nn; ++j) {
            p = H[k][j] + q * H[k + 1][j];
            if (notlast) {
              p = p + r * H[k + 2][j];
              H[k + 2][j] = H[k + 2][j] - p * z;
            }
            H[k][j] = H[k][j] - p * x;
            H[k + 1][j] = H[k + 1][j] - p * y;
          }
          // Column modification, and its accumulation in V.
          reflectColumns(H, 0, std::min(n, k + 3), k, notlast, x, y, z, q, r);
          reflectColumns(V, low, high, k, notlast, x, y, z, q, r);
        }
      }
    }
  }

  // Back-substitute to find the vectors of the upper triangular form.
  if (norm == 0.0) return;

  for (n = nn - 1; n >= 0; --n) {
    p = d[n];
    q = e[n];

    if (q == 0) {
      // A real vector.
      std::int32_t l = n;
      H[n][n] = 1.0;
      for (std::int32_t i = n - 1; i >= 0; --i) {
        w = H[i][i] - p;
        r = 0.0;
        for (std::int32_t j = l; j <= n; ++j) r = r + H[i][j] * H[j][n];
        if (e[i] < 0.0) {
          z = w;
          s = r;
        } else {
          l = i;
          if (e[i] == 0.0) {
            if (w != 0.0) {
              H[i][n] = -r / w;
            } else {
              H[i][n] = -r / (kEps * norm);
            }
          } else {
            // Solve the real 2x2 equations.
            x = H[i][i + 1];
            y = H[i + 1][i];
            q = (d[i] - p) * (d[i] - p) + e[i] * e[i];
            t = (x * s - z * r) / q;
            H[i][n] = t;
            if (std::fabs(x) > std::fabs(z)) {
              H[i + 1][n] = (-r - w * t) / x;
            } else {
              H[i + 1][n] = (-s - y * t) / z;
            }
          }
          // Overflow control.
          t = std::fabs(H[i][n]);
          if ((kEps * t) * t > 1) {
            for (std::int32_t j = i; j <= n; ++j) H[j][n] = H[j][n] / t;
          }
        }
      }
    } else if (q < 0) {
      // A complex vector (the second member of a pair).
      std::int32_t l = n - 1;
      // The last vector component is imaginary, so the matrix is triangular.
      if (std::fabs(H[n][n - 1]) > std::fabs(H[n - 1][n])) {
        H[n - 1][n - 1] = q / H[n][n - 1];
        H[n - 1][n] = -(H[n][n] - p) / H[n][n - 1];
      } else {
        cdiv(0.0, -H[n - 1][n], H[n - 1][n - 1] - p, q);
        H[n - 1][n - 1] = cdivr;
        H[n - 1][n] = cdivi;
      }
      H[n][n - 1] = 0.0;
      H[n][n] = 1.0;
      for (std::int32_t i = n - 2; i >= 0; --i) {
        double ra = 0.0;
        double sa = 0.0;
        for (std::int32_t j = l; j <= n; ++j) {
          ra = ra + H[i][j] * H[j][n - 1];
          sa = sa + H[i][j] * H[j][n];
        }
        w = H[i][i] - p;

        if (e[i] < 0.0) {
          z = w;
          r = ra;
          s = sa;
        } else {
          l = i;
          if (e[i] == 0) {
            cdiv(-ra, -sa, w, q);
            H[i][n - 1] = cdivr;
            H[i][n] = cdivi;
          } else {
            // Solve the complex 2x2 equations.
            x = H[i][i + 1];
            y = H[i + 1][i];
            double vr = (d[i] - p) * (d[i] - p) + e[i] * e[i] - q * q;
            const double vi = (d[i] - p) * 2.0 * q;
            if (vr == 0.0 && vi == 0.0) {
              vr = kEps * norm * (std::fabs(w) + std::fabs(q) + std::fabs(x) + std::fabs(y) + std::fabs(z));
            }
            cdiv(x * r - z * ra + q * sa, x * s - z * sa - q * ra, vr, vi);
            H[i][n - 1] = cdivr;
            H[i][n] = cdivi;
            if (std::fabs(x) > (std::fabs(z) + std::fabs(q))) {
              H[i + 1][n - 1] = (-ra - w * H[i][n - 1] + q * H[i][n]) / x;
              H[i + 1][n] = (-sa - w * H[i][n] - q * H[i][n - 1]) / x;
            } else {
              cdiv(-r - y * H[i][n - 1], -s - y * H[i][n], z, q);
              H[i + 1][n - 1] = cdivr;
              H[i + 1][n] = cdivi;
            }
          }
          // Overflow control.
          t = std::max(std::fabs(H[i][n - 1]), std::fabs(H[i][n]));
          if ((kEps * t) * t > 1) {
            for (std::int32_t j = i; j <= n; ++j) {
              H[j][n - 1] = H[j][n - 1] / t;
              H[j][n] = H[j][n] / t;
            }
          }
        }
      }
    }
  }

  // Back-transform to the eigenvectors of the original matrix.
  for (std::int32_t j = nn - 1; j >= low; --j) {
    for (std::int32_t i = low; i <= high; ++i) {
      z = 0.0;
      for (std::int32_t k = low; k <= std::min(j, high); ++k) z = z + V[i][k] * H[k][j];
      V[i][j] = z;
    }
  }
}

}  // namespace vantorel
