// The LP projection mapper: the columns and rows it loads, the projection and the objective
// solve, the or-rows, the result codes it accepts, and its boundary and binary variants.
#include "mapping/SolutionMapper.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "MappingModel.h"
#include "lp/LpResultCode.h"
#include "model/CVantorelContinuousVariable.h"
#include "model/CVantorelDiscreteVariable.h"
#include "model/CVantorelIntegerVariable.h"
#include "model/CVantorelUserControlledObjective.h"
#include "search/CVantorelSearchParameters.h"
#include "search/NumberEngine.h"
#include "support/EngineError_support.h"

namespace vantorel {
namespace {

using test::expectEngineError;
using test::MappingModel;

// A discrete variable's LP column counts steps from its lower bound, so it runs from 0 to the
// number of whole steps in the range: (10 - 0) / 3 gives 3, (12 - 2) / 2.5 gives 4. A range that
// misses a whole step by a hair still counts it, so 9.999999 gives 10 while 9.99 gives 9.
TEST(SolutionMapper, DiscreteColumnsCountTheWholeStepsOfTheRange) {
  struct Case {
    double lower, upper, step;
    int top;
  } cases[] = {
      {0.0, 10.0, 3.0, 3}, {0.0, 9.999999, 1.0, 10}, {0.0, 9.99, 1.0, 9},
      {1.0, 5.0, 0.5, 8},  {2.0, 12.0, 2.5, 4},
  };
  for (const Case& c : cases) {
    MappingModel m;
    auto v = m.add(std::make_shared<CVantorelDiscreteVariable>("d", c.lower, c.upper, c.step));
    m.prepare();
    SolutionMapper mapper(m.definition, "SolutionMapper");
    mapper.Init();
    EXPECT_EQ(SolutionMapper::topStep(*v), c.top) << c.upper;
    // Columns are numbered from 1, so the model's first variable sits at index 1 of the mapper's
    // arrays.
    EXPECT_TRUE(mapper.m_Integer[1]) << c.upper;
    EXPECT_EQ(mapper.m_LowerBounds[1], 0.0) << c.upper;
    EXPECT_EQ(mapper.m_UpperBounds[1], static_cast<double>(c.top)) << c.upper;
    // Each step maps to exactly lower + step * y with no clamp to the upper bound: in the 9.999999
    // case step 10 comes back as 10.0.
    for (int y = 0; y <= c.top; ++y)
      EXPECT_EQ(SolutionMapper::columnToValue(*v, y), c.lower + c.step * y) << c.upper << " step " << y;
  }
}

TEST(SolutionMapper, RangeTenStepThreeMapsBackToTheGridPoints) {
  MappingModel m;
  auto v = m.add(std::make_shared<CVantorelDiscreteVariable>("d", 0.0, 10.0, 3.0));
  const double expected[] = {0.0, 3.0, 6.0, 9.0};
  // The upper bound 10 is not on the grid, so the last reachable value is 9.
  for (int y = 0; y <= 3; ++y) EXPECT_EQ(SolutionMapper::columnToValue(*v, y), expected[y]);
  // A column value off the grid goes to the nearest step, halves up.
  EXPECT_EQ(SolutionMapper::columnToValue(*v, 1.49), 3.0);
  // 1.5 rounds to step 2 and gives 2 * 3 = 6, where 1.49 above rounds to step 1 and gives 3.
  // Solver noise around a whole step therefore cannot leave the grid.
  EXPECT_EQ(SolutionMapper::columnToValue(*v, 1.5), 6.0);
}

// A continuous column holds the value itself under the variable's own bounds, with no shift or
// step count. The exception is a zero-one variable, whose column is integer when bZEROONEDISCRETE
// is on; its bounds are 0 and 1 either way.
TEST(SolutionMapper, ContinuousColumnsKeepTheirBoundsAndZeroOneMayBeInteger) {
  struct Case {
    bool zeroOneDiscrete;
    bool integer;
  } cases[] = {{true, true}, {false, false}};
  for (const Case& c : cases) {
    MappingModel m;
    m.definition.searchParams->bZEROONEDISCRETE = c.zeroOneDiscrete;
    m.add(std::make_shared<CVantorelContinuousVariable>("x", -1.0, 4.0));
    auto z = m.add(std::make_shared<CVantorelContinuousVariable>("z", 0.0, 1.0));
    z->SetExclusiveRange(0.0, 1.0);
    // Without this check the case with the flag off would pass even for a variable that was not
    // zero-one at all.
    ASSERT_TRUE(z->isZeroOne());
    m.prepare();
    SolutionMapper mapper(m.definition, "SolutionMapper");
    mapper.Init();
    EXPECT_FALSE(mapper.m_Integer[1]);
    EXPECT_EQ(mapper.m_LowerBounds[1], -1.0);
    EXPECT_EQ(mapper.m_UpperBounds[1], 4.0);
    EXPECT_EQ(mapper.m_Integer[2], c.integer);
    EXPECT_EQ(mapper.m_LowerBounds[2], 0.0);
    EXPECT_EQ(mapper.m_UpperBounds[2], 1.0);
  }
}

// Putting y = 1 + 0.5k into 2x + 3y turns 3y into 3 + 1.5k. The constant 3 moves to the right
// side, 12 - 3 = 9, and the coefficient of the step count k is 1.5.
TEST(SolutionMapper, RowsAreScaledWithDiscreteTermsInSteps) {
  // 2x + 3y against 12, y in steps of 0.5 from 1: the rhs shifted to 9, the scale the
  // smallest of 9, 2 and 1.5.
  for (const std::int32_t type : {0, 1, 2}) {
    MappingModel m;
    auto x = m.add(std::make_shared<CVantorelContinuousVariable>("x", 0.0, 10.0));
    auto y = m.add(std::make_shared<CVantorelDiscreteVariable>("y", 1.0, 5.0, 0.5));
    m.constraint(type, {{x, 2.0}, {y, 3.0}}, 12.0);
    m.prepare();
    SolutionMapper mapper(m.definition, "SolutionMapper");
    mapper.Init();
    EXPECT_EQ(mapper.m_NumberOfVariables, 2);
    EXPECT_EQ(mapper.m_NumberOfConstraints, 1);
    // The scale is positive, so dividing the row by it never turns a <= (0) into a >= (2).
    EXPECT_EQ(mapper.m_ConstraintTypes[1], type);
    EXPECT_EQ(mapper.m_ConstraintRHS[1], 9.0 / 1.5);
    EXPECT_EQ(mapper.m_ConstraintCoefficient[1][1], 2.0 / 1.5);
    EXPECT_EQ(mapper.m_ConstraintCoefficient[1][2], 1.5 / 1.5);
    EXPECT_EQ(mapper.m_gap, SolutionMapper::IPGAP * 2 * 100.0);
  }
}

// The targets add up to 15 against a limit of 6, so the projection has to move, and the nearest
// point lies on the row itself. That is why the sum is expected near 6 and not merely at or below
// it.
TEST(SolutionMapper, ProjectionMeetsTheRowsAndDrawsOncePerVariable) {
  MappingModel m;
  auto x = m.add(std::make_shared<CVantorelContinuousVariable>("x", 0.0, 10.0));
  auto y = m.add(std::make_shared<CVantorelContinuousVariable>("y", 0.0, 10.0));
  auto z = m.add(std::make_shared<CVantorelIntegerVariable>("z", 0.0, 10.0));
  m.constraint(0, {{x, 1.0}, {y, 1.0}, {z, 1.0}}, 6.0);
  m.prepare();
  SolutionMapper mapper(m.definition, "SolutionMapper");
  mapper.Init();
  auto s = m.solution({5.0, 5.0, 5.0});
  // A copy taken before the mapping replays the same draws. Taken afterwards it would already
  // stand past them, and the weights would not match.
  NumberEngine expected = m.definition.numberEngine;
  ASSERT_TRUE(mapper.mapSolution(*s));
  // The targets are the solution's values and the weights 40 u, one draw per variable of
  // the variable list, in list order, before the solve.
  for (int k = 1; k <= 3; ++k) {
    EXPECT_EQ(mapper.m_TargetValue[k], 5.0) << k;
    EXPECT_EQ(mapper.m_Weight[k], 40.0 * expected.getNextDouble()) << k;
  }
  EXPECT_TRUE(mapper.m_TargetValueSet);
  const double sum = s->varValues[0] + s->varValues[1] + s->varValues[2];
  EXPECT_NEAR(sum, 6.0, 1e-9);
  for (const double v : s->varValues) {
    EXPECT_GE(v, 0.0);
    // Lifting a value above its target of 5 would add distance and push the others further down,
    // so no projected value goes past its target.
    EXPECT_LE(v, 5.0 + 1e-9);
  }
  // The cast drops any fraction, so equality demands an exactly whole value, not one within the
  // solver's tolerance.
  EXPECT_EQ(s->varValues[2], static_cast<double>(static_cast<int>(s->varValues[2])));
  EXPECT_TRUE(s->isValidSolution());
}

// In steps k = 0 to 4 the row reads x + 0.5k <= 3 and the objective x + k + 2. A step of y gains 1
// and costs only 0.5 of x, so k goes to its top, 4, which leaves x = 1.
TEST(SolutionMapper, ObjectiveSolveTakesCoefficientsInStepsAndTheSense) {
  // Maximise x + 2y over x + y <= 4 with y in steps of 0.5 from 1: y = 3, x = 1.
  MappingModel m;
  auto x = m.add(std::make_shared<CVantorelContinuousVariable>("x", 0.0, 10.0));
  auto y = m.add(std::make_shared<CVantorelDiscreteVariable>("y", 1.0, 3.0, 0.5));
  m.constraint(0, {{x, 1.0}, {y, 1.0}}, 4.0);
  m.definition.objective = std::make_shared<CVantorelUserControlledObjective>("cost", false);
  m.prepare();
  SolutionMapper mapper(m.definition, "SolutionMapper");
  mapper.Init();
  auto s = m.solution({0.0, 1.0});
  // Entry j belongs to column j, so the list is one longer than the number of variables and starts
  // with an entry that has no column.
  const std::vector<double> coefficients = {0.0, 1.0, 2.0};
  ASSERT_TRUE(mapper.mapSolution(*s, coefficients));
  EXPECT_FALSE(mapper.m_Minimize);
  // The flag tells the two kinds of solve apart: a projection turns it on, a solve with given
  // coefficients leaves it off.
  EXPECT_FALSE(mapper.m_TargetValueSet);
  EXPECT_EQ(mapper.m_ConstraintCoefficient[0][1], 1.0);
  // Row 0 of the matrix holds the objective. The 2.0 per unit of y becomes 2.0 * 0.5 = 1.0 per
  // step.
  EXPECT_EQ(mapper.m_ConstraintCoefficient[0][2], 1.0);
  EXPECT_NEAR(s->varValues[0], 1.0, 1e-9);
  // y is rebuilt from a rounded step count and can be compared exactly; x comes straight from the
  // LP and needs a tolerance.
  EXPECT_EQ(s->varValues[1], 3.0);
}

// Two variables need three coefficients because of the leading entry. The size is checked before
// the solve, so a caller that catches the error still has its solution as it was.
TEST(SolutionMapper, ShortObjectiveIsRefusedBeforeAnythingChanges) {
  MappingModel m;
  m.add(std::make_shared<CVantorelContinuousVariable>("x", 0.0, 10.0));
  m.add(std::make_shared<CVantorelContinuousVariable>("y", 0.0, 10.0));
  m.prepare();
  SolutionMapper mapper(m.definition, "SolutionMapper");
  mapper.Init();
  auto s = m.solution({1.0, 2.0});
  const std::vector<double> coefficients = {0.0, 1.0};
  expectEngineError([&] { mapper.mapSolution(*s, coefficients); }, -10000,
                    "Internal Vantorel Error. (The mapping objective has 2 coefficients for 2 variables.)");
  EXPECT_EQ(s->varValues, (std::vector<double>{1.0, 2.0}));
}

TEST(SolutionMapper, UnnumberedColumnsAreRefusedAtInit) {
  MappingModel m;
  m.add(std::make_shared<CVantorelContinuousVariable>("x", 0.0, 10.0));
  m.prepare();
  // Changed after prepare, so the ID no longer agrees with the variable's place in the list. Rows
  // and bounds are indexed by column, hence a mismatch must stop Init.
  m.definition.allVariables[0]->dorvatID = 4;
  SolutionMapper mapper(m.definition, "SolutionMapper");
  expectEngineError([&] { mapper.Init(); }, -10000,
                    "Internal Vantorel Error. (LP column of variable x is 4, not 1.)");
  // Init raises before it stores the variable count, which still has its initial -1.
  EXPECT_EQ(mapper.m_NumberOfVariables, -1);
}

TEST(SolutionMapper, AcceptsOnlyTheSolvedResultCodes) {
  for (const test::ResultCodeCase& c : test::kResultCodeCases) {
    MappingModel m;
    auto x = m.add(std::make_shared<CVantorelContinuousVariable>("x", 0.0, 10.0));
    m.constraint(0, {{x, 1.0}}, 4.0);
    m.prepare();
    test::ResultCodeMapper<SolutionMapper> mapper(m.definition, "SolutionMapper", c.code);
    mapper.Init();
    auto s = m.solution({7.0});
    EXPECT_EQ(mapper.mapSolution(*s), c.solved) << toString(c.code);
    EXPECT_EQ(mapper.m_Result, static_cast<int>(c.code));
    // With an accepted code 7 is projected onto x <= 4. With a refused code the solution keeps its
    // 7, as nothing is written back.
    EXPECT_NEAR(s->varValues[0], c.solved ? 4.0 : 7.0, 1e-9) << toString(c.code);
  }
}

// The solve moves x from 9 to 4, and y then follows as (5 - 4) / c: 1 for c = 1, not finite for c
// = 0.
TEST(SolutionMapper, CalculatedConstraintsComputeTheirVariableAfterTheSolve) {
  // x <= 4 stays in force; x + c y = 5 computes y. With c = 0 the computed value is not a
  // number that meets the row: the mapping fails after writing x and y.
  struct Case {
    double coefficient;
    bool mapped;
  } cases[] = {{1.0, true}, {0.0, false}};
  for (const Case& c : cases) {
    MappingModel m;
    auto x = m.add(std::make_shared<CVantorelContinuousVariable>("x", 0.0, 10.0));
    auto y = m.add(std::make_shared<CVantorelContinuousVariable>("y", -10.0, 10.0));
    m.constraint(0, {{x, 1.0}}, 4.0);
    auto computed = test::linearConstraint(1, {{x, 1.0}, {y, c.coefficient}}, 5.0);
    computed->calculatedVariable = y;
    m.prepare();
    m.definition.calculatedConstraints = {computed};
    SolutionMapper mapper(m.definition, "SolutionMapper");
    mapper.Init();
    auto s = m.solution({9.0, 0.0});
    EXPECT_EQ(mapper.mapSolution(*s), c.mapped) << c.coefficient;
    // x is checked in both cases: a false result at this stage does not mean the solution is
    // unchanged, unlike a refused result code.
    EXPECT_NEAR(s->varValues[0], 4.0, 1e-9) << c.coefficient;
    if (c.mapped) {
      EXPECT_NEAR(s->varValues[1], 1.0, 1e-9);
    } else {
      EXPECT_FALSE(std::isfinite(s->varValues[1]));
    }
  }
}

// x in [0, 10] with the or-constraint "x <= 2 or x >= 8"; rows: 1 the or-row.
class OrRowTest : public ::testing::Test {
 protected:
  // Both members share a single LP row. A solution here has two values, x and then the selector,
  // where 0 picks "x <= 2" and 1 picks "x >= 8".
  void SetUp() override {
    x = m.add(std::make_shared<CVantorelContinuousVariable>("x", 0.0, 10.0));
    m.orConstraint({test::linearConstraint(0, {{x, 1.0}}, 2.0), test::linearConstraint(2, {{x, 1.0}}, 8.0)});
    m.prepare();
    mapper = std::make_unique<SolutionMapper>(m.definition, "SolutionMapper");
    mapper->Init();
  }

  MappingModel m;
  std::shared_ptr<CVantorelContinuousVariable> x;
  // Declared after m, so it is destroyed before the definition it was built on.
  std::unique_ptr<SolutionMapper> mapper;
};

TEST_F(OrRowTest, SelectorNamesTheMemberWrittenIntoTheSharedRow) {
  ASSERT_TRUE(mapper->orVars.has_value());
  ASSERT_EQ(mapper->orVars->size(), 1u);
  EXPECT_EQ(mapper->m_NumberOfConstraints, 1);
  // After Init the shared row is still empty; a member's terms arrive only with a projection, once
  // the selector is known.
  EXPECT_EQ(mapper->m_ConstraintCoefficient[1][1], 0.0);
  struct Case {
    double selector, x;
    int type;
    double rhs, mapped;
  } cases[] = {{1.0, 5.0, 2, 8.0, 8.0}, {0.0, 5.0, 0, 2.0, 2.0}, {1.0, 9.0, 2, 8.0, 9.0}};
  // One mapper serves all cases, so each projection must overwrite type, right side and
  // coefficient left by the one before. In the last case 9 already meets x >= 8 and stays.
  for (const Case& c : cases) {
    auto s = m.solution({c.x, c.selector});
    ASSERT_TRUE(mapper->mapSolution(*s)) << c.selector;
    EXPECT_EQ(mapper->m_ConstraintTypes[1], c.type) << c.selector;
    EXPECT_EQ(mapper->m_ConstraintRHS[1], c.rhs) << c.selector;
    EXPECT_EQ(mapper->m_ConstraintCoefficient[1][1], 1.0) << c.selector;
    EXPECT_NEAR(s->varValues[0], c.mapped, 1e-9) << c.selector;
  }
}

TEST_F(OrRowTest, ClearedOrRowNoLongerKeepsItsLastMemberUnderAnObjective) {
  // The projection leaves the row at "x >= 8"; an objective solve clears it. Kept as 0 >= 8,
  // the row made every objective solve infeasible; a cleared row reads 0 <= 0.
  auto s = m.solution({5.0, 1.0});
  ASSERT_TRUE(mapper->mapSolution(*s));
  ASSERT_EQ(mapper->m_ConstraintTypes[1], 2);
  const std::vector<double> coefficients = {0.0, 1.0};
  auto t = m.solution({5.0, 1.0});
  ASSERT_TRUE(mapper->mapSolution(*t, coefficients));
  EXPECT_EQ(mapper->m_ConstraintTypes[1], 0);
  EXPECT_EQ(mapper->m_ConstraintRHS[1], 0.0);
  EXPECT_EQ(mapper->m_ConstraintCoefficient[1][1], 0.0);
  // The minimum over the whole range [0, 10]. Although the selector names "x >= 8", that member is
  // not in force here; if it were, the result would be 8.
  EXPECT_NEAR(t->varValues[0], 0.0, 1e-9);
}

// Each draw u becomes the coefficient 2u - 1, so 0.25 gives -0.5 and 0.75 gives 0.5: a column may
// be pushed towards either of its bounds.
TEST(BoundaryMapper, ObjectiveIsOneRandomDirectionPerColumn) {
  MappingModel m;
  for (const char* name : {"a", "b", "c"})
    m.add(std::make_shared<CVantorelContinuousVariable>(name, 0.0, 1.0));
  m.prepare();
  BoundaryMapper mapper(m.definition, "Boundary Mapper");
  mapper.Init();
  // Sets a target first, so that the check of the flag below covers buildObjective switching back
  // from a projection.
  mapper.SetTargetValue(1, 0.5);
  NumberEngine expected = m.definition.numberEngine;
  mapper.buildObjective();
  for (int j = 1; j <= 3; ++j)
    EXPECT_EQ(mapper.m_ConstraintCoefficient[0][j], 2.0 * expected.getNextDouble() - 1.0);
  EXPECT_FALSE(mapper.m_TargetValueSet);
  EXPECT_TRUE(mapper.m_Minimize);
  // Equal states show that exactly three numbers were drawn, one per column. An extra draw would
  // shift every later random choice of the run.
  EXPECT_EQ(m.definition.numberEngine.getState(), expected.getState());
}

TEST(BinarySolutionMapper, DiscreteColumnsAreHeldAtAnEndOfTheirRange) {
  MappingModel m;
  m.add(std::make_shared<CVantorelContinuousVariable>("x", 0.0, 10.0));
  m.add(std::make_shared<CVantorelDiscreteVariable>("d", 0.0, 10.0, 3.0));
  m.add(std::make_shared<CVantorelDiscreteVariable>("e", 0.0, 9.999999, 1.0));
  m.prepare();
  BinarySolutionMapper mapper(m.definition, "Binary");
  mapper.Init();
  // Low holds a discrete column at step 0 by lowering its upper bound; the continuous column keeps
  // its range.
  mapper.modifyBinary(true);
  EXPECT_EQ(mapper.m_UpperBounds[2], 0.0);
  EXPECT_EQ(mapper.m_UpperBounds[3], 0.0);
  EXPECT_EQ(mapper.m_UpperBounds[1], 10.0);
  mapper.modifyBinary(false);
  // Without an Init in between: lower bound the top step (no tolerance here), upper still 0.
  EXPECT_EQ(mapper.m_LowerBounds[2], 3.0);
  EXPECT_EQ(mapper.m_LowerBounds[3], 9.0);
  EXPECT_EQ(mapper.m_UpperBounds[2], 0.0);
  EXPECT_EQ(mapper.m_LowerBounds[1], 0.0);
  // modifyBinary moves one bound and does not restore the other, which left column 2 with the
  // empty range 3 to 0. Init reloads both bounds, so it has to run before a mapper is turned to
  // the other end.
  mapper.Init();
  EXPECT_EQ(mapper.m_LowerBounds[2], 0.0);
  EXPECT_EQ(mapper.m_UpperBounds[2], 3.0);
  EXPECT_EQ(mapper.m_UpperBounds[3], 10.0);
}

// At the low end d = 2, and x + d >= 5 lifts x from 0 to 3. At the high end d = 6 meets the row
// alone and x stays at 0, though the target for d is 2 both times: the held bound outranks the
// target.
TEST(BinarySolutionMapper, StartingSolutionsHoldDiscreteVariablesAtAnEnd) {
  MappingModel m;
  auto x = m.add(std::make_shared<CVantorelContinuousVariable>("x", 0.0, 10.0));
  auto d = m.add(std::make_shared<CVantorelIntegerVariable>("d", 2.0, 6.0));
  m.constraint(2, {{x, 1.0}, {d, 1.0}}, 5.0);
  m.prepare();
  for (const bool low : {true, false}) {
    BinarySolutionMapper mapper(m.definition, "Binary");
    mapper.Init();
    mapper.modifyBinary(low);
    auto s = m.solution({0.0, 2.0});
    ASSERT_TRUE(mapper.mapSolution(*s)) << low;
    EXPECT_EQ(s->varValues[1], low ? 2.0 : 6.0);
    EXPECT_NEAR(s->varValues[0], low ? 3.0 : 0.0, 1e-9);
  }
}

}  // namespace
}  // namespace vantorel
