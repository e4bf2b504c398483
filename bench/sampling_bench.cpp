// Times one step of the sampling generator with a full candidate pool (2,048 points) over 200
// evaluated points of a two-variable sampling run, in mode 1 and in mode 4, beside the kriging
// predictions the step makes (one per candidate, with the standard error, timed alone on the
// same evaluator). Both are timed with the evaluator's kriging systems built, so the figures
// compare the step's own work (refill, ordering, selection, mapping, duplicate test, pending
// point) with its predictions; the build of the systems is the kriging factory's cost, timed
// by kriging_bench. Target: a step costs at most 1.2 x its predictions.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "command/UserControlledOptimization.h"
#include "generators/KrigSamplingFactory.h"
#include "generators/KrigSamplingGenerator.h"
#include "metamodel/CVantorelKrigControlPoint.h"
#include "metamodel/CVantorelKrigEvaluator.h"
#include "metamodel/CVantorelKrigTestPoint.h"
#include "metamodel/CVantorelSamplingMetric.h"
#include "metamodel/KrigMonteCarloPointSet.h"
#include "model/CVantorelContinuousVariable.h"
#include "model/CVantorelStringObjective.h"
#include "model/CVantorelUserControlledVariable.h"
#include "search/CVantorelSearchParameters.h"
#include "search/VantorelDefinition.h"
#include "solution/Solution.h"
#include "solution/UnevaluatedSolutionManager.h"

namespace {

using namespace vantorel;

constexpr std::int32_t kCandidates = 2048;
constexpr std::int32_t kEvaluated = 200;

double branin(double x1, double x2) {
  const double pi = std::numbers::pi;
  const double q = x2 - 5.1 / (4.0 * pi * pi) * x1 * x1 + 5.0 / pi * x1 - 6.0;
  return q * q + 10.0 * (1.0 - 1.0 / (8.0 * pi)) * std::cos(x1) + 10.0;
}

// A set-up sampling run over Branin's box with 200 evaluated points fed to its evaluator and a
// pool of 2,048 candidates.
struct SamplingFixture {
  explicit SamplingFixture(std::int32_t mode) {
    run.addVariable(std::make_shared<CVantorelContinuousVariable>("x1", -5.0, 10.0));
    run.addVariable(std::make_shared<CVantorelContinuousVariable>("x2", 0.0, 15.0));
    run.addVariable(std::make_shared<CVantorelUserControlledVariable>("f"));
    metric = std::make_shared<CVantorelSamplingMetric>();
    metric->AddObjective(std::make_shared<CVantorelStringObjective>("m@response", "f", true),
                         std::make_shared<CVantorelStringObjective>("m@error", "0", true), true,
                         std::nullopt);
    run.vantorelDef->searchParams->META_DEFAULT = CVantorelSearchParameters::kSamplingModeBit | mode;
    run.addObjective(metric);
    run.beginOptimization();
    generator = dynamic_cast<KrigSamplingFactory&>(*run.vantorelDef->solutionFactory).primaryGenerator.get();
    // Evaluated points from a fixed congruential rule, each with a small measurement error.
    std::uint64_t state = 12345;
    const auto next = [&state]() {
      state = state * 6364136223846793005ULL + 1442695040888963407ULL;
      return static_cast<double>(state >> 11) * 0x1.0p-53;
    };
    for (std::int32_t i = 0; i < kEvaluated; ++i) {
      auto s = std::make_shared<Solution>(*run.vantorelDef);
      const double x1 = -5.0 + 15.0 * next();
      const double x2 = 15.0 * next();
      s->setVariableValue(0, x1);
      s->setVariableValue(1, x2);
      s->setObjectiveValue(*metric->objectives[0], branin(x1, x2));
      s->setObjectiveValue(*metric->objectives[1], 0.5);
      s->replicationId = 1;
      generator->evaluateComplete(*s);
    }
    generator->candidates->minSize = kCandidates;
    generator->candidates->refill();
    warm();
  }

  // Builds the evaluator's systems, as the predictions of a step would find them.
  void warm() {
    CVantorelKrigTestPoint probe(generator->candidates->points[0]->x);
    generator->evaluator[0]->evaluate(probe);
  }

  // Undoes a step: the queued solution and its pending point go.
  void undoStep() {
    const std::shared_ptr<Solution> queued = run.vantorelDef->queueUnevaluated->getSolutionAt(0);
    if (queued) {
      generator->evaluator[0]->remove(CVantorelKrigControlPoint(generator->getSolutionValue(*queued)));
    }
    run.vantorelDef->queueUnevaluated->clear();
    warm();
  }

  UserControlledOptimization run;
  std::shared_ptr<CVantorelSamplingMetric> metric;
  KrigSamplingGenerator* generator = nullptr;
};

std::map<std::string, double>& leastTimes() {
  static std::map<std::string, double> times;
  return times;
}

void record(const std::string& name, double seconds) {
  auto [entry, inserted] = leastTimes().emplace(name, seconds);
  if (!inserted && seconds < entry->second) entry->second = seconds;
}

void BM_SamplingStep(benchmark::State& state) {
  const auto mode = static_cast<std::int32_t>(state.range(0));
  SamplingFixture fixture(mode);
  for (auto _ : state) {
    fixture.generator->generateSolutions();
    state.PauseTiming();
    if (!fixture.generator->isValidGenerator()) state.SkipWithError("the generator became invalid");
    fixture.undoStep();
    state.ResumeTiming();
  }
}

void BM_SamplingPredictions(benchmark::State& state) {
  const auto mode = static_cast<std::int32_t>(state.range(0));
  SamplingFixture fixture(mode);
  CVantorelKrigEvaluator& evaluator = *fixture.generator->evaluator[0];
  for (auto _ : state) {
    for (auto& p : fixture.generator->candidates->points) evaluator.evaluate(*p);
    benchmark::ClobberMemory();
  }
}

BENCHMARK(BM_SamplingStep)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->MinTime(1.0)->Repetitions(3);
BENCHMARK(BM_SamplingPredictions)
    ->Arg(1)
    ->Arg(4)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0)
    ->Repetitions(3);

// Keeps the least real time per iteration over the repetitions of every benchmark, for the
// ratios at the end.
class LeastTimeReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.run_type == Run::RT_Iteration && run.iterations > 0) {
        // The family and its argument, without the run's options ("BM_SamplingStep/1").
        std::string name = run.benchmark_name();
        const std::size_t options = name.find("/min_time");
        if (options != std::string::npos) name.resize(options);
        record(name, run.real_accumulated_time / static_cast<double>(run.iterations));
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  LeastTimeReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  std::printf("\nsampling step over its %d predictions (target at most 1.2):\n", kCandidates);
  for (const int mode : {1, 4}) {
    const std::string suffix = "/" + std::to_string(mode);
    const auto step = leastTimes().find("BM_SamplingStep" + suffix);
    const auto predictions = leastTimes().find("BM_SamplingPredictions" + suffix);
    if (step == leastTimes().end() || predictions == leastTimes().end()) continue;
    std::printf("  mode %d: step %.3f ms, predictions %.3f ms, ratio %.2f\n", mode, step->second * 1e3,
                predictions->second * 1e3, step->second / predictions->second);
  }
  return 0;
}
