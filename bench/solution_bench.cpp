// Speed of the n-th-best query of a solution array: the whole sort by the solution order of
// 10,000 and of 100,000 evaluated solutions of a model with 10 variables, 10 linear
// constraints and 2 requirements, where every order decision rests on the feasibility test.
// The comparison is the array itself at the two sizes: the larger sort should cost at most
// 12 times the smaller (n log n growth, feasibility read once per solution and sort). A second
// pair of runs sorts with compareTo called on every comparison, for scale.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "SizeRatio_support.h"
#include "model/CVantorelContinuousVariable.h"
#include "model/CVantorelDualRequirement.h"
#include "model/CVantorelLEConstraint.h"
#include "model/CVantorelUserControlledObjective.h"
#include "search/NumberEngine.h"
#include "search/VantorelDefinition.h"
#include "solution/Solution.h"
#include "solution/SolutionArray.h"

namespace {

using namespace vantorel;

constexpr int kVariables = 10;
constexpr int kConstraints = 10;

// A model whose random solutions are feasible about half of the time.
struct Model {
  Model() {
    for (int j = 0; j < kVariables; ++j) {
      auto v = std::make_shared<CVantorelContinuousVariable>("x" + std::to_string(j), 0.0, 10.0);
      v->id = j;
      definition.allVariables.push_back(v);
    }
    NumberEngine random(20240611);
    for (int i = 0; i < kConstraints; ++i) {
      auto c = std::make_shared<CVantorelLEConstraint>(0.0);
      double sum = 0.0;
      for (int j = 0; j < kVariables; ++j) {
        const double a = random.getNextDouble();
        c->AddVariable(definition.allVariables[j], a);
        sum += a;
      }
      c->rhs = sum * 6.5;  // roughly the 0.93 quantile of the left-hand side
      definition.addConstraint(c);
    }
    for (int r = 0; r < 2; ++r) {
      auto requirement = std::make_shared<CVantorelDualRequirement>();
      requirement->lowerBound = 0.0;
      requirement->upperBound = 80.0;
      requirement->hasUserVariables = true;
      requirements.push_back(requirement);
      definition.addRequirement(requirement);
    }
    cost = std::make_shared<CVantorelUserControlledObjective>("cost", true);
    definition.objective = cost;
    definition.singleObjs = {cost};
    definition.buildVariableLists();
  }

  // n evaluated solutions in a fixed random order.
  std::vector<std::shared_ptr<Solution>> solutions(std::size_t n) {
    NumberEngine random(n);
    std::vector<std::shared_ptr<Solution>> list;
    list.reserve(n);
    for (std::size_t k = 0; k < n; ++k) {
      auto s = std::make_shared<Solution>(definition);
      for (int j = 0; j < kVariables; ++j) s->setVariableValue(j, 10.0 * random.getNextDouble());
      for (const auto& requirement : requirements)
        s->setRequirementValue(*requirement, 100.0 * random.getNextDouble());
      s->setObjectiveValue(*cost, 1000.0 * random.getNextDouble());
      s->iteration = static_cast<std::int32_t>(k + 1);
      s->isEvaluated = true;
      list.push_back(std::move(s));
    }
    return list;
  }

  VantorelDefinition definition;
  std::vector<std::shared_ptr<CVantorelDualRequirement>> requirements;
  std::shared_ptr<CVantorelUserControlledObjective> cost;
};

Model& model() {
  static Model shared;
  return shared;
}

void BM_NthBestSort(benchmark::State& state) {
  const auto unsorted = model().solutions(static_cast<std::size_t>(state.range(0)));
  SolutionArray array(model().definition, "FeasibleSolutions");
  for (const auto& s : unsorted) array.add(s);
  for (auto _ : state) {
    state.PauseTiming();
    array.solutions = unsorted;
    array.isSorted = false;
    state.ResumeTiming();
    benchmark::DoNotOptimize(array.getNthBestSolution(1));
  }
}

void BM_SortComparingEveryPair(benchmark::State& state) {
  const auto unsorted = model().solutions(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    state.PauseTiming();
    auto list = unsorted;
    state.ResumeTiming();
    std::stable_sort(list.begin(), list.end(),
                     [](const std::shared_ptr<Solution>& a, const std::shared_ptr<Solution>& b) {
                       return a->compareTo(*b) < 0;
                     });
    benchmark::DoNotOptimize(list.front());
  }
}

BENCHMARK(BM_NthBestSort)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortComparingEveryPair)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  return vantorel::bench::runAndCompareSizes(
      argc, argv, "10000", "100000", [](const std::string& name, double ratio) {
        std::printf("%s: 100,000 solutions cost %.2f x the 10,000 (target at most 12 x)\n", name.c_str(),
                    ratio);
      });
}
