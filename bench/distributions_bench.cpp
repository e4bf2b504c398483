// Time per call of each distribution's static quantile PPF, cycling through seven
// probabilities from 0.01 to 0.99, against scipy's time for the same points.
//
// After the usual output it prints each time as a ratio to scipy's time per scalar ppf call
// and per element of one vectorised ppf call over 7000 points. scipy's times were measured by
// `tools/gen_distribution_reference.py --timing` on the build machine; bench/README.md lists
// them.
#include <benchmark/benchmark.h>

#include <array>
#include <cstddef>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "numeric/CVantorelBetaDistribution.h"
#include "numeric/CVantorelChiSquareDistribution.h"
#include "numeric/CVantorelExponentialDistribution.h"
#include "numeric/CVantorelGammaDistribution.h"
#include "numeric/CVantorelLogNormalDistribution.h"
#include "numeric/CVantorelNormalDistribution.h"
#include "numeric/CVantorelParetoDistribution.h"
#include "numeric/CVantorelPoissonDistribution.h"
#include "numeric/CVantorelTDistribution.h"
#include "numeric/CVantorelWeibullDistribution.h"

namespace {

using namespace vantorel;

constexpr std::array<double, 7> kProbabilities{0.01, 0.1, 0.3, 0.5, 0.7, 0.9, 0.99};

// scipy 1.10.1's time per quantile in ns: one scalar ppf call, and per element of one ppf
// call over 7000 points (the least of five runs of the timing script).
struct ScipyTime {
  double scalarNs;
  double vectorNs;
};
std::map<std::string, ScipyTime>& scipyTimes() {
  static std::map<std::string, ScipyTime> times;
  return times;
}

template <typename Quantile>
void runQuantile(benchmark::State& state, Quantile quantile) {
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(quantile(kProbabilities[i]));
    i = i + 1 == kProbabilities.size() ? 0 : i + 1;
  }
}

template <typename Quantile>
void add(const char* name, Quantile quantile, ScipyTime scipy) {
  scipyTimes()[name] = scipy;
  benchmark::RegisterBenchmark(name, [quantile](benchmark::State& state) { runQuantile(state, quantile); });
}

void registerAll() {
  add("NormalPPF", [](double p) { return CVantorelNormalDistribution::PPF(p, 0.0, 1.0); }, {52989, 36});
  add("LogNormalPPF", [](double p) { return CVantorelLogNormalDistribution::PPF(p, 1.0, 1.0); }, {60195, 38});
  add("ExponentialPPF", [](double p) { return CVantorelExponentialDistribution::PPF(p, 2.0); }, {55682, 24});
  add("WeibullPPF", [](double p) { return CVantorelWeibullDistribution::PPF(p, 2.0, 3.0); }, {60214, 28});
  add("ParetoPPF", [](double p) { return CVantorelParetoDistribution::PPF(p, 2.0, 1.0, 0.0, 1.0); },
      {58189, 20});
  add("GammaPPF", [](double p) { return CVantorelGammaDistribution::PPF(p, 2.0, 3.0); }, {58553, 378});
  add("ChiSquarePPF", [](double p) { return CVantorelChiSquareDistribution::PPF(p, 3.0); }, {60185, 544});
  add("PoissonPPF", [](double p) { return CVantorelPoissonDistribution::PPF(p, 4.5); }, {47308, 924});
  add("BetaPPF", [](double p) { return CVantorelBetaDistribution::PPF(p, 2.0, 5.0); }, {63395, 797});
  add("TPPF", [](double p) { return CVantorelTDistribution::PPF(p, 10.0); }, {56374, 1521});
}

// The console output, and afterwards each quantile's time as a ratio to scipy's.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  RatioReporter() : benchmark::ConsoleReporter(OO_Tabular) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.error_occurred) continue;
      // Adjusted times are in the run's time unit, nanoseconds by default. With repetitions
      // the median stands for the benchmark.
      if (run.run_type == Run::RT_Iteration || run.aggregate_name == "median") {
        nanoseconds_[run.run_name.function_name] = run.GetAdjustedCPUTime();
      }
    }
  }

  void printRatios() const {
    std::printf("\n%-16s %10s %16s %12s %18s %12s\n", "quantile", "ns/call", "scipy scalar ns", "x faster",
                "scipy per element", "x faster");
    for (const auto& [name, ns] : nanoseconds_) {
      const auto scipy = scipyTimes().find(name);
      if (scipy == scipyTimes().end() || !(ns > 0.0)) continue;
      std::printf("%-16s %10.1f %16.0f %12.0f %18.0f %12.2f\n", name.c_str(), ns, scipy->second.scalarNs,
                  scipy->second.scalarNs / ns, scipy->second.vectorNs, scipy->second.vectorNs / ns);
    }
  }

 private:
  std::map<std::string, double> nanoseconds_;
};

}  // namespace

int main(int argc, char** argv) {
  registerAll();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.printRatios();
  benchmark::Shutdown();
  return 0;
}
