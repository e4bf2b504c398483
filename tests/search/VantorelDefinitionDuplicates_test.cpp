// The definition's sameness test of two solutions, which every duplicate query of the lists
// and queues uses.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "model/CVantorelContinuousVariable.h"
#include "model/CVantorelUserControlledVariable.h"
#include "model/ModelTestSupport.h"
#include "model/OrVariable.h"
#include "search/VantorelDefinition.h"
#include "solution/Solution.h"

namespace vantorel {
namespace {

using test::addTo;

// x with range 8, an output, a selector, and y with range 2.
class IsSameSolutionTest : public ::testing::Test {
 protected:
  // The order fixes the positions used by solution(): x is 0, the output 1, the selector 2 and y
  // 3. The ranges are set by hand because the tolerance of the sameness test is multiplied by
  // them.
  void SetUp() override {
    addTo(def, std::make_shared<CVantorelContinuousVariable>("x", 0.0, 8.0))->varRange = 8.0;
    addTo(def, std::make_shared<CVantorelUserControlledVariable>("out"));
    addTo(def, std::make_shared<OrVariable>())->SetUpperBound(3.0);
    addTo(def, std::make_shared<CVantorelContinuousVariable>("y", 0.0, 2.0))->varRange = 2.0;
  }

  // The hash is set by hand and is equal by default, so that a comparison is decided by the values
  // unless a test passes another hash.
  std::shared_ptr<Solution> solution(double x, double out, double selector, double y, std::int32_t hash = 5) {
    auto s = std::make_shared<Solution>(def);
    s->setVariableValue(0, x);
    s->setVariableValue(1, out);
    s->setVariableValue(2, selector);
    s->setVariableValue(3, y);
    s->hashValue = hash;
    return s;
  }

  VantorelDefinition def;
};

// With tolerance 0.25, x may differ by 0.25 * 8 = 2 and y by 0.25 * 2 = 0.5. So x = 3 against 1 is
// the same, and y = 1.75 against 1 is not. These numbers are exact in binary, so rounding cannot
// blur the limit.
TEST_F(IsSameSolutionTest, DifferenceOfExactlyToleranceTimesRangeIsTheSame) {
  auto a = solution(1.0, 0.0, 0.0, 1.0);
  struct Case {
    double x, y;
    bool same;
  };
  const Case cases[] = {
      {3.0, 1.0, true}, {-1.0, 1.0, true}, {3.5, 1.0, false}, {1.0, 1.5, true}, {1.0, 1.75, false},
  };
  for (const Case& c : cases) {
    auto b = solution(c.x, 0.0, 0.0, c.y);
    EXPECT_EQ(def.isSameSolution(*a, *b, 0.25), c.same) << c.x << " " << c.y;
    // The swapped call checks that the order of the two solutions does not matter.
    EXPECT_EQ(def.isSameSolution(*b, *a, 0.25), c.same) << c.x << " " << c.y;
  }
  EXPECT_TRUE(def.isSameSolution(*a, *solution(1.0, 0.0, 0.0, 1.0), 0.0));
  // At tolerance 0 even the next double above 1.0 must count as different.
  EXPECT_FALSE(def.isSameSolution(*a, *solution(1.0, 0.0, 0.0, std::nextafter(1.0, 2.0)), 0.0));
}

TEST_F(IsSameSolutionTest, DifferentHashesDifferWhateverTheValues) {
  auto a = solution(1.0, 0.0, 0.0, 1.0, 5);
  auto b = solution(1.0, 0.0, 0.0, 1.0, 6);
  // A tolerance of 1.0 would allow a difference of the full range, so only the hashes can make
  // this false.
  EXPECT_FALSE(def.isSameSolution(*a, *b, 1.0));
}

TEST_F(IsSameSolutionTest, OutputAndSelectorVariablesAreIgnored) {
  auto a = solution(1.0, 0.0, 0.0, 1.0);
  auto b = solution(1.0, 99.0, 3.0, 1.0);
  EXPECT_TRUE(def.isSameSolution(*a, *b, 0.0));
}

// A comparison with NaN is false, so the test has to ask "is the difference too large?". Asking
// "is it small enough?" instead would flip this result.
TEST_F(IsSameSolutionTest, NaNDifferenceDoesNotMakeThemDiffer) {
  auto a = solution(std::numeric_limits<double>::quiet_NaN(), 0.0, 0.0, 1.0);
  EXPECT_TRUE(def.isSameSolution(*a, *solution(4.0, 0.0, 0.0, 1.0), 0.0));
}

// No variable can differ, and two fresh solutions have equal hashes.
TEST(IsSameSolution, WithoutVariablesEverySolutionIsTheSame) {
  VantorelDefinition def;
  Solution a(def), b(def);
  EXPECT_TRUE(def.isSameSolution(a, b, 0.0));
}

}  // namespace
}  // namespace vantorel
