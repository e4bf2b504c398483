// Singular-value decomposition A = U*S*V^T of an m x n matrix (Golub-Kahan-Reinsch), the
// diagonal factor and its pseudo-inverse, and the least-squares solve built from them.
//
// Glossary: nu = min(m, n), the column count of U (thin form); s the singular values,
// min(m+1, n) of them, non-negative and descending after construction; V the n x n right
// singular vectors as columns. Dimension errors are std::invalid_argument with their message.
// Input holding a NaN or an infinity is refused up front with CVantorelException -10000, and
// the QR iteration is capped, so no input makes the construction loop for ever; finite input
// whose norms overflow ends with the cap's error at once.
#pragma once

#include <cstdint>
#include <vector>

#include "numeric/Matrix.h"

namespace vantorel {

class SingularValueDecomposition {
 public:
  // Decomposes A (A is not changed). No columns raises std::out_of_range; a non-finite element
  // raises CVantorelException -10000 "Matrix A holds a NaN or infinite element."; values that
  // overflow during the decomposition, or an iteration that reaches its cap, raise -10000
  // "The singular-value decomposition did not converge.".
  explicit SingularValueDecomposition(const Matrix& A);
  // The same decomposition of the m x n matrix given by its columns (element (i, j) at
  // j*m + i), with the same errors; a count of elements other than m*n raises
  // std::invalid_argument "Matrix dimensions must agree.".
  SingularValueDecomposition(std::vector<double> columnMajor, std::int32_t m, std::int32_t n);

  // The decomposition of the m x n matrix given by its columns, standing for the (m + 1) x
  // (n + 1) matrix that has a zero row above it and a zero column before it. The bordered
  // matrix's reduction and iteration do this one's work on every element but the border, plus
  // one last pass for the border's zero singular value, so the factors are the bordered
  // matrix's without its first row, its extra zero value and that value's column; the
  // iteration cap is the bordered matrix's, so the same inputs reach it. solveColumn(b) then
  // gives, bit for bit, the entries after the first of the bordered matrix's solveColumn for
  // the right-hand side (0.0, b): the border's terms are all signed zeros, which leave every
  // sum as it is. The errors are those of the constructor above.
  struct ZeroBordered {};
  SingularValueDecomposition(std::vector<double> columnMajor, std::int32_t m, std::int32_t n, ZeroBordered);

  // nu x n, zero except (i, i) = s[i].
  Matrix getS() const;
  // n x nu: the transpose of getS with each s[i] < 1e-9 replaced by 0 and every other by 1/s[i].
  Matrix getSInv() const;
  // X = V * S^+ * U^T * B; B with another row count than m raises std::invalid_argument
  // "Matrix row dimensions must agree.".
  Matrix solve(const Matrix& B) const;
  // The same for one right-hand side of m entries: the column of solve's result for the
  // matrix whose only column is b, bit for bit. Another length raises std::invalid_argument
  // "Matrix row dimensions must agree.".
  std::vector<double> solveColumn(const std::vector<double>& b) const;

  const std::vector<double>& getSingularValues() const noexcept { return s; }
  // U (m x nu) and V (n x n) as matrices over copies of their rows.
  Matrix getU() const;
  Matrix getV() const;

 private:
  struct Checked {};
  // The decomposition of checked column-major elements.
  SingularValueDecomposition(std::vector<double> a, std::int32_t m, std::int32_t n, Checked);
  // The construction's work on the checked column-major elements: the reduction to
  // bidiagonal form, the generation of U and V and the iteration; decomposeSteps is that work,
  // decomposeAvx2 the same built for AVX2 processors, decompose runs the one that fits.
  void decompose(std::vector<double>& a);
  void decomposeAvx2(std::vector<double>& a);
  inline void decomposeSteps(std::vector<double>& a);
  // P = (V * S^+) * U^T, n x m by rows; the Avx2 and Steps forms as for decompose.
  std::vector<double> pseudoInverse() const;
  std::vector<double> pseudoInverseAvx2() const;
  inline std::vector<double> pseudoInverseSteps() const;

  std::int32_t m;
  std::int32_t n;
  // Passes the iteration may take beyond the cap of an m x n matrix (for a bordered one, the
  // cap of the larger matrix less its last pass).
  std::int64_t extraPasses = 0;
  // U (m x nu) and V (n x n) by columns, as the construction builds them: column j of U is
  // u[j*m .. j*m+m-1], column j of V is v[j*n .. j*n+n-1].
  std::vector<double> u;
  std::vector<double> v;
  std::vector<double> s;
};

}  // namespace vantorel
