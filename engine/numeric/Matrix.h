// A dense matrix of doubles held as an array of rows, with the product, the transpose and the
// least-squares solve through the singular-value decomposition.
//
// A matrix built from caller rows shares them: the rows are held by a shared pointer and a
// change made through either holder is seen by the other. Every operation that returns a
// matrix returns one over new rows. Dimension errors are std::invalid_argument carrying only
// their message; structural breaches (no rows at all) are std::out_of_range.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace vantorel {

class Matrix {
 public:
  using Rows = std::vector<std::vector<double>>;

  // The matrix over the given rows (shared, not copied). m is the number of rows and n the
  // length of row 0; a later row of another length raises std::invalid_argument "All rows
  // must have the same length.". No rows at all raises std::out_of_range.
  explicit Matrix(std::shared_ptr<Rows> rows);
  // Convenience: takes ownership of the given rows (same checks).
  explicit Matrix(Rows rows);
  // An m x n matrix of zeros over new rows.
  Matrix(std::int32_t m, std::int32_t n);
  // The matrix over the given rows with the given dimensions, trusted without any check.
  Matrix(std::shared_ptr<Rows> rows, std::int32_t m, std::int32_t n);

  std::int32_t getRowDimension() const noexcept { return m; }
  std::int32_t getColumnDimension() const noexcept { return n; }
  // The row array itself (shared with whoever built the matrix from it).
  Rows& getArray() noexcept { return *A; }
  const Rows& getArray() const noexcept { return *A; }
  const std::shared_ptr<Rows>& getShared() const noexcept { return A; }

  // A new m x n array holding the elements.
  Rows getArrayCopy() const;
  // The product A*B; B.m != n raises std::invalid_argument "Matrix inner dimensions must agree.".
  Matrix times(const Matrix& B) const;
  // The n x m transpose.
  Matrix transpose() const;
  // The least-squares solution X (n x B.n) of A*X = B through the pseudo-inverse, with singular
  // values below 1e-9 treated as zero.
  Matrix solveLeastSquares(const Matrix& B) const;

 private:
  std::int32_t m;
  std::int32_t n;
  std::shared_ptr<Rows> A;
};

}  // namespace vantorel
