// The stop rules of a run and its termination codes: the limits, the automatic stops, the
// end of generation, the infeasible model and the storing rule between engine and client.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "model/CVantorelStringConstraint.h"
#include "search/CVantorelSearchParameters.h"
#include "search/Optimization.h"
#include "search/TerminationReason.h"
#include "search/VantorelDefinition.h"
#include "solution/EvaluationReplicationsManager.h"
#include "solution/Solution.h"
#include "solution/Timer.h"
#include "support/Driver_support.h"
#include "support/EngineError_support.h"
#include "support/ObjectiveFakes_support.h"

namespace vantorel {
namespace {

using test::ScriptedFactory;
using test::SphereEvaluator;
using TR = TerminationReason;

// The definition holds its termination reason as a plain 32-bit integer, so the enum is cast here
// before the two are compared.
constexpr std::int32_t code(TR reason) {
  return static_cast<std::int32_t>(reason);
}

// Every run here has three variables.
struct StopRun : test::ScriptedRun {
  // The default of 250000 iterations is far above what the tests that rely on it evaluate, so the
  // iteration limit never decides their outcome and the rule under test does.
  explicit StopRun(std::int32_t iterations = 250000, std::int32_t evaluators = 1,
                   const std::function<void(CVantorelSearchParameters&)>& tune = {})
      : ScriptedRun(3, iterations, evaluators, tune) {}
};

// Only the first coordinate varies, so a single number describes each scripted point. The flat row
// of the improvement test relies on 1 and -1 scoring the same.
std::vector<double> point(double x) {
  return {x, 0.0, 0.0};
}

// Lowering the limit during a run must stop new work without dropping the solutions already handed
// out. The script holds a fourth point so that there would still be something to hand out if
// generation went on.
TEST(StopRules, IterationLimitOneCompletesWhatIsOut) {
  StopRun run(3, 3);
  run.factory->perCall = 3;
  run.factory->points = {point(1.0), point(2.0), point(3.0), point(4.0)};
  run.opt.setClientTerminationReason(TR::Running);
  std::vector<CVantorelSolution> out;
  for (int i = 0; i < 3; ++i) {
    auto s = run.request();
    ASSERT_TRUE(s.has_value()) << i;
    out.push_back(*s);
  }
  // Three are out for evaluation when the limit drops to one.
  run.def().numberOfIterations = 1;
  // One evaluation now meets the limit of 1, so generation stops with the limit's code. The loop
  // still asks to continue, because two solutions are out.
  run.submit(out[0]);
  EXPECT_TRUE(run.opt.continueOptimizeLoop());
  EXPECT_TRUE(run.def().stopSolutionGeneration);
  EXPECT_EQ(run.def().terminationReason, code(TR::IterationLimit));
  EXPECT_FALSE(run.opt.getSolution().has_value());
  run.submit(out[1]);
  EXPECT_TRUE(run.opt.continueOptimizeLoop());
  run.submit(out[2]);
  // The loop ends only when the last outstanding result is back. All three evaluations are
  // counted, although the limit was 1 from the first of them on.
  EXPECT_FALSE(run.opt.continueOptimizeLoop());
  EXPECT_EQ(run.opt.getEvaluatedSolutionCount(), 3);
  EXPECT_EQ(run.def().completionOrder, 3);
}

// This is the same limit in the engine's own loop. Nothing is outstanding when it is reached, so
// the second scripted point is never evaluated.
TEST(StopRules, IterationLimitOneInTheLoopEvaluatesOnce) {
  StopRun run(1);
  run.factory->points = {point(1.0), point(2.0)};
  run.opt.optimize();
  EXPECT_EQ(run.def().terminationReason, code(TR::IterationLimit));
  EXPECT_EQ(run.evaluator.evaluations, 1);
  EXPECT_EQ(run.opt.getEvaluatedSolutionCount(), 1);
}

// Elapsed time is rounded to whole seconds before it is compared: 500 ms counts as 1 and 499 ms as
// 0, while 1499 ms counts as 1 and stays below a limit of 2. A limit of 0 or less switches the
// rule off, even after 100 seconds.
TEST(StopRules, TimeLimitCountsWholeSecondsHalfUp) {
  struct Row {
    std::int32_t numberOfSeconds;
    std::int64_t elapsedMillis;
    bool stops;
  };
  const Row rows[] = {
      {1, 500, true},  {1, 499, false},    {2, 1499, false},
      {2, 1500, true}, {0, 100000, false}, {-1, 100000, false},
  };
  for (const Row& row : rows) {
    StopRun run;
    // The code must be open here, since a code that is already final would not be replaced by the
    // time limit.
    run.opt.setClientTerminationReason(TR::Running);
    run.def().numberOfSeconds = row.numberOfSeconds;
    // Setting both ends of the timer fixes the elapsed time exactly, so the rows at the rounding
    // edge do not depend on how fast the test runs.
    run.opt.timer->m_BeginTimeMillis = 1000000;
    run.opt.timer->m_EndTimeMillis = 1000000 + row.elapsedMillis;
    run.opt.checkForEndOptimization();
    EXPECT_EQ(run.def().stopSolutionGeneration, row.stops) << row.numberOfSeconds << " " << row.elapsedMillis;
    EXPECT_EQ(run.def().terminationReason, row.stops ? code(TR::TimeLimit) : code(TR::Running))
        << row.numberOfSeconds << " " << row.elapsedMillis;
  }
}

TEST(StopRules, ElapsedSecondsAreZeroWithoutATimer) {
  Optimization opt;
  EXPECT_EQ(opt.elapsedSeconds(), 0);
  opt.timer = std::make_unique<Timer>();
  // Only the beginning is set, so the time runs on against the current clock. That is why the
  // check is for at least 5 seconds and not for exactly 5.
  opt.timer->m_BeginTimeMillis = Timer::currentTimeMillis() - 5000;
  EXPECT_GE(opt.elapsedSeconds(), 5);
}

// The factory's stop count has to reach the configured 2 cycles, and the definition has to allow
// automatic stops. Each condition is first tried without the other, and neither is enough alone.
TEST(StopRules, CycleStopGivesAutoStop) {
  StopRun run(250000, 1, [](CVantorelSearchParameters& sp) {
    sp.bAUTOSTOPCYCLES = true;
    sp.AUTOSTOPCYCLES = 2;
  });
  run.opt.setClientTerminationReason(TR::Running);
  run.factory->autoStopCount = 1;
  run.opt.checkForEndOptimization();
  EXPECT_FALSE(run.def().stopSolutionGeneration);
  run.factory->autoStopCount = 2;
  // The count is now high enough, so this flag is the only thing that holds the stop back.
  run.def().isAutoStopOK = false;
  run.opt.checkForEndOptimization();
  EXPECT_FALSE(run.def().stopSolutionGeneration);
  run.def().isAutoStopOK = true;
  run.opt.checkForEndOptimization();
  EXPECT_TRUE(run.def().stopSolutionGeneration);
  EXPECT_EQ(run.def().terminationReason, code(TR::AutoStop));
}

// Improvement rule with a look-back of three evaluations and a fraction of 1%. The look-back
// is below what the parameter check admits (50), so it is set after the set-up.
void improvementStop(CVantorelSearchParameters& sp) {
  sp.bAUTOSTOPPERCENTIMPROVE = true;
  sp.AUTOSTOPNUMSOLUTIONS = 3;
  sp.AUTOSTOPPERCENTIMPROVE = 0.01;
}

// Each row's iteration limit equals its number of points. A run in which the rule stays silent
// therefore ends with the iteration limit's code and not because the script ran out.
TEST(StopRules, ImprovementRuleStopsAfterTheLookBack) {
  struct Row {
    const char* what;
    std::vector<double> xs;
    std::int32_t iterations;
    std::int32_t expectedCode;
    std::int32_t evaluated;
  };
  const Row rows[] = {
      // The best (1) comes first and never improves: at four evaluations the look-back of
      // three reaches it and the rule fires.
      {"stalled", {1.0, 2.0, 3.0, 4.0, 5.0, 6.0}, 6, code(TR::AutoStop), 4},
      // Three evaluations are not more than the look-back: silent until the limit.
      {"short", {1.0, 2.0, 3.0}, 3, code(TR::IterationLimit), 3},
      // Steady improvement of more than 1% keeps it silent.
      {"improving", {6.0, 5.0, 4.0, 3.0, 2.0, 1.0}, 6, code(TR::IterationLimit), 6},
      // Equal best and worst: the range is 0 and the rule does not fire.
      {"flat", {1.0, -1.0, 1.0, -1.0, 1.0, -1.0}, 6, code(TR::IterationLimit), 6},
  };
  for (const Row& row : rows) {
    StopRun run(row.iterations);
    improvementStop(*run.def().searchParams);
    for (double x : row.xs) run.factory->points.push_back(point(x));
    run.opt.optimize();
    EXPECT_EQ(run.def().terminationReason, row.expectedCode) << row.what;
    EXPECT_EQ(run.opt.getEvaluatedSolutionCount(), row.evaluated) << row.what;
  }
}

// These are the points of the stalled row above, which stops a single-objective run after four
// evaluations. With a multi-objective all six are evaluated and the iteration limit ends the run.
TEST(StopRules, ImprovementRuleIsSilentForAMultiObjective) {
  SphereEvaluator evaluator;
  Optimization opt(&evaluator);
  for (int i = 0; i < 3; ++i) {
    opt.addVariable(std::make_shared<CVantorelContinuousVariable>("x" + std::to_string(i), -5.0, 5.0));
  }
  auto multi = std::make_shared<test::PlainMultiObjective>();
  multi->name = "m";
  opt.addObjective(multi);
  opt.vantorelDef->numberOfIterations = 6;
  opt.initializeOptimize();
  improvementStop(*opt.vantorelDef->searchParams);
  auto factory = std::make_shared<ScriptedFactory>(*opt.vantorelDef);
  // The definition and the test share the factory, so points pushed through the local pointer
  // afterwards still reach the run.
  opt.vantorelDef->solutionFactory = factory;
  for (double x : {1.0, 2.0, 3.0, 4.0, 5.0, 6.0}) factory->points.push_back(point(x));
  opt.optimize();
  EXPECT_EQ(opt.vantorelDef->terminationReason, code(TR::IterationLimit));
  EXPECT_EQ(opt.getEvaluatedSolutionCount(), 6);
}

// When a request yields nothing, the code depends on why. A factory that is done gives Stopped if
// its evaluations are in and SearchExhausted if some are still out. Switching the search off also
// gives SearchExhausted, and the remaining cases give SamplingComplete.
TEST(StopRules, EndOfGenerationDecidesTheCode) {
  struct Row {
    const char* what;
    bool withFactory;
    bool generateNewSolutions;
    bool done;
    bool evaluated;
    std::int32_t expected;
  };
  const Row rows[] = {
      {"nothing produced", true, true, false, false, code(TR::SamplingComplete)},
      {"search switched off", true, false, false, false, code(TR::SearchExhausted)},
      {"no factory", false, true, false, false, code(TR::SamplingComplete)},
      {"done and evaluated", true, true, true, true, code(TR::Stopped)},
      {"done, evaluations out", true, true, true, false, code(TR::SearchExhausted)},
  };
  for (const Row& row : rows) {
    StopRun run(250000, 1,
                [&](CVantorelSearchParameters& sp) { sp.generateNewSolutions = row.generateNewSolutions; });
    // Only the definition's pointer is cleared. The run's own pointer to the factory stays usable,
    // so the next two lines work for this row as well.
    if (!row.withFactory) run.def().solutionFactory = nullptr;
    run.factory->done = row.done;
    run.factory->evaluated = row.evaluated;
    run.opt.setClientTerminationReason(TR::Running);
    EXPECT_FALSE(run.request().has_value()) << row.what;
    EXPECT_TRUE(run.def().stopSolutionGeneration) << row.what;
    EXPECT_EQ(run.def().terminationReason, row.expected) << row.what;
    // The definition's flag follows the factory's, and it stays false when there is no factory to
    // ask.
    EXPECT_EQ(run.def().solutionFactoryIsDone, row.withFactory && row.done) << row.what;
  }
}

TEST(StopRules, FactoryThatProducesNothingGetsOneRescue) {
  StopRun run;
  run.opt.setClientTerminationReason(TR::Running);
  EXPECT_FALSE(run.request().has_value());
  // The first pass, and one more after the definition's rescue.
  EXPECT_EQ(run.factory->findCalls, 2);
  // This flag records that the rescue was made. It stays set when the run is reopened, so the
  // later request adds one find call, from 2 to 3, and not two.
  EXPECT_TRUE(run.opt.isBoundsChecked);
  EXPECT_EQ(run.def().terminationReason, code(TR::SamplingComplete));
  // A client's 1 reopens the run; the rescue is not made again.
  run.opt.setClientTerminationReason(TR::Running);
  EXPECT_FALSE(run.def().stopSolutionGeneration);
  EXPECT_FALSE(run.request().has_value());
  EXPECT_EQ(run.factory->findCalls, 3);
  EXPECT_EQ(run.def().terminationReason, code(TR::SamplingComplete));
}

// Error -10000 is treated like a factory that found nothing: the rescue is still tried, which
// makes two find calls, and the caller sees an empty result instead of an exception.
TEST(StopRules, InternalErrorOfTheFactoryEndsGenerationQuietly) {
  StopRun run;
  run.factory->failWith = -10000;
  run.opt.setClientTerminationReason(TR::Running);
  std::optional<CVantorelSolution> s;
  EXPECT_NO_THROW(s = run.request());
  EXPECT_FALSE(s.has_value());
  EXPECT_EQ(run.factory->findCalls, 2);
  EXPECT_EQ(run.def().terminationReason, code(TR::SamplingComplete));
}

TEST(StopRules, OtherFactoryErrorsReachTheCaller) {
  StopRun run;
  run.factory->failWith = -11051;
  run.opt.setClientTerminationReason(TR::Running);
  // The expected text is taken from an exception built with the same code and message, so the test
  // does not depend on how the message is formatted.
  test::expectEngineError([&] { run.request(); }, -11051,
                          CVantorelException(-11051, "scripted failure").getMessage());
  // A failed request leaves the code open. Storing RunError is left to the engine's own loop, as
  // the test of optimize() below shows.
  EXPECT_EQ(run.def().terminationReason, code(TR::Running));
}

TEST(StopRules, FullEnumerationWithNothingEvaluatedIsInfeasible) {
  StopRun run;
  run.def().fullEnumerationHasRun = true;
  run.opt.setClientTerminationReason(TR::Running);
  test::expectEngineError([&] { run.request(); }, -1201, "Constraints are infeasible.");
  // The code is already stored when the exception arrives, so a client that catches it can still
  // read why the run ended.
  EXPECT_EQ(run.def().terminationReason, code(TR::Infeasible));
  // No rescue after a full enumeration.
  EXPECT_FALSE(run.opt.isBoundsChecked);
  EXPECT_EQ(run.factory->findCalls, 1);
}

// The same flag gives a normal end once a solution has been evaluated: the request returns
// nothing, no exception is thrown, and the code is EnumerationComplete.
TEST(StopRules, FullEnumerationAfterEvaluationsCompletes) {
  StopRun run;
  run.factory->points = {point(1.0)};
  run.opt.setClientTerminationReason(TR::Running);
  auto s = run.request();
  ASSERT_TRUE(s.has_value());
  run.submit(*s);
  run.def().fullEnumerationHasRun = true;
  EXPECT_FALSE(run.request().has_value());
  EXPECT_EQ(run.def().terminationReason, code(TR::EnumerationComplete));
  EXPECT_TRUE(run.def().stopSolutionGeneration);
}

TEST(StopRules, EngineRunFailureStoresRunErrorOnlyOverAnOpenCode) {
  StopRun run;
  run.factory->failWith = -11051;
  EXPECT_THROW(run.opt.optimize(), CVantorelException);
  EXPECT_EQ(run.def().terminationReason, code(TR::RunError));

  // Infeasible is stored before the exception leaves the request, so the loop finds a final code
  // and does not replace it with RunError.
  StopRun infeasible;
  infeasible.def().fullEnumerationHasRun = true;
  EXPECT_THROW(infeasible.opt.optimize(), CVantorelException);
  EXPECT_EQ(infeasible.def().terminationReason, code(TR::Infeasible));
}

TEST(StopRules, FirstFinalCodeStaysUntilAClientReopens) {
  StopRun run(2);
  run.factory->points = {point(1.0), point(2.0), point(3.0)};
  run.opt.optimize();
  ASSERT_EQ(run.def().terminationReason, code(TR::IterationLimit));
  // The time limit reached later leaves 6.
  run.def().numberOfSeconds = 1;
  // Moving the beginning back by 10 seconds puts the elapsed time over the limit of 1, however
  // short the run was.
  run.opt.timer->m_BeginTimeMillis -= 10000;
  run.opt.checkForEndOptimization();
  EXPECT_EQ(run.def().terminationReason, code(TR::IterationLimit));
  // A client's 1 reopens; the next request stops again with 6.
  run.opt.setClientTerminationReason(TR::Running);
  EXPECT_EQ(run.def().terminationReason, code(TR::Running));
  EXPECT_FALSE(run.def().stopSolutionGeneration);
  // Two evaluations already meet the limit of 2, so the third scripted point is not handed out
  // even though the client reopened the run.
  EXPECT_FALSE(run.request().has_value());
  EXPECT_TRUE(run.def().stopSolutionGeneration);
  EXPECT_EQ(run.def().terminationReason, code(TR::IterationLimit));
}

// A Stopped code set by the client is only recorded; generation is not switched off by it. When
// the iteration limit of 2 is met later, it sets the flag but leaves the client's code alone.
TEST(StopRules, ClientsStoppedCodeStaysAndSetsNoFlag) {
  StopRun run(2);
  run.factory->points = {point(1.0), point(2.0), point(3.0)};
  run.opt.setClientTerminationReason(TR::Running);
  run.opt.setClientTerminationReason(TR::Stopped);
  EXPECT_EQ(run.def().terminationReason, code(TR::Stopped));
  EXPECT_FALSE(run.def().stopSolutionGeneration);
  // The engine goes on handing out to a client that asks; its limits leave the code at 8.
  for (int i = 0; i < 2; ++i) {
    auto s = run.request();
    ASSERT_TRUE(s.has_value()) << i;
    run.submit(*s);
  }
  run.opt.checkForEndOptimization();
  EXPECT_TRUE(run.def().stopSolutionGeneration);
  EXPECT_EQ(run.def().terminationReason, code(TR::Stopped));
}

// An empty request means infeasible only if nonlinear handling is on and nothing has been
// evaluated yet. Changing either condition gives SamplingComplete and no exception.
TEST(StopRules, NonlinearInputConstraintWithNothingEvaluatedIsInfeasible) {
  struct Row {
    bool handleNonlinear;
    bool evaluateFirst;
    std::int32_t expected;
  };
  const Row rows[] = {
      {true, false, code(TR::Infeasible)},
      {false, false, code(TR::SamplingComplete)},
      {true, true, code(TR::SamplingComplete)},
  };
  for (const Row& row : rows) {
    SphereEvaluator evaluator;
    Optimization opt(&evaluator);
    test::addBoundsOnlyModel(opt, 3);
    opt.addConstraint(std::make_shared<CVantorelStringConstraint>("curve", "x0 * x1 <= 3"));
    opt.initializeOptimize();
    auto factory = std::make_shared<ScriptedFactory>(*opt.vantorelDef);
    opt.vantorelDef->solutionFactory = factory;
    opt.vantorelDef->searchParams->bHANDLE_NONLINEAR = row.handleNonlinear;
    opt.setClientTerminationReason(TR::Running);
    if (row.evaluateFirst) {
      // The point (1, 0, 0) gives x0 * x1 = 0, which satisfies the constraint's limit of 3.
      factory->points = {point(1.0)};
      opt.continueOptimizeLoop();
      auto s = opt.getSolution();
      ASSERT_TRUE(s.has_value());
      evaluator.Evaluate(*s);
      opt.evaluateComplete(*s);
    }
    // In the row that evaluates first, this second pass finds the script used up. In the other
    // rows it is the first pass and there were never any points.
    opt.continueOptimizeLoop();
    if (row.expected == code(TR::Infeasible)) {
      test::expectEngineError([&] { opt.getSolution(); }, -1201, "Constraints are infeasible.");
    } else {
      EXPECT_FALSE(opt.getSolution().has_value());
    }
    EXPECT_EQ(opt.vantorelDef->terminationReason, row.expected) << row.handleNonlinear << row.evaluateFirst;
  }
}

}  // namespace
}  // namespace vantorel
