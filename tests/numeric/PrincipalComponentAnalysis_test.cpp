// Principal components: exact covariance eigenvalues and vectors, ignored extra observations,
// and refused input.
#include "numeric/PrincipalComponentAnalysis.h"

#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>
#include <string>

#include "model/CVantorelException.h"
#include "support/EngineError_support.h"

namespace vantorel {
namespace {

using Rows = std::vector<std::vector<double>>;

// Each row of data is one variable and its entries are the observations. The name becomes part of
// the test name, so it must be unique and hold only characters GoogleTest accepts there.
struct PcaCase {
  const char* name;
  Rows data;
  std::vector<double> eigenvalues;
  Rows eigenvectors;  // empty when not checked
};

class PcaExact : public ::testing::TestWithParam<PcaCase> {};

TEST_P(PcaExact, GivesTheExactComponents) {
  const PcaCase& c = GetParam();
  const PrincipalComponentAnalysis pca(c.data);
  // The comparison has no tolerance, so even a change in the order of the arithmetic that moves
  // the last bit fails here. The order of the eigenvalues and the signs of the eigenvectors are
  // fixed as well.
  EXPECT_EQ(pca.getEigenvalues(), c.eigenvalues);
  if (!c.eigenvectors.empty()) {
    EXPECT_EQ(pca.getEigenvectors(), c.eigenvectors);
  }
}

// Covariances divide by the number of observations: the squared deviations from the mean 5 in
// PopulationVariance sum to 32, and 32 / 8 = 4. Proportional has variances 2/3 and 8/3 and
// covariance 4/3, which gives 0 and 10/3. ExtraObservationsIgnored uses only {1, 2} and {3, 4},
// with all covariances 0.25; its first eigenvalue is the rounding residue of an exact 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, PcaExact,
    ::testing::Values(
        PcaCase{"OneVariable", {{1, 2, 3, 4}}, {1.25}, {{1}}},
        PcaCase{"PopulationVariance", {{2, 4, 4, 4, 5, 5, 7, 9}}, {4.0}, {}},
        PcaCase{"Proportional",
                {{1, 2, 3}, {2, 4, 6}},
                {0.0, 3.333333333333333},
                {{-0.8944271909999159, 0.4472135954999579}, {0.4472135954999579, 0.8944271909999159}}},
        PcaCase{"Opposed",
                {{1, 2, 3}, {3, 2, 1}},
                {0.0, 1.333333333333333},
                {{-0.7071067811865475, -0.7071067811865475}, {-0.7071067811865475, 0.7071067811865475}}},
        PcaCase{"ExtraObservationsIgnored", {{1, 2}, {3, 4, 99}}, {5.551115123125783e-17, 0.5}, {}}),
    [](const ::testing::TestParamInfo<PcaCase>& info) { return std::string(info.param.name); });

// The first variable sets the number of observations, so a later shorter one is refused, while a
// longer one is merely cut.
TEST(PrincipalComponentAnalysis, ShortOrMissingRowsAreIndexErrors) {
  test::expectErrorText<std::out_of_range>(
      [&] {
        PrincipalComponentAnalysis(Rows{{1, 2, 3}, {3, 4}});
      },
      "A variable has fewer observations than the first.");
  test::expectErrorText<std::out_of_range>([&] { PrincipalComponentAnalysis(Rows{}); },
                                           "Principal components need at least one variable.");
}

TEST(PrincipalComponentAnalysis, NonFiniteCovarianceIsRefused) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  // No observations make the covariance all NaN; a NaN or an infinity in the data spreads into it.
  for (const Rows& data :
       {Rows{{}, {}, {}}, Rows{{1, nan, 3}, {1, 2, 3}, {0, 1, 0}}, Rows{{1, 2}, {inf, 0}}}) {
    try {
      // The object needs a name: PrincipalComponentAnalysis(data); as a statement would declare a
      // new variable called data instead of passing the rows.
      PrincipalComponentAnalysis pca(data);
      ADD_FAILURE() << "no exception";
    } catch (const CVantorelException& e) {
      EXPECT_EQ(e.errorCode, -10000);
      EXPECT_EQ(e.getMessage(),
                "Internal Vantorel Error. (The covariance matrix holds a NaN or infinite element.)");
    }
  }
}

}  // namespace
}  // namespace vantorel
