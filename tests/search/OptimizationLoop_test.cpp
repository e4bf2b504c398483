// The driver's main loop with a scripted factory and a sphere evaluator: the first
// end-to-end run, the hand-out and hand-back of single solutions, and the read-outs.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <vector>

#include "search/CVantorelSearchParameters.h"
#include "search/Optimization.h"
#include "search/TerminationReason.h"
#include "search/VantorelDefinition.h"
#include "solution/EvaluatedSolutionManager.h"
#include "solution/EvaluationReplicationsManager.h"
#include "solution/Solution.h"
#include "solution/UnevaluatedSolutionManager.h"
#include "support/Driver_support.h"
#include "support/EngineError_support.h"

namespace vantorel {
namespace {

using test::ScriptedFactory;
using test::SphereEvaluator;

using test::ScriptedRun;

// Twenty-five scripted points in a fixed scramble; the sphere value of point i is 0.01 * k^2
// for a k that the scramble gives, so the best of the first twenty is known.
std::vector<std::vector<double>> scriptedPoints() {
  std::vector<std::vector<double>> points;
  for (std::int32_t i = 0; i < 25; ++i) {
    // 7 and 25 share no factor, so i * 7 + 3 reaches every remainder once and k takes each value
    // from -12 to 12 exactly once. For i = 12, 87 % 25 = 12 gives k = 0, the only minimum.
    const double k = static_cast<double>((i * 7 + 3) % 25) - 12.0;
    // The two fixed coordinates add 0.25 each, so the full sphere value is 0.01 * k^2 + 0.5 and
    // the best possible is 0.5.
    points.push_back({0.1 * k, 0.5, -0.5});
  }
  return points;
}

TEST(OptimizationLoop, FirstEndToEndRunStopsAtTheIterationLimit) {
  ScriptedRun run(3, 20);
  const auto points = scriptedPoints();
  // All 25 points are supplied for a limit of 20, so the run ends by the limit and not for want of
  // points.
  run.factory->points.assign(points.begin(), points.end());
  run.opt.optimize();

  EXPECT_EQ(run.def().terminationReason, static_cast<std::int32_t>(TerminationReason::IterationLimit));
  EXPECT_EQ(run.opt.getEvaluatedSolutionCount(), 20);
  EXPECT_EQ(run.evaluator.evaluations, 20);
  EXPECT_EQ(run.def().completionOrder, 20);
  ASSERT_EQ(run.factory->received.size(), 20u);
  double best = 1e300;
  std::size_t bestIndex = 0;
  for (std::size_t i = 0; i < 20; ++i) {
    const Solution& s = *run.factory->received[i];
    // Completion order and iteration count from 1 while the received list counts from 0. Both
    // match the script order because the points are handed out in the order they were queued.
    EXPECT_EQ(s.completionOrder, static_cast<std::int32_t>(i) + 1);
    EXPECT_EQ(s.iteration, static_cast<std::int32_t>(i) + 1);
    EXPECT_EQ(s.varValues[0], points[i][0]);
    const double f = points[i][0] * points[i][0] + 0.5;
    if (f < best) {
      best = f;
      bestIndex = i;
    }
  }
  // Point 12 of the scramble is the one with k = 0, at x = (0, 0.5, -0.5).
  EXPECT_EQ(bestIndex, 12u);
  const auto first = run.opt.getNthBestSolution(1);
  ASSERT_TRUE(first.has_value());
  EXPECT_EQ(first->solution->varValues, points[bestIndex]);
  EXPECT_EQ(first->solution->getObjectiveValue(), 0.5);
  EXPECT_NE(run.opt.timer->m_EndTimeMillis, 0);
  // Points queued but not handed out stay queued.
  EXPECT_EQ(run.opt.unevaluatedSolutionCount(), run.factory->queued - 20);
}

TEST(OptimizationLoop, SolutionAddedAsEvaluatedIsCompletedWithoutTheEvaluator) {
  ScriptedRun run(3, 3);
  run.factory->points = {{1.0, 0.0, 0.0}, {2.0, 0.0, 0.0}};
  auto given = std::make_shared<Solution>(run.def());
  given->setVariableValue(0, 0.25);
  // A sum of squares cannot be negative, so finding -7 as the best value at the end shows that the
  // given objective was kept and not computed again.
  given->setObjectiveValue(*run.def().objective, -7.0);
  given->suggestedEvaluated = true;
  // Queued before the run starts, so it is completed first, ahead of the scripted points. It
  // counts towards the limit of 3, which leaves two solutions for the evaluator.
  run.def().queueUnevaluated->add(given);
  run.opt.optimize();

  EXPECT_EQ(run.evaluator.evaluations, 2);
  EXPECT_EQ(run.def().completionOrder, 3);
  EXPECT_EQ(given->completionOrder, 1);
  EXPECT_EQ(run.opt.getEvaluatedSolutionCount(), 3);
  const auto first = run.opt.getNthBestSolution(1);
  ASSERT_TRUE(first.has_value());
  EXPECT_EQ(first->solution->getObjectiveValue(), -7.0);
}

TEST(OptimizationLoop, EvaluateCompleteTwiceCountsOnce) {
  ScriptedRun run(3, 20);
  run.factory->points = {{1.0, 1.0, 1.0}};
  // This test drives the steps by hand in place of optimize(), so it sets the running state itself
  // before asking for a solution.
  run.opt.setClientTerminationReason(TerminationReason::Running);
  ASSERT_TRUE(run.opt.continueOptimizeLoop());
  const auto handedOut = run.opt.getSolution();
  ASSERT_TRUE(handedOut.has_value());
  // The caller writes the objective here, as a client with its own evaluation would. The evaluator
  // object is not used in this test.
  handedOut->solution->setObjectiveValue(*run.def().objective, 3.0);
  const auto first = run.opt.evaluateComplete(*handedOut);
  ASSERT_TRUE(first.has_value());
  EXPECT_EQ(run.def().completionOrder, 1);
  // Handing back a completed solution returns the same object and changes nothing: the completion
  // order, the evaluated count and the factory's processed count all stay at 1.
  const auto second = run.opt.evaluateComplete(*first);
  ASSERT_TRUE(second.has_value());
  EXPECT_EQ(second->solution, first->solution);
  EXPECT_EQ(run.def().completionOrder, 1);
  EXPECT_EQ(run.opt.getEvaluatedSolutionCount(), 1);
  EXPECT_EQ(run.factory->processed, 1);
  // A default-made wrapper yields an absent result and no error.
  EXPECT_FALSE(run.opt.evaluateComplete(CVantorelSolution()).has_value());
}

TEST(OptimizationLoop, NthBestSolutionIsAbsentOutsideTheEvaluated) {
  ScriptedRun run(3, 2);
  EXPECT_FALSE(run.opt.getNthBestSolution(1).has_value());  // nothing handed out yet
  run.factory->points = {{1.0, 0.0, 0.0}, {0.5, 0.0, 0.0}};
  run.opt.optimize();
  ASSERT_EQ(run.opt.getEvaluatedSolutionCount(), 2);
  // Ranks run from 1 to the number evaluated, here 2, so 0, 3 and -1 are all absent.
  EXPECT_FALSE(run.opt.getNthBestSolution(0).has_value());
  EXPECT_FALSE(run.opt.getNthBestSolution(3).has_value());
  EXPECT_FALSE(run.opt.getNthBestSolution(-1).has_value());
  ASSERT_TRUE(run.opt.getNthBestSolution(2).has_value());
  EXPECT_EQ(run.opt.getNthBestSolution(1)->solution->getObjectiveValue(), 0.25);
  EXPECT_EQ(run.opt.getNthBestSolution(2)->solution->getObjectiveValue(), 1.0);
}

TEST(OptimizationLoop, ReadOutsBeforeSetUp) {
  SphereEvaluator evaluator;
  Optimization opt(&evaluator);
  EXPECT_EQ(opt.getEvaluatedSolutionCount(), 0);
  EXPECT_FALSE(opt.getNthBestSolution(1).has_value());
  EXPECT_TRUE(opt.getPatternFrontier().empty());
  test::addBoundsOnlyModel(opt, 2);
  // Without set-up the loop condition already holds, but no solution is handed out, and one handed
  // back is refused without moving the completion order.
  EXPECT_TRUE(opt.continueOptimizeLoop());
  EXPECT_FALSE(opt.getSolution().has_value());
  EXPECT_FALSE(opt.evaluateComplete(opt.createSolution()).has_value());
  EXPECT_EQ(opt.vantorelDef->completionOrder, 0);
  // The evaluator is present here, so the missing set-up is what raises the error. The matching
  // test for a missing evaluator is the last one below.
  test::expectErrorText<std::logic_error>([&] { opt.optimizeLoop(); },
                                          "Optimization: the self-driven loop needs a run that is set up.");
  opt.initializeOptimize();
  EXPECT_EQ(opt.getEvaluatedSolutionCount(), 0);
  EXPECT_TRUE(opt.getPatternFrontier().empty());
}

TEST(OptimizationLoop, CreateSolutionTakesTheSuggestedValues) {
  Optimization opt;
  test::addBoundsOnlyModel(opt, 3);
  opt.vantorelDef->allVariables[0]->suggestedValue = 1.5;
  // Variable 1 gets no suggestion, so the expected 0.0 in the middle is its value when none was
  // made.
  opt.vantorelDef->allVariables[2]->suggestedValue = -2.0;
  const CVantorelSolution created = opt.createSolution();
  EXPECT_EQ(created.solution->varValues, (std::vector<double>{1.5, 0.0, -2.0}));
}

TEST(OptimizationLoop, LoopWithoutAnEvaluatorIsRefusedAndTheCodeStays) {
  Optimization opt;
  test::addBoundsOnlyModel(opt, 3);
  test::expectErrorText<std::logic_error>([&] { opt.optimize(); },
                                          "Optimization: the self-driven loop needs an evaluator object.");
  // The refusal comes before any state changes: the code is still 0 and set-up has not run, so the
  // same object can be set up afterwards.
  EXPECT_EQ(opt.vantorelDef->terminationReason, 0);
  EXPECT_FALSE(opt.isInitialized);
  opt.initializeOptimize();
  // A nonzero code is planted so that a loop which reset it before refusing would be noticed.
  opt.vantorelDef->terminationReason = 6;
  test::expectErrorText<std::logic_error>([&] { opt.optimizeLoop(); },
                                          "Optimization: the self-driven loop needs an evaluator object.");
  EXPECT_EQ(opt.vantorelDef->terminationReason, 6);
}

}  // namespace
}  // namespace vantorel
