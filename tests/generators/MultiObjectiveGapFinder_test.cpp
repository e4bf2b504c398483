// The gap finder: largest gap and its tabu, the random pair, the tabu bound, the targets and
// the goal ranges. The frontier's list is offered worst first on member a (both members
// minimise), as the schedule's sort leaves it; ranges come from infeasible corner solutions.
#include "generators/MultiObjectiveGapFinder.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "search/CVantorelSearchParameters.h"
#include "search/NumberEngine.h"
#include "support/Frontier_support.h"

namespace vantorel::test {
namespace {

class GapFinderTest : public ::testing::Test {
 protected:
  // Ranges [0, size] in both members.
  void corners(double size) {
    model.offer(1000, 0, 0, false);
    model.offer(1001, size, size, false);
  }
  MultiObjectiveGapFinder& finder() {
    FrontierMultiObjective& f = model.frontier();
    if (!f.multiobjGapFinder)
      f.multiobjGapFinder = std::make_unique<MultiObjectiveGapFinder>(f, model.def(), *model.objective);
    return *f.multiobjGapFinder;
  }
  std::vector<std::int32_t> target() { return iterationsOf(finder().m_vTargetUndominated); }

  FrontierRunModel model;
};

TEST_F(GapFinderTest, LargestGapThenTheNextOnceItIsTabu) {
  corners(10);
  model.offer(1, 6, 1);
  model.offer(2, 4, 3);      // gap 0.2 + 0.2 = 0.4
  model.offer(3, 0.5, 6.5);  // gap 0.35 + 0.35 = 0.7
  finder().selectNextGap(0);
  EXPECT_EQ(target(), (std::vector<std::int32_t>{2, 3}));
  EXPECT_EQ(finder().toString(), "multiobjective gap: [solution 2, solution 3]");
  finder().selectNextGap(1);
  EXPECT_EQ(target(), (std::vector<std::int32_t>{1, 2}));
  EXPECT_EQ(finder().m_vTabu1Undominated.size(), 2u);
  EXPECT_EQ(finder().m_vTabu1Undominated[0]->iteration, 2);
  EXPECT_EQ(finder().m_vTabu2Undominated[0]->iteration, 3);
}

TEST_F(GapFinderTest, EveryPairTabuGivesARandomPairFromTwoDraws) {
  corners(10);
  // All within 1% of the ranges of each other: one tabu pair makes every pair tabu.
  for (std::int32_t i = 0; i < 5; ++i) model.offer(i + 1, 5.04 - 0.01 * i, 5.0 + 0.01 * i);
  finder().selectNextGap(0);
  ASSERT_EQ(finder().m_vTabu1Undominated.size(), 1u);
  NumberEngine expected = model.def().numberEngine;
  const std::int32_t i = expected.discreteUniform(0, 4);
  const std::int32_t j = expected.discreteUniform(0, 4);
  finder().selectNextGap(0);
  const auto& list = model.frontier().undominated;
  MultiObjectiveGapFinder::SolutionList pair = {list[static_cast<std::size_t>(i)],
                                                list[static_cast<std::size_t>(j)]};
  if (finder().solutionComparator.compare(*pair[1], *pair[0]) < 0) std::swap(pair[0], pair[1]);
  EXPECT_EQ(finder().m_vTargetUndominated, pair);
  EXPECT_EQ(finder().m_vTabu1Undominated.size(), 2u);
  EXPECT_EQ(model.def().numberEngine.getNextDouble(), expected.getNextDouble());
}

TEST_F(GapFinderTest, ThirtySolutionsKeepNineTabuPairsAndTheNewOneMakesTen) {
  corners(100);
  for (std::int32_t i = 0; i < 30; ++i) model.offer(i + 1, 30.0 - i, 1.0 + i * i * 0.1);
  const auto& list = model.frontier().undominated;
  for (std::size_t t = 0; t < 15; ++t) {
    finder().m_vTabu1Undominated.push_back(list[t]);
    finder().m_vTabu2Undominated.push_back(list[29 - t]);
  }
  finder().shortenTabu();
  ASSERT_EQ(finder().m_vTabu1Undominated.size(), 9u);
  EXPECT_EQ(finder().m_vTabu1Undominated.front(), list[6]);  // the six oldest went
  finder().selectNextGap(0);
  EXPECT_EQ(finder().m_vTabu1Undominated.size(), 10u);
  EXPECT_EQ(finder().m_vTabu2Undominated.size(), 10u);
}

TEST_F(GapFinderTest, FrontierOfTwoKeepsNoTabuPair) {
  corners(10);
  model.offer(1, 6, 1);
  model.offer(2, 4, 3);
  finder().selectNextGap(0);
  EXPECT_EQ(target(), (std::vector<std::int32_t>{1, 2}));
  finder().selectNextGap(0);
  EXPECT_EQ(target(), (std::vector<std::int32_t>{1, 2}));
  EXPECT_EQ(finder().m_vTabu1Undominated.size(), 1u);
}

TEST_F(GapFinderTest, TargetsAreTheMidpointOfThePair) {
  corners(1);
  model.offer(1, 0.6, 0.3);
  model.offer(2, 0.2, 0.9);
  EXPECT_EQ(finder().calculateTarget(0), 0.0);  // no target yet
  finder().selectNextGap(0);
  EXPECT_EQ(finder().multiobj_targetLocation, (std::vector<double>{0.5, 0.5}));
  EXPECT_NEAR(finder().calculateTarget(0), 0.4, 1e-15);
  EXPECT_NEAR(finder().calculateTarget(1), 0.6, 1e-15);
}

TEST_F(GapFinderTest, LocationWeightsShareTheRest) {
  finder().setMultiObjectiveTarget(1, 0.7);
  EXPECT_EQ(finder().multiobj_targetLocation.size(), 2u);
  EXPECT_NEAR(finder().multiobj_targetLocation[0], 0.3, 1e-15);
  EXPECT_EQ(finder().multiobj_targetLocation[1], 0.7);
}

struct GoalCase {
  const char* name;
  double minGoal;
  double maxGoal;
  std::vector<std::int32_t> target;
};

const GoalCase kGoalCases[] = {
    // Without goals the largest gap, (2, 5) - (0.5, 8), wins.
    {"NoGoals", -std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity(), {3, 4}},
    // a >= 3 holds for the first two only: the pair of the last two, neither fully inside,
    // waits for a lower threshold, so the first pair of the largest gap among the others wins.
    {"PairOutsideTheGoalsWaits", 3.0, std::numeric_limits<double>::infinity(), {1, 2}},
    // No solution is fully inside: the next threshold admits every pair.
    {"NoneInsideFallsToTheNextThreshold", -std::numeric_limits<double>::infinity(), -1.0, {3, 4}},
};

TEST_F(GapFinderTest, GoalRangesTable) {
  for (const GoalCase& c : kGoalCases) {
    SCOPED_TRACE(c.name);
    FrontierRunModel local;
    local.a->minGoal = c.minGoal;
    local.a->maxGoal = c.maxGoal;
    local.offer(1000, 0, 0, false);
    local.offer(1001, 10, 10, false);
    local.offer(1, 6, 1);
    local.offer(2, 4, 3);
    local.offer(3, 2, 5);
    local.offer(4, 0.5, 8);
    MultiObjectiveGapFinder gapFinder(local.frontier(), local.def(), *local.objective);
    gapFinder.selectNextGap(0);
    EXPECT_EQ(iterationsOf(gapFinder.m_vTargetUndominated), c.target);
  }
}

TEST_F(GapFinderTest, CountWithinGoalRangeIncludesTheBounds) {
  model.a->minGoal = 1.0;
  model.a->maxGoal = 2.0;
  EXPECT_EQ(MultiObjectiveGapFinder::countWithinGoalRange(*model.objective, *model.solution(1, 1.0, 7)), 2);
  EXPECT_EQ(MultiObjectiveGapFinder::countWithinGoalRange(*model.objective, *model.solution(2, 2.0, 7)), 2);
  EXPECT_EQ(MultiObjectiveGapFinder::countWithinGoalRange(*model.objective, *model.solution(3, 2.5, 7)), 1);
}

TEST_F(GapFinderTest, ComparatorOrdersWorstFirstThenByEvaluationNumber) {
  model.b->isMinimize = false;
  const auto& comparator = finder().solutionComparator;
  EXPECT_EQ(comparator.compare(*model.solution(1, 5, 0), *model.solution(2, 4, 0)), -1);
  EXPECT_EQ(comparator.compare(*model.solution(1, 4, 1), *model.solution(2, 4, 0)), 1);
  EXPECT_EQ(comparator.compare(*model.solution(3, 4, 1), *model.solution(2, 4, 1)), 1);
  EXPECT_EQ(comparator.compare(*model.solution(3, 4, 1), *model.solution(3, 4, 1)), 0);
}

}  // namespace
}  // namespace vantorel::test
