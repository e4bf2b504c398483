// The driver's reconciliation after model changes during a run: what a change makes it redo,
// that an unchanged model only has its flags cleared, the stepped bounds of the variable
// constraints by time or by iteration, and the forced steps when nothing more can be made.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

#include "model/CVantorelConstraint.h"
#include "model/CVantorelLEConstraint.h"
#include "model/CVantorelObjective.h"
#include "model/CVantorelStringConstraint.h"
#include "model/CVantorelVariable.h"
#include "search/EfficientFrontier.h"
#include "search/Optimization.h"
#include "search/TerminationReason.h"
#include "search/VantorelDefinition.h"
#include "solution/EvaluatedSolutionManager.h"
#include "solution/Solution.h"
#include "solution/Timer.h"
#include "solution/UnevaluatedSolutionManager.h"
#include "support/Driver_support.h"

namespace vantorel {
namespace {

// A set-up run over x0 and x1 in [-5, 5] (with a text constraint when one is given), with two
// solutions waiting on the unevaluated queue: a valid one and one outside the bounds, which a
// re-test of the queue drops. The classification flag hasEqualConstraints is set although the
// model has no equality, so a re-classification shows by clearing it.
struct ChangedRun {
  explicit ChangedRun(const char* text = nullptr) : opt(&evaluator) {
    test::addBoundsOnlyModel(opt, 2);
    if (text != nullptr) {
      stepped = std::make_shared<CVantorelStringConstraint>("steps", text);
      opt.addConstraint(stepped);
    }
    opt.initializeOptimize();
    opt.setClientTerminationReason(TerminationReason::Running);
    def().queueUnevaluated->add(point(1.0));
    def().queueUnevaluated->add(point(100.0));
    def().hasEqualConstraints = true;
    def().fullEnumerationHasRun = true;
  }

  VantorelDefinition& def() { return *opt.vantorelDef; }
  std::shared_ptr<Solution> point(double x0) {
    auto s = std::make_shared<Solution>(def());
    s->setVariableValue(0, x0);
    s->setVariableValue(1, 0.0);
    return s;
  }
  std::int32_t queued() { return def().queueUnevaluated->getNumberOfSolutions(); }
  bool reclassified() { return !def().hasEqualConstraints; }
  // The bound of the linear constraint the text made.
  double steppedBound() { return stepped->constraints.at(0)->rhs; }
  // The elapsed time of the run, fixed.
  void elapsedMillis(std::int64_t millis) {
    opt.timer->m_BeginTimeMillis = 1000;
    opt.timer->m_EndTimeMillis = 1000 + millis;
  }

  test::SphereEvaluator evaluator;
  Optimization opt;
  std::shared_ptr<CVantorelStringConstraint> stepped;
};

TEST(OptimizationModelChanges, UnchangedModelOnlyClearsTheFlags) {
  ChangedRun run;
  run.opt.checkForChanges();
  // Neither the queue is re-tested (the invalid solution stays) nor the managers reset.
  EXPECT_EQ(run.queued(), 2);
  EXPECT_TRUE(run.def().fullEnumerationHasRun);
  EXPECT_FALSE(run.reclassified());
}

TEST(OptimizationModelChanges, ObjectiveOnlyRetestsKeepingQueuesAndClasses) {
  ChangedRun run;
  run.def().objective->isChanged = true;
  run.opt.checkForChanges();
  // The invalid solution is dropped, the valid one stays: resetSolutionManagers(false).
  EXPECT_EQ(run.queued(), 1);
  EXPECT_FALSE(run.def().fullEnumerationHasRun);
  EXPECT_FALSE(run.reclassified());
  EXPECT_FALSE(run.def().objective->isChanged);
}

TEST(OptimizationModelChanges, AddedConstraintEmptiesQueuesWithoutReclassifying) {
  ChangedRun run;
  auto added = std::make_shared<CVantorelLEConstraint>(10.0);
  run.opt.addConstraint(added);
  ASSERT_TRUE(run.opt.isConstraintAdded);
  // Only the addition: the constraint itself carries no change flag.
  added->isChanged = false;
  run.opt.checkForChanges();
  EXPECT_FALSE(run.opt.isConstraintAdded);
  EXPECT_EQ(run.queued(), 0);
  EXPECT_FALSE(run.def().fullEnumerationHasRun);
  EXPECT_FALSE(run.reclassified());
}

TEST(OptimizationModelChanges, ChangedElementsReclassifyAndEmptyTheQueues) {
  struct Case {
    const char* name;
    void (*change)(ChangedRun&);
  };
  const Case cases[] = {
      {"VariableBound", [](ChangedRun& r) { r.def().allVariables[0]->SetUpperBound(4.0); }},
      {"AddedConstraintWithItsFlag",
       [](ChangedRun& r) { r.opt.addConstraint(std::make_shared<CVantorelLEConstraint>(10.0)); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ChangedRun run;
    c.change(run);
    run.opt.checkForChanges();
    EXPECT_EQ(run.queued(), 0);
    EXPECT_TRUE(run.reclassified());
    EXPECT_FALSE(run.def().allVariables[0]->isChanged);
    for (const auto& constraint : run.def().currentConstraints) EXPECT_FALSE(constraint->isChanged);
  }
}

TEST(OptimizationModelChanges, DefaultLimitStepsByTimeAnyOtherByIteration) {
  struct Case {
    const char* name;
    std::int32_t iterations;
    std::int32_t seconds;
    std::int32_t current;
    std::int64_t elapsedMillis;
    bool steps;
  };
  // Three steps: the second bound is due at a third of the limit, round(max / 3).
  const Case cases[] = {
      // 250000, the default (and what a caller may choose), steps by time: the iterations do
      // not count, the rounded elapsed seconds against a third of 300 do.
      {"DefaultLimitIgnoresIterations", 250000, 300, 250000, 0, false},
      {"DefaultLimitBelowTheDueSecond", 250000, 300, 0, 99499, false},
      {"DefaultLimitAtTheDueSecond", 250000, 300, 0, 99500, true},
      // Without a time limit the time-based test receives -1: round(-1 / 3) is 0, due at once.
      {"DefaultLimitWithoutTimeLimit", 250000, -1, 0, 0, true},
      // Any other limit steps by iteration, whatever the time.
      {"OtherLimitBelowTheDueIteration", 300, 300, 99, 200000, false},
      {"OtherLimitAtTheDueIteration", 300, 300, 100, 0, true},
      {"OneAboveTheDefault", 250001, 300, 83334, 0, true},
      {"OneBelowTheDefault", 249999, 300, 83332, 200000, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ChangedRun run("x0 + x1 <= 4, 2, 0");
    ASSERT_TRUE(run.stepped->isVariable);
    run.def().numberOfIterations = c.iterations;
    run.def().numberOfSeconds = c.seconds;
    run.def().currentIteration = c.current;
    run.elapsedMillis(c.elapsedMillis);
    run.opt.checkForChanges();
    EXPECT_EQ(run.steppedBound(), c.steps ? 2.0 : 4.0);
    EXPECT_EQ(run.opt.isVariableLinearConstraint, c.steps);
    // A step moves the efficient frontier to its next point and re-tests everything.
    EXPECT_EQ(run.def().efficientFrontier != nullptr, c.steps);
    EXPECT_EQ(run.reclassified(), c.steps);
    EXPECT_EQ(run.queued(), c.steps ? 0 : 2);
    EXPECT_FALSE(run.opt.isConstraintBoundChanged);
  }
}

TEST(OptimizationModelChanges, NoStepOnceGenerationHasStopped) {
  ChangedRun run("x0 + x1 <= 4, 2, 0");
  run.def().numberOfSeconds = -1;
  run.def().stopSolutionGeneration = true;
  run.opt.checkForChanges();
  EXPECT_FALSE(run.opt.moveVariableSteps());
  EXPECT_EQ(run.steppedBound(), 4.0);
  EXPECT_EQ(run.def().efficientFrontier, nullptr);
}

TEST(OptimizationModelChanges, ForcedStepsMoveTheBoundsUntilNoneIsLeft) {
  ChangedRun run("x0 + x1 <= 4, 2, 0");
  EXPECT_TRUE(run.opt.moveVariableSteps());
  EXPECT_EQ(run.steppedBound(), 2.0);
  EXPECT_TRUE(run.opt.isVariableLinearConstraint);
  ASSERT_NE(run.def().efficientFrontier, nullptr);
  EXPECT_TRUE(run.opt.moveVariableSteps());
  EXPECT_EQ(run.steppedBound(), 0.0);
  const auto points = run.def().efficientFrontier->m_Points.size();
  // Nothing left to step: false, and the frontier stays where it is.
  EXPECT_FALSE(run.opt.moveVariableSteps());
  EXPECT_EQ(run.steppedBound(), 0.0);
  EXPECT_EQ(run.def().efficientFrontier->m_Points.size(), points);
}

TEST(OptimizationModelChanges, NoVariableConstraintMeansNoForcedStep) {
  ChangedRun run;
  EXPECT_FALSE(run.opt.moveVariableSteps());
  EXPECT_FALSE(run.opt.isConstraintBoundChanged);
  EXPECT_FALSE(run.opt.isVariableLinearConstraint);
}

// A caller-driven run whose factory makes nothing: each time the queues run dry the driver
// forces the next step and tries again; once no step is left, generation ends.
TEST(OptimizationModelChanges, GenerationEndsWhenNoStepIsLeft) {
  struct Case {
    const char* text;
    std::int32_t factoryCalls;
  };
  const Case cases[] = {{"x0 + x1 <= 4, 2, 0", 3}, {"x0 + x1 <= 4", 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    ChangedRun run(c.text);
    run.def().queueUnevaluated->clear();
    run.def().fullEnumerationHasRun = false;
    // No step falls due by time on the way: only the forced steps move the bound.
    run.def().numberOfSeconds = 300;
    auto factory = std::make_shared<test::ScriptedFactory>(run.def());
    run.def().solutionFactory = factory;
    run.opt.isBoundsChecked = true;
    EXPECT_FALSE(run.opt.getSolution().has_value());
    EXPECT_TRUE(run.def().stopSolutionGeneration);
    EXPECT_EQ(factory->findCalls, c.factoryCalls);
    EXPECT_EQ(run.steppedBound(), c.factoryCalls == 3 ? 0.0 : 4.0);
    EXPECT_FALSE(run.opt.moveVariableSteps());
  }
}

}  // namespace
}  // namespace vantorel
