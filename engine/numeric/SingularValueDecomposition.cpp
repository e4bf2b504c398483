// Golub-Kahan-Reinsch singular-value decomposition.
//
// Mathematics: Householder reflections from the left (columns, k < nct) and from the right
// (rows, k < nrt) reduce A to an upper bidiagonal matrix with diagonal s and super-diagonal e;
// U and V accumulate the reflections. Implicit-shift QR sweeps of Givens rotations then drive
// e to zero: each pass looks for a negligible e[k] (split) or s[ks] (deflation), and otherwise
// runs one QR step on the unreduced block k..p-1 with the Wilkinson-type shift taken from its
// trailing 2x2 block. A converged value is made non-negative and bubbled into descending order.
//
// Glossary: m x n the input; nu = min(m, n); nct = min(m-1, n) column reflections;
// nrt = max(0, min(n-2, m)) row reflections; p the order of the active bidiagonal block;
// pp = p-1 at the start of the iteration; cs/sn a rotation's cosine and sine; kase the kind of
// pass (1 deflate a negligible s[p-1], 2 split at a negligible s[k-1], 3 QR step, 4 converged).
//
// For m < n the generation of V applies every row reflection to all later columns and the sign
// fix negates all n rows of a column, so V stays orthogonal and the solve is the least-squares
// solution of minimum norm for wide matrices too. The bidiagonal then has order m + 1 while U
// has m columns: rotations that would reach the missing column m of U are not applied to U.
// Finite input whose norms overflow raises CVantorelException -10000 "The singular-value
// decomposition did not converge." after the first pass that finds an infinity or a NaN in
// the bidiagonal.
#include "numeric/SingularValueDecomposition.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <stdexcept>
#include <utility>

#include "numeric/LinearAlgebraSupport.h"
#include "platform/Numbers.h"

namespace vantorel {

using linalg::kEps;
using linalg::kTiny;
using linalg::scaledHypot;

SingularValueDecomposition::SingularValueDecomposition(const Matrix& Arg)
    : m(Arg.getRowDimension()), n(Arg.getColumnDimension()) {
  if (m <= 0 || n <= 0)
    throw std::out_of_range("The singular-value decomposition needs at least one column.");
  linalg::requireFinite(Arg.getArray(), m, n, "Matrix A");
  Matrix::Rows A = Arg.getArrayCopy();
  const std::int32_t nu = std::min(m, n);
  s.assign(static_cast<std::size_t>(std::min(m + 1, n)), 0.0);
  U.assign(static_cast<std::size_t>(m), std::vector<double>(static_cast<std::size_t>(nu), 0.0));
  V.assign(static_cast<std::size_t>(n), std::vector<double>(static_cast<std::size_t>(n), 0.0));
  std::vector<double> e(static_cast<std::size_t>(n), 0.0);
  std::vector<double> work(static_cast<std::size_t>(m), 0.0);

  // Reduce A to bidiagonal form, storing the diagonal in s and the super-diagonal in e.
  const std::int32_t nct = std::min(m - 1, n);
  const std::int32_t nrt = std::max(0, std::min(n - 2, m));
  for (std::int32_t k = 0; k < std::max(nct, nrt); ++k) {
    if (k < nct) {
      s[k] = 0.0;
      for (std::int32_t i = k; i < m; ++i) s[k] = scaledHypot(s[k], A[i][k]);
      if (s[k] != 0.0) {
        if (A[k][k] < 0.0) s[k] = -s[k];
        for (std::int32_t i = k; i < m; ++i) A[i][k] /= s[k];
        A[k][k] += 1.0;
      }
      s[k] = -s[k];
    }
    for (std::int32_t j = k + 1; j < n; ++j) {
      if (k < nct && s[k] != 0.0) {
        double t = 0.0;
        for (std::int32_t i = k; i < m; ++i) t += A[i][k] * A[i][j];
        t = -t / A[k][k];
        for (std::int32_t i = k; i < m; ++i) A[i][j] += t * A[i][k];
      }
      e[j] = A[k][j];
    }
    if (k < nct) {
      for (std::int32_t i = k; i < m; ++i) U[i][k] = A[i][k];
    }
    if (k < nrt) {
      e[k] = 0.0;
      for (std::int32_t i = k + 1; i < n; ++i) e[k] = scaledHypot(e[k], e[i]);
      if (e[k] != 0.0) {
        if (e[k + 1] < 0.0) e[k] = -e[k];
        for (std::int32_t i = k + 1; i < n; ++i) e[i] /= e[k];
        e[k + 1] += 1.0;
      }
      e[k] = -e[k];
      if (k + 1 < m && e[k] != 0.0) {
        for (std::int32_t i = k + 1; i < m; ++i) work[i] = 0.0;
        for (std::int32_t j = k + 1; j < n; ++j) {
          for (std::int32_t i = k + 1; i < m; ++i) work[i] += e[j] * A[i][j];
        }
        for (std::int32_t j = k + 1; j < n; ++j) {
          const double t = -e[j] / e[k + 1];
          for (std::int32_t i = k + 1; i < m; ++i) A[i][j] += t * work[i];
        }
      }
      for (std::int32_t i = k + 1; i < n; ++i) V[i][k] = e[i];
    }
  }

  // The final bidiagonal block of order p.
  std::int32_t p = std::min(n, m + 1);
  if (nct < n) s[nct] = A[nct][nct];
  if (m < p) s[p - 1] = 0.0;
  if (nrt + 1 < p) e[nrt] = A[nrt][p - 1];
  e[p - 1] = 0.0;

  // Generate U.
  for (std::int32_t j = nct; j < nu; ++j) {
    for (std::int32_t i = 0; i < m; ++i) U[i][j] = 0.0;
    U[j][j] = 1.0;
  }
  for (std::int32_t k = nct - 1; k >= 0; --k) {
    if (s[k] != 0.0) {
      for (std::int32_t j = k + 1; j < nu; ++j) {
        double t = 0.0;
        for (std::int32_t i = k; i < m; ++i) t += U[i][k] * U[i][j];
        t = -t / U[k][k];
        for (std::int32_t i = k; i < m; ++i) U[i][j] += t * U[i][k];
      }
      for (std::int32_t i = k; i < m; ++i) U[i][k] = -U[i][k];
      U[k][k] = 1.0 + U[k][k];
      for (std::int32_t i = 0; i < k - 1; ++i) U[i][k] = 0.0;
    } else {
      for (std::int32_t i = 0; i < m; ++i) U[i][k] = 0.0;
      U[k][k] = 1.0;
    }
  }

  // Generate V.
  for (std::int32_t k = n - 1; k >= 0; --k) {
    if (k < nrt && e[k] != 0.0) {
      for (std::int32_t j = k + 1; j < n; ++j) {
        double t = 0.0;
        for (std::int32_t i = k + 1; i < n; ++i) t += V[i][k] * V[i][j];
        t = -t / V[k + 1][k];
        for (std::int32_t i = k + 1; i < n; ++i) V[i][j] += t * V[i][k];
      }
    }
    for (std::int32_t i = 0; i < n; ++i) V[i][k] = 0.0;
    V[k][k] = 1.0;
  }

  // Iterate until every super-diagonal element is negligible.
  const std::int32_t pp = p - 1;
  const std::int64_t passLimit =
      linalg::kSvdStepsBase + linalg::kSvdStepsPerValue * static_cast<std::int64_t>(p);
  std::int64_t passes = 0;
  // Finite input whose norms overflow leaves an infinity or a NaN in the bidiagonal, from
  // which the iteration can never converge: after the pass that meets one it ends with the
  // error of the cap.
  auto overflowed = [this, &e, pp]() {
    for (std::int32_t i = 0; i <= pp; ++i)
      if (!std::isfinite(s[i]) || !std::isfinite(e[i])) return true;
    return false;
  };
  while (p > 0) {
    if (++passes > passLimit) linalg::failNoConvergence("The singular-value decomposition");
    std::int32_t k;
    for (k = p - 2; k >= 0; --k) {
      if (std::fabs(e[k]) <= kTiny + kEps * (std::fabs(s[k]) + std::fabs(s[k + 1]))) {
        e[k] = 0.0;
        break;
      }
    }
    int kase;
    if (k == p - 2) {
      kase = 4;
    } else {
      std::int32_t ks;
      for (ks = p - 1; ks > k; --ks) {
        const double t = std::fabs(e[ks]) + (ks != k + 1 ? std::fabs(e[ks - 1]) : 0.0);
        if (std::fabs(s[ks]) <= kTiny + kEps * t) {
          s[ks] = 0.0;
          break;
        }
      }
      if (ks == k) {
        kase = 3;
      } else if (ks == p - 1) {
        kase = 1;
      } else {
        kase = 2;
        k = ks;
      }
    }
    ++k;

    switch (kase) {
      case 1: {  // deflate the negligible s[p-1]
        double f = e[p - 2];
        e[p - 2] = 0.0;
        for (std::int32_t j = p - 2; j >= k; --j) {
          double t = scaledHypot(s[j], f);
          const double cs = s[j] / t;
          const double sn = f / t;
          s[j] = t;
          if (j != k) {
            f = -sn * e[j - 1];
            e[j - 1] = cs * e[j - 1];
          }
          for (std::int32_t i = 0; i < n; ++i) {
            t = cs * V[i][j] + sn * V[i][p - 1];
            V[i][p - 1] = -sn * V[i][j] + cs * V[i][p - 1];
            V[i][j] = t;
          }
        }
        break;
      }
      case 2: {  // split at the negligible s[k-1]
        double f = e[k - 1];
        e[k - 1] = 0.0;
        for (std::int32_t j = k; j < p; ++j) {
          double t = scaledHypot(s[j], f);
          const double cs = s[j] / t;
          const double sn = f / t;
          s[j] = t;
          f = -sn * e[j];
          e[j] = cs * e[j];
          // U has nu columns; for m < n the block reaches p - 1 = m, a row of the bidiagonal
          // without a column of U (as in the QR step, which rotates U only for j < m - 1).
          if (j >= nu) continue;
          for (std::int32_t i = 0; i < m; ++i) {
            t = cs * U[i][j] + sn * U[i][k - 1];
            U[i][k - 1] = -sn * U[i][j] + cs * U[i][k - 1];
            U[i][j] = t;
          }
        }
        break;
      }
      case 3: {  // one QR step on the block k..p-1
        const double scale =
            nanMax(nanMax(nanMax(nanMax(std::fabs(s[p - 1]), std::fabs(s[p - 2])), std::fabs(e[p - 2])),
                          std::fabs(s[k])),
                   std::fabs(e[k]));
        const double sp = s[p - 1] / scale;
        const double spm1 = s[p - 2] / scale;
        const double epm1 = e[p - 2] / scale;
        const double sk = s[k] / scale;
        const double ek = e[k] / scale;
        const double b = ((spm1 + sp) * (spm1 - sp) + epm1 * epm1) / 2.0;
        const double c = (sp * epm1) * (sp * epm1);
        double shift = 0.0;
        if (b != 0.0 || c != 0.0) {
          shift = std::sqrt(b * b + c);
          if (b < 0.0) shift = -shift;
          shift = c / (b + shift);
        }
        double f = (sk + sp) * (sk - sp) + shift;
        double g = sk * ek;
        for (std::int32_t j = k; j < p - 1; ++j) {
          double t = scaledHypot(f, g);
          double cs = f / t;
          double sn = g / t;
          if (j != k) e[j - 1] = t;
          f = cs * s[j] + sn * e[j];
          e[j] = cs * e[j] - sn * s[j];
          g = sn * s[j + 1];
          s[j + 1] = cs * s[j + 1];
          for (std::int32_t i = 0; i < n; ++i) {
            t = cs * V[i][j] + sn * V[i][j + 1];
            V[i][j + 1] = -sn * V[i][j] + cs * V[i][j + 1];
            V[i][j] = t;
          }
          t = scaledHypot(f, g);
          cs = f / t;
          sn = g / t;
          s[j] = t;
          f = cs * e[j] + sn * s[j + 1];
          s[j + 1] = -sn * e[j] + cs * s[j + 1];
          g = sn * e[j + 1];
          e[j + 1] = cs * e[j + 1];
          if (j < m - 1) {
            for (std::int32_t i = 0; i < m; ++i) {
              t = cs * U[i][j] + sn * U[i][j + 1];
              U[i][j + 1] = -sn * U[i][j] + cs * U[i][j + 1];
              U[i][j] = t;
            }
          }
        }
        e[p - 2] = f;
        break;
      }
      default: {  // s[k] has converged: make it non-negative and order it
        if (s[k] <= 0.0) {
          s[k] = (s[k] < 0.0 ? -s[k] : 0.0);
          for (std::int32_t i = 0; i < n; ++i) V[i][k] = -V[i][k];
        }
        while (k < pp) {
          if (s[k] >= s[k + 1]) break;
          std::swap(s[k], s[k + 1]);
          if (k < n - 1) {
            for (std::int32_t i = 0; i < n; ++i) std::swap(V[i][k], V[i][k + 1]);
          }
          if (k < m - 1) {
            for (std::int32_t i = 0; i < m; ++i) std::swap(U[i][k], U[i][k + 1]);
          }
          ++k;
        }
        --p;
        break;
      }
    }
    if (overflowed()) linalg::failNoConvergence("The singular-value decomposition");
  }
}

Matrix SingularValueDecomposition::getS() const {
  const std::int32_t nu = std::min(m, n);
  Matrix X(nu, n);
  for (std::int32_t i = 0; i < nu; ++i) X.getArray()[i][i] = s[i];
  return X;
}

Matrix SingularValueDecomposition::getSInv() const {
  const std::int32_t nu = std::min(m, n);
  Matrix X(n, nu);
  for (std::int32_t i = 0; i < nu; ++i) {
    X.getArray()[i][i] = s[i] < linalg::kPseudoInverseCutoff ? 0.0 : 1.0 / s[i];
  }
  return X;
}

Matrix SingularValueDecomposition::getU() const {
  return Matrix(std::make_shared<Matrix::Rows>(U), m, std::min(m, n));
}

Matrix SingularValueDecomposition::getV() const {
  return Matrix(std::make_shared<Matrix::Rows>(V), n, n);
}

Matrix SingularValueDecomposition::solve(const Matrix& B) const {
  if (B.getRowDimension() != m) throw std::invalid_argument("Matrix row dimensions must agree.");
  const Matrix vTimesSInv = getV().times(getSInv());
  const Matrix pseudoInverse = vTimesSInv.times(getU().transpose());
  return pseudoInverse.times(B);
}

}  // namespace vantorel
