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
#include "platform/CpuFeatures.h"
#include "platform/Numbers.h"

namespace vantorel {

using linalg::kEps;
using linalg::kTiny;
using linalg::scaledHypot;

namespace {

void requirePositiveDimensions(std::int32_t m, std::int32_t n) {
  if (m <= 0 || n <= 0)
    throw std::out_of_range("The singular-value decomposition needs at least one column.");
}

// The column-major copy of A (element (i, j) at j*m + i), after the checks of the constructor.
std::vector<double> checkedColumnsOf(const Matrix& A) {
  const std::int32_t m = A.getRowDimension();
  const std::int32_t n = A.getColumnDimension();
  requirePositiveDimensions(m, n);
  linalg::requireFinite(A.getArray(), m, n, "Matrix A");
  const auto rows = static_cast<std::size_t>(m);
  const auto columns = static_cast<std::size_t>(n);
  std::vector<double> a(rows * columns);
  const Matrix::Rows& source = A.getArray();
  for (std::size_t i = 0; i < rows; ++i) {
    for (std::size_t j = 0; j < columns; ++j) a[j * rows + i] = source[i][j];
  }
  return a;
}

// The given column-major elements after the same checks.
std::vector<double> checkedColumns(std::vector<double> a, std::int32_t m, std::int32_t n) {
  requirePositiveDimensions(m, n);
  if (a.size() != static_cast<std::size_t>(m) * static_cast<std::size_t>(n))
    throw std::invalid_argument("Matrix dimensions must agree.");
  linalg::requireFinite(a, "Matrix A");
  return a;
}

}  // namespace

SingularValueDecomposition::SingularValueDecomposition(const Matrix& Arg)
    : SingularValueDecomposition(checkedColumnsOf(Arg), Arg.getRowDimension(), Arg.getColumnDimension(),
                                 Checked{}) {}

SingularValueDecomposition::SingularValueDecomposition(std::vector<double> columnMajor, std::int32_t rowCount,
                                                       std::int32_t columnCount)
    : SingularValueDecomposition(checkedColumns(std::move(columnMajor), rowCount, columnCount), rowCount,
                                 columnCount, Checked{}) {}

SingularValueDecomposition::SingularValueDecomposition(std::vector<double> columnMajor, std::int32_t rowCount,
                                                       std::int32_t columnCount, ZeroBordered)
    : m(rowCount), n(columnCount), extraPasses(linalg::kSvdStepsPerValue - 1) {
  std::vector<double> a = checkedColumns(std::move(columnMajor), rowCount, columnCount);
  decompose(a);
}

SingularValueDecomposition::SingularValueDecomposition(std::vector<double> a, std::int32_t rowCount,
                                                       std::int32_t columnCount, Checked)
    : m(rowCount), n(columnCount) {
  decompose(a);
}

// Built twice, for processors with AVX2 and for all others, and run in the first form where
// the processor has AVX2: the compiler then turns the loops that treat each element on its own
// (the updates of a column by a multiple of another, the rotations, the scalings) into
// operations on four elements at once, which give each element the same operations in the
// same order. Sums over a column are not reordered (the floating-point rules forbid it), and
// without fused multiply-add nothing is contracted, so both forms give the same bits. The two
// forms are plain functions chosen by a test, so that an error raised inside either passes
// through the constructor as any other call's does.
[[gnu::always_inline]] inline void SingularValueDecomposition::decomposeSteps(std::vector<double>& a) {
  const auto rows = static_cast<std::size_t>(m);
  const auto columns = static_cast<std::size_t>(n);
  const std::int32_t nu = std::min(m, n);
  // The work runs on column-major copies: every inner loop of the reduction, the generation
  // and the rotations walks down a column, which is then one contiguous run. Each element
  // still gets exactly the operations of the row-array form, in the same order.
  u.assign(rows * static_cast<std::size_t>(nu), 0.0);
  v.assign(columns * columns, 0.0);
  // Column j of A, U (m entries each) and V (n entries).
  auto colA = [&a, rows](std::int32_t j) { return a.data() + static_cast<std::size_t>(j) * rows; };
  auto colU = [this, rows](std::int32_t j) { return u.data() + static_cast<std::size_t>(j) * rows; };
  auto colV = [this, columns](std::int32_t j) { return v.data() + static_cast<std::size_t>(j) * columns; };
  s.assign(static_cast<std::size_t>(std::min(m + 1, n)), 0.0);
  std::vector<double> e(columns, 0.0);
  std::vector<double> work(rows, 0.0);

  // Reduce A to bidiagonal form, storing the diagonal in s and the super-diagonal in e.
  const std::int32_t nct = std::min(m - 1, n);
  const std::int32_t nrt = std::max(0, std::min(n - 2, m));
  for (std::int32_t k = 0; k < std::max(nct, nrt); ++k) {
    double* ak = colA(k);
    if (k < nct) {
      s[k] = 0.0;
      for (std::int32_t i = k; i < m; ++i) s[k] = scaledHypot(s[k], ak[i]);
      if (s[k] != 0.0) {
        if (ak[k] < 0.0) s[k] = -s[k];
        const double sk = s[k];
        for (std::int32_t i = k; i < m; ++i) ak[i] /= sk;
        ak[k] += 1.0;
      }
      s[k] = -s[k];
    }
    for (std::int32_t j = k + 1; j < n; ++j) {
      double* aj = colA(j);
      if (k < nct && s[k] != 0.0) {
        double t = 0.0;
        for (std::int32_t i = k; i < m; ++i) t += ak[i] * aj[i];
        t = -t / ak[k];
        for (std::int32_t i = k; i < m; ++i) aj[i] += t * ak[i];
      }
      e[j] = aj[k];
    }
    if (k < nct) {
      double* uk = colU(k);
      for (std::int32_t i = k; i < m; ++i) uk[i] = ak[i];
    }
    if (k < nrt) {
      e[k] = 0.0;
      for (std::int32_t i = k + 1; i < n; ++i) e[k] = scaledHypot(e[k], e[i]);
      if (e[k] != 0.0) {
        if (e[k + 1] < 0.0) e[k] = -e[k];
        const double ek = e[k];
        for (std::int32_t i = k + 1; i < n; ++i) e[i] /= ek;
        e[k + 1] += 1.0;
      }
      e[k] = -e[k];
      if (k + 1 < m && e[k] != 0.0) {
        for (std::int32_t i = k + 1; i < m; ++i) work[i] = 0.0;
        for (std::int32_t j = k + 1; j < n; ++j) {
          const double ej = e[j];
          const double* aj = colA(j);
          for (std::int32_t i = k + 1; i < m; ++i) work[i] += ej * aj[i];
        }
        for (std::int32_t j = k + 1; j < n; ++j) {
          const double t = -e[j] / e[k + 1];
          double* aj = colA(j);
          for (std::int32_t i = k + 1; i < m; ++i) aj[i] += t * work[i];
        }
      }
      double* vk = colV(k);
      for (std::int32_t i = k + 1; i < n; ++i) vk[i] = e[i];
    }
  }

  // The final bidiagonal block of order p.
  std::int32_t p = std::min(n, m + 1);
  if (nct < n) s[nct] = colA(nct)[nct];
  if (m < p) s[p - 1] = 0.0;
  if (nrt + 1 < p) e[nrt] = colA(p - 1)[nrt];
  e[p - 1] = 0.0;

  // Generate U.
  for (std::int32_t j = nct; j < nu; ++j) {
    double* uj = colU(j);
    for (std::int32_t i = 0; i < m; ++i) uj[i] = 0.0;
    uj[j] = 1.0;
  }
  for (std::int32_t k = nct - 1; k >= 0; --k) {
    double* uk = colU(k);
    if (s[k] != 0.0) {
      for (std::int32_t j = k + 1; j < nu; ++j) {
        double* uj = colU(j);
        double t = 0.0;
        for (std::int32_t i = k; i < m; ++i) t += uk[i] * uj[i];
        t = -t / uk[k];
        for (std::int32_t i = k; i < m; ++i) uj[i] += t * uk[i];
      }
      for (std::int32_t i = k; i < m; ++i) uk[i] = -uk[i];
      uk[k] = 1.0 + uk[k];
      for (std::int32_t i = 0; i < k - 1; ++i) uk[i] = 0.0;
    } else {
      for (std::int32_t i = 0; i < m; ++i) uk[i] = 0.0;
      uk[k] = 1.0;
    }
  }

  // Generate V.
  for (std::int32_t k = n - 1; k >= 0; --k) {
    double* vk = colV(k);
    if (k < nrt && e[k] != 0.0) {
      for (std::int32_t j = k + 1; j < n; ++j) {
        double* vj = colV(j);
        double t = 0.0;
        for (std::int32_t i = k + 1; i < n; ++i) t += vk[i] * vj[i];
        t = -t / vk[k + 1];
        for (std::int32_t i = k + 1; i < n; ++i) vj[i] += t * vk[i];
      }
    }
    for (std::int32_t i = 0; i < n; ++i) vk[i] = 0.0;
    vk[k] = 1.0;
  }

  // The plane rotation (x, y) <- (cs x + sn y, -sn x + cs y) of two columns of `count` entries.
  auto rotate = [](double* x, double* y, std::int32_t count, double cs, double sn) {
    for (std::int32_t i = 0; i < count; ++i) {
      const double t = cs * x[i] + sn * y[i];
      y[i] = -sn * x[i] + cs * y[i];
      x[i] = t;
    }
  };

  // Iterate until every super-diagonal element is negligible.
  const std::int32_t pp = p - 1;
  const std::int64_t passLimit =
      linalg::kSvdStepsBase + linalg::kSvdStepsPerValue * static_cast<std::int64_t>(p) + extraPasses;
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
          const double t = scaledHypot(s[j], f);
          const double cs = s[j] / t;
          const double sn = f / t;
          s[j] = t;
          if (j != k) {
            f = -sn * e[j - 1];
            e[j - 1] = cs * e[j - 1];
          }
          rotate(colV(j), colV(p - 1), n, cs, sn);
        }
        break;
      }
      case 2: {  // split at the negligible s[k-1]
        double f = e[k - 1];
        e[k - 1] = 0.0;
        for (std::int32_t j = k; j < p; ++j) {
          const double t = scaledHypot(s[j], f);
          const double cs = s[j] / t;
          const double sn = f / t;
          s[j] = t;
          f = -sn * e[j];
          e[j] = cs * e[j];
          // U has nu columns; for m < n the block reaches p - 1 = m, a row of the bidiagonal
          // without a column of U (as in the QR step, which rotates U only for j < m - 1).
          if (j >= nu) continue;
          rotate(colU(j), colU(k - 1), m, cs, sn);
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
          rotate(colV(j), colV(j + 1), n, cs, sn);
          t = scaledHypot(f, g);
          cs = f / t;
          sn = g / t;
          s[j] = t;
          f = cs * e[j] + sn * s[j + 1];
          s[j + 1] = -sn * e[j] + cs * s[j + 1];
          g = sn * e[j + 1];
          e[j + 1] = cs * e[j + 1];
          if (j < m - 1) rotate(colU(j), colU(j + 1), m, cs, sn);
        }
        e[p - 2] = f;
        break;
      }
      default: {  // s[k] has converged: make it non-negative and order it
        if (s[k] <= 0.0) {
          s[k] = (s[k] < 0.0 ? -s[k] : 0.0);
          double* vk = colV(k);
          for (std::int32_t i = 0; i < n; ++i) vk[i] = -vk[i];
        }
        while (k < pp) {
          if (s[k] >= s[k + 1]) break;
          std::swap(s[k], s[k + 1]);
          if (k < n - 1) std::swap_ranges(colV(k), colV(k) + n, colV(k + 1));
          if (k < m - 1) std::swap_ranges(colU(k), colU(k) + m, colU(k + 1));
          ++k;
        }
        --p;
        break;
      }
    }
    if (overflowed()) linalg::failNoConvergence("The singular-value decomposition");
  }
}

void SingularValueDecomposition::decompose(std::vector<double>& a) {
  if (cpuHasAvx2()) {
    decomposeAvx2(a);
  } else {
    decomposeSteps(a);
  }
}

__attribute__((target("avx2"))) void SingularValueDecomposition::decomposeAvx2(std::vector<double>& a) {
  decomposeSteps(a);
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

namespace {

// The rows x columns matrix over new rows of a column-major array.
Matrix rowsOfColumns(const std::vector<double>& byColumns, std::int32_t rowCount, std::int32_t columnCount) {
  const auto rows = static_cast<std::size_t>(rowCount);
  const auto columns = static_cast<std::size_t>(columnCount);
  auto result = std::make_shared<Matrix::Rows>(rows, std::vector<double>(columns));
  for (std::size_t i = 0; i < rows; ++i) {
    for (std::size_t j = 0; j < columns; ++j) (*result)[i][j] = byColumns[j * rows + i];
  }
  return Matrix(std::move(result), rowCount, columnCount);
}

}  // namespace

Matrix SingularValueDecomposition::getU() const {
  return rowsOfColumns(u, m, std::min(m, n));
}

Matrix SingularValueDecomposition::getV() const {
  return rowsOfColumns(v, n, n);
}

// Run in the AVX2 form where the processor has it, as decompose is: the update of a row of P
// treats each element on its own.
[[gnu::always_inline]] inline std::vector<double> SingularValueDecomposition::pseudoInverseSteps() const {
  // ((V * S^+) * U^T) with the factors read in place: each element of each product is summed
  // over its inner index in order from 0.0, as Matrix::times sums it, so the bits are those of
  // the products of getV, getSInv and the transpose of getU.
  const auto rows = static_cast<std::size_t>(m);
  const auto columns = static_cast<std::size_t>(n);
  const auto nu = static_cast<std::size_t>(std::min(m, n));
  std::vector<double> inverse(nu);
  for (std::size_t j = 0; j < nu; ++j) inverse[j] = s[j] < linalg::kPseudoInverseCutoff ? 0.0 : 1.0 / s[j];
  // W = V * S^+ (n x nu): S^+ is zero off its diagonal, and the zero terms are added as well.
  // Element (i, j) sums V(i, k) * (k == j ? inverse[j] : 0.0) over k from 0.0. When V's row i
  // is finite, each term with k != j is a signed zero, which leaves a sum of +0.0 at +0.0 and
  // any other sum as it is: the element is 0.0 + V(i, j) * inverse[j] exactly.
  std::vector<double> w(columns * nu);
  for (std::size_t i = 0; i < columns; ++i) {
    bool finiteRow = true;
    for (std::size_t k = 0; k < columns; ++k) finiteRow = finiteRow && std::isfinite(v[k * columns + i]);
    for (std::size_t j = 0; j < nu; ++j) {
      double sum = 0.0;
      if (finiteRow) {
        sum += v[j * columns + i] * inverse[j];
      } else {
        for (std::size_t k = 0; k < columns; ++k) sum += v[k * columns + i] * (k == j ? inverse[j] : 0.0);
      }
      w[i * nu + j] = sum;
    }
  }
  // P = W * U^T (n x m): element (i, j) sums W(i, k) * U(j, k) over k in order from 0.0. Row i
  // of P is built for all j at once, one k after the other, so that each step walks a column
  // of U; every element still gets its terms in the order of k.
  std::vector<double> pseudoInverse(columns * rows, 0.0);
  for (std::size_t i = 0; i < columns; ++i) {
    const double* wRow = w.data() + i * nu;
    double* __restrict pRow = pseudoInverse.data() + i * rows;
    for (std::size_t k = 0; k < nu; ++k) {
      const double wik = wRow[k];
      const double* __restrict uColumn = u.data() + k * rows;
      for (std::size_t j = 0; j < rows; ++j) pRow[j] += wik * uColumn[j];
    }
  }
  return pseudoInverse;
}

std::vector<double> SingularValueDecomposition::pseudoInverse() const {
  return cpuHasAvx2() ? pseudoInverseAvx2() : pseudoInverseSteps();
}

__attribute__((target("avx2"))) std::vector<double> SingularValueDecomposition::pseudoInverseAvx2() const {
  return pseudoInverseSteps();
}

Matrix SingularValueDecomposition::solve(const Matrix& B) const {
  if (B.getRowDimension() != m) throw std::invalid_argument("Matrix row dimensions must agree.");
  // X = P * B (n x B.n), P = (V * S^+) * U^T, each element summed in order from 0.0.
  const auto rows = static_cast<std::size_t>(m);
  const auto columns = static_cast<std::size_t>(n);
  const auto bColumns = static_cast<std::size_t>(B.getColumnDimension());
  const std::vector<double> pseudoInverse = this->pseudoInverse();
  Matrix X(n, B.getColumnDimension());
  Matrix::Rows& x = X.getArray();
  const Matrix::Rows& b = B.getArray();
  std::vector<double> bColumn(rows);
  for (std::size_t c = 0; c < bColumns; ++c) {
    for (std::size_t j = 0; j < rows; ++j) bColumn[j] = b[j][c];
    for (std::size_t i = 0; i < columns; ++i) {
      const double* pRow = pseudoInverse.data() + i * rows;
      double sum = 0.0;
      for (std::size_t j = 0; j < rows; ++j) sum += pRow[j] * bColumn[j];
      x[i][c] = sum;
    }
  }
  return X;
}

std::vector<double> SingularValueDecomposition::solveColumn(const std::vector<double>& b) const {
  if (b.size() != static_cast<std::size_t>(m))
    throw std::invalid_argument("Matrix row dimensions must agree.");
  const auto rows = static_cast<std::size_t>(m);
  const auto columns = static_cast<std::size_t>(n);
  const std::vector<double> pseudoInverse = this->pseudoInverse();
  std::vector<double> x(columns);
  for (std::size_t i = 0; i < columns; ++i) {
    const double* pRow = pseudoInverse.data() + i * rows;
    double sum = 0.0;
    for (std::size_t j = 0; j < rows; ++j) sum += pRow[j] * b[j];
    x[i] = sum;
  }
  return x;
}

}  // namespace vantorel
