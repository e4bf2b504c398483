// The surrogate search over a real outer run: the nested runs of a first and a later search,
// the harvested candidates with their provenance, the duplicate skip of the harvest, and the
// background launcher's refusals (switched off, permit taken) with its thread joined.
#include "metamodel/KrigGenerator.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Driver_support.h"
#include "metamodel/AsyncKrigGenerator.h"
#include "search/CVantorelSearchParameters.h"
#include "search/KrigGeneratorData.h"
#include "search/Optimization.h"
#include "search/SolutionFactory.h"
#include "search/VantorelDefinition.h"
#include "solution/EvaluatedSet.h"
#include "solution/GeneratorIds.h"
#include "solution/Solution.h"
#include "solution/SolutionInfo.h"
#include "solution/UnevaluatedSolutionManager.h"

namespace vantorel::test {
namespace {

// A finished self-driven run of 60 sphere evaluations over two variables in [-5, 5], without
// a surrogate search of its own; the surrogate searches of the tests run on its definition.
struct FinishedRun {
  FinishedRun() : opt(&evaluator, parameters()) {
    addBoundsOnlyModel(opt, 2);
    opt.vantorelDef->numberOfIterations = 60;
    opt.optimize();
    training = opt.vantorelDef->solutionFactory->evaluatedSet->getAllSolutions();
  }
  static std::shared_ptr<CVantorelSearchParameters> parameters() {
    auto sp = std::make_shared<CVantorelSearchParameters>();
    sp->bKRIG_GENERATOR = false;
    return sp;
  }
  VantorelDefinition& def() { return *opt.vantorelDef; }
  // The queued candidates the surrogate search made.
  std::vector<std::shared_ptr<Solution>> krigCandidates() {
    std::vector<std::shared_ptr<Solution>> found;
    UnevaluatedSolutionManager& queue = *def().queueUnevaluated;
    for (std::int32_t k = 0; k < queue.getNumberOfSolutions(); ++k) {
      const std::shared_ptr<Solution> s = queue.getSolutionAt(k);
      if (s->solutionInfo && s->solutionInfo->algorithm == toInt(SolutionGeneratorId::Krig))
        found.push_back(s);
    }
    return found;
  }

  SphereEvaluator evaluator;
  Optimization opt;
  std::vector<std::shared_ptr<Solution>> training;
  KrigGeneratorData data;
};

// Counts the nested runs the hook sees; blocks them while `hold` is set.
std::atomic<int> nestedRuns{0};
std::atomic<bool> hold{false};
void countAndHold(double) {
  ++nestedRuns;
  while (hold.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

struct HookInstalled {
  HookInstalled() {
    nestedRuns = 0;
    KrigGenerator::beforeNestedSearch = &countAndHold;
  }
  ~HookInstalled() {
    hold = false;
    KrigGenerator::beforeNestedSearch = nullptr;
  }
};

TEST(KrigGenerator, AFirstSearchRunsFourSmoothingValuesALaterOneOne) {
  FinishedRun run;
  ASSERT_EQ(run.training.size(), 60u);
  KrigGenerator first(run.def(), run.training, run.data, 0.01);
  EXPECT_TRUE(first.firstKrig);
  first.generateSolutions();
  EXPECT_EQ(first.searchedErrorEstimates, (std::vector<double>{0.0001, 0.001, 0.01, 0.1}));
  // Each smoothing factor gets a whole nested run of its own.
  ASSERT_EQ(first.nestedEvaluations.size(), 4u);
  for (const std::int32_t evaluations : first.nestedEvaluations) EXPECT_GT(evaluations, 50);
  EXPECT_EQ(run.def().optimizationType.load(), VantorelDefinition::OptimizationType::STANDARD);
  run.data.lastKrig = 60;
  KrigGenerator later(run.def(), run.training, run.data, 0.01);
  EXPECT_FALSE(later.firstKrig);
  later.generateSolutions();
  EXPECT_EQ(later.searchedErrorEstimates, (std::vector<double>{0.0001}));
  EXPECT_EQ(later.nestedEvaluations, (std::vector<std::int32_t>{first.nestedEvaluations[0]}));
}

TEST(KrigGenerator, QueuedCandidatesCarryGenerator66Krig) {
  FinishedRun run;
  run.data.lastKrig = 60;
  KrigGenerator generator(run.def(), run.training, run.data, 0.01);
  generator.generateSolutions();
  EXPECT_EQ(generator.queuedCandidates, 1);
  const auto queued = run.krigCandidates();
  ASSERT_EQ(queued.size(), 1u);
  EXPECT_EQ(queued[0]->solutionInfo->permutationAlgorithm, -1);
  EXPECT_EQ(queued[0]->solutionInfo->description().substr(0, 5), "Krig,");
  EXPECT_EQ(SolutionInfo::generatorText(66), "Krig");
  // The sphere's minimum is at the origin; the surface's best lies near it.
  EXPECT_LT(std::abs(queued[0]->varValues[0]) + std::abs(queued[0]->varValues[1]), 2.0);
}

TEST(KrigGenerator, TheHarvestSkipsADuplicateForTheNextBest) {
  FinishedRun run;
  run.data.lastKrig = 60;
  KrigGenerator once(run.def(), run.training, run.data, 0.01);
  once.generateSolutions();
  ASSERT_EQ(run.krigCandidates().size(), 1u);
  // The same search again finds the same best point, now queued: the second best is taken.
  KrigGenerator again(run.def(), run.training, run.data, 0.01);
  again.generateSolutions();
  EXPECT_EQ(again.queuedCandidates, 1);
  const auto queued = run.krigCandidates();
  ASSERT_EQ(queued.size(), 2u);
  EXPECT_FALSE(run.def().isSameSolution(*queued[0], *queued[1], 0.01));
}

TEST(AsyncKrigGenerator, SwitchedOffItStartsNoThread) {
  FinishedRun run;
  const HookInstalled hook;
  const std::int32_t started = AsyncKrigGenerator::backgroundSearchesStarted;
  AsyncKrigGenerator generator(run.def(), run.training, run.data, 0.01);
  generator.generateSolutions();
  EXPECT_EQ(AsyncKrigGenerator::backgroundSearchesStarted.load(), started);
  EXPECT_FALSE(run.def().backgroundSearchThread.joinable());
  EXPECT_EQ(run.def().asyncSemaphore.availablePermits(), 1);
  EXPECT_EQ(nestedRuns.load(), 0);
}

TEST(AsyncKrigGenerator, ASecondQuickRequestIsDropped) {
  FinishedRun run;
  run.def().searchParams->bKRIG_GENERATOR = true;
  run.data.lastKrig = 60;
  const HookInstalled hook;
  hold = true;
  const std::int32_t started = AsyncKrigGenerator::backgroundSearchesStarted;
  AsyncKrigGenerator first(run.def(), run.training, run.data, 0.01);
  first.generateSolutions();
  EXPECT_EQ(run.def().optimizationType.load(), VantorelDefinition::OptimizationType::INNER_KRIG);
  EXPECT_EQ(run.def().asyncSemaphore.availablePermits(), 0);
  AsyncKrigGenerator second(run.def(), run.training, run.data, 0.01);
  second.generateSolutions();
  EXPECT_EQ(AsyncKrigGenerator::backgroundSearchesStarted.load(), started + 1);
  hold = false;
  run.def().asyncSemaphore.waitUntilAvailable(1);
  run.def().stopBackgroundSearch();
  EXPECT_EQ(nestedRuns.load(), 1);
  EXPECT_EQ(run.krigCandidates().size(), 1u);
  EXPECT_EQ(run.def().optimizationType.load(), VantorelDefinition::OptimizationType::STANDARD);
  EXPECT_FALSE(run.def().backgroundSearchFailed.load());
}

}  // namespace
}  // namespace vantorel::test
