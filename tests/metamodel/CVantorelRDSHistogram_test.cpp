// Equal-probability bins of target distributions and the counting of values into them.
#include "metamodel/CVantorelRDSHistogram.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "numeric/CVantorelNormalDistribution.h"
#include "numeric/CVantorelPoissonDistribution.h"
#include "numeric/CVantorelUniformDistribution.h"
#include "platform/NumberText.h"
#include "support/CaseName_support.h"
#include "support/EngineError_support.h"

namespace vantorel {
namespace {

// Checks how a target distribution is cut into bins of equal probability and how values are
// counted into them. For n bins makeBins returns the n - 1 inner edges, the quantiles of k / n,
// and a histogram built on them has one more bin than edges. Each add searches the edges, raises
// one bin count and the total, and returns the bin's index; getBinFraction then divides the counts
// by the total. Much of the table covers NaN, infinities, signed zeros and repeated edges, where
// the order used by the search decides the bin.
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kMax = std::numeric_limits<double>::max();

TEST(CVantorelRDSHistogram, UniformQuartersGiveThreeEdges) {
  const CVantorelUniformDistribution uniform(0.0, 1.0);
  EXPECT_EQ(CVantorelRDSHistogram::makeBins(uniform, 4), (std::vector<double>{0.25, 0.5, 0.75}));
  // One bin covers the whole line and so has no inner edge.
  EXPECT_TRUE(CVantorelRDSHistogram::makeBins(uniform, 1).empty());
  // The edges are the quantiles of k / nbins in double arithmetic.
  EXPECT_EQ(CVantorelRDSHistogram::makeBins(uniform, 3), (std::vector<double>{1.0 / 3.0, 2.0 / 3.0}));
}

TEST(CVantorelRDSHistogram, EdgesAreWhateverTheDistributionReturns) {
  // A discrete distribution repeats edges; a normal one is symmetric about its mean.
  const std::vector<double> poisson = CVantorelRDSHistogram::makeBins(CVantorelPoissonDistribution(0.5), 4);
  ASSERT_EQ(poisson.size(), 3u);
  // With mean 0.5 the probability of 0 is about 0.607, so the quantiles of 0.25 and 0.5 are both
  // 0. Only the third edge, for 0.75, moves on to 1.
  EXPECT_EQ(poisson[0], poisson[1]);
  const std::vector<double> normal =
      CVantorelRDSHistogram::makeBins(CVantorelNormalDistribution(2.0, 1.0), 2);
  ASSERT_EQ(normal.size(), 1u);
  // The only edge is the median, which equals the mean; the tolerance allows for rounding in the
  // quantile.
  EXPECT_NEAR(normal[0], 2.0, 1e-12);
}

struct AddCase {
  std::vector<double> edges;
  double value;
  std::int32_t bin;
};

class HistogramAdd : public ::testing::TestWithParam<AddCase> {};

TEST_P(HistogramAdd, CountsTheValueInItsBin) {
  const AddCase& c = GetParam();
  CVantorelRDSHistogram histogram(c.edges);
  EXPECT_EQ(histogram.add(c.value), c.bin);
  // Checked with ASSERT because the loop below relies on this size to visit every expected bin.
  ASSERT_EQ(histogram.binCount.size(), c.edges.size() + 1);
  for (std::size_t i = 0; i < histogram.binCount.size(); ++i) {
    // Looks at all bins, so a value counted twice or in a neighbouring bin fails as well.
    EXPECT_EQ(histogram.binCount[i], static_cast<std::int32_t>(i) == c.bin ? 1 : 0) << i;
  }
  EXPECT_EQ(histogram.totalCount, 1.0);
}

// Edge i separates bin i from bin i + 1: 0.49 lies between edges 0 and 1 and goes to bin 1, while
// 0.5 equals edge 1 and goes to bin 2.
const std::vector<double> kQuarters{0.25, 0.5, 0.75};

// The repeated-edge rows fit a binary search that probes the lower middle. Three equal edges are
// met at index 1, giving bin 2; in {0, 1, 1, 1} index 1 is met first too, giving bin 2; two equal
// edges are met at index 0, giving bin 1. A search for the first or last equal edge would fail
// some of these rows.
INSTANTIATE_TEST_SUITE_P(Values, HistogramAdd,
                         ::testing::Values(
                             // Uniform quarters: a value on an edge belongs to the bin above it.
                             AddCase{kQuarters, 0.5, 2}, AddCase{kQuarters, 0.49, 1},
                             AddCase{kQuarters, -3.0, 0}, AddCase{kQuarters, 7.0, 3},
                             AddCase{kQuarters, 0.25, 1}, AddCase{kQuarters, 0.75, 3},
                             AddCase{kQuarters, kNaN, 3}, AddCase{kQuarters, -kInf, 0},
                             // One bin: everything falls into bin 0.
                             AddCase{{}, 5.0, 0}, AddCase{{}, kNaN, 0}, AddCase{{}, -kInf, 0},
                             // The single edge of a response without a target distribution.
                             AddCase{{kMax}, 1e308, 0}, AddCase{{kMax}, kMax, 1}, AddCase{{kMax}, kInf, 1},
                             AddCase{{kMax}, kNaN, 1}, AddCase{{kMax}, -kInf, 0},
                             // -0.0 is below 0.0; NaN edges sort above every number.
                             AddCase{{0.0}, -0.0, 0}, AddCase{{0.0}, 0.0, 1}, AddCase{{-0.0}, 0.0, 1},
                             AddCase{{1.0, kNaN}, 2.0, 1}, AddCase{{1.0, kNaN}, kNaN, 2},
                             // Repeated edges: the bin after the equal edge the search meets first.
                             AddCase{{1.0, 1.0, 1.0}, 1.0, 2}, AddCase{{0.0, 1.0, 1.0, 1.0}, 1.0, 2},
                             AddCase{{1.0, 1.0}, 1.0, 1}),
                         // e.g. 7_MinusInfinityInBin0: the value and the bin it belongs to.
                         [](const ::testing::TestParamInfo<AddCase>& info) {
                           // Test names must be unique within a suite, and the index ensures it:
                           // two of the repeated-edge rows share both value 1.0 and bin 2.
                           return test::caseName(info.index, formatDouble(info.param.value) + "InBin" +
                                                                 std::to_string(info.param.bin));
                         });

TEST(CVantorelRDSHistogram, FractionsAreNaNBeforeCountingAndSharesAfter) {
  CVantorelRDSHistogram histogram({0.0});
  // Nothing is counted yet, so each share is 0 / 0.
  for (double f : histogram.getBinFraction()) EXPECT_TRUE(std::isnan(f));
  // Three values lie below the edge 0.0 and one above, giving 3/4 and 1/4, which doubles hold
  // exactly.
  for (double v : {-1.0, -2.0, -3.0, 4.0}) histogram.add(v);
  EXPECT_EQ(histogram.getBinFraction(), (std::vector<double>{0.75, 0.25}));
  EXPECT_EQ(histogram.binCount, (std::vector<std::int32_t>{3, 1}));
  EXPECT_EQ(histogram.totalCount, 4.0);
}

TEST(CVantorelRDSHistogram, BinCountsOutsideTheLimitsAreRefused) {
  const CVantorelUniformDistribution uniform(0.0, 1.0);
  // The smallest 32-bit integer is written as a subtraction because 2147483648 does not fit that
  // type. The list also holds the nearest refused values on both sides, 0 and kMaxBins + 1.
  for (std::int32_t nbins : {0, -1, -2147483647 - 1, CVantorelRDSHistogram::kMaxBins + 1, 2147483647}) {
    test::expectEngineError([&] { CVantorelRDSHistogram::makeBins(uniform, nbins); }, -10000,
                            "Internal Vantorel Error. (Number of bins must be between 1 and 10000000)");
  }
}

TEST(CVantorelRDSHistogram, TheLargestBinCountIsAccepted) {
  const std::vector<double> edges = CVantorelRDSHistogram::makeBins(CVantorelUniformDistribution(0.0, 1.0),
                                                                    CVantorelRDSHistogram::kMaxBins);
  ASSERT_EQ(edges.size(), 9999999u);
  EXPECT_EQ(edges.front(), 1e-7);
  // The expected value is written as the same division k / nbins, so it can be compared exactly.
  EXPECT_EQ(edges.back(), 9999999.0 / 10000000.0);
  CVantorelRDSHistogram histogram(edges);
  // 0.5 is the quantile for k = 5000000, stored at index 4999999; a value on an edge goes to the
  // bin above, which is 5000000.
  EXPECT_EQ(histogram.add(0.5), 5000000);
  // Above the last edge, so it falls into the last of the ten million bins.
  EXPECT_EQ(histogram.add(2.0), 9999999);
}

}  // namespace
}  // namespace vantorel
