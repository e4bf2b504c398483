// Times the 52-bit Sobol sequence (construction over the embedded direction numbers, and
// drawing) beside scipy's unscrambled Sobol sequence, which bench/sequences_scipy.py times in
// the same run, and prints each time as a ratio to scipy's (below 1 the engine is faster).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "metamodel/HugeSobolSequence.h"

namespace {

using vantorel::HugeSobolSequence;

// The least time of the repetitions, the statistic scipy's script reports too: on a shared
// machine it is the one least disturbed by other work.
double least(const std::vector<double>& times) {
  return *std::min_element(times.begin(), times.end());
}

void BM_Construct(benchmark::State& state) {
  const auto d = static_cast<std::int32_t>(state.range(0));
  for (auto _ : state) {
    HugeSobolSequence sequence(d);
    benchmark::DoNotOptimize(sequence.generator.directionNumber(d - 1, 52));
  }
}
BENCHMARK(BM_Construct)
    ->Arg(7)
    ->Arg(1000)
    ->Arg(21201)
    ->Unit(benchmark::kMicrosecond)
    ->ComputeStatistics("min", least);

// getNext as the generators call it: a new array per point.
void BM_Draw(benchmark::State& state) {
  const auto d = static_cast<std::int32_t>(state.range(0));
  HugeSobolSequence sequence(d);
  for (auto _ : state) {
    std::vector<double> point = sequence.getNext();
    benchmark::DoNotOptimize(point.data());
  }
  state.SetItemsProcessed(state.iterations() * d);
}
BENCHMARK(BM_Draw)->Arg(2)->Arg(100)->Arg(1000)->ComputeStatistics("min", least);

// The same walk into one array that the caller keeps.
void BM_DrawInto(benchmark::State& state) {
  const auto d = static_cast<std::int32_t>(state.range(0));
  HugeSobolSequence sequence(d);
  std::vector<double> point(static_cast<std::size_t>(d));
  for (auto _ : state) {
    sequence.getNext(std::span<double>(point));
    benchmark::DoNotOptimize(point.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * d);
}
BENCHMARK(BM_DrawInto)->Arg(2)->Arg(100)->Arg(1000)->ComputeStatistics("min", least);

// scipy's times, keyed "construct/<d>" (ns) and "draw/<d>" (ns per coordinate).
std::map<std::string, double> runScipy() {
  std::map<std::string, double> times;
  const std::string command = std::string("/usr/bin/python3 ") + VANTOREL_SEQUENCES_SCIPY_SCRIPT;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return times;
  char kind[32];
  long d = 0;
  double value = 0.0;
  char line[256];
  while (std::fgets(line, sizeof line, pipe) != nullptr) {
    if (std::sscanf(line, "%31s %ld %lf", kind, &d, &value) == 3) {
      times[std::string(kind) + "/" + std::to_string(d)] = value;
    } else {
      std::printf("%s", line);
    }
  }
  pclose(pipe);
  return times;
}

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.error_occurred) continue;
      // Without repetitions the one run stands; with them the least of the repetitions.
      if (run.run_type == Run::RT_Iteration || run.aggregate_name == "min") {
        const double ns =
            run.GetAdjustedRealTime() * (run.time_unit == benchmark::kMicrosecond ? 1000.0 : 1.0);
        ours_[run.run_name.function_name + "/" + run.run_name.args] = ns;
      }
    }
  }

  void printRatios(const std::map<std::string, double>& scipy) const {
    if (scipy.empty()) {
      std::printf("\nscipy's timing did not run: no ratios\n");
      return;
    }
    std::printf("\n%-22s %14s %14s %8s\n", "benchmark", "engine", "scipy", "ratio");
    for (const auto& [name, ns] : ours_) {
      const bool construct = name.starts_with("BM_Construct/");
      const std::string d = name.substr(name.find('/') + 1);
      const auto other = scipy.find((construct ? "construct/" : "draw/") + d);
      if (other == scipy.end()) continue;
      // Construction in microseconds; drawing in nanoseconds per coordinate.
      const double ours = construct ? ns / 1000.0 : ns / std::stod(d);
      const double theirs = construct ? other->second / 1000.0 : other->second;
      std::printf("%-22s %11.3f %s %11.3f %s %8.2f\n", name.c_str(), ours, construct ? "us" : "ns", theirs,
                  construct ? "us" : "ns", ours / theirs);
    }
    std::printf(
        "(construction per sequence; drawing per coordinate; least of the repetitions on both sides;\n"
        " ratio engine / scipy)\n");
  }

 private:
  std::map<std::string, double> ours_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  // scipy first, so that the two never run at the same time.
  const std::map<std::string, double> scipy = runScipy();
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.printRatios(scipy);
  benchmark::Shutdown();
  return 0;
}
