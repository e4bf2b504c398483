// The mapping driver of Solution: rounding onto bounds, grids, or-selector offsets and
// exclusive ranges; selection and exchangeable groups; the choice of repair; the boundary
// moves of mapToConstraints.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "model/CVantorelContinuousVariable.h"
#include "model/CVantorelDiscreteVariable.h"
#include "model/CVantorelExchangeableGroup.h"
#include "model/CVantorelGEConstraint.h"
#include "model/CVantorelLEConstraint.h"
#include "model/CVantorelOrConstraint.h"
#include "model/CVantorelSelectionGroup.h"
#include "model/ModelTestSupport.h"
#include "model/OrVariable.h"
#include "search/CVantorelSearchParameters.h"
#include "search/MapToFeasibleData.h"
#include "search/VantorelDefinition.h"
#include "solution/Solution.h"
#include "support/Mapping_support.h"

namespace vantorel {
namespace {

using test::addRow;
using test::addTo;
using test::setValues;

TEST(MapToFeasibleWithoutMIP, RoundsStepsToNearestOrFloorsThem) {
  struct Case {
    double value;
    bool floorToGrid;
    double expected;
  };
  const Case cases[] = {{2.74, false, 2.5}, {2.74, true, 2.5}, {2.76, false, 3.0}, {2.76, true, 2.5},
                        {0.2, false, 1.0},  {9.0, true, 5.0},  {4.9, true, 4.5},   {4.9, false, 5.0}};
  for (const Case& c : cases) {
    VantorelDefinition definition;
    addTo(definition, std::make_shared<CVantorelDiscreteVariable>("d", 1.0, 5.0, 0.5));
    Solution solution(definition);
    solution.setVariableValue(0, c.value);
    solution.mapToFeasibleWithoutMIP(c.floorToGrid);
    EXPECT_EQ(solution.varValues[0], c.expected) << c.value << (c.floorToGrid ? " floored" : " nearest");
  }
}

TEST(MapToFeasibleWithoutMIP, RoundsOrSelectorsToWholeOffsetsHalvesUp) {
  struct Case {
    double value;
    double expected;
  };
  const Case cases[] = {{1.5, 2.0}, {1.49, 1.0}, {-4.0, 0.0}, {7.2, 3.0}, {2.5, 3.0}};
  for (const Case& c : cases) {
    VantorelDefinition definition;
    auto selector = addTo(definition, std::make_shared<OrVariable>());
    selector->upperBound = 3.0;
    Solution solution(definition);
    solution.varValues[0] = c.value;
    solution.mapToFeasibleWithoutMIP(false);
    EXPECT_EQ(solution.varValues[0], c.expected) << c.value;
  }
}

TEST(MapToFeasibleWithoutMIP, ClampsAndMovesOutOfExclusiveRanges) {
  VantorelDefinition definition;
  auto x = addTo(definition, std::make_shared<CVantorelContinuousVariable>("x", 0.0, 10.0));
  x->exclusiveLowerBounds = {2.0};
  x->exclusiveUpperBounds = {5.0};
  struct Case {
    double value;
    double expected;
  };
  const Case cases[] = {{-1.0, 0.0}, {11.0, 10.0}, {3.4, 2.0}, {3.6, 5.0}, {2.0, 2.0}, {7.25, 7.25}};
  for (const Case& c : cases) {
    Solution solution(definition);
    solution.setVariableValue(0, c.value);
    solution.mapToFeasibleWithoutMIP(false);
    EXPECT_EQ(solution.varValues[0], c.expected) << c.value;
  }
}

TEST(MapToFeasibleWithoutMIP, SettledPassIsOneThatASecondPassLeavesBitForBit) {
  // One variable; a pass reports itself settled only when it was a clamp whose result passes
  // the clamp's tests again. Bounds the wrong way round make a clamp that a second pass moves.
  const double nan = std::nan("");
  struct Case {
    const char* name;
    bool discrete;
    double lower;
    double upper;
    bool exclusiveRange;
    double value;
    bool settled;
    double afterTwoPasses;
  };
  const Case cases[] = {
      {"continuous inside its bounds", false, 0.0, 10.0, false, 3.25, true, 3.25},
      {"continuous above its upper bound", false, 0.0, 10.0, false, 12.0, true, 10.0},
      {"continuous at -0.0 on a lower bound of 0.0", false, 0.0, 10.0, false, -0.0, true, -0.0},
      {"continuous NaN", false, 0.0, 10.0, false, nan, true, nan},
      {"continuous with bounds the wrong way round", false, 5.0, 1.0, false, 7.0, false, 5.0},
      {"continuous with an exclusive range", false, 0.0, 10.0, true, 7.25, false, 7.25},
      {"discrete on its grid", true, 0.0, 4.0, false, 2.0, false, 2.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    VantorelDefinition definition;
    std::shared_ptr<CVantorelVariable> variable;
    if (c.discrete) {
      variable = addTo(definition, std::make_shared<CVantorelDiscreteVariable>("d", c.lower, c.upper, 1.0));
    } else {
      variable = addTo(definition, std::make_shared<CVantorelContinuousVariable>("x", 0.0, 10.0));
      variable->lowerBound = c.lower;
      variable->upperBound = c.upper;
    }
    if (c.exclusiveRange) {
      variable->exclusiveLowerBounds = {2.0};
      variable->exclusiveUpperBounds = {5.0};
    }
    Solution solution(definition);
    solution.varValues[0] = c.value;
    std::scoped_lock lock(definition.mappingLock);
    EXPECT_EQ(solution.mapToFeasibleWithoutMIPLocked(false), c.settled);
    const std::uint64_t once = std::bit_cast<std::uint64_t>(solution.varValues[0]);
    solution.mapToFeasibleWithoutMIPLocked(false);
    const std::uint64_t twice = std::bit_cast<std::uint64_t>(solution.varValues[0]);
    if (c.settled) {
      EXPECT_EQ(twice, once);
    }
    EXPECT_EQ(twice, std::bit_cast<std::uint64_t>(c.afterTwoPasses));
    // The linear mapping of the unconstrained model gives the result of its two passes,
    // whether it ran the second one or not.
    Solution mapped(definition);
    mapped.varValues[0] = c.value;
    EXPECT_TRUE(mapped.mapLinear(0.01));
    EXPECT_EQ(std::bit_cast<std::uint64_t>(mapped.varValues[0]), twice);
  }
}

TEST(MapSelectionGroup, SwitchesOffOnlyStrictlyWithinToleranceOfTheOffValue) {
  struct Case {
    double selectorValue;
    bool switchedOff;
  };
  const Case cases[] = {
      {2.0, true}, {2.0 + 0.000009, true}, {2.0 + 0.00001, false}, {2.0 - 0.00001, false}, {3.0, false}};
  for (const Case& c : cases) {
    VantorelDefinition definition;
    auto selector = addTo(definition, std::make_shared<CVantorelContinuousVariable>("s", 0.0, 5.0));
    auto member = addTo(definition, std::make_shared<CVantorelContinuousVariable>("m", 1.5, 9.0));
    auto group = std::make_shared<CVantorelSelectionGroup>();
    group->m_SelectionVariable = selector;
    group->valueIndicatingSelectionIsOff = 2.0;
    group->m_vVariables = {member};
    definition.selectionGroup.push_back(group);
    Solution solution(definition);
    setValues(solution, {c.selectorValue, 7.0});
    solution.mapSelectionGroup();
    EXPECT_EQ(solution.varValues[1], c.switchedOff ? 1.5 : 7.0) << c.selectorValue;
  }
}

TEST(MapSelectionGroup, SortsExchangeableRowsLexicographically) {
  struct Case {
    std::vector<double> before;
    std::vector<double> after;
  };
  const Case cases[] = {{{3, 1, 2, 5}, {2, 5, 3, 1}},
                        {{2, 5, 2, 1}, {2, 1, 2, 5}},
                        {{-0.0, 4, 0.0, 3}, {-0.0, 4, 0.0, 3}},
                        {{NAN, 1, 7, 9}, {7, 9, NAN, 1}}};
  for (const Case& c : cases) {
    VantorelDefinition definition;
    std::vector<std::shared_ptr<CVantorelVariable>> v;
    for (int i = 0; i < 4; ++i)
      v.push_back(addTo(definition, std::make_shared<CVantorelContinuousVariable>("v", -10.0, 10.0)));
    auto group = std::make_shared<CVantorelExchangeableGroup>();
    group->m_groupSize = 2;
    group->m_vVariables = {{v[0], v[1]}, {v[2], v[3]}};
    definition.exchangeableGroup.push_back(group);
    Solution solution(definition);
    for (int i = 0; i < 4; ++i) solution.setVariableValue(i, c.before[static_cast<std::size_t>(i)]);
    solution.mapSelectionGroup();
    for (std::size_t i = 0; i < 4; ++i) {
      if (std::isnan(c.after[i])) {
        EXPECT_TRUE(std::isnan(solution.varValues[i])) << i;
      } else {
        EXPECT_EQ(solution.varValues[i], c.after[i]) << i;
        EXPECT_EQ(std::signbit(solution.varValues[i]), std::signbit(c.after[i])) << i;
      }
    }
  }
}

// x, y in [0, 10] and z in [0, 10] outside every row.
class MapToConstraintsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    x = addTo(definition, std::make_shared<CVantorelContinuousVariable>("x", 0.0, 10.0));
    y = addTo(definition, std::make_shared<CVantorelContinuousVariable>("y", 0.0, 10.0));
    z = addTo(definition, std::make_shared<CVantorelContinuousVariable>("z", 0.0, 10.0));
  }

  VantorelDefinition definition;
  std::shared_ptr<CVantorelVariable> x, y, z;
};

TEST_F(MapToConstraintsTest, RefusesATightRowOrAnUnconstrainedVariableUnchanged) {
  addRow<CVantorelLEConstraint>(definition, {{x, 1.0}, {y, 1.0}}, 10.0);
  struct Case {
    std::vector<double> values;
    std::int32_t index;
  };
  const Case cases[] = {
      {{4.0, 6.0, 1.0}, -1}, {{4.0, 6.000009, 1.0}, 0}, {{1.0, 2.0, 3.0}, 2}, {{1.0, 2.0, 3.0}, 7}};
  for (const Case& c : cases) {
    Solution solution(definition);
    for (int i = 0; i < 3; ++i) solution.setVariableValue(i, c.values[static_cast<std::size_t>(i)]);
    EXPECT_FALSE(solution.mapToConstraints(c.index)) << c.index;
    EXPECT_EQ(solution.varValues, c.values) << c.index;
  }
}

TEST_F(MapToConstraintsTest, ScalesConstrainedValuesBySmallestRelativeSlack) {
  addRow<CVantorelLEConstraint>(definition, {{x, 1.0}, {y, 1.0}}, 10.0);
  addRow<CVantorelLEConstraint>(definition, {{x, 1.0}}, 8.0);
  Solution solution(definition);
  setValues(solution, {2.0, 3.0, 1.0});
  ASSERT_TRUE(solution.mapToConstraints(-1));
  // Slacks 5 / 5 and 6 / 2: the smaller ratio 1 doubles x and y; z is in no row.
  EXPECT_EQ(solution.varValues, (std::vector<double>{4.0, 6.0, 1.0}));
}

TEST_F(MapToConstraintsTest, ShiftsOneVariableByItsSmallestSignedRatio) {
  addRow<CVantorelLEConstraint>(definition, {{x, 1.0}, {y, 2.0}}, 10.0);
  addRow<CVantorelLEConstraint>(definition, {{y, -1.0}}, 1.0);
  Solution solution(definition);
  setValues(solution, {2.0, 2.0, 0.0});
  // Ratios of y: (10 - 6) / 2 = 2 and (1 + 2) / -1 = -3; the signed minimum moves y down.
  ASSERT_TRUE(solution.mapToConstraints(1));
  EXPECT_EQ(solution.varValues, (std::vector<double>{2.0, 0.0, 0.0}));
  ASSERT_TRUE(solution.mapToConstraints(0));
  EXPECT_EQ(solution.varValues[0], 10.0);
}

TEST_F(MapToConstraintsTest, ZeroLeftHandSideAddsNoRelativeSlack) {
  addRow<CVantorelLEConstraint>(definition, {{x, 1.0}, {y, -1.0}}, -2.0);
  Solution alone(definition);
  setValues(alone, {3.0, 3.0, 0.0});
  // The only row has no relative slack: nothing to scale by.
  EXPECT_FALSE(alone.mapToConstraints(-1));
  EXPECT_EQ(alone.varValues, (std::vector<double>{3.0, 3.0, 0.0}));

  addRow<CVantorelLEConstraint>(definition, {{x, 1.0}, {y, 1.0}}, 10.0);
  Solution solution(definition);
  setValues(solution, {3.0, 3.0, 0.0});
  ASSERT_TRUE(solution.mapToConstraints(-1));
  const double scaled = 3.0 * (1.0 + (10.0 - 6.0) / 6.0);
  EXPECT_EQ(solution.varValues, (std::vector<double>{scaled, scaled, 0.0}));
  for (double v : solution.varValues) EXPECT_TRUE(std::isfinite(v));
}

TEST(MapLinear, OnlyRoundsWithoutConstraintsAndDrawsNothing) {
  VantorelDefinition definition;
  addTo(definition, std::make_shared<CVantorelDiscreteVariable>("d", 0.0, 4.0, 1.0));
  definition.useTabuMapping = true;
  const std::uint64_t state = definition.numberEngine.getState();
  Solution solution(definition);
  solution.setVariableValue(0, 2.6);
  EXPECT_TRUE(solution.mapLinear(0.01));
  EXPECT_EQ(solution.varValues[0], 3.0);
  EXPECT_EQ(definition.numberEngine.getState(), state);
}

TEST(MapLinear, ChosenRepairMovesTheCandidateThenSnapsToBounds) {
  VantorelDefinition definition;
  auto x = addTo(definition, std::make_shared<CVantorelContinuousVariable>("x", 0.0, 10.0));
  auto y = addTo(definition, std::make_shared<CVantorelContinuousVariable>("y", 0.0, 10.0));
  addRow<CVantorelLEConstraint>(definition, {{x, 1.0}, {y, 1.0}}, 4.0);
  definition.isResourceMappingOK = true;
  Solution solution(definition);
  setValues(solution, {8.0, 0.000001});
  ASSERT_TRUE(solution.mapLinear(0.01));
  // Nearly all the room is x's; y, within 1e-5 of its lower bound afterwards, becomes it.
  const double room = 8.0 + 0.000001;
  const double excess = (0.000001 + 8.0) - 4.0;
  EXPECT_EQ(solution.varValues[0], 8.0 - (8.0 / room) * excess / 1.0);
  EXPECT_EQ(solution.varValues[1], 0.0);
}

TEST(MapLinear, RunsTheFirstRepairWhoseFlagIsSet) {
  enum class Ran { PickN, Selection, Resource, Projection };
  struct Case {
    bool pickN, selection, resource, tabu;
    Ran ran;
    bool mapped;
  };
  // b0 + b1 <= 1 from (0.7, 0.7), rounded to (1, 1). The pick-N and selection repairs make
  // the value order (the selection repair its dependency table too); the resource repair halves
  // both and moves them down onto the grid; the tabu repair hands over to the projection, which
  // has no mapper here.
  const Case cases[] = {{true, true, true, true, Ran::PickN, true},
                        {false, true, true, true, Ran::Selection, true},
                        {false, false, true, true, Ran::Resource, true},
                        {false, false, false, true, Ran::Projection, false},
                        {false, false, false, false, Ran::Projection, false}};
  for (const Case& c : cases) {
    VantorelDefinition definition;
    auto b0 = addTo(definition, std::make_shared<CVantorelDiscreteVariable>("b0", 0.0, 1.0, 1.0));
    auto b1 = addTo(definition, std::make_shared<CVantorelDiscreteVariable>("b1", 0.0, 1.0, 1.0));
    addRow<CVantorelLEConstraint>(definition, {{b0, 1.0}, {b1, 1.0}}, 1.0);
    definition.useMPICKNMapping = c.pickN;
    definition.useSelectionMapping = c.selection;
    definition.isResourceMappingOK = c.resource;
    definition.useTabuMapping = c.tabu;
    Solution solution(definition);
    setValues(solution, {0.7, 0.7});
    const int ran = static_cast<int>(c.ran);
    EXPECT_EQ(solution.mapLinear(0.01), c.mapped) << ran;
    const auto& data = *definition.solutionMappingData;
    EXPECT_EQ(data.mapIndices.has_value(), c.ran == Ran::PickN || c.ran == Ran::Selection) << ran;
    EXPECT_EQ(data.mapDependencies.size(), c.ran == Ran::Selection ? 2u : 0u) << ran;
    if (c.mapped) {
      const double expectedSum = c.ran == Ran::Resource ? 0.0 : 1.0;
      EXPECT_EQ(solution.varValues[0] + solution.varValues[1], expectedSum) << ran;
    } else {
      EXPECT_EQ(solution.varValues, (std::vector<double>{1.0, 1.0})) << ran;  // rounded, in steps
    }
  }
}

TEST(MapToFeasible, WithoutNonlinearHandlingGivesTheLinearResult) {
  for (bool handle : {false, true}) {
    VantorelDefinition definition;
    definition.searchParams->bHANDLE_NONLINEAR = handle;
    auto x = addTo(definition, std::make_shared<CVantorelDiscreteVariable>("x", 0.0, 10.0, 1.0));
    addRow<CVantorelLEConstraint>(definition, {{x, 1.0}}, 3.5);
    Solution solution(definition);
    solution.setVariableValue(0, 2.2);
    EXPECT_TRUE(solution.mapToFeasible(0.01)) << handle;
    EXPECT_EQ(solution.varValues[0], 2.0);
  }
}

TEST(MapToFeasibleWithMIP, WithoutMapperLeavesStepUnitsAndFails) {
  VantorelDefinition definition;
  auto d = addTo(definition, std::make_shared<CVantorelDiscreteVariable>("d", 1.0, 5.0, 0.5));
  addRow<CVantorelLEConstraint>(definition, {{d, 1.0}}, 2.0);
  Solution solution(definition);
  solution.setVariableValue(0, 3.2);
  EXPECT_FALSE(solution.mapToFeasibleWithMIP(0.01));
  EXPECT_EQ(solution.varValues[0], 4.0);  // 3.0 is (3.0 - 1.0) / 0.5 steps
}

TEST(MapToFeasibleWithMIP, ProjectsOntoTheRowsWithTheRunsMapper) {
  VantorelDefinition definition;
  auto d = addTo(definition, std::make_shared<CVantorelDiscreteVariable>("d", 1.0, 5.0, 0.5));
  auto c = addTo(definition, std::make_shared<CVantorelContinuousVariable>("c", 0.0, 10.0));
  addRow<CVantorelLEConstraint>(definition, {{d, 1.0}, {c, 1.0}}, 4.0);
  test::installMapper(definition);
  Solution solution(definition);
  setValues(solution, {3.2, 2.5});
  ASSERT_TRUE(solution.mapToFeasibleWithMIP(0.01));
  EXPECT_TRUE(solution.isValidSolution());
  EXPECT_LE(solution.varValues[0] + solution.varValues[1], 4.0 + 1e-5);
  // d back in natural units on its grid.
  const double steps = (solution.varValues[0] - 1.0) / 0.5;
  EXPECT_EQ(steps, std::floor(steps));
}

TEST(MapToFeasibleWithMIP, ProjectsOntoTheOrMemberNearestToHolding) {
  struct Case {
    double x;
    double expectedX;
    double expectedSelector;
  };
  // x <= 2 or x >= 8: from 4 the first member is nearer, from 7 the second.
  const Case cases[] = {{4.0, 2.0, 0.0}, {7.0, 8.0, 1.0}, {9.0, 9.0, 0.0}};
  for (const Case& c : cases) {
    VantorelDefinition definition;
    auto x = addTo(definition, std::make_shared<CVantorelContinuousVariable>("x", 0.0, 10.0));
    auto low = std::make_shared<CVantorelLEConstraint>(2.0);
    low->AddVariable(x, 1.0);
    auto high = std::make_shared<CVantorelGEConstraint>(8.0);
    high->AddVariable(x, 1.0);
    auto either = std::make_shared<CVantorelOrConstraint>();
    either->constraints = {low, high};
    definition.orConstraints.push_back(either);
    test::installMapper(definition);
    ASSERT_EQ(definition.allVariables.size(), 2u);
    Solution solution(definition);
    solution.setVariableValue(0, c.x);
    ASSERT_TRUE(solution.mapLinear(0.01)) << c.x;
    EXPECT_NEAR(solution.varValues[0], c.expectedX, 1e-9) << c.x;
    if (c.x != c.expectedX) {
      EXPECT_EQ(solution.varValues[1], c.expectedSelector) << c.x;
    }
  }
}

TEST(MapToFeasibleWithMIP, ValidAfterRoundingNeedsNoProjection) {
  VantorelDefinition definition;
  auto c = addTo(definition, std::make_shared<CVantorelContinuousVariable>("c", 0.0, 10.0));
  addRow<CVantorelLEConstraint>(definition, {{c, 1.0}}, 4.0);
  test::installMapper(definition);
  const auto state = definition.numberEngine.getState();
  Solution solution(definition);
  solution.setVariableValue(0, 12.0);
  definition.currentConstraints.front()->rhs = 10.0;
  ASSERT_TRUE(solution.mapToFeasibleWithMIP(0.01));
  EXPECT_EQ(solution.varValues[0], 10.0);
  EXPECT_EQ(definition.numberEngine.getState(), state);
}

}  // namespace
}  // namespace vantorel
