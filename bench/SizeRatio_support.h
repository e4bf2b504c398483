// The console reporter of the benchmarks that compare one program at two sizes: it prints
// the runs as usual and keeps each function's time per size argument (the median when the
// runs are repeated), so that the program can print the cost of the larger size over the
// smaller one afterwards.
#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace vantorel::bench {

class SizeRatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.error_occurred) continue;
      if (run.run_type == Run::RT_Iteration || run.aggregate_name == "median") {
        times_[run.run_name.function_name][run.run_name.args] = run.GetAdjustedRealTime();
      }
    }
  }

  // Per function that ran at both size arguments, the time at `large` over the time at `small`.
  std::vector<std::pair<std::string, double>> ratios(const std::string& small,
                                                     const std::string& large) const {
    std::vector<std::pair<std::string, double>> result;
    for (const auto& [name, bySize] : times_) {
      const auto s = bySize.find(small);
      const auto l = bySize.find(large);
      if (s == bySize.end() || l == bySize.end() || !(s->second > 0.0)) continue;
      result.emplace_back(name, l->second / s->second);
    }
    return result;
  }

 private:
  std::map<std::string, std::map<std::string, double>> times_;
};

// The whole main of such a program: runs the benchmarks the command line selects with the
// reporter, then calls print(function name, ratio) for every function timed at both sizes.
template <typename Print>
int runAndCompareSizes(int argc, char** argv, const std::string& small, const std::string& large,
                       Print print) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  SizeRatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  for (const auto& [name, ratio] : reporter.ratios(small, large)) print(name, ratio);
  benchmark::Shutdown();
  return 0;
}

}  // namespace vantorel::bench
