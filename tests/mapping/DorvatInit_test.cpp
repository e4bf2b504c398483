// The feasibility test and the bound tightening: the definition's call, the examples of
// tightened bounds, exclusive ranges, infeasible and pinned models, the result codes counted as
// solved, the skipped solves, and repeated tightenings.
#include "mapping/DorvatInit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "MappingModel.h"
#include "lp/LpResultCode.h"
#include "model/CVantorelContinuousVariable.h"
#include "model/CVantorelDiscreteVariable.h"
#include "model/CVantorelEnumerationVariable.h"
#include "model/CVantorelIntegerVariable.h"
#include "model/CVantorelStringConstraint.h"
#include "model/CVantorelStringObjective.h"
#include "search/CVantorelSearchParameters.h"
#include "support/EngineError_support.h"

namespace vantorel {
namespace {

using test::expectEngineError;
using test::MappingModel;

// Stands for a missing upper bound in the example whose maximisation has no limit.
constexpr double kInf = std::numeric_limits<double>::infinity();
struct Bounds {
  double lower, upper;
};

// Compares the leading variables of the definition, in the order they were added, with exact
// equality. The expected list may be shorter than the variable list, as the or-constraint example
// lists x alone, but must not be longer.
void expectBounds(const MappingModel& m, const std::vector<Bounds>& expected, const std::string& name) {
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const CVantorelVariable& v = *m.definition.allVariables[i];
    EXPECT_EQ(v.lowerBound, expected[i].lower) << name << " " << v.name;
    EXPECT_EQ(v.upperBound, expected[i].upper) << name << " " << v.name;
    // The range is kept at 1e-5 or more, so a variable pinned at one value such as {0.5, 0.5}
    // still has a positive range.
    EXPECT_EQ(v.varRange, std::max(expected[i].upper - expected[i].lower, 1e-5)) << name << " " << v.name;
  }
}

TEST(BoundTightening, ExamplesGiveTheirTightenedBounds) {
  struct Case {
    const char* name;
    std::function<void(MappingModel&)> build;
    std::vector<Bounds> expected;
  } cases[] = {
      {"x <= 3, discrete step 1",
       [](MappingModel& m) {
         // The largest whole number of steps under the row is 3, so the upper bound becomes 0 + 3
         // * 1 = 3.
         auto x = m.add(std::make_shared<CVantorelDiscreteVariable>("x", 0.0, 10.0, 1.0));
         m.constraint(0, {{x, 1.0}}, 3.0);
       },
       {{0.0, 3.0}}},
      {"exclusive (2, 5), x >= 3",
       [](MappingModel& m) {
         auto x = m.add(std::make_shared<CVantorelContinuousVariable>("x", 0.0, 10.0));
         // The row alone would give a lower bound of 3. That lies inside the excluded range, so
         // the bound moves on to the range's upper end, 5.
         x->SetExclusiveRange(2.0, 5.0);
         m.constraint(2, {{x, 1.0}}, 3.0);
       },
       {{5.0, 10.0}}},
      {"exclusive (4, 10), x >= 6",
       [](MappingModel& m) {
         auto x = m.add(std::make_shared<CVantorelContinuousVariable>("x", 0.0, 10.0));
         // The lower bound 6 from the row moves up to 10, which is also the upper bound. The
         // variable is left with a single value, and that is not an error.
         x->SetExclusiveRange(4.0, 10.0);
         m.constraint(2, {{x, 1.0}}, 6.0);
       },
       {{10.0, 10.0}}},
      {"x + y = 1, x - y = 0",
       [](MappingModel& m) {
         auto x = m.add(std::make_shared<CVantorelContinuousVariable>("x", 0.0, 1.0));
         auto y = m.add(std::make_shared<CVantorelContinuousVariable>("y", 0.0, 1.0));
         // Adding the two rows gives 2x = 1, so x and y are both fixed at 0.5.
         m.constraint(1, {{x, 1.0}, {y, 1.0}}, 1.0);
         m.constraint(1, {{x, 1.0}, {y, -1.0}}, 0.0);
       },
       {{0.5, 0.5}, {0.5, 0.5}}},
      {"unbounded maximisation keeps the upper bound",
       [](MappingModel& m) {
         // x can grow without limit in x - y >= 1, so its maximisation has no optimum and the
         // infinite bound stays. Its minimum is still found: y = 0 gives x = 1.
         auto x = m.add(std::make_shared<CVantorelContinuousVariable>("x", 0.0, kInf));
         auto y = m.add(std::make_shared<CVantorelContinuousVariable>("y", 0.0, 4.0));
         m.constraint(2, {{x, 1.0}, {y, -1.0}}, 1.0);
       },
       {{1.0, kInf}, {0.0, 4.0}}},
      {"integer steps of 0.5 from 1, 2x <= 7",
       [](MappingModel& m) {
         // The row allows x up to 3.5, which is 1 + 5 * 0.5 and so lies on the grid of steps.
         auto x = m.add(std::make_shared<CVantorelDiscreteVariable>("x", 1.0, 5.0, 0.5));
         m.constraint(0, {{x, 2.0}}, 7.0);
       },
       {{1.0, 3.5}}},
      {"or-constraints alone leave the bounds",
       [](MappingModel& m) {
         auto x = m.add(std::make_shared<CVantorelContinuousVariable>("x", 0.0, 10.0));
         // Both ends of [0, 10] satisfy the or-constraint, 0 through x <= 2 and 10 through x >= 8;
         // the gap between 2 and 8 does not show in the bounds.
         m.orConstraint(
             {test::linearConstraint(0, {{x, 1.0}}, 2.0), test::linearConstraint(2, {{x, 1.0}}, 8.0)});
       },
       {{0.0, 10.0}}},
  };
  for (const Case& c : cases) {
    MappingModel m;
    c.build(m);
    m.prepare();
    // Set to a known value so that the check below shows a successful tightening leaves the code
    // alone.
    m.definition.terminationReason = 1;
    ASSERT_NO_THROW(m.definition.checkFeasibilityAndTightenBounds(true)) << c.name;
    expectBounds(m, c.expected, c.name);
    EXPECT_EQ(m.definition.terminationReason, 1) << c.name;
    // The tightened variables count as unchanged.
    for (const auto& v : m.definition.allVariables) {
      // Variables whose LP id is below 1 are left out of the check.
      if (v->dorvatID < 1) continue;
      EXPECT_FALSE(v->isChanged) << c.name;
    }
  }
}

TEST(BoundTightening, InfeasibleRowsStoreCodeTwelveWhateverTheCodeWas) {
  // 7 is included because rows that are infeasible by themselves overwrite it too, unlike a pinned
  // point that misses an or-constraint.
  for (const std::int32_t before : {0, 1, 7}) {
    MappingModel m;
    auto x = m.add(std::make_shared<CVantorelContinuousVariable>("x", 0.0, 1.0));
    auto y = m.add(std::make_shared<CVantorelContinuousVariable>("y", 0.0, 1.0));
    // With both variables at most 1 the sum reaches no more than 2, so 5 is out of reach.
    m.constraint(2, {{x, 1.0}, {y, 1.0}}, 5.0);
    m.prepare();
    m.definition.terminationReason = before;
    expectEngineError([&] { m.definition.checkFeasibilityAndTightenBounds(true); }, -1201,
                      "Constraints are infeasible.");
    EXPECT_EQ(m.definition.terminationReason, 12) << before;
    // The failed feasibility test must end the call before a bound is changed.
    expectBounds(m, {{0.0, 1.0}, {0.0, 1.0}}, "infeasible");
  }
}

TEST(BoundTightening, WithoutTheTestInfeasibleRowsKeepEveryBound) {
  MappingModel m;
  auto x = m.add(std::make_shared<CVantorelContinuousVariable>("x", 0.0, 1.0));
  auto y = m.add(std::make_shared<CVantorelContinuousVariable>("y", 0.0, 1.0));
  m.constraint(2, {{x, 1.0}, {y, 1.0}}, 5.0);
  m.prepare();
  m.definition.terminationReason = 1;
  // With false the feasibility test is skipped, so the same rows raise no error. The solves for
  // the bounds find no solution either, and a bound whose solve is not taken keeps its value.
  ASSERT_NO_THROW(m.definition.checkFeasibilityAndTightenBounds(false));
  expectBounds(m, {{0.0, 1.0}, {0.0, 1.0}}, "untested");
  EXPECT_EQ(m.definition.terminationReason, 1);
}

TEST(BoundTightening, LinearSetUpTestsTightensAndBuildsTheProjection) {
  MappingModel m;
  auto x = m.add(std::make_shared<CVantorelDiscreteVariable>("x", 0.0, 10.0, 1.0));
  m.constraint(0, {{x, 1.0}}, 3.0);
  m.prepare();
  // The tightening is not called here directly; the bounds 0 to 3 below show that the set-up runs
  // it.
  m.definition.initializeLinearConstraints();
  expectBounds(m, {{0.0, 3.0}}, "set-up");
  EXPECT_NE(m.definition.solutionMapper, nullptr);
}

TEST(BoundTightening, LinearSetUpOfInfeasibleRowsRaises1201) {
  MappingModel m;
  auto x = m.add(std::make_shared<CVantorelContinuousVariable>("x", 0.0, 1.0));
  m.constraint(2, {{x, 1.0}}, 5.0);
  m.prepare();
  m.definition.terminationReason = 1;
  expectEngineError([&] { m.definition.initializeLinearConstraints(); }, -1201,
                    "Constraints are infeasible.");
  EXPECT_EQ(m.definition.terminationReason, 12);
  // The error leaves the set-up before the projection is built, so the mapper stays null.
  EXPECT_EQ(m.definition.solutionMapper, nullptr);
}

TEST(BoundTightening, CannotGenerateTightensWithoutTheFeasibilityTest) {
  // Infeasible rows are not tested again when generation is stuck; feasible rows tighten.
  MappingModel m;
  auto x = m.add(std::make_shared<CVantorelDiscreteVariable>("x", 0.0, 10.0, 1.0));
  m.constraint(0, {{x, 1.0}}, 3.0);
  m.prepare();
  // The code starts at 1 so that a change made by the call would show below.
  m.definition.terminationReason = 1;
  ASSERT_NO_THROW(m.definition.cannotGenerate());
  expectBounds(m, {{0.0, 3.0}}, "cannotGenerate");
  EXPECT_EQ(m.definition.terminationReason, 1);
}

TEST(BoundTightening, PinnedPointThatViolatesAnOrConstraintIsInfeasible) {
  // x + y = 1 and x - y = 0 pin both at 0.5, which misses "x <= 0.2 or x >= 0.8"; the code
  // becomes 12 only from 0 or 1.
  struct Case {
    std::int32_t before, after;
  } cases[] = {{0, 12}, {1, 12}, {7, 7}};
  for (const Case& c : cases) {
    MappingModel m;
    auto x = m.add(std::make_shared<CVantorelContinuousVariable>("x", 0.0, 1.0));
    auto y = m.add(std::make_shared<CVantorelContinuousVariable>("y", 0.0, 1.0));
    m.constraint(1, {{x, 1.0}, {y, 1.0}}, 1.0);
    m.constraint(1, {{x, 1.0}, {y, -1.0}}, 0.0);
    m.orConstraint({test::linearConstraint(0, {{x, 1.0}}, 0.2), test::linearConstraint(2, {{x, 1.0}}, 0.8)});
    m.prepare();
    m.definition.terminationReason = c.before;
    expectEngineError([&] { m.definition.checkFeasibilityAndTightenBounds(true); }, -1201,
                      "Constraints are infeasible.");
    // Infeasible linear rows replace 7 by 12, but here 7 survives: a code other than 0 or 1 is not
    // overwritten on this path.
    EXPECT_EQ(m.definition.terminationReason, c.after) << c.before;
    // The bounds are tightened although the call throws: the or-constraint is checked against the
    // pinned point, which is known only once the bounds have closed on it.
    expectBounds(m, {{0.5, 0.5}, {0.5, 0.5}}, "pinned");
  }
}

TEST(BoundTightening, ExclusiveRangesThatLeaveNoRoomRaise1202) {
  // a comes first and takes its new bound; x is squeezed by (2, 8) between 3 and 7; b after it
  // keeps its bounds.
  MappingModel m;
  auto a = m.add(std::make_shared<CVantorelContinuousVariable>("a", 0.0, 10.0));
  auto x = m.add(std::make_shared<CVantorelContinuousVariable>("x", 0.0, 10.0));
  auto b = m.add(std::make_shared<CVantorelContinuousVariable>("b", 0.0, 10.0));
  // The rows leave x the values from 3 to 7, all of them inside the excluded range, so no value
  // remains.
  x->SetExclusiveRange(2.0, 8.0);
  m.constraint(0, {{a, 1.0}}, 4.0);
  m.constraint(2, {{x, 1.0}}, 3.0);
  m.constraint(0, {{x, 1.0}}, 7.0);
  // This row would lower b's upper bound to 5. The expected 10 shows that the loop stops at x and
  // does not reach b.
  m.constraint(0, {{b, 1.0}}, 5.0);
  m.prepare();
  m.definition.terminationReason = 1;
  expectEngineError([&] { m.definition.checkFeasibilityAndTightenBounds(true); }, -1202,
                    "Problem is infeasible because of exclusive ranges.");
  expectBounds(m, {{0.0, 4.0}, {0.0, 10.0}, {0.0, 10.0}}, "squeeze");
  // Error -1202 leaves the code as it was, whereas the -1201 of infeasible rows sets 12.
  EXPECT_EQ(m.definition.terminationReason, 1);
}

TEST(BoundTightening, RepeatedTighteningsStartFromTheOriginalBounds) {
  MappingModel m;
  auto x = m.add(std::make_shared<CVantorelContinuousVariable>("x", 0.0, 10.0));
  auto y = m.add(std::make_shared<CVantorelIntegerVariable>("y", 0.0, 10.0));
  // The two rows are kept in variables so that their right-hand sides can be changed later. With x
  // + y <= 3 and x >= 1, x reaches 3 at y = 0 and y reaches 2 at x = 1.
  auto row = m.constraint(0, {{x, 1.0}, {y, 1.0}}, 3.0);
  auto floor = m.constraint(2, {{x, 1.0}}, 1.0);
  m.prepare();
  m.definition.checkFeasibilityAndTightenBounds(true);
  expectBounds(m, {{1.0, 3.0}, {0.0, 2.0}}, "first");
  m.definition.checkFeasibilityAndTightenBounds(true);
  expectBounds(m, {{1.0, 3.0}, {0.0, 2.0}}, "again");
  // A looser row loosens the bounds again: nothing is kept from the earlier tightening.
  row->rhs = 6.0;
  floor->rhs = 0.5;
  // Starting from the tightened bounds, x could not exceed 3 again; 6 needs the original 10. For y
  // the rows leave 6 - 0.5 = 5.5, and the integer step brings that down to 5.
  m.definition.checkFeasibilityAndTightenBounds(false);
  expectBounds(m, {{0.5, 6.0}, {0.0, 5.0}}, "loosened");
  // The original bounds are what a later tightening starts from, so tightening must leave them
  // unchanged.
  EXPECT_EQ(x->originalUpperBound, 10.0);
  EXPECT_EQ(y->originalUpperBound, 10.0);
}

TEST(BoundTightening, WholeLinearRunThatStopsOnItsLpIsNotTightened) {
  // A linear model whose run stops on its LP keeps its bounds unless a text constraint
  // involves outputs; its LP takes the client's gap instead of 0.01 per variable.
  struct Case {
    bool stopOnLp, outputConstraint;
    Bounds x;
    // The expected m_gap is a rate times two variables times 100: 0.01 gives 2, the client's 0.25
    // gives 50.
    double gap;
  } cases[] = {
      {false, false, {0.0, 3.0}, 0.01 * 2 * 100.0},
      {true, false, {0.0, 10.0}, 0.25 * 2 * 100.0},
      {true, true, {0.0, 3.0}, 0.25 * 2 * 100.0},
  };
  for (const Case& c : cases) {
    MappingModel m;
    auto x = m.add(std::make_shared<CVantorelContinuousVariable>("x", 0.0, 10.0));
    auto y = m.add(std::make_shared<CVantorelContinuousVariable>("y", 0.0, 10.0));
    m.constraint(0, {{x, 1.0}}, 3.0);
    auto objective = std::make_shared<CVantorelStringObjective>("cost", "x + y", true);
    objective->checkExpression(&m.definition);
    m.definition.objective = objective;
    m.definition.stopOnSuccessfulLP = c.stopOnLp;
    m.definition.searchParams->IP_GAP = 0.25;
    if (c.outputConstraint) {
      auto text = std::make_shared<CVantorelStringConstraint>("", "out <= 1", false);
      // This flag is what marks the text constraint as one over outputs; with it the run is
      // tightened even though it stops on its LP.
      text->isVariable = true;
      m.definition.constraintStrings.push_back(text);
    }
    m.prepare();
    // Makes sure that the differences between the cases come from the stop flag and the text
    // constraint, not from a model that is not linear.
    ASSERT_TRUE(m.definition.isProblemLinear());
    m.definition.checkFeasibilityAndTightenBounds(true);
    // No row involves y, so it keeps 0 to 10 in each case.
    expectBounds(m, {c.x, {0.0, 10.0}}, c.stopOnLp ? "stops on its LP" : "searches");
    // The definition does not hand out the mapper it used, so a second one is set up over the same
    // model to read its gap.
    DorvatInit init(m.definition, "tempMapper");
    init.Init();
    EXPECT_EQ(init.m_gap, c.gap);
  }
}

TEST(BoundTightening, ConstraintFreeModelIsFeasibleWithoutASolve) {
  MappingModel m;
  m.add(std::make_shared<CVantorelContinuousVariable>("x", 0.0, 10.0));
  m.prepare();
  // The wrapper counts calls of solveLoaded, so a count of 0 proves that feasibility was decided
  // without the LP.
  test::ResultCodeMapper<DorvatInit> init(m.definition, "tempMapper");
  init.Init();
  EXPECT_TRUE(init.IsConstraintFeasible());
  EXPECT_EQ(init.solves, 0);
}

TEST(BoundTightening, OnlyTheSolvedResultCodesCount) {
  // A solve that is not taken keeps the bound.
  for (const test::ResultCodeCase& c : test::kResultCodeCases) {
    // The rows x <= 3 and x >= 1 give {1, 3} when the code counts as solved; otherwise the bounds
    // the variable was created with remain.
    const Bounds expected = c.solved ? Bounds{1.0, 3.0} : Bounds{0.0, 10.0};
    MappingModel m;
    auto x = m.add(std::make_shared<CVantorelContinuousVariable>("x", 0.0, 10.0));
    m.constraint(0, {{x, 1.0}}, 3.0);
    m.constraint(2, {{x, 1.0}}, 1.0);
    m.prepare();
    // The rows are feasible, so the real solves succeed and the wrapper swaps in the code under
    // test.
    test::ResultCodeMapper<DorvatInit> init(m.definition, "tempMapper", c.code);
    init.Init();
    EXPECT_EQ(init.IsConstraintFeasible(), c.solved) << toString(c.code);
    // Also called after a failed feasibility check, to show that the tightening itself rejects the
    // results of such solves.
    init.tightenVariableBounds();
    expectBounds(m, {expected}, std::string(toString(c.code)));
  }
}

TEST(BoundTightening, BoundsReachedByAnEarlierSolveAreNotSolvedAgain) {
  // Maximising x reaches y's lower bound and maximising y x's lower bound, so two solves
  // serve all four bounds; an enumeration variable is never solved.
  MappingModel m;
  auto x = m.add(std::make_shared<CVantorelContinuousVariable>("x", 0.0, 10.0));
  auto y = m.add(std::make_shared<CVantorelContinuousVariable>("y", 0.0, 10.0));
  auto e = std::make_shared<CVantorelEnumerationVariable>("e", std::vector<double>{4.0, 1.0, 9.0});
  m.definition.addVariable(e);
  // The variable went straight into the definition, so its id is set by hand to its position after
  // x and y.
  e->id = 2;
  m.constraint(0, {{x, 1.0}, {y, 1.0}}, 10.0);
  // The row forbids the value 9, yet the expected upper bound stays 9, because no solve is made
  // for the enumeration variable.
  m.constraint(0, {{e, 1.0}}, 5.0);
  m.prepare();
  test::ResultCodeMapper<DorvatInit> init(m.definition, "tempMapper");
  init.Init();
  init.tightenVariableBounds();
  EXPECT_EQ(init.solves, 2);
  expectBounds(m, {{0.0, 10.0}, {0.0, 10.0}, {1.0, 9.0}}, "harvest");
}

TEST(BoundTightening, AdjustedBoundsSnapToTheCurrentBoundAndNeverPassIt) {
  CVantorelContinuousVariable x("x", 0.0, 10.0);
  CVantorelDiscreteVariable d("d", 1.0, 5.0, 0.5);
  struct Case {
    const CVantorelVariable* v;
    // solved is the value of the LP column, counted in steps from the lower bound for a discrete
    // variable: for d, 3 means 1 + 3 * 0.5 = 2.5. Each function looks at its own side alone. 12 is
    // cut to 10 as an upper bound but stays 12 as a lower one, and 9.999995 snaps to 10 only as an
    // upper bound.
    double solved, lower, upper;
  } cases[] = {
      {&x, 3.25, 3.25, 3.25},
      {&x, 9.999995, 9.999995, 10.0},
      {&x, 0.000004, 0.0, 0.000004},
      {&x, 12.0, 12.0, 10.0},
      {&x, -1.0, 0.0, -1.0},
      {&d, 3.0, 2.5, 2.5},
      {&d, 7.99999999, 7.99999999 * 0.5 + 1.0, 5.0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DorvatInit::getAdjustedLowerBound(*c.v, c.solved), c.lower) << c.v->name << " " << c.solved;
    EXPECT_EQ(DorvatInit::getAdjustedUpperBound(*c.v, c.solved), c.upper) << c.v->name << " " << c.solved;
  }
  // A NaN comes back as NaN and is not replaced by the current bound, so the caller can still tell
  // that the solve gave no number.
  EXPECT_TRUE(std::isnan(DorvatInit::getAdjustedUpperBound(x, std::nan(""))));
  EXPECT_TRUE(std::isnan(DorvatInit::getAdjustedLowerBound(x, std::nan(""))));
}

}  // namespace
}  // namespace vantorel
