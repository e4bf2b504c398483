// The replication statistics and the numeric functions behind them.
#include "solution/ReplicationStatistic.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "solution/OutputValues.h"
#include "solution/Statistics.h"

namespace vantorel {
namespace {

// Checks what a list of replication values is reduced to for each statistic code, then the range
// functions on their own, and last how the result reaches an OutputValues. The code tests go
// through one helper, while the range tests call Statistics with a first and a last index, both
// inclusive. Results are compared exactly, so even a reordering of floating-point steps can fail a
// test.
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kLargest = 1.7976931348623157e308;

// Every code of the table, the unassigned ones and values outside it included.
const std::int32_t kAllCodes[] = {-1, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 100};
// The codes of kAllCodes less the ten assigned ones; a newly assigned code has to leave this list.
const std::int32_t kUnassignedCodes[] = {-1, 5, 7, 9, 10, 11, 12, 13, 17, 100};

double value(std::int32_t code, std::vector<double> values, double parameter = 0.0) {
  return ReplicationStatistic::calculateValue(code, parameter, values);
}

struct StatisticCase {
  const char* name;
  std::int32_t code;
  double parameter;
  std::vector<double> values;
  double expected;
};

const StatisticCase kCases[] = {
    {"NoneIsTheMean", 0, 0.0, {1.0, 2.0, 6.0}, 3.0},
    {"Mean", 1, 0.0, {10.0, 12.0, 14.0}, 12.0},
    {"MedianOfThree", 2, 0.0, {3.0, 1.0, 2.0}, 2.0},
    {"MedianOfTwo", 2, 0.0, {1.0, 2.0}, 1.5},
    {"PercentileQuarter", 3, 0.25, {5.0, 4.0, 3.0, 2.0, 1.0}, 2.0},
    {"PercentileZeroIsTheMinimum", 3, 0.0, {4.0, -7.0, 9.0}, -7.0},
    {"PercentileOneIsTheMaximum", 3, 1.0, {4.0, -7.0, 9.0}, 9.0},
    {"PercentileInterpolates", 3, 0.75, {1.0, 2.0, 3.0, 4.0}, 3.25},
    {"StandardDeviationOfEqualValues", 4, 0.0, {2.0, 2.0}, 0.0},
    {"SampleVariance", 6, 0.0, {1.0, 2.0, 3.0, 4.0}, 5.0 / 3.0},
    {"CoefficientOfVariationNegativeMean", 8, 0.0, {-2.0, -4.0}, std::sqrt(2.0) / -3.0},
    {"CoefficientOfVariationNearZeroMean", 8, 0.0, {0.000004, 0.000006}, 0.0},
    {"Minimum", 14, 0.0, {3.0, -1.0, 2.0}, -1.0},
    {"MinimumOfPlusInfinity", 14, 0.0, {kInf, kInf}, kLargest},
    {"Maximum", 15, 0.0, {3.0, -1.0, 2.0}, 3.0},
    {"MaximumOfMinusInfinity", 15, 0.0, {-kInf, -kInf}, -kLargest},
    {"Sum", 16, 0.0, {0.5, 0.25, 2.0}, 2.75},
};

TEST(ReplicationStatistic, ComputesEachStatistic) {
  for (const StatisticCase& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(value(c.code, c.values, c.parameter), c.expected);
  }
}

TEST(ReplicationStatistic, OneValueGivesItselfForEveryCode) {
  for (const std::int32_t code : kAllCodes) {
    SCOPED_TRACE(code);
    // A single value wins over the code, even an unassigned one, so the variance never divides by
    // n - 1 = 0.
    EXPECT_EQ(value(code, {-3.5}, 0.5), -3.5);
  }
}

TEST(ReplicationStatistic, UnassignedCodesGiveMinusOne) {
  for (const std::int32_t code : kUnassignedCodes) {
    SCOPED_TRACE(code);
    // Two values are needed here, since one alone would be returned as it is.
    EXPECT_EQ(value(code, {1.0, 2.0}), -1.0);
  }
}

TEST(ReplicationStatistic, AnEmptyListGivesZeroForEveryAssignedCode) {
  for (const std::int32_t code : {0, 1, 2, 3, 4, 6, 8, 14, 15, 16}) {
    SCOPED_TRACE(code);
    EXPECT_EQ(value(code, {}, 0.5), 0.0);
  }
}

TEST(ReplicationStatistic, MaximumAndMinimumNeverTakeNaN) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  EXPECT_EQ(Statistics::Max({nan, 2.0, nan}, 0, 2), 2.0);
  // No comparison with NaN holds, so the result is the largest finite double, as for a list of
  // infinities.
  EXPECT_EQ(Statistics::Min({nan, nan}, 0, 1), kLargest);
  // The percentile sorts NaN last.
  EXPECT_EQ(Statistics::Percentile(0.0, {nan, 5.0, -1.0}, 0, 2), -1.0);
  EXPECT_TRUE(std::isnan(Statistics::Percentile(1.0, {nan, 5.0, -1.0}, 0, 2)));
  // -0.0 sorts before +0.0: the two smallest values are the negative zeros.
  EXPECT_TRUE(std::signbit(Statistics::Percentile(0.0, {0.0, -0.0, -0.0}, 0, 2)));
  // The signs are tested because -0.0 == 0.0 would hide a wrong order from EXPECT_EQ.
  EXPECT_FALSE(std::signbit(Statistics::Percentile(1.0, {0.0, -0.0, -0.0}, 0, 2)));
}

TEST(ReplicationStatistic, StatisticsReadOnlyTheirRange) {
  // The outer 100 and -100 would change the results if a function read past either end of 1..3.
  const std::vector<double> a = {100.0, 1.0, 2.0, 3.0, -100.0};
  EXPECT_EQ(Statistics::Percentile(0.5, a, 1, 3), 2.0);
  EXPECT_EQ(Statistics::sampleVariance(a, 1, 3), 1.0);
  EXPECT_EQ(Statistics::Max(a, 1, 3), 3.0);
  EXPECT_EQ(Statistics::Min(a, 1, 3), 1.0);
  EXPECT_EQ(Statistics::CoefficientOfVariation(a, 1, 3), 0.5);
}

TEST(ReplicationStatistic, SolutionValueIsReplacedUnlessTheCodeIsZero) {
  OutputValues output;
  output.solutionValue = 99.0;
  output.replications = {{3, 14.0}, {1, 10.0}, {2, 12.0}};
  // Code 0 leaves the 99 alone, although calculateValue answers the mean for it.
  ReplicationStatistic(0, 0.0).calculateSolutionValue(output);
  EXPECT_EQ(output.solutionValue, 99.0);
  ReplicationStatistic(1, 0.0).calculateSolutionValue(output);
  EXPECT_EQ(output.solutionValue, 12.0);
  ReplicationStatistic(15, 0.0).calculateSolutionValue(output);
  EXPECT_EQ(output.solutionValue, 14.0);
  // The values come in order of replication number 1, 2, 3, not in the order listed above.
  EXPECT_EQ(output.getReplicationValues(), (std::vector<double>{10.0, 12.0, 14.0}));
}

}  // namespace
}  // namespace vantorel
