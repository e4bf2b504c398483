// Exact numeric semantics: saturating conversions, rounding, wrapping arithmetic, NaN-aware
// min/max and the total order of doubles.
#include "platform/Numbers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace vantorel {
namespace {

// Feeds edge values to the numeric helpers and compares the answers with exact expected results,
// two groups through tables and the rest one call at a time. The tests share only the two
// constants below and can run in any order. NaN compares unequal even to itself, so a NaN result
// is checked with std::isnan. The two zeros compare equal, so std::signbit tells them apart where
// the sign matters.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

TEST(Numbers, ConversionsTruncateSaturateAndMapNaNToZero) {
  struct Case {
    double x;
    std::int32_t i32;
    std::int64_t i64;
  };
  // The rows separate the two widths: 3e9 saturates at 32 bits but fits in 64, while 1e19 exceeds
  // both. 2147483647.9 truncates to the exact int32 maximum.
  const Case cases[] = {
      {2.9, 2, 2},
      {-2.9, -2, -2},
      {kNaN, 0, 0},
      {kInf, 2147483647, 9223372036854775807LL},
      {-kInf, -2147483647 - 1, std::numeric_limits<std::int64_t>::min()},
      {3e9, 2147483647, 3000000000LL},
      {-3e9, -2147483647 - 1, -3000000000LL},
      {2147483647.9, 2147483647, 2147483647LL},
      {1e19, 2147483647, 9223372036854775807LL},
      {-0.0, 0, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(toInt32(c.x), c.i32) << c.x;
    EXPECT_EQ(toInt64(c.x), c.i64) << c.x;
  }
}

TEST(Numbers, SixtyFourBitCountsSaturateAtTheInt32Limits) {
  const struct {
    std::int64_t x;
    std::int32_t expected;
  } cases[] = {
      {0, 0},
      {2147483646LL, 2147483646},
      {2147483647LL, 2147483647},
      {2147483648LL, 2147483647},
      {3628800LL * 100000LL, 2147483647},
      {-2147483648LL, -2147483647 - 1},
      {-2147483649LL, -2147483647 - 1},
      {std::numeric_limits<std::int64_t>::max(), 2147483647},
  };
  // The product 3628800 * 100000 is 362880000000, whose low 32 bits are 2102747136, a believable
  // positive count. Only saturation gives 2147483647 here, so the row catches a plain narrowing
  // cast.
  for (const auto& c : cases) EXPECT_EQ(saturateToInt32(c.x), c.expected) << c.x;
}

TEST(Numbers, RoundIsFloorOfXPlusHalf) {
  EXPECT_EQ(roundHalfUp(2.5), 3.0);
  // Ties go up, not away from zero: -2.5 + 0.5 is -2.0 and stays there, where std::round would
  // give -3.
  EXPECT_EQ(roundHalfUp(-2.5), -2.0);
  EXPECT_EQ(roundHalfUp(-2.6), -3.0);
  EXPECT_EQ(roundToInt32(1e10), 2147483647);
  EXPECT_EQ(roundToInt32(kNaN), 0);
  // 0.49999999999999994 + 0.5 rounds to 1.0 in double arithmetic: the documented behaviour.
  EXPECT_EQ(roundHalfUp(0.49999999999999994), 1.0);
}

TEST(Numbers, ThirtyTwoBitArithmeticWraps) {
  EXPECT_EQ(wrapAdd(2147483647, 1), -2147483647 - 1);
  EXPECT_EQ(wrapSub(-2147483647 - 1, 1), 2147483647);
  EXPECT_EQ(wrapMul(65536, 65536), 0);
  // 3489000000 - 2^32 = -805967296.
  EXPECT_EQ(wrapMul(3489, 1000000), -805967296);
  // The negated minimum, 2^31, has no int32 value and wraps back to the minimum.
  EXPECT_EQ(wrapNeg(-2147483647 - 1), -2147483647 - 1);
}

TEST(Numbers, MinAndMaxPropagateNaNAndOrderSignedZeros) {
  EXPECT_TRUE(std::isnan(nanMin(kNaN, 1)));
  EXPECT_TRUE(std::isnan(nanMin(1, kNaN)));
  EXPECT_TRUE(std::isnan(nanMax(kNaN, 1)));
  EXPECT_TRUE(std::isnan(nanMax(1, kNaN)));
  EXPECT_TRUE(std::signbit(nanMin(0.0, -0.0)));
  EXPECT_TRUE(std::signbit(nanMin(-0.0, 0.0)));
  EXPECT_FALSE(std::signbit(nanMax(-0.0, 0.0)));
  EXPECT_FALSE(std::signbit(nanMax(0.0, -0.0)));
  EXPECT_EQ(nanMin(2, 3), 2);
  EXPECT_EQ(nanMax(2, 3), 3);
}

TEST(Numbers, TotalOrderSortsSignedZerosAndNaN) {
  std::vector<double> v = {kNaN, 1.0, 0.0, -kInf, -0.0, kNaN, -1.0, kInf};
  // std::sort needs a strict weak ordering, which the built-in < does not give once NaN is among
  // the values.
  std::sort(v.begin(), v.end(), TotalLess());
  EXPECT_EQ(v[0], -kInf);
  EXPECT_EQ(v[1], -1.0);
  EXPECT_TRUE(v[2] == 0.0 && std::signbit(v[2]));
  EXPECT_TRUE(v[3] == 0.0 && !std::signbit(v[3]));
  EXPECT_EQ(v[4], 1.0);
  EXPECT_EQ(v[5], kInf);
  EXPECT_TRUE(std::isnan(v[6]) && std::isnan(v[7]));
  EXPECT_EQ(totalCompare(kNaN, kNaN), 0);
  EXPECT_EQ(totalCompare(-0.0, 0.0), -1);
  EXPECT_EQ(totalCompare(kInf, kNaN), -1);
}

}  // namespace
}  // namespace vantorel
