// The standard factory's combination step, traced through the provenance of what it queues:
// the combination generator with the factory's state record, then, only when it queued
// something, the follow-up generators ending with the extreme points.
#include <gtest/gtest.h>

#include <algorithm>
#include <any>
#include <cstdint>
#include <memory>
#include <vector>

#include "StandardRun.h"
#include "generators/StandardSolutionFactory.h"
#include "model/CVantorelLEConstraint.h"
#include "search/CombinationGeneratorData.h"
#include "search/ReferenceSet.h"
#include "solution/SolutionManager.h"

namespace vantorel {
namespace {

using test::StandardRun;

// x0, x1 in [0, 10] with x0 + x1 <= 15, set up for calls of the factory's own steps.
struct ConstrainedRun : StandardRun {
  ConstrainedRun() : StandardRun(StandardRun::continuous(2, 0.0, 10.0), 1000) {
    auto row = std::make_shared<CVantorelLEConstraint>(15.0);
    row->AddVariable(def().allVariables[0], 1.0);
    row->AddVariable(def().allVariables[1], 1.0);
    opt.addConstraint(row);
    setUp();
  }

  // An evaluated population point of that iteration and objective value, processed by the
  // factory (into the reference set).
  void evaluated(double x0, double x1, std::int32_t iteration, double objective) {
    auto s = std::make_shared<Solution>(def());
    s->setVariableValue(0, x0);
    s->setVariableValue(1, x1);
    s->iteration = iteration;
    s->solutionInfo = std::make_shared<SolutionInfo>(SolutionGeneratorId::Populate);
    s->setObjectiveValue(*def().objective, objective);
    s->completeEvaluation();
    s->isEvaluated = true;
    s->calculateHashValue();
    factory().processEvaluatedSolution(s);
  }

  void emptyQueue() {
    while (def().queueUnevaluated->getNumberOfSolutions() > 0)
      def().queueUnevaluated->removeSolutionFromHead();
  }
};

TEST(CombinationFactoryStep, CombinationThenFollowUpsEndingWithExtremePoints) {
  ConstrainedRun run;
  run.evaluated(4.0, 5.0, 1, 1.0);
  run.evaluated(6.0, 6.0, 2, 2.0);
  ASSERT_EQ(run.factory().refSet->getRefSetSolutions().size(), 2u);

  run.factory().combine();

  const std::vector<std::int32_t> ids = run.queuedIds();
  ASSERT_GE(ids.size(), 7u);
  // The combination's candidates first, with the factory's first batch; then the follow-up
  // moves (variable swap, regression, cross entropy), the extreme point last.
  EXPECT_EQ(ids.back(), 36);
  const auto isCombination = [](std::int32_t id) {
    return (id >= 10 && id <= 15) || id == 17 || id == 19 || id == 26 || id == 68;
  };
  const auto followUps = std::find_if_not(ids.begin(), ids.end(), isCombination);
  const std::vector<std::int32_t> combination(ids.begin(), followUps);
  for (std::int32_t id : {10, 11, 12, 13}) {
    EXPECT_EQ(std::count(combination.begin(), combination.end(), id), 1) << id;
  }
  EXPECT_EQ(std::count(combination.begin(), combination.end(), 14), 2);
  for (auto it = followUps; it != ids.end() - 1; ++it) {
    EXPECT_TRUE(*it == 22 || *it == 23 || *it == 35) << *it;
  }
  EXPECT_EQ(run.factory().combinationData->batch, 1);
  const auto queued = run.queued();
  for (std::size_t k = 0; k < combination.size(); ++k) {
    if (combination[k] == 14) continue;
    EXPECT_EQ(std::any_cast<std::int32_t>(queued[k]->metadata.at(SolutionManager::kCombinationBatchKey)), 1);
  }
}

TEST(CombinationFactoryStep, NothingCombinedMeansNoFollowUps) {
  ConstrainedRun run;
  run.evaluated(4.0, 5.0, 1, 1.0);
  run.evaluated(6.0, 6.0, 2, 2.0);
  run.factory().combine();
  run.emptyQueue();
  // No reference solution is new any more: the combination queues nothing, and the step ends
  // before the extreme points.
  run.factory().combine();
  EXPECT_TRUE(run.queuedIds().empty());
  EXPECT_EQ(run.factory().combinationData->batch, 2);
}

TEST(CombinationFactoryStep, CycleCombinesOnceTheReferenceSetIsFull) {
  ConstrainedRun run;
  VantorelDefinition& def = run.def();
  def.triedLP = true;
  run.factory().highMidLowHasRun = true;
  run.factory().isPopulated = true;
  run.evaluated(4.0, 5.0, 1, 1.0);
  run.evaluated(6.0, 6.0, 2, 2.0);
  run.evaluated(2.0, 8.0, 3, 3.0);
  ASSERT_FALSE(run.factory().refSet->canPopulate());

  run.factory().findSolutions();

  const std::vector<std::int32_t> ids = run.queuedIds();
  ASSERT_FALSE(ids.empty());
  // Combination, the extreme point, then the centre of gravity.
  EXPECT_EQ(ids.back(), 7);
  EXPECT_NE(std::find(ids.begin(), ids.end(), 36), ids.end());
  EXPECT_NE(std::find(ids.begin(), ids.end(), 10), ids.end());
  EXPECT_EQ(run.factory().combinationData->batch, 1);
}

}  // namespace
}  // namespace vantorel
