// Eigenvalue decomposition: exact small cases of both paths, complex pairs, the symmetry test,
// random symmetric matrices against LAPACK, A*V = V*D on general matrices, and non-finite
// input.
#include "numeric/EigenvalueDecomposition.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

#include "model/CVantorelException.h"
#include "numeric/Matrix.h"
#include "numeric/NumericTestSupport.h"
#include "support/EngineError_support.h"

namespace vantorel {
namespace {

using Rows = Matrix::Rows;

// One input matrix with the decomposition expected for it. Index i ties the outputs together: d[i]
// and e[i] are the real and imaginary part of one eigenvalue, and column i of v belongs to it. In
// "Diagonal", d[0] = 1 comes from a[1][1], so column 0 of v is (0, 1, 0).
struct ExactCase {
  // Becomes part of the test's name through the generator below, so it must be unique and made of
  // letters and digits.
  const char* name;
  Rows a;
  std::vector<double> d;
  std::vector<double> e;
  Rows v;
};

class EigenExact : public ::testing::TestWithParam<ExactCase> {};

// Compares whole vectors with ==, so a change in the last bit of one entry fails, while -0.0 and
// 0.0 count as equal.
TEST_P(EigenExact, GivesTheExactDecomposition) {
  const ExactCase& c = GetParam();
  const EigenvalueDecomposition eig{Matrix(c.a)};
  EXPECT_EQ(eig.getRealEigenvalues(), c.d);
  EXPECT_EQ(eig.getImagEigenvalues(), c.e);
  EXPECT_EQ(eig.getV(), c.v);
}

// Any orthonormal basis consists of eigenvectors of the zero matrix; the "Zero" case pins the
// identity as the one returned.
const Rows kIdentity3{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};

// The order of d shows which path ran. The symmetric cases list their eigenvalues ascending, while
// "OneUlpFromSymmetric" expects 3 before -1: a difference in the last bit already sends a matrix
// down the general path. The signs and order of the columns of v are pinned too, although other
// choices would be equally valid eigenvectors.
INSTANTIATE_TEST_SUITE_P(
    Cases, EigenExact,
    ::testing::Values(
        ExactCase{"OneByOne", {{7}}, {7}, {0}, {{1}}},
        ExactCase{"Zero", {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}}, {0, 0, 0}, {0, 0, 0}, kIdentity3},
        ExactCase{"Diagonal",
                  {{3, 0, 0}, {0, 1, 0}, {0, 0, 2}},
                  {1, 2, 3},
                  {0, 0, 0},
                  {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}}},
        ExactCase{"SymmetricTwoByTwo",
                  {{2, 1}, {1, 2}},
                  {1.0000000000000002, 3.0},
                  {0, 0},
                  {{0.7071067811865475, 0.7071067811865475}, {-0.7071067811865475, 0.7071067811865475}}},
        ExactCase{"SignedZeroCountsAsSymmetric", {{1.0, -0.0}, {0.0, 1.0}}, {1, 1}, {0, 0}, {{1, 0}, {0, 1}}},
        ExactCase{"OneUlpFromSymmetric",
                  {{1, 2}, {2.0000000000000004, 1}},
                  {3.0, -1.0000000000000004},
                  {0, 0},
                  {{0.7071067811865475, -0.7071067811865476}, {0.7071067811865477, 0.7071067811865476}}},
        ExactCase{"Rotation", {{0, -1}, {1, 0}}, {0, 0}, {1, -1}, {{-1, 0}, {0, 1}}},
        ExactCase{"CyclicPermutation",
                  {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},
                  {-0.5000000000000001, -0.5000000000000001, 1.0000000000000004},
                  {0.8660254037844387, -0.8660254037844387, 0},
                  {{0.7382716607354265, 0.3487429162314586, 0.577350269189626},
                   {-0.06711560552140174, -0.8137334712067348, 0.5773502691896257},
                   {-0.6711560552140248, 0.4649905549752766, 0.5773502691896257}}}),
    [](const ::testing::TestParamInfo<ExactCase>& info) { return std::string(info.param.name); });

// max |A*V - V*D| over the entries, with D block diagonal ([[l, m], [-m, l]] for a pair).
double residual(const Rows& a, const EigenvalueDecomposition& eig) {
  const std::size_t n = a.size();
  const auto& d = eig.getRealEigenvalues();
  const auto& e = eig.getImagEigenvalues();
  const Rows& v = eig.getV();
  Rows dm(n, std::vector<double>(n, 0.0));
  for (std::size_t i = 0; i < n; ++i) {
    dm[i][i] = d[i];
    // The member of a pair with the positive imaginary part must come first, otherwise i + 1 or i
    // - 1 would leave the matrix. For "Rotation", e = {1, -1} gives D = [[0, 1], [-1, 0]], and
    // with V = [[-1, 0], [0, 1]] both A*V and V*D are [[0, -1], [-1, 0]].
    if (e[i] > 0) {
      dm[i][i + 1] = e[i];
    } else if (e[i] < 0) {
      // e[i] is already negative here, so it is the -m of the block without a change of sign.
      dm[i][i - 1] = e[i];
    }
  }
  const Matrix av = Matrix(a).times(Matrix(v));
  const Matrix vd = Matrix(v).times(Matrix(dm));
  double worst = 0.0;
  for (std::size_t i = 0; i < n; ++i) {
    for (std::size_t j = 0; j < n; ++j)
      worst = std::max(worst, std::fabs(av.getArray()[i][j] - vd.getArray()[i][j]));
  }
  return worst;
}

// The product in the 3x3 case expands to x^3 + x - 10, which is why the last column of its
// companion matrix holds 10, -1, 0.
TEST(EigenvalueDecomposition, ComplexPairsHaveTheirRealAndImaginaryParts) {
  struct Case {
    Rows a;
    double re, im;
  };
  // [[a, -b], [b, a]] has a +- ib; a 3x3 companion of (x - 2)(x^2 + 2x + 5) has -1 +- 2i and 2.
  for (const Case& c : {Case{{{1, -2}, {2, 1}}, 1, 2}, Case{{{0, 0, 10}, {1, 0, -1}, {0, 1, 0}}, -1, 2}}) {
    const EigenvalueDecomposition eig{Matrix(c.a)};
    const auto& d = eig.getRealEigenvalues();
    const auto& e = eig.getImagEigenvalues();
    // The real eigenvalue of the 3x3 case may stand before or after the pair, so the pair is
    // searched for instead of assumed at index 0.
    const auto pair = std::find_if(e.begin(), e.end(), [](double v) { return v > 0; });
    // Must stop the test here: without a positive entry k would equal the size of d, and the reads
    // below would run past its end.
    ASSERT_NE(pair, e.end());
    const std::size_t k = static_cast<std::size_t>(pair - e.begin());
    EXPECT_NEAR(d[k], c.re, 1e-14);
    EXPECT_NEAR(d[k + 1], c.re, 1e-14);
    EXPECT_NEAR(e[k], c.im, 1e-14);
    EXPECT_NEAR(e[k + 1], -c.im, 1e-14);
    EXPECT_LT(residual(c.a, eig), 1e-13);
  }
}

TEST(EigenvalueDecomposition, GeneralMatricesSatisfyAVEqualsVD) {
  std::uint64_t state = 12345;
  auto next = [&state] {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    // The shift leaves 53 bits, which a double holds exactly; scaling gives [0, 1) and then [-1,
    // 1). The fixed starting state makes each run use the same matrices.
    return static_cast<double>(state >> 11) * 0x1.0p-53 * 2.0 - 1.0;
  };
  for (std::size_t n : {2u, 3u, 5u, 8u, 13u}) {
    Rows a(n, std::vector<double>(n));
    for (auto& row : a) {
      for (double& v : row) v = next();
    }
    const EigenvalueDecomposition eig{Matrix(a)};
    // An absolute bound is enough because no entry of a exceeds 1 in magnitude.
    EXPECT_LT(residual(a, eig), 1e-12) << "n = " << n;
  }
}

TEST(EigenvalueDecomposition, MatchesLapackOnRandomSymmetricMatrices) {
  const std::vector<test::FixtureCase> cases = test::readFixture("numeric/linalg/eigen_reference.txt");
  // Guards against a shortened fixture, which would otherwise pass with fewer comparisons.
  ASSERT_EQ(cases.size(), 30u);
  for (const test::FixtureCase& c : cases) {
    SCOPED_TRACE("case " + c.header[1]);
    const std::size_t n = static_cast<std::size_t>(std::stoi(c.header[2]));
    Rows a(n, std::vector<double>(n));
    for (std::size_t i = 0; i < n; ++i) {
      // A is stored row by row: for n = 3, entry (1, 2) is value 5.
      for (std::size_t j = 0; j < n; ++j) a[i][j] = c.values.at("A").at(i * n + j);
    }
    const EigenvalueDecomposition eig{Matrix(a)};
    const std::vector<double>& reference = c.values.at("d");
    // The largest eigenvalue magnitude serves as the size of the matrix, so the tolerances below
    // are relative to it. Even a tiny eigenvalue is therefore judged against the largest one, not
    // against itself.
    double scale = 0.0;
    for (double v : reference) scale = std::max(scale, std::fabs(v));
    for (std::size_t i = 0; i < n; ++i) {
      // Compares index by index, so the reference must list its eigenvalues in the same order as
      // the decomposition.
      EXPECT_LE(std::fabs(eig.getRealEigenvalues()[i] - reference[i]), 1e-10 * scale) << "d[" << i << "]";
      EXPECT_EQ(eig.getImagEigenvalues()[i], 0.0);
    }
    // V * D * V^T reconstructs A, and V is orthogonal.
    const Matrix v(eig.getV());
    Rows dm(n, std::vector<double>(n, 0.0));
    for (std::size_t i = 0; i < n; ++i) dm[i][i] = eig.getRealEigenvalues()[i];
    const Matrix back = v.times(Matrix(dm)).times(v.transpose());
    const Matrix vtv = v.transpose().times(v);
    for (std::size_t i = 0; i < n; ++i) {
      for (std::size_t j = 0; j < n; ++j) {
        EXPECT_NEAR(back.getArray()[i][j], a[i][j], 1e-12 * scale);
        // Needs no scale: the columns of V have unit length whatever the size of A.
        EXPECT_NEAR(vtv.getArray()[i][j], i == j ? 1.0 : 0.0, 1e-13);
      }
    }
  }
}

TEST(EigenvalueDecomposition, InputIsNotChangedAndExtraRowsAreIgnored) {
  const Rows a{{2, 1}, {1, 2}, {99, 99}};
  Matrix m(Rows{{2, 1}, {1, 2}});
  // The row is added after construction, so the array has three rows while the expected
  // eigenvalues stay those of the 2x2 matrix.
  m.getArray().push_back({99, 99});
  const EigenvalueDecomposition eig(m);
  EXPECT_EQ(eig.getRealEigenvalues(), (std::vector<double>{1.0000000000000002, 3.0}));
  EXPECT_EQ(m.getArray(), a);
  // Too few rows, unlike extra ones, are an error: here one row meets two columns.
  test::expectErrorText<std::out_of_range>(
      [&] {
        EigenvalueDecomposition(Matrix(Rows{{1, 2}}));
      },
      "The eigenvalue decomposition needs as many rows as columns.");
}

TEST(EigenvalueDecomposition, NonFiniteInputFailsWithinBoundedTime) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // A NaN in a 3x3 general matrix, and infinities on the symmetric path, never converge as
  // the iterations are written; they must be refused.
  for (const Rows& rows : {Rows{{1, 2, 3}, {4, nan, 6}, {7, 8, 10}}, Rows{{nan}}, Rows{{1, inf}, {inf, 1}},
                           Rows{{inf, 0, 0}, {0, 1, 0}, {0, 0, -inf}}}) {
    const std::exception_ptr error = test::runWithin(5.0, [&] { EigenvalueDecomposition eig{Matrix(rows)}; });
    // Rethrowing a null exception_ptr is undefined, so a run that ended without an exception has
    // to stop the test here.
    ASSERT_TRUE(error);
    try {
      std::rethrow_exception(error);
    } catch (const CVantorelException& e) {
      EXPECT_EQ(e.errorCode, -10000);
      // The same text for all four inputs shows that the elements are refused as such, not that an
      // iteration reached its cap.
      EXPECT_EQ(e.getMessage(), "Internal Vantorel Error. (Matrix A holds a NaN or infinite element.)");
    }
  }
}

TEST(EigenvalueDecomposition, OverflowingFiniteInputFailsWithinBoundedTime) {
  // Finite entries whose squares overflow turn the iteration's numbers into infinities and
  // NaN mid-way; the capped iterations then report the failure instead of looping.
  const double big = std::numeric_limits<double>::max();
  struct Case {
    Rows a;
    const char* message;
  };
  // The first matrix is symmetric and the second is not (big against -big across the diagonal), so
  // each path has to report its own message.
  for (const Case& c :
       {Case{{{big, big, -big}, {big, -big, big}, {-big, big, big}},
             "Internal Vantorel Error. (The symmetric eigenvalue decomposition did not converge.)"},
        Case{{{big, -big, 0}, {big, big, -big}, {0, big, big}},
             "Internal Vantorel Error. (The eigenvalue decomposition did not converge.)"}}) {
    const std::exception_ptr error = test::runWithin(5.0, [&] { EigenvalueDecomposition eig{Matrix(c.a)}; });
    ASSERT_TRUE(error);
    try {
      std::rethrow_exception(error);
    } catch (const CVantorelException& e) {
      EXPECT_EQ(e.errorCode, -10000);
      EXPECT_EQ(e.getMessage(), c.message);
    }
  }
}

// The second matrix is the first minus the identity. Their entries are small and finite, so
// neither the check for non-finite elements nor overflow accounts for the failure expected here.
TEST(EigenvalueDecomposition, ZeroShiftSweepThatCyclesFailsInBoundedTime) {
  // After the Hessenberg reduction of these matrices the shift H[n][n] keeps coming back as
  // exactly 0, so every double-QR sweep ends at once; the exceptional shifts do not break the
  // cycle. The capped iteration reports the failure instead of looping for ever.
  for (const Rows& rows :
       {Rows{{0, -1, 0}, {1, 0, 1}, {0, -1, 0}}, Rows{{-1, -1, 0}, {1, -1, 1}, {0, -1, -1}}}) {
    const std::exception_ptr error = test::runWithin(5.0, [&] { EigenvalueDecomposition eig{Matrix(rows)}; });
    ASSERT_TRUE(error);
    try {
      std::rethrow_exception(error);
    } catch (const CVantorelException& e) {
      EXPECT_EQ(e.errorCode, -10000);
      // This is the general path's message; both matrices have -1 and 1 facing each other across
      // the diagonal.
      EXPECT_EQ(e.getMessage(), "Internal Vantorel Error. (The eigenvalue decomposition did not converge.)");
    }
  }
}

}  // namespace
}  // namespace vantorel
