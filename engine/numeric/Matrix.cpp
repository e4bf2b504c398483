// Dense matrix: construction checks, copy, product, transpose and least squares.
#include "numeric/Matrix.h"

#include <stdexcept>
#include <utility>

#include "numeric/SingularValueDecomposition.h"

namespace vantorel {

Matrix::Matrix(std::shared_ptr<Rows> rows) : m(0), n(0), A(std::move(rows)) {
  // A null pointer is refused like an empty array, before anything dereferences it.
  if (!A || A->empty()) throw std::out_of_range("A matrix needs at least one row.");
  // Both sizes are checked before the casts below, which could otherwise change the value.
  if (A->size() > static_cast<std::size_t>(INT32_MAX) ||
      (*A)[0].size() > static_cast<std::size_t>(INT32_MAX)) {
    throw std::length_error("Matrix dimensions exceed the 32-bit range.");
  }
  m = static_cast<std::int32_t>(A->size());
  n = static_cast<std::int32_t>((*A)[0].size());
  // Row 0 sets the width, so lengths 3, 3, 2 throw at i = 2. Rows of length zero are accepted and
  // give n = 0.
  for (std::size_t i = 1; i < A->size(); ++i) {
    if ((*A)[i].size() != static_cast<std::size_t>(n)) {
      throw std::invalid_argument("All rows must have the same length.");
    }
  }
}

Matrix::Matrix(Rows rows) : Matrix(std::make_shared<Rows>(std::move(rows))) {}

Matrix::Matrix(std::int32_t rowCount, std::int32_t columnCount) : m(rowCount), n(columnCount) {
  // This has to precede the casts to std::size_t, which would turn -1 into a huge size. Zero is
  // allowed, so a matrix without rows can exist here.
  if (rowCount < 0 || columnCount < 0) throw std::length_error("Matrix dimensions must not be negative.");
  A = std::make_shared<Rows>(static_cast<std::size_t>(rowCount),
                             std::vector<double>(static_cast<std::size_t>(columnCount), 0.0));
}

// The caller must supply at least m rows of at least n elements, because the methods below index
// with unchecked [].
Matrix::Matrix(std::shared_ptr<Rows> rows, std::int32_t rowCount, std::int32_t columnCount)
    : m(rowCount), n(columnCount), A(std::move(rows)) {}

Matrix::Rows Matrix::getArrayCopy() const {
  Rows copy(static_cast<std::size_t>(m), std::vector<double>(static_cast<std::size_t>(n)));
  for (std::int32_t i = 0; i < m; ++i) {
    for (std::int32_t j = 0; j < n; ++j) copy[i][j] = (*A)[i][j];
  }
  return copy;
}

Matrix Matrix::times(const Matrix& B) const {
  if (B.m != n) throw std::invalid_argument("Matrix inner dimensions must agree.");
  Matrix X(m, B.n);
  Rows& C = *X.A;
  const Rows& Ar = *A;
  const Rows& Br = *B.A;
  std::vector<double> column(static_cast<std::size_t>(n));
  for (std::int32_t j = 0; j < B.n; ++j) {
    // Column j of B is gathered into one contiguous buffer, so the inner product does not jump
    // between rows of B. For example, row (1, 2) with column (3, 4) gives 3 + 8 = 11; with n = 0
    // each sum stays 0.
    for (std::int32_t k = 0; k < n; ++k) column[k] = Br[k][j];
    for (std::int32_t i = 0; i < m; ++i) {
      const std::vector<double>& row = Ar[i];
      double s = 0.0;
      for (std::int32_t k = 0; k < n; ++k) s += row[k] * column[k];
      C[i][j] = s;
    }
  }
  return X;
}

Matrix Matrix::transpose() const {
  Matrix X(n, m);
  Rows& C = *X.A;
  for (std::int32_t i = 0; i < m; ++i) {
    for (std::int32_t j = 0; j < n; ++j) C[j][i] = (*A)[i][j];
  }
  return X;
}

Matrix Matrix::solveLeastSquares(const Matrix& B) const {
  // The decomposition is a temporary, so each call factorises the matrix again.
  return SingularValueDecomposition(*this).solve(B);
}

}  // namespace vantorel
