// Speed of the candidate road of the generator base: the time per candidate through mapping,
// the duplicate test in its four places and the queue, on a model of 10 continuous variables
// with bounds only, 1,000 solutions waiting in the unevaluated queue and 1,000 or 100,000
// evaluated ones. The comparison is the road itself at the two store sizes: the duplicate test
// of the evaluated store goes by hash, so the larger store should cost at most 1.5 times the
// smaller per candidate.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "SizeRatio_support.h"
#include "model/CVantorelContinuousVariable.h"
#include "model/CVantorelUserControlledObjective.h"
#include "search/CVantorelSearchParameters.h"
#include "search/NumberEngine.h"
#include "search/SolutionFactory.h"
#include "search/SolutionGenerator.h"
#include "search/VantorelDefinition.h"
#include "solution/EvaluatedSolutionManager.h"
#include "solution/EvaluationReplicationsManager.h"
#include "solution/GeneratorIds.h"
#include "solution/Solution.h"
#include "solution/SolutionInfo.h"
#include "solution/UnevaluatedSolutionManager.h"

namespace {

using namespace vantorel;

constexpr int kVariables = 10;
constexpr int kQueued = 1000;

// A factory that generates nothing: the generator takes its evaluated and reference sets.
class IdleFactory : public SolutionFactory {
 public:
  using SolutionFactory::SolutionFactory;
  void findSolutions() override {}
};

// The run: its variables, stores, evaluation manager and factory, with kQueued random
// solutions queued and `evaluated` random solutions filed as evaluated.
class Run {
 public:
  explicit Run(std::int64_t evaluated) {
    for (int j = 0; j < kVariables; ++j) {
      auto v = std::make_shared<CVantorelContinuousVariable>("x" + std::to_string(j), 0.0, 10.0);
      v->id = j;
      definition.allVariables.push_back(v);
    }
    cost = std::make_shared<CVantorelUserControlledObjective>("cost", true);
    definition.objective = cost;
    definition.singleObjs = {cost};
    definition.buildVariableLists();
    for (const auto& v : definition.allVariables) {
      v->setVarRange();
      definition.setSolutionHashMultiplier(*v);
    }
    definition.queueUnevaluated =
        std::make_shared<UnevaluatedSolutionManager>(definition, "UnevaluatedSolutions");
    definition.queueSuggested =
        std::make_shared<UnevaluatedSolutionManager>(definition, "SuggestedSolutions");
    definition.queueEvaluated = std::make_shared<EvaluatedSolutionManager>(definition);
    definition.evaluationManager = std::make_shared<EvaluationReplicationsManager>(definition);
    definition.internalStats.CreateGeneratorInfo();
    definition.solutionFactory = std::make_shared<IdleFactory>(definition);

    for (int k = 0; k < kQueued; ++k) definition.queueUnevaluated->add(randomSolution());
    for (std::int64_t k = 0; k < evaluated; ++k) {
      auto s = randomSolution();
      s->setObjectiveValue(*cost, 1000.0 * random.getNextDouble());
      s->iteration = static_cast<std::int32_t>(k + 1);
      s->completeEvaluation();
      s->isEvaluated = true;
      definition.queueEvaluated->addSolution(s);
    }
  }

  // A candidate of the population generator with random values, hashed.
  std::shared_ptr<Solution> randomSolution() {
    auto s = std::make_shared<Solution>(definition);
    for (int j = 0; j < kVariables; ++j) s->setVariableValue(j, 10.0 * random.getNextDouble());
    s->solutionInfo = std::make_shared<SolutionInfo>(SolutionGeneratorId::Populate);
    s->calculateHashValue();
    return s;
  }

  VantorelDefinition definition;
  std::shared_ptr<CVantorelUserControlledObjective> cost;
  NumberEngine random{20261227};
};

void BM_CandidateRoad(benchmark::State& state) {
  Run run(state.range(0));
  SolutionGenerator generator(run.definition, run.definition.searchParams->STARTING_VARIABLE_PRECISION);
  UnevaluatedSolutionManager& queue = *run.definition.queueUnevaluated;
  std::int64_t queued = 0;
  for (auto _ : state) {
    auto candidate = run.randomSolution();
    if (generator.addUnevaluatedSolution(candidate)) {
      // Keep the queue at its size: the candidate just joined at the tail.
      queue.removeSolutionAt(queue.getNumberOfSolutions() - 1);
      ++queued;
    }
  }
  state.counters["queued"] =
      benchmark::Counter(static_cast<double>(queued), benchmark::Counter::kAvgIterations);
}

BENCHMARK(BM_CandidateRoad)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  return vantorel::bench::runAndCompareSizes(
      argc, argv, "1000", "100000", [](const std::string& name, double ratio) {
        std::printf(
            "%s: 100,000 evaluated solutions cost %.2f x the 1,000 per candidate (target at most 1.5 x)\n",
            name.c_str(), ratio);
      });
}
