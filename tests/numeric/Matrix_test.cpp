// Dense matrix: construction checks and row sharing, product, transpose.
#include "numeric/Matrix.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>

#include "support/EngineError_support.h"

namespace vantorel {
namespace {

// Returns the text of the std::invalid_argument that f raises. A call that raises nothing yields a
// fixed sentence instead, so the caller's comparison fails with a readable reason; an exception of
// another type passes through and fails the test in GoogleTest.
template <typename F>
std::string invalidArgumentMessage(F&& f) {
  try {
    f();
  } catch (const std::invalid_argument& e) {
    return e.what();
  }
  return "no std::invalid_argument";
}

TEST(Matrix, RowsOfUnequalLengthAreRejected) {
  EXPECT_EQ(invalidArgumentMessage([] {
              Matrix({{1, 2, 3}, {4, 5, 6}, {7, 8}});
            }),
            "All rows must have the same length.");
  EXPECT_EQ(invalidArgumentMessage([] { Matrix({{1}, {2, 3}}); }), "All rows must have the same length.");
  // No rows at all is a std::out_of_range, a different type from the unequal lengths above, so it
  // needs the other helper.
  test::expectErrorText<std::out_of_range>([&] { Matrix(Matrix::Rows{}); },
                                           "A matrix needs at least one row.");
}

TEST(Matrix, RowsOfLengthZeroGiveNoColumns) {
  const Matrix a(Matrix::Rows{{}, {}});
  EXPECT_EQ(a.getRowDimension(), 2);
  EXPECT_EQ(a.getColumnDimension(), 0);
}

// Sharing works in both directions: a write through the caller's pointer shows in the matrix, and
// a write through getArray() shows in the caller's rows. Only getArrayCopy() detaches.
TEST(Matrix, RowsConstructorSharesTheCallerRows) {
  auto rows = std::make_shared<Matrix::Rows>(Matrix::Rows{{1, 2}, {3, 4}});
  Matrix a(rows);
  (*rows)[0][1] = 9;
  EXPECT_EQ(a.getArray()[0][1], 9.0);
  a.getArray()[1][0] = -5;
  EXPECT_EQ((*rows)[1][0], -5.0);
  Matrix::Rows copy = a.getArrayCopy();
  copy[0][0] = 100;
  EXPECT_EQ(a.getArray()[0][0], 1.0);
}

TEST(Matrix, ProductSumsRoundedProductsInOrder) {
  const Matrix a(Matrix::Rows{{1, 2, 3}, {4, 5, 6}});
  const Matrix b(Matrix::Rows{{7, 8}, {9, 10}, {11, 12}});
  const Matrix c = a.times(b);
  ASSERT_EQ(c.getRowDimension(), 2);
  ASSERT_EQ(c.getColumnDimension(), 2);
  // The top left element is 1*7 + 2*9 + 3*11 = 58, the bottom right 4*8 + 5*10 + 6*12 = 154.
  EXPECT_EQ(c.getArray(), (Matrix::Rows{{58, 64}, {139, 154}}));
  // 0.1*10 rounds to 1 before -1 is added: a fused step would leave 5.55e-17.
  const Matrix d = Matrix(Matrix::Rows{{0.1, -1}}).times(Matrix(Matrix::Rows{{10}, {1}}));
  EXPECT_EQ(d.getArray()[0][0], 0.0);
}

// A 2x0 matrix times a 0x3 matrix is 2x3, and each element is a sum without terms.
TEST(Matrix, ProductOfEmptyInnerDimensionIsPositiveZeros) {
  const Matrix a(2, 0);
  const Matrix b(0, 3);
  const Matrix c = a.times(b);
  ASSERT_EQ(c.getRowDimension(), 2);
  ASSERT_EQ(c.getColumnDimension(), 3);
  for (const auto& row : c.getArray()) {
    for (double v : row) {
      EXPECT_EQ(v, 0.0);
      // The sign needs its own check because -0.0 compares equal to 0.0.
      EXPECT_FALSE(std::signbit(v));
    }
  }
}

// Both operands are 1x2, so the two columns of the left one meet a single row on the right.
TEST(Matrix, ProductWithDisagreeingInnerDimensionsFails) {
  const Matrix a(Matrix::Rows{{1, 2}});
  const Matrix b(Matrix::Rows{{1, 2}});
  EXPECT_EQ(invalidArgumentMessage([&] { a.times(b); }), "Matrix inner dimensions must agree.");
}

TEST(Matrix, TransposeSwapsDimensionsAndElements) {
  const Matrix a(Matrix::Rows{{1, 2, 3}, {4, 5, 6}});
  const Matrix t = a.transpose();
  EXPECT_EQ(t.getRowDimension(), 3);
  EXPECT_EQ(t.getColumnDimension(), 2);
  EXPECT_EQ(t.getArray(), (Matrix::Rows{{1, 4}, {2, 5}, {3, 6}}));
  // Compares addresses, not contents: the transpose must hold its own rows.
  EXPECT_NE(&t.getArray(), &a.getArray());
}

}  // namespace
}  // namespace vantorel
