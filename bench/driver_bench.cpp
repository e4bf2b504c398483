// Engine time per evaluation of the self-driven loop: a run of 1,000 and one of 100,000
// evaluations over a 10-variable bounds-only model, with the scripted factory of the tests
// (one new point per request) and a trivial evaluator (the objective is the first variable),
// so nearly all of the time is the driver's pass, the evaluation manager, the stores and the
// best tracking. The comparison is the run itself at the two lengths: the time per evaluation
// of the long run should be at most 1.2 times that of the short one (no store or list cost that
// grows with the run).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "search/Optimization.h"
#include "search/VantorelDefinition.h"
#include "support/Driver_support.h"

namespace {

using namespace vantorel;

constexpr std::int32_t kVariables = 10;

// One self-driven run of n evaluations, set up outside the timing.
void BM_SelfDrivenLoop(benchmark::State& state) {
  const auto n = static_cast<std::int32_t>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    test::SphereEvaluator evaluator(true);
    evaluator.keepOrder = false;
    auto opt = std::make_unique<Optimization>(&evaluator);
    test::addBoundsOnlyModel(*opt, kVariables);
    opt->vantorelDef->numberOfIterations = n;
    opt->initializeOptimize();
    auto factory = std::make_shared<test::ScriptedFactory>(*opt->vantorelDef);
    factory->keepReceived = false;
    std::int64_t next = 0;
    // Distinct points spread over the box, made as they are asked for.
    factory->source = [&next]() -> std::optional<std::vector<double>> {
      std::vector<double> point(kVariables);
      for (std::int32_t k = 0; k < kVariables; ++k) {
        point[static_cast<std::size_t>(k)] =
            static_cast<double>((next * 7919 + k * 104729) % 10007) / 1000.7 - 5.0;
      }
      ++next;
      return point;
    };
    opt->vantorelDef->solutionFactory = factory;
    state.ResumeTiming();

    opt->optimize();

    state.PauseTiming();
    if (opt->getEvaluatedSolutionCount() != n) state.SkipWithError("the run did not evaluate n solutions");
    opt.reset();
    state.ResumeTiming();
  }
  state.counters["ns_per_evaluation"] = benchmark::Counter(
      static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

BENCHMARK(BM_SelfDrivenLoop)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The console output, and afterwards the time per evaluation of the long run over the short.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.error_occurred) continue;
      if (run.run_type == Run::RT_Iteration || run.aggregate_name == "median") {
        const double perRun = run.GetAdjustedRealTime();
        perEvaluation_[run.run_name.args] = perRun / std::stod(run.run_name.args);
      }
    }
  }

  void printRatio() const {
    const auto small = perEvaluation_.find("1000");
    const auto large = perEvaluation_.find("100000");
    if (small == perEvaluation_.end() || large == perEvaluation_.end() || !(small->second > 0.0)) return;
    // The times are in the benchmark's unit (ms per run), so per evaluation in ms; print us.
    std::printf("per evaluation: %.3f us at 1,000, %.3f us at 100,000: %.2f x (target at most 1.2 x)\n",
                small->second * 1000.0, large->second * 1000.0, large->second / small->second);
  }

 private:
  std::map<std::string, double> perEvaluation_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.printRatio();
  benchmark::Shutdown();
  return 0;
}
