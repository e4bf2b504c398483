// clamp, getMaximum and the descending index heap sort.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numeric>
#include <vector>

#include "model/CVantorelException.h"
#include "numeric/ArrayUtils.h"
#include "numeric/MathUtil.h"
#include "numeric/Sort.h"
#include "support/EngineError_support.h"

namespace vantorel {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The upper limit is applied first and the lower one last, so the lower limit wins when they
// cross: min(2, 1) = 1, then max(1, 3) = 3. The opposite order would give 1.
TEST(MathUtil, ClampFollowsMinThenMax) {
  EXPECT_EQ(MathUtil::clamp(5, 0, 3), 3.0);
  EXPECT_EQ(MathUtil::clamp(-1, 0, 3), 0.0);
  EXPECT_EQ(MathUtil::clamp(2, 3, 1), 3.0);  // crossed limits give the lower limit
  // NaN in any of the three arguments must come through; a version built on plain comparisons
  // could drop it depending on the argument order.
  EXPECT_TRUE(std::isnan(MathUtil::clamp(kNaN, 0, 1)));
  EXPECT_TRUE(std::isnan(MathUtil::clamp(0.5, kNaN, 1)));
  EXPECT_TRUE(std::isnan(MathUtil::clamp(0.5, 0, kNaN)));
  // The limits also order the zeros, with -0.0 below 0.0. As == can't tell them apart, the sign
  // bit is checked too.
  const double plus = MathUtil::clamp(-0.0, 0.0, 1);
  EXPECT_TRUE(plus == 0.0 && !std::signbit(plus));
  const double minus = MathUtil::clamp(0.0, -1, -0.0);
  EXPECT_TRUE(minus == 0.0 && std::signbit(minus));
}

// The all-negative input catches a search that starts from 0 instead of the first element. An
// empty array has no first element and is an error.
TEST(ArrayUtils, GetMaximum) {
  EXPECT_EQ(ArrayUtils::getMaximum({-5, -2, -9}), -2);
  EXPECT_EQ(ArrayUtils::getMaximum({7}), 7);
  test::expectEngineError([&] { ArrayUtils::getMaximum({}); }, -10000,
                          "Internal Vantorel Error. (Index 0 out of bounds for length 0)");
}

// Sorts the positions 0 to n - 1 by their values, largest first. Both bounds are inclusive, hence
// size - 1; the values themselves stay in place.
std::vector<std::int32_t> sortedIdentity(const std::vector<double>& values) {
  std::vector<std::int32_t> index(values.size());
  std::iota(index.begin(), index.end(), 0);
  Sort::indexDescending(0, static_cast<std::int32_t>(values.size()) - 1, index, values);
  return index;
}

// Heap sort isn't stable, and the order of ties is pinned on purpose: three equal values give 1,
// 2, 0, where a stable sort would give 0, 1, 2.
TEST(Sort, IndexDescendingOrdersLikeTheHeapSort) {
  struct Case {
    std::vector<double> values;
    std::vector<std::int32_t> index;
  };
  const Case cases[] = {
      {{3, 1, 3, 2}, {0, 2, 3, 1}},       {{1, 1, 1}, {1, 2, 0}},
      {{0, 0, 0, 0}, {1, 2, 3, 0}},       {{5, 5, 2, 5}, {1, 0, 3, 2}},
      {{1, 2, 3, 4, 5}, {4, 3, 2, 1, 0}}, {{4}, {0}},
  };
  for (const auto& c : cases) EXPECT_EQ(sortedIdentity(c.values), c.index);
}

TEST(Sort, IndexDescendingTouchesOnlyItsRange) {
  std::vector<std::int32_t> index = {0, 1, 2, 3, 4, 5};
  const std::vector<double> values = {9, 1, 4, 4, 8, 0};
  // Positions 1 to 4 hold the values 1, 4, 4, 8 and are reordered to 4, 3, 2, 1. Positions 0 and 5
  // keep their entries.
  Sort::indexDescending(1, 4, index, values);
  EXPECT_EQ(index, (std::vector<std::int32_t>{0, 4, 3, 2, 1, 5}));
  std::vector<std::int32_t> same = {0, 1, 2};
  // A range of one element and an empty one, with low above high, change nothing.
  Sort::indexDescending(1, 1, same, values);
  Sort::indexDescending(2, 1, same, values);
  EXPECT_EQ(same, (std::vector<std::int32_t>{0, 1, 2}));
}

// Two bounds matter: the range must fit the index array, and each index entry must have a value.
TEST(Sort, IndexDescendingRefusesARangeOutsideTheArrays) {
  std::vector<std::int32_t> index = {0, 1, 2};
  const std::vector<double> values = {1, 2};
  test::expectEngineError([&] { Sort::indexDescending(0, 3, index, values); }, -10000,
                          "Internal Vantorel Error. (Index range 0..3 out of bounds for length 3)");
  // entry 2 has no value
  test::expectEngineError([&] { Sort::indexDescending(0, 2, index, values); }, -10000,
                          "Internal Vantorel Error. (Index 2 out of bounds for length 2)");
  test::expectEngineError([&] { Sort::indexDescending(-1, 1, index, values); }, -10000,
                          "Internal Vantorel Error. (Index range -1..1 out of bounds for length 3)");
}

}  // namespace
}  // namespace vantorel
