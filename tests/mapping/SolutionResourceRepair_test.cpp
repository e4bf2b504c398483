// The resource repair: scaling a violated row onto its right-hand side by the room (or range)
// of its variables, and moving stepped values back onto their grids.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "model/CVantorelContinuousVariable.h"
#include "model/CVantorelDiscreteVariable.h"
#include "model/CVantorelEQConstraint.h"
#include "model/CVantorelGEConstraint.h"
#include "model/CVantorelLEConstraint.h"
#include "model/ModelTestSupport.h"
#include "search/VantorelDefinition.h"
#include "solution/Solution.h"
#include "support/Mapping_support.h"

namespace vantorel {
namespace {

using test::addRow;
using test::addTo;
using test::setValues;

TEST(ResourceRepair, ScalesLessOrEqualRowByRoom) {
  VantorelDefinition definition;
  auto x = addTo(definition, std::make_shared<CVantorelContinuousVariable>("x", 0.0, 10.0));
  auto y = addTo(definition, std::make_shared<CVantorelContinuousVariable>("y", 0.0, 10.0));
  addRow<CVantorelLEConstraint>(definition, {{x, 2.0}, {y, 1.0}}, 10.0);
  Solution solution(definition);
  setValues(solution, {4.0, 6.0});
  ASSERT_TRUE(solution.mapToFeasibleWithResources(0.01));
  EXPECT_NEAR(solution.varValues[0], 2.857142857142857, 1e-12);
  EXPECT_NEAR(solution.varValues[1], 4.285714285714286, 1e-12);
  EXPECT_NEAR(2.0 * solution.varValues[0] + solution.varValues[1], 10.0, 1e-12);
}

TEST(ResourceRepair, FallsBackToRangeWeightsWithoutRoom) {
  struct Case {
    bool equality;
    std::vector<double> values;
    std::vector<double> expected;
  };
  // EQ rows have no room; an LE row whose variables sit at their lower bounds has none either.
  // Weights by range 1 * 10 and 1 * 30 share the difference 1 : 3.
  const Case cases[] = {{true, {1.0, 1.0}, {1.0 + 0.25 * 6.0, 1.0 + 0.75 * 6.0}},
                        {false, {0.0, 0.0}, {0.0, 0.0}}};
  for (const Case& c : cases) {
    VantorelDefinition definition;
    auto x = addTo(definition, std::make_shared<CVantorelContinuousVariable>("x", 0.0, 10.0));
    auto y = addTo(definition, std::make_shared<CVantorelContinuousVariable>("y", 0.0, 30.0));
    std::shared_ptr<CVantorelConstraint> row;
    if (c.equality) {
      row = addRow<CVantorelEQConstraint>(definition, {{x, 1.0}, {y, 1.0}}, 8.0);
    } else {
      row = addRow<CVantorelLEConstraint>(definition, {{x, 1.0}, {y, 1.0}}, -4.0);
    }
    Solution solution(definition);
    setValues(solution, {c.values[0], c.values[1]});
    solution.scaleToRHSByCurrentValue(*row);
    if (c.equality) {
      EXPECT_EQ(solution.varValues, c.expected);
    } else {
      // Range weights move both below their bounds onto the right-hand side.
      EXPECT_NEAR(solution.varValues[0] + solution.varValues[1], -4.0, 1e-12);
      EXPECT_NEAR(solution.varValues[0], -1.0, 1e-12);
    }
  }
}

TEST(ResourceRepair, StepsGoToTheNearerGridPointWhileTheRowHolds) {
  struct Case {
    bool lessOrEqual;
    double x;
    double y;
    double expected;
  };
  // Row x + y <= 10 (or >= 10): x on [0, 10] step 0.5, y continuous.
  const Case cases[] = {
      {true, 2.74, 7.0, 2.5},   // down is nearer
      {true, 2.76, 7.0, 3.0},   // up is nearer and the row still holds (10 <= 10 + 1e-5)
      {true, 2.76, 7.1, 2.5},   // up would break the row
      {true, 2.25, 1.0, 2.0},   // half-way goes down in an LE row
      {false, 2.25, 1.0, 2.5},  // and up in a GE row
      {false, 2.2, 8.0, 2.0},   // GE: down nearer, allowed while the row still holds
      {false, 2.2, 7.9, 2.5},   // GE: down would break the row
  };
  for (const Case& c : cases) {
    VantorelDefinition definition;
    auto x = addTo(definition, std::make_shared<CVantorelDiscreteVariable>("x", 0.0, 10.0, 0.5));
    auto y = addTo(definition, std::make_shared<CVantorelContinuousVariable>("y", 0.0, 10.0));
    std::shared_ptr<CVantorelConstraint> row;
    if (c.lessOrEqual) {
      row = addRow<CVantorelLEConstraint>(definition, {{x, 1.0}, {y, 1.0}}, 10.0);
    } else {
      row = addRow<CVantorelGEConstraint>(definition, {{x, 1.0}, {y, 1.0}}, 10.0);
    }
    Solution solution(definition);
    setValues(solution, {c.x, c.y});
    solution.scaleToDiscrete(*row);
    EXPECT_EQ(solution.varValues[0], c.expected) << c.x << " " << c.y;
    EXPECT_EQ(solution.varValues[1], c.y);
  }
}

TEST(ResourceRepair, FeasibleRowsOnlyClampAndRoundWithoutProjection) {
  VantorelDefinition definition;
  auto x = addTo(definition, std::make_shared<CVantorelDiscreteVariable>("x", 0.0, 10.0, 1.0));
  auto y = addTo(definition, std::make_shared<CVantorelContinuousVariable>("y", 0.0, 10.0));
  addRow<CVantorelLEConstraint>(definition, {{x, 1.0}, {y, 1.0}}, 10.0);
  const auto state = definition.numberEngine.getState();
  Solution solution(definition);
  setValues(solution, {-3.0, 4.5});
  ASSERT_TRUE(solution.mapToFeasibleWithResources(0.01));
  EXPECT_EQ(solution.varValues, (std::vector<double>{0.0, 4.5}));
  EXPECT_EQ(definition.numberEngine.getState(), state);
}

}  // namespace
}  // namespace vantorel
