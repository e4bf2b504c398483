// The frontier search's phase schedule: the set-up, the phase sequence switch by switch, the
// end of a cycle, the fall-back of a gap switch without a gap, the always-gap rule, the phase
// budget, the reseeding of the reference set and the end of the run through the driver.
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <vector>

#include "generators/CVantorelFrontierMultiObjective.h"
#include "generators/FrontierMultiObjective.h"
#include "generators/MultiObjectiveGapFinder.h"
#include "model/CVantorelContinuousVariable.h"
#include "model/CVantorelUserControlledObjective.h"
#include "search/CVantorelSearchParameters.h"
#include "search/NumberEngine.h"
#include "search/Optimization.h"
#include "search/SolutionFactory.h"
#include "solution/EvaluatedSolutionManager.h"
#include "support/Frontier_support.h"

namespace vantorel::test {
namespace {

// Member a minimises, b maximises; three frontier solutions and one dominated one.
class FrontierScheduleTest : public ::testing::Test {
 protected:
  FrontierScheduleTest() : model(true, false) {
    model.frontier().initialize(model.def());
    model.file(1, 1, 1);
    model.file(2, 3, 3);
    model.file(3, 5, 5);
    model.file(4, 4, 2);  // behind (3, 3)
  }

  FrontierMultiObjective& f() { return model.frontier(); }
  SolutionFactory& factory() { return *model.def().solutionFactory; }
  std::vector<std::int32_t> referenceIterations() {
    return iterationsOf(factory().refSet->getRefSetSolutions());
  }

  FrontierRunModel model;
};

TEST_F(FrontierScheduleTest, SetUpGivesTheBudgetAndCycleLength) {
  EXPECT_EQ(f().phaseReset, 4);
  EXPECT_EQ(f().iterationsPerPhase, 25);
  EXPECT_FALSE(f().anyObjHasGoals);
  EXPECT_EQ(f().multiobjPhase, 0);
  EXPECT_EQ(f().multiobj_phaseStartingIteration, -1);
  EXPECT_TRUE(f().multiobj_addNewUnevaluated);
  model.b->minGoal = 0.0;  // a goal bound with the other side open counts
  f().initialize(model.def());
  EXPECT_TRUE(f().anyObjHasGoals);
}

struct Switch {
  std::int32_t phase;
  bool minimize;
  std::int32_t cycles;
  std::int32_t budget;
  std::int32_t sortMember;  // gap phases: the member the frontier is sorted on; else -1
};

TEST_F(FrontierScheduleTest, PhaseSequenceOfTwoMembersSwitchBySwitch) {
  const Switch expected[] = {
      {1, false, 0, 25, -1}, {2, false, 0, 25, 0},  {3, false, 0, 25, 1}, {4, false, 0, 25, 0},
      {0, true, 1, 37, -1},  {1, false, 1, 37, -1}, {2, false, 1, 37, 0}, {3, false, 1, 37, 1},
      {4, false, 1, 37, 0},  {5, false, 1, 37, 1},  {0, true, 2, 55, -1},
  };
  std::int32_t number = 0;
  for (const Switch& s : expected) {
    SCOPED_TRACE(++number);
    model.def().currentIteration = 10 * number;
    f().multiobj_addNewUnevaluated = false;
    f().multiObjectivePhaseSwitch(model.def(), 3);
    EXPECT_EQ(f().multiobjPhase, s.phase);
    EXPECT_EQ(model.objective->isMinimize, s.minimize);
    EXPECT_EQ(f().multiobjCyclesCompleted, s.cycles);
    EXPECT_EQ(f().iterationsPerPhase, s.budget);
    EXPECT_EQ(f().multiobj_phaseStartingIteration, 10 * number);
    EXPECT_TRUE(f().multiobj_addNewUnevaluated);
    if (s.sortMember >= 0) {
      // Worst first on the sort member: a minimises (largest first), b maximises.
      const auto& list = f().undominated;
      const double first = list.front()->getObjectiveValue(s.sortMember == 0 ? *model.a : *model.b);
      EXPECT_EQ(first, s.sortMember == 0 ? 5.0 : 1.0);
      // The reference set holds the gap finder's target pair.
      EXPECT_EQ(factory().refSet->getRefSetSolutions().size(), 2u);
    }
  }
}

TEST_F(FrontierScheduleTest, FirstSwitchReseedsWithTheBestOfPhaseOne) {
  model.objective->isChanged = false;
  f().multiObjectivePhaseSwitch(model.def(), 2);
  EXPECT_EQ(f().multiobjPhase, 1);
  EXPECT_FALSE(model.objective->isMinimize);  // b's direction
  EXPECT_TRUE(model.objective->isChanged);
  // Re-scored for phase 1 (b maximised): 5 + ..., 3 + ..., then the rest.
  EXPECT_EQ(referenceIterations(), (std::vector<std::int32_t>{3, 2}));
}

TEST_F(FrontierScheduleTest, SingleObjectiveReseedingWithALargerCountAddsAll) {
  f().multiObjectivePhaseSwitch(model.def(), 10);
  EXPECT_EQ(referenceIterations().size(), 4u);
}

TEST_F(FrontierScheduleTest, FifthSwitchCompletesTheFirstCycle) {
  for (std::int32_t i = 0; i < 4; ++i) f().multiObjectivePhaseSwitch(model.def(), 3);
  const std::int32_t stopCount = factory().autoStopCount;
  factory().objPrecision = 0.5;
  factory().varPrecision = 0.5;
  f().multiObjectivePhaseSwitch(model.def(), 3);
  EXPECT_EQ(f().numberOfPhaseSwitches, 0);
  EXPECT_EQ(f().multiobjCyclesCompleted, 1);
  EXPECT_EQ(f().iterationsPerPhase, 37);
  EXPECT_EQ(factory().autoStopCount, stopCount + 1);
  // The starting precisions, then one change.
  const CVantorelSearchParameters& sp = *model.def().searchParams;
  EXPECT_EQ(factory().objPrecision, sp.STARTING_OBJECTIVE_PRECISION / 10.0);
  EXPECT_EQ(factory().varPrecision, sp.STARTING_VARIABLE_PRECISION / 10.0);
  EXPECT_EQ(f().multiobjPhase, 0);
}

TEST_F(FrontierScheduleTest, AlwaysGapAfterTheFirstCycle) {
  model.def().searchParams->bMULTI_ALWAYS_DO_GAP = true;
  std::vector<std::int32_t> phases;
  for (std::int32_t i = 0; i < 8; ++i) {
    f().multiObjectivePhaseSwitch(model.def(), 3);
    phases.push_back(f().multiobjPhase);
  }
  EXPECT_EQ(phases, (std::vector<std::int32_t>{1, 2, 3, 4, 2, 2, 2, 2}));
}

TEST(FrontierScheduleOneSolutionTest, GapSwitchWithOneFrontierSolutionFallsBack) {
  FrontierRunModel model;
  FrontierMultiObjective& f = model.frontier();
  f.initialize(model.def());
  model.file(1, 1, 1);
  model.file(2, 2, 2);  // dominated
  f.multiObjectivePhaseSwitch(model.def(), 3);
  EXPECT_EQ(f.multiobjPhase, 1);
  f.multiObjectivePhaseSwitch(model.def(), 3);
  EXPECT_EQ(f.multiobjPhase, 0);  // 2 switches mod 2 members
  EXPECT_TRUE(model.objective->isMinimize);
  f.multiObjectivePhaseSwitch(model.def(), 3);
  EXPECT_EQ(f.multiobjPhase, 1);  // the phase after 0
  EXPECT_EQ(f.multiobjGapFinder, nullptr);
}

TEST(FrontierScheduleBudgetTest, BudgetClearsAtTheFirstSpentIteration) {
  struct Case {
    std::int32_t start;
    std::int32_t budget;
    double multiplier;
    std::int32_t current;
    bool open;
  };
  const Case cases[] = {{100, 37, 1.0, 136, true}, {100, 37, 1.0, 137, false}, {50, 25, 2.0, 99, true},
                        {50, 25, 2.0, 100, false}, {-1, 25, 1.0, 23, true},    {-1, 25, 1.0, 24, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.current);
    FrontierRunModel model;
    FrontierMultiObjective& f = model.frontier();
    f.multiobj_phaseStartingIteration = c.start;
    f.iterationsPerPhase = c.budget;
    model.def().searchParams->MULTI_MAXPERPHASE = c.multiplier;
    model.def().currentIteration = c.current;
    f.checkPhaseBudget(model.def());
    EXPECT_EQ(f.multiobj_addNewUnevaluated, c.open);
  }
}

TEST(FrontierScheduleComparatorTest, ObjectiveComparatorRunsWorstToBest) {
  FrontierRunModel model(true, false);
  const FrontierMultiObjective::ObjectiveComparator onA(*model.a);
  const FrontierMultiObjective::ObjectiveComparator onB(*model.b);
  const auto low = model.solution(1, 1, 1);
  const auto high = model.solution(2, 2, 2);
  EXPECT_EQ(onA.compare(*high, *low), -1);  // minimising: the larger is worse
  EXPECT_EQ(onB.compare(*low, *high), -1);  // maximising: the smaller is worse
  EXPECT_EQ(onA.compare(*low, *model.solution(3, 1, 5)), 0);
  const auto negativeZero = model.solution(4, -0.0, 0);
  const auto zero = model.solution(5, 0.0, 0);
  EXPECT_EQ(onA.compare(*zero, *negativeZero), -1);
}

// A run set up by the driver over x in [0, 1] with the frontier of two caller objectives.
struct FrontierDriverRun {
  FrontierDriverRun() {
    run.addVariable(std::make_shared<CVantorelContinuousVariable>("x", 0.0, 1.0));
    objective->AddObjective(a);
    objective->AddObjective(b);
    run.addObjective(objective);
    run.initializeOptimize();
  }

  Optimization run;
  std::shared_ptr<CVantorelUserControlledObjective> a =
      std::make_shared<CVantorelUserControlledObjective>("a", true);
  std::shared_ptr<CVantorelUserControlledObjective> b =
      std::make_shared<CVantorelUserControlledObjective>("b", true);
  std::shared_ptr<CVantorelFrontierMultiObjective> objective =
      std::make_shared<CVantorelFrontierMultiObjective>();
};

// The driver's budget test runs at the start of every request for a solution.
TEST(FrontierScheduleEndOfRunTest, EveryRequestRunsTheBudgetTest) {
  FrontierDriverRun driver;
  FrontierMultiObjective& f = *driver.objective->frontier;
  VantorelDefinition& def = *driver.run.vantorelDef;
  f.multiobj_phaseStartingIteration = 50;
  def.searchParams->MULTI_MAXPERPHASE = 2.0;
  def.currentIteration = 99;
  driver.run.getSolution();
  EXPECT_TRUE(f.multiobj_addNewUnevaluated);
  def.currentIteration = 100;
  driver.run.getSolution();
  EXPECT_FALSE(f.multiobj_addNewUnevaluated);
}

// The end of a run through the driver: the dominance phase scores the frontier 0 and a
// dominated feasible solution by its shortfall.
TEST(FrontierScheduleEndOfRunTest, CompleteOptimizeScoresByDominance) {
  FrontierDriverRun driver;
  Optimization& run = driver.run;
  const auto& a = driver.a;
  const auto& b = driver.b;
  const auto& objective = driver.objective;
  VantorelDefinition& def = *run.vantorelDef;
  ASSERT_EQ(def.frontierHooks, objective->frontier);
  EXPECT_EQ(objective->frontier->phaseReset, 4);
  const double values[][2] = {{1, 3}, {3, 1}, {2, 4}, {2, 2}};
  std::vector<std::shared_ptr<Solution>> evaluated;
  for (const auto& v : values) {
    std::optional<CVantorelSolution> handedOut = run.getSolution();
    ASSERT_TRUE(handedOut);
    handedOut->solution->setObjectiveValue(*a, v[0]);
    handedOut->solution->setObjectiveValue(*b, v[1]);
    run.evaluateComplete(*handedOut);
    evaluated.push_back(handedOut->solution);
  }
  run.completeOptimize();
  EXPECT_EQ(objective->frontier->multiobjPhase, -1);
  ASSERT_EQ(run.getPatternFrontier().size(), 3u);
  EXPECT_EQ(evaluated[0]->getObjectiveValue(*objective), 0.0);
  EXPECT_EQ(evaluated[1]->getObjectiveValue(*objective), 0.0);
  EXPECT_EQ(evaluated[3]->getObjectiveValue(*objective), 0.0);
  // (2, 4) is behind (1, 3) and (2, 2), each 1 away: 1 / 2 + 1 / 2 and 0 / 2 + 2 / 2.
  EXPECT_EQ(evaluated[2]->getObjectiveValue(*objective), 1.0);
}

}  // namespace
}  // namespace vantorel::test

namespace vantorel::test {
namespace {

// The schedule takes counters modulo the number of members: without members a switch changes
// nothing instead of dividing by zero.
TEST(FrontierScheduleNoMembersTest, SwitchWithoutMembersChangesNothing) {
  CVantorelFrontierMultiObjective objective;
  VantorelDefinition definition;
  objective.frontier->multiObjectivePhaseSwitch(definition, 3);
  EXPECT_EQ(objective.frontier->numberOfPhaseSwitches, 0);
  EXPECT_EQ(objective.frontier->multiobjPhase, 0);
}

// A random gap on an empty frontier draws nothing and sets no target.
TEST(GapFinderEdgeTest, RandomGapOnAnEmptyFrontierSetsNoTarget) {
  FrontierRunModel model;
  MultiObjectiveGapFinder finder(model.frontier(), model.def(), *model.objective);
  const NumberEngine before = model.def().numberEngine;
  finder.selectNextGap(0);
  EXPECT_TRUE(finder.m_vTargetUndominated.empty());
  EXPECT_TRUE(finder.m_vTabu1Undominated.empty());
  NumberEngine expected = before;
  EXPECT_EQ(model.def().numberEngine.getNextDouble(), expected.getNextDouble());
}

}  // namespace
}  // namespace vantorel::test
