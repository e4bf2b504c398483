// Singular-value decomposition and least squares: exact small cases, shapes of the diagonal
// factors, the pseudo-inverse cut-off, wide matrices, non-finite input, 30 random matrices
// against numpy/LAPACK reference values, and the zero-bordered form against the bordered matrix.
#include "numeric/SingularValueDecomposition.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <functional>
#include <limits>
#include <random>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "model/CVantorelException.h"
#include "numeric/Matrix.h"
#include "numeric/NumericTestSupport.h"
#include "support/EngineError_support.h"

namespace vantorel {
namespace {

using Rows = Matrix::Rows;

// Reads element (i, j) from position i * n + j; with n = 3, element (1, 0) is values[3]. The cast
// makes the index arithmetic unsigned and wide, and at() throws when the fixture holds too few
// values.
Matrix fromRowMajor(const std::vector<double>& values, std::int32_t m, std::int32_t n) {
  Matrix a(m, n);
  for (std::int32_t i = 0; i < m; ++i) {
    for (std::int32_t j = 0; j < n; ++j) a.getArray()[i][j] = values.at(static_cast<std::size_t>(i) * n + j);
  }
  return a;
}

// Takes its bounds from a, so b must have at least that many rows and columns.
double maxAbsDifference(const Matrix& a, const Matrix& b) {
  double worst = 0.0;
  for (std::int32_t i = 0; i < a.getRowDimension(); ++i) {
    for (std::int32_t j = 0; j < a.getColumnDimension(); ++j) {
      worst = std::max(worst, std::fabs(a.getArray()[i][j] - b.getArray()[i][j]));
    }
  }
  return worst;
}

// Gives the scale for relative tolerances; a matrix without elements gives 0.
double maxAbs(const Matrix& a) {
  double worst = 0.0;
  for (const auto& row : a.getArray()) {
    for (double v : row) worst = std::max(worst, std::fabs(v));
  }
  return worst;
}

// The factors chain for wide input too: for a 2 x 3 matrix, U is 2 x 2, S is 2 x 3 and V is 3 x 3.
Matrix reconstruct(const SingularValueDecomposition& svd) {
  return svd.getU().times(svd.getS()).times(svd.getV().transpose());
}

// The values come out in descending order, so 4 leads although it stands second in the matrix, and
// the columns of U and V are swapped to match. The vectors' signs are pinned as well: a column
// negated in both U and V would give the same product, so the reconstruction alone can't detect
// it.
TEST(SingularValueDecomposition, DiagonalMatrixGivesOrderedValuesSignedVectors) {
  const Matrix a(Rows{{3, 0}, {0, 4}});
  const SingularValueDecomposition svd(a);
  EXPECT_EQ(svd.getSingularValues(), (std::vector<double>{4, 3}));
  for (const Matrix& q : {svd.getU(), svd.getV()}) {
    const Rows& r = q.getArray();
    EXPECT_EQ(r, (Rows{{0, -1}, {1, 0}}));
    // The comparison above treats 0.0 and -0.0 as equal, so the sign of this zero needs its own
    // check.
    EXPECT_TRUE(std::signbit(r[1][1])) << "the element (1, 1) is -0.0";
  }
  EXPECT_EQ(reconstruct(svd).getArray(), a.getArray());
  // The decomposition must work on a copy and leave the caller's matrix as it was.
  EXPECT_EQ(a.getArray(), (Rows{{3, 0}, {0, 4}}));
}

// The inverse of the zero singular value is taken as 0 instead of infinity. The second right-hand
// side entry, which no x can reach, is thus dropped and the solution is (1, 0) with no NaN.
TEST(SingularValueDecomposition, ZeroSingularValueFallsUnderTheCutOff) {
  const SingularValueDecomposition svd(Matrix(Rows{{1, 0}, {0, 0}}));
  EXPECT_EQ(svd.getSingularValues(), (std::vector<double>{1, 0}));
  EXPECT_EQ(svd.solve(Matrix(Rows{{1}, {1}})).getArray(), (Rows{{1}, {0}}));
}

// Fits y = c + d * x through (1, 1), (2, 2), (3, 2); the column of ones carries c. The means are 2
// and 5/3, the slope is (2/3 + 1/3) / 2 = 0.5, and c = 5/3 - 2 * 0.5 = 2/3. The squared singular
// values add up to 17, the sum of the squared elements.
TEST(SingularValueDecomposition, FitsTheLeastSquaresLine) {
  const Matrix a(Rows{{1, 1}, {1, 2}, {1, 3}});
  const SingularValueDecomposition svd(a);
  EXPECT_DOUBLE_EQ(svd.getSingularValues()[0], 4.079143328941734);
  EXPECT_DOUBLE_EQ(svd.getSingularValues()[1], 0.6004912172131633);
  const Matrix x = a.solveLeastSquares(Matrix(Rows{{1}, {2}, {2}}));
  ASSERT_EQ(x.getRowDimension(), 2);
  EXPECT_NEAR(x.getArray()[0][0], 0.6666666666666679, 1e-14);
  EXPECT_NEAR(x.getArray()[1][0], 0.5, 1e-14);
}

// A singular value of 5e-10 is treated as zero while 1e-9 is still inverted, so the limit lies
// above the first and includes the second. Moving it changes which nearly dependent systems get
// huge solution terms: inverting 5e-10 would multiply by 2e9.
TEST(SingularValueDecomposition, PseudoInverseCutOffIsAbsolute) {
  const SingularValueDecomposition below(Matrix(Rows{{1, 0}, {0, 5e-10}}));
  EXPECT_EQ(below.getSInv().getArray(), (Rows{{1, 0}, {0, 0}}));
  const SingularValueDecomposition at(Matrix(Rows{{1, 0}, {0, 1e-9}}));
  EXPECT_EQ(at.getSInv().getArray(), (Rows{{1, 0}, {0, 1.0 / 1e-9}}));
}

// For an m x n matrix S is min(m, n) x n and its pseudo-inverse n x min(m, n), so a 2 x 3 input
// gives 2 x 3 and 3 x 2. The products with U and V depend on these shapes.
TEST(SingularValueDecomposition, DiagonalFactorsHaveTheThinShapes) {
  struct Shape {
    // The input's size, then the expected sizes of S and of its pseudo-inverse.
    std::int32_t m, n, sRows, sColumns, invRows, invColumns;
  };
  for (const Shape& c : {Shape{3, 2, 2, 2, 2, 2}, Shape{2, 3, 2, 3, 3, 2}, Shape{1, 1, 1, 1, 1, 1}}) {
    const Matrix a(c.m, c.n);
    for (std::int32_t i = 0; i < c.m; ++i) {
      // getShared gives write access to the elements although a is const, and at() checks the
      // bounds. The 2 x 3 case becomes {1, 3, 9}, {2, 4, 10}.
      for (std::int32_t j = 0; j < c.n; ++j) a.getShared()->at(i).at(j) = 1.0 + i + 2.0 * j * j;
    }
    const SingularValueDecomposition svd(a);
    EXPECT_EQ(svd.getS().getRowDimension(), c.sRows);
    EXPECT_EQ(svd.getS().getColumnDimension(), c.sColumns);
    EXPECT_EQ(svd.getSInv().getRowDimension(), c.invRows);
    EXPECT_EQ(svd.getSInv().getColumnDimension(), c.invColumns);
  }
}

TEST(SingularValueDecomposition, WrongRowCountOfTheRightHandSideFails) {
  const SingularValueDecomposition svd(Matrix(Rows{{1, 2}, {3, 4}}));
  try {
    svd.solve(Matrix(Rows{{1}, {2}, {3}}));
    // Reached only when solve returns normally; without it a missing exception would let the test
    // pass.
    ADD_FAILURE() << "no exception";
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "Matrix row dimensions must agree.");
  }
}

// One equation in three unknowns has infinitely many solutions. The shortest is the row itself
// divided by its squared length, 1 + 4 + 9 = 14, hence (1, 2, 3) / 14.
TEST(SingularValueDecomposition, WideMatrixGivesTheMinimumNormSolution) {
  const Matrix a(Rows{{1, 2, 3}});
  const SingularValueDecomposition svd(a);
  const Matrix x = svd.solve(Matrix(Rows{{1}}));
  ASSERT_EQ(x.getRowDimension(), 3);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(x.getArray()[i][0], (i + 1) / 14.0, 1e-15);
  // V stays orthogonal, so U*S*V^T gives the input back.
  EXPECT_LT(maxAbsDifference(reconstruct(svd), a), 1e-15);
  // Only the first column of V meets a nonzero singular value, so the reconstruction says nothing
  // about the other two; their orthogonality has to be checked directly.
  const Matrix vtv = svd.getV().transpose().times(svd.getV());
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) EXPECT_NEAR(vtv.getArray()[i][j], i == j ? 1.0 : 0.0, 1e-15);
  }
}

// Two rows without elements form a 2 x 0 matrix, which must be refused before a first column is
// read.
TEST(SingularValueDecomposition, NoColumnsIsAnIndexError) {
  test::expectErrorText<std::out_of_range>(
      [&] {
        SingularValueDecomposition(Matrix(Rows{{}, {}}));
      },
      "The singular-value decomposition needs at least one column.");
}

// Comparisons with NaN are false, so an iteration that waits for a small enough element might not
// end. The input has to be refused up front, and the time limit turns a hang into a failure. The
// three inputs are square, tall and wide, with NaN, infinity and minus infinity.
TEST(SingularValueDecomposition, NonFiniteInputFailsWithinBoundedTime) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  for (const Rows& rows :
       {Rows{{1, 2, 3}, {4, nan, 6}, {7, 8, 10}}, Rows{{inf, 1}, {1, 1}, {2, 2}}, Rows{{1, -inf, 2}}}) {
    const std::exception_ptr error =
        test::runWithin(5.0, [&] { SingularValueDecomposition svd{Matrix(rows)}; });
    // A null pointer means the decomposition returned normally, which this test doesn't accept.
    ASSERT_TRUE(error);
    try {
      // Rethrowing here selects the handler by type; an exception of another type escapes and
      // fails the test.
      std::rethrow_exception(error);
    } catch (const CVantorelException& e) {
      EXPECT_EQ(e.errorCode, -10000);
      EXPECT_EQ(e.getMessage(), "Internal Vantorel Error. (Matrix A holds a NaN or infinite element.)");
    }
  }
}

// The elements pass a finiteness check, but their squares overflow. Both a normal end and the
// engine's error are accepted; what is pinned is that the call ends in time.
TEST(SingularValueDecomposition, HugeFiniteInputEndsWithinBoundedTime) {
  const double big = std::numeric_limits<double>::max();
  const Rows rows{{big, big, -big}, {big, -big, big}, {-big, big, big}};
  const std::exception_ptr error =
      test::runWithin(5.0, [&] { SingularValueDecomposition svd{Matrix(rows)}; });
  // No error is a valid outcome here, unlike in the test of NaN and infinite input.
  if (error) {
    try {
      std::rethrow_exception(error);
    } catch (const CVantorelException& e) {
      EXPECT_EQ(e.errorCode, -10000);
    }
  }
}

TEST(SingularValueDecomposition, WideSplitStaysInUAndOverflowGivesTheCapError) {
  // The 2 x 3 bidiagonal has order 3 while U has 2 columns; the split at a negligible s[k-1]
  // rotated the missing column 2 of U (read past its rows). The norms of this finite matrix
  // overflow, so the decomposition ends with the error of the iteration cap, directly and
  // through the least-squares solve.
  const double big = std::numeric_limits<double>::max();
  // Column 1 holds the largest double twice, so its length, sqrt(2) times that value, has no
  // finite double however it is computed.
  const Rows rows{{1, big, 1e300}, {1, big, 1e300}};
  // The lambdas refer to rows in place, so it must outlive this list.
  const std::vector<std::function<void()>> calls = {
      [&] { SingularValueDecomposition svd{Matrix(rows)}; },
      [&] {
        Matrix(rows).solveLeastSquares(Matrix(Rows{{1}, {1}}));
      },
  };
  for (const auto& call : calls) {
    try {
      call();
      ADD_FAILURE() << "no error";
    } catch (const CVantorelException& e) {
      EXPECT_EQ(e.errorCode, -10000);
      EXPECT_EQ(e.getMessage(),
                "Internal Vantorel Error. (The singular-value decomposition did not converge.)");
    }
  }
}

// Each case is a system A * X = B with m x n matrix A and k right-hand sides, together with
// reference singular values and solutions. Singular vectors aren't compared, because their signs
// may differ between correct implementations; the reconstruction checks them instead.
TEST(SingularValueDecomposition, MatchesLapackOnRandomMatrices) {
  const std::vector<test::FixtureCase> cases = test::readFixture("numeric/linalg/svd_reference.txt");
  // An empty or shortened fixture would otherwise pass with few or no comparisons.
  ASSERT_EQ(cases.size(), 30u);
  for (const test::FixtureCase& c : cases) {
    SCOPED_TRACE(c.header[1] + " " + c.header[2]);
    const std::int32_t m = std::stoi(c.header[3]);
    const std::int32_t n = std::stoi(c.header[4]);
    const std::int32_t k = std::stoi(c.header[5]);
    const Matrix a = fromRowMajor(c.values.at("A"), m, n);
    const SingularValueDecomposition svd(a);
    const std::vector<double>& reference = c.values.at("s");
    // The reference values are taken to be in descending order, so the first one sets the scale of
    // the tolerances. Small singular values are held to an error relative to this one, not to
    // their own size.
    const double largest = reference.at(0);
    for (std::size_t i = 0; i < reference.size(); ++i) {
      EXPECT_LE(std::fabs(svd.getSingularValues().at(i) - reference[i]), 1e-10 * largest) << "s[" << i << "]";
    }
    EXPECT_LE(maxAbsDifference(reconstruct(svd), a), 1e-12 * largest);
    const Matrix x = a.solveLeastSquares(fromRowMajor(c.values.at("B"), m, k));
    const Matrix expected = fromRowMajor(c.values.at("X"), n, k);
    // The solution's tolerance follows its own largest element, since its size depends on B as
    // well as on A.
    EXPECT_LE(maxAbsDifference(x, expected), 1e-10 * maxAbs(expected));
  }
}

TEST(SingularValueDecomposition, SolveIsTheProductOfItsFactorsBitForBit) {
  // The solve reads its factors in place; it must give the bits of the three products
  // ((V * S^+) * U^T) * B formed with Matrix::times, signed zeros included: rank-deficient
  // and wide matrices (zero singular values, whose terms are signed zeros), the regression
  // step's layout with a zero row and a zero column, and the fixture's random matrices.
  std::vector<std::pair<Matrix, Matrix>> systems = {
      {Matrix(Rows{{1, 0}, {0, 0}}), Matrix(Rows{{1}, {1}})},
      {Matrix(Rows{{1, 2}, {2, 4}, {3, 6}}), Matrix(Rows{{1, -1}, {0, 2}, {-3, 0.5}})},
      {Matrix(Rows{{1, 2, 3}}), Matrix(Rows{{1}})},
      {Matrix(Rows{{0, 0, 0, 0}, {0, 1, 0.5, -2}, {0, 1, 0.25, 3}, {0, 1, -1, 1}, {0, 1, 0.5, -2}}),
       Matrix(Rows{{0}, {1.5}, {-2}, {0.125}, {1.5}})},
      {Matrix(Rows{{-0.0, 1}, {0, -1}, {0, 2}}), Matrix(Rows{{-0.0}, {0}, {1}})},
  };
  for (const test::FixtureCase& c : test::readFixture("numeric/linalg/svd_reference.txt")) {
    const std::int32_t m = std::stoi(c.header[3]);
    // Header entries 3, 4 and 5 are the rows of A, its columns and the columns of B; both matrices
    // share the row count.
    systems.emplace_back(fromRowMajor(c.values.at("A"), m, std::stoi(c.header[4])),
                         fromRowMajor(c.values.at("B"), m, std::stoi(c.header[5])));
  }
  for (std::size_t t = 0; t < systems.size(); ++t) {
    SCOPED_TRACE("system " + std::to_string(t));
    const SingularValueDecomposition svd(systems[t].first);
    const Matrix& b = systems[t].second;
    const Rows solved = svd.solve(b).getArray();
    // The grouping matters: floating-point products aren't associative, so V * (S^+ * U^T) could
    // differ in the last bits.
    const Rows product = svd.getV().times(svd.getSInv()).times(svd.getU().transpose()).times(b).getArray();
    ASSERT_EQ(solved.size(), product.size());
    for (std::size_t i = 0; i < solved.size(); ++i) {
      ASSERT_EQ(solved[i].size(), product[i].size());
      for (std::size_t j = 0; j < solved[i].size(); ++j) {
        // Comparing bit patterns tells 0.0 from -0.0, which == does not, and lets two identical
        // NaNs match.
        EXPECT_EQ(std::bit_cast<std::uint64_t>(solved[i][j]), std::bit_cast<std::uint64_t>(product[i][j]))
            << "(" << i << ", " << j << "): " << solved[i][j] << " against " << product[i][j];
      }
    }
    // The decomposition of the same matrix given by its columns, solved for B's first column,
    // gives that column of the result.
    const Matrix& a = systems[t].first;
    const std::int32_t m = a.getRowDimension();
    const std::int32_t n = a.getColumnDimension();
    std::vector<double> columns;
    for (std::int32_t j = 0; j < n; ++j) {
      // Column order puts element (i, j) at j * m + i; {{1, 2}, {2, 4}, {3, 6}} becomes 1, 2, 3,
      // 2, 4, 6.
      for (std::int32_t i = 0; i < m; ++i) columns.push_back(a.getArray()[i][j]);
    }
    std::vector<double> firstColumn;
    for (std::int32_t i = 0; i < m; ++i) firstColumn.push_back(b.getArray()[i][0]);
    // Exercises the constructor from column data together with the one-vector solve; both must
    // follow the same arithmetic as the matrix path to agree in every bit.
    const std::vector<double> x = SingularValueDecomposition(columns, m, n).solveColumn(firstColumn);
    ASSERT_EQ(x.size(), solved.size());
    for (std::size_t i = 0; i < x.size(); ++i) {
      EXPECT_EQ(std::bit_cast<std::uint64_t>(x[i]), std::bit_cast<std::uint64_t>(solved[i][0])) << i;
    }
  }
}

// The outcome of a decomposition and one-column solve: the solution and singular values, or
// the error's text.
struct BorderOutcome {
  // Stays empty, like values, when the decomposition or the solve throws the engine's exception.
  std::vector<double> x;
  std::vector<double> values;
  // Empty after success; the caller uses that to decide whether there are numbers to compare.
  std::string error;
};

// Takes a callable instead of a finished decomposition, so that errors from the constructor are
// caught here as well. Only the engine's exception becomes an outcome; other types escape and fail
// the test.
template <class Make>
BorderOutcome solvedBy(Make make, const std::vector<double>& b) {
  BorderOutcome outcome;
  try {
    const SingularValueDecomposition svd = make();
    outcome.x = svd.solveColumn(b);
    outcome.values = svd.getSingularValues();
  } catch (const CVantorelException& e) {
    outcome.error = e.getMessage();
  }
  return outcome;
}

TEST(SingularValueDecomposition, ZeroBorderedSolveIsTheBorderedSolveBitForBit) {
  // Each m x n matrix A and right-hand side b against the (m + 1) x (n + 1) matrix with a zero
  // row above A and a zero column before it, solved for (0, b): the bordered solve's entries
  // after the first, bit for bit, and its singular values less one zero. Shapes tall, square
  // and wide down to one row or column; rank-deficient ones (repeated rows, a zero column,
  // trailing zero rows as the regression's missing iterations leave), the regression's layout
  // with a column of ones, values over many magnitudes and on a coarse grid (ties and exact
  // cancellations), and finite values whose norms overflow (the cap's error on both sides).
  std::mt19937_64 random(20240611);
  // The standard leaves the algorithm of the distributions open, so the drawn systems may differ
  // between libraries. That is harmless here, as both sides are computed from the same draw and no
  // stored values are used.
  std::uniform_real_distribution<double> uniform(-1.0, 1.0);
  std::uniform_int_distribution<int> grid(-2, 2);
  const double big = std::numeric_limits<double>::max();
  struct Shape {
    std::int32_t m, n;
    int kind;  // 0 uniform, 1 grid, 2 magnitudes, 3 regression with trailing zero rows, 4 repeated rows
  };
  std::vector<Shape> shapes;
  // All sizes from 1 x 1 to 7 x 7 in five kinds give 245 systems; the larger shapes below add 15.
  for (std::int32_t m = 1; m <= 7; ++m) {
    for (std::int32_t n = 1; n <= 7; ++n) {
      for (int kind = 0; kind < 5; ++kind) shapes.push_back({m, n, kind});
    }
  }
  for (int kind = 0; kind < 5; ++kind) {
    shapes.push_back({49, 11, kind});
    shapes.push_back({30, 11, kind});
    shapes.push_back({12, 16, kind});
  }
  std::vector<std::pair<Rows, std::vector<double>>> systems;
  for (const Shape& shape : shapes) {
    Rows a(static_cast<std::size_t>(shape.m), std::vector<double>(static_cast<std::size_t>(shape.n)));
    std::vector<double> b(static_cast<std::size_t>(shape.m));
    for (std::int32_t i = 0; i < shape.m; ++i) {
      for (std::int32_t j = 0; j < shape.n; ++j) {
        double& e = a[i][j];
        switch (shape.kind) {
          case 1:
            e = grid(random);
            break;
          case 2:
            // The exponent lies between -12 and 12, so one matrix can mix elements near 1e-12 and
            // 1e12.
            e = uniform(random) * std::pow(10.0, 12.0 * uniform(random));
            break;
          case 3:
            e = j == 0 ? 1.0 : uniform(random);
            break;
          case 4:
            // Odd rows repeat the row above, which is already filled because i ascends: row 1
            // equals row 0, row 3 equals row 2.
            e = i % 2 == 1 ? a[i - 1][j] : uniform(random);
            break;
          default:
            e = uniform(random);
        }
      }
      b[i] = shape.kind == 1 ? grid(random) : uniform(random);
      // Clears the last third or so, rounded up: with 7 rows, 14 / 3 = 4, so rows 4 to 6 become
      // zero. With a single row the bound is 0 and the whole system is zero, which covers an
      // all-zero matrix.
      if (shape.kind == 3 && i >= (2 * shape.m) / 3) {
        std::fill(a[i].begin(), a[i].end(), 0.0);
        b[i] = 0.0;
      }
    }
    systems.emplace_back(std::move(a), std::move(b));
  }
  // Fixed systems follow the random ones: a zero matrix with a nonzero right-hand side, zeros of
  // both signs, and two matrices whose norms overflow.
  systems.push_back({Rows{{0, 0}, {0, 0}}, {1, 2}});
  systems.push_back({Rows{{1, 0, -0.0}, {2, -0.0, 0}}, {-0.0, 3}});
  systems.push_back({Rows{{big, big, -big}, {big, -big, big}, {-big, big, big}}, {1, 1, 1}});
  systems.push_back({Rows{{1, big, 1e300}, {1, big, 1e300}}, {1, 1}});

  for (std::size_t t = 0; t < systems.size(); ++t) {
    const Rows& a = systems[t].first;
    const std::vector<double>& b = systems[t].second;
    const auto m = static_cast<std::int32_t>(a.size());
    const auto n = static_cast<std::int32_t>(a[0].size());
    SCOPED_TRACE("system " + std::to_string(t) + ": " + std::to_string(m) + " x " + std::to_string(n));
    std::vector<double> columns;
    for (std::int32_t j = 0; j < n; ++j) {
      for (std::int32_t i = 0; i < m; ++i) columns.push_back(a[i][j]);
    }
    std::vector<double> bordered(static_cast<std::size_t>(m + 1), 0.0);  // column 0: zeros
    for (std::int32_t j = 0; j < n; ++j) {
      // The new zero row contributes the first element of each column: {{1, 2}, {3, 4}} is laid
      // out as 0, 0, 0, then 0, 1, 3, then 0, 2, 4.
      bordered.push_back(0.0);
      for (std::int32_t i = 0; i < m; ++i) bordered.push_back(a[i][j]);
    }
    std::vector<double> borderedB{0.0};
    borderedB.insert(borderedB.end(), b.begin(), b.end());
    const BorderOutcome whole =
        solvedBy([&] { return SingularValueDecomposition(bordered, m + 1, n + 1); }, borderedB);
    const BorderOutcome inner = solvedBy(
        [&] { return SingularValueDecomposition(columns, m, n, SingularValueDecomposition::ZeroBordered{}); },
        b);
    // Both forms must succeed or fail alike, with the same text; after a failure there are no
    // numbers left to compare.
    ASSERT_EQ(inner.error, whole.error);
    if (!whole.error.empty()) continue;
    // Entry 0 of the bordered solution belongs to the zero column, hence the shift by one in the
    // comparison.
    ASSERT_EQ(whole.x.size(), inner.x.size() + 1);
    for (std::size_t i = 0; i < inner.x.size(); ++i) {
      EXPECT_EQ(std::bit_cast<std::uint64_t>(inner.x[i]), std::bit_cast<std::uint64_t>(whole.x[i + 1]))
          << i << ": " << inner.x[i] << " against " << whole.x[i + 1];
    }
    std::vector<double> values = whole.values;
    // The border adds a singular value of exactly zero. A rank-deficient matrix may have zeros of
    // its own, and removing the first one found leaves the others to be matched. The assertion
    // keeps erase from being called with end().
    const auto zero = std::find(values.begin(), values.end(), 0.0);
    ASSERT_NE(zero, values.end());
    values.erase(zero);
    ASSERT_EQ(values.size(), inner.values.size());
    for (std::size_t i = 0; i < values.size(); ++i) {
      EXPECT_EQ(std::bit_cast<std::uint64_t>(inner.values[i]), std::bit_cast<std::uint64_t>(values[i])) << i;
    }
  }
}

// Input given as a flat column list must meet the same errors as a Matrix: no usable columns,
// three values for a 2 x 2 shape, and a NaN element.
TEST(SingularValueDecomposition, ColumnsAndOneColumnSolveAreCheckedAsMatrices) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  test::expectErrorText<std::out_of_range>(
      [] { SingularValueDecomposition svd(std::vector<double>{}, 0, 2); },
      "The singular-value decomposition needs at least one column.");
  test::expectErrorText<std::invalid_argument>(
      [] {
        SingularValueDecomposition svd(std::vector<double>{1, 2, 3}, 2, 2);
      },
      "Matrix dimensions must agree.");
  test::expectEngineError(
      [&] {
        SingularValueDecomposition svd(std::vector<double>{1, nan, 3, 4}, 2, 2);
      },
      -10000, "Internal Vantorel Error. (Matrix A holds a NaN or infinite element.)");
  // The values are listed by column, so this is {{1, 2}, {3, 4}}; its two rows don't fit the three
  // entries solved for below.
  const SingularValueDecomposition svd(std::vector<double>{1, 3, 2, 4}, 2, 2);
  test::expectErrorText<std::invalid_argument>(
      [&] {
        svd.solveColumn({1, 2, 3});
      },
      "Matrix row dimensions must agree.");
}

}  // namespace
}  // namespace vantorel
