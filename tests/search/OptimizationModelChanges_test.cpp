// The driver's reconciliation after model changes during a run: what a change makes it redo,
// and that an unchanged model only has its flags cleared.
#include <gtest/gtest.h>

#include <memory>

#include "model/CVantorelLEConstraint.h"
#include "model/CVantorelObjective.h"
#include "model/CVantorelVariable.h"
#include "search/Optimization.h"
#include "search/TerminationReason.h"
#include "search/VantorelDefinition.h"
#include "solution/Solution.h"
#include "solution/UnevaluatedSolutionManager.h"
#include "support/Driver_support.h"

namespace vantorel {
namespace {

// A set-up run with one solution waiting on the unevaluated queue.
struct ChangedRun {
  ChangedRun() : opt(&evaluator) {
    test::addBoundsOnlyModel(opt, 2);
    opt.initializeOptimize();
    opt.setClientTerminationReason(TerminationReason::Running);
    def().queueUnevaluated->add(std::make_shared<Solution>(def()));
  }
  VantorelDefinition& def() { return *opt.vantorelDef; }
  std::int32_t queued() { return def().queueUnevaluated->getNumberOfSolutions(); }

  test::SphereEvaluator evaluator;
  Optimization opt;
};

TEST(OptimizationModelChanges, UnchangedModelKeepsTheQueues) {
  ChangedRun run;
  run.def().fullEnumerationHasRun = true;
  run.opt.checkForChanges();
  EXPECT_EQ(run.queued(), 1);
  // The solution managers were not reset either.
  EXPECT_TRUE(run.def().fullEnumerationHasRun);
}

TEST(OptimizationModelChanges, ConstraintAddedDuringARunEmptiesTheQueues) {
  ChangedRun run;
  run.opt.addConstraint(std::make_shared<CVantorelLEConstraint>(10.0));
  ASSERT_TRUE(run.opt.isConstraintAdded);
  run.opt.checkForChanges();
  EXPECT_FALSE(run.opt.isConstraintAdded);
  EXPECT_EQ(run.queued(), 0);
  EXPECT_FALSE(run.def().currentConstraints.back()->isChanged);
}

TEST(OptimizationModelChanges, ObjectiveChangeAloneKeepsTheQueues) {
  ChangedRun run;
  run.def().fullEnumerationHasRun = true;
  run.def().objective->isChanged = true;
  run.opt.checkForChanges();
  // The managers are reset without emptying the queues, and the flag is cleared.
  EXPECT_EQ(run.queued(), 1);
  EXPECT_FALSE(run.def().fullEnumerationHasRun);
  EXPECT_FALSE(run.def().objective->isChanged);
}

TEST(OptimizationModelChanges, VariableBoundChangeEmptiesTheQueues) {
  ChangedRun run;
  run.def().allVariables[0]->SetUpperBound(4.0);
  ASSERT_TRUE(run.def().allVariables[0]->isChanged);
  run.opt.checkForChanges();
  EXPECT_EQ(run.queued(), 0);
  EXPECT_FALSE(run.def().allVariables[0]->isChanged);
}

TEST(OptimizationModelChanges, NoVariableConstraintMeansNoForcedStep) {
  ChangedRun run;
  EXPECT_FALSE(run.opt.moveVariableSteps());
  EXPECT_FALSE(run.opt.isConstraintBoundChanged);
}

}  // namespace
}  // namespace vantorel
