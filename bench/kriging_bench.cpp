// Times the kriging factory at N = 100, 400 and 1000 observed points in d = 2 and 5 dimensions
// with the spherical variogram: the fit (variogram and system, one getKrig call) and 1,000
// predictions with standard error, each phase apart. The data are those of
// bench/kriging_sklearn.py (uniform points in [0, 1]^d, values sin(3 * sum of coordinates)),
// whose recorded Gaussian-process times (bench/kriging_sklearn_times.txt) are printed beside
// the engine's, with the ratio engine / scikit-learn of each phase and of the total.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "metamodel/CVantorelKrigFactory.h"
#include "metamodel/CVantorelKrigVarInfo.h"
#include "metamodel/Krig.h"

namespace {

using namespace vantorel;

double least(const std::vector<double>& times) {
  return *std::min_element(times.begin(), times.end());
}

KrigPoints uniformPoints(std::size_t n, std::size_t d, std::uint32_t seed) {
  std::mt19937_64 engine(seed);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  KrigPoints x(n, std::vector<double>(d));
  for (auto& p : x) {
    for (double& v : p) v = unit(engine);
  }
  return x;
}

std::vector<double> values(const KrigPoints& x) {
  std::vector<double> y;
  for (const auto& p : x) {
    double sum = 0.0;
    for (double v : p) sum += v;
    y.push_back(std::sin(3.0 * sum));
  }
  return y;
}

CVantorelKrigFactory sphericalFactory(std::size_t d) {
  CVantorelKrigVarInfo info;
  info.vType.assign(d, CVantorelKrigVarInfo::TYPE_CONTINUOUS);
  info.vMin.assign(d, 0.0);
  info.vRange.assign(d, 1.0);
  return CVantorelKrigFactory(info, std::string("SPHERICAL"));
}

// The fit: the spherical variogram fitted to the points' cloud and the kriging system built.
void BM_Fit(benchmark::State& state) {
  const auto n = static_cast<std::size_t>(state.range(0));
  const auto d = static_cast<std::size_t>(state.range(1));
  const KrigPoints x = uniformPoints(n, d, 1);
  const std::vector<double> y = values(x);
  const std::vector<double> err(n, 0.0);
  const CVantorelKrigFactory factory = sphericalFactory(d);
  for (auto _ : state) {
    auto krig = factory.getKrig(x, y, err);
    if (!krig) state.SkipWithError("no kriging system");
    benchmark::DoNotOptimize(krig.get());
  }
}

// 1,000 predictions with standard error from the fitted system.
void BM_Predict(benchmark::State& state) {
  const auto n = static_cast<std::size_t>(state.range(0));
  const auto d = static_cast<std::size_t>(state.range(1));
  const KrigPoints x = uniformPoints(n, d, 1);
  const std::vector<double> y = values(x);
  const auto krig = sphericalFactory(d).getKrig(x, y, std::vector<double>(n, 0.0));
  const KrigPoints out = uniformPoints(1000, d, 2);
  if (!krig) {
    state.SkipWithError("no kriging system");
    return;
  }
  for (auto _ : state) {
    double sum = 0.0;
    for (const auto& p : out) sum += krig->interpolate(p, 1).error;
    benchmark::DoNotOptimize(sum);
  }
}

void sizes(benchmark::internal::Benchmark* b) {
  for (std::int64_t n : {100, 400, 1000}) {
    for (std::int64_t d : {2, 5}) b->Args({n, d});
  }
  b->Unit(benchmark::kMillisecond)->Repetitions(3)->ComputeStatistics("min", least);
}
BENCHMARK(BM_Fit)->Apply(sizes);
BENCHMARK(BM_Predict)->Apply(sizes);

// scikit-learn's recorded times in ms, keyed "fit/N/d" and "predict/N/d".
std::map<std::string, double> sklearnTimes() {
  std::map<std::string, double> times;
  std::ifstream in(VANTOREL_KRIGING_SKLEARN_TIMES);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string phase;
    long n = 0;
    long d = 0;
    double ms = 0.0;
    if (line.empty() || line[0] == '#' || !(words >> phase >> n >> d >> ms)) continue;
    times[phase + "/" + std::to_string(n) + "/" + std::to_string(d)] = ms;
  }
  return times;
}

// The console output plus the "min" times of each phase kept for the table.
class Reporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.aggregate_name != "min") continue;
      const std::string name = run.run_name.function_name == "BM_Fit" ? "fit" : "predict";
      engine_[name + "/" + run.run_name.args] = run.GetAdjustedRealTime();
    }
  }

  void printTable(const std::map<std::string, double>& sklearn) const {
    if (sklearn.empty()) {
      std::printf("\nno recorded scikit-learn times (bench/kriging_sklearn.py writes them): no ratios\n");
      return;
    }
    std::printf("\n%-14s %12s %12s %12s %12s %12s %12s %8s %8s %8s\n", "N/d", "engine fit", "sk fit",
                "engine pred", "sk pred", "engine tot", "sk tot", "fit", "pred", "total");
    for (long n : {100L, 400L, 1000L}) {
      for (long d : {2L, 5L}) {
        const std::string key = std::to_string(n) + "/" + std::to_string(d);
        const auto ef = engine_.find("fit/" + key);
        const auto ep = engine_.find("predict/" + key);
        const auto sf = sklearn.find("fit/" + key);
        const auto sp = sklearn.find("predict/" + key);
        if (ef == engine_.end() || ep == engine_.end() || sf == sklearn.end() || sp == sklearn.end())
          continue;
        const double et = ef->second + ep->second;
        const double st = sf->second + sp->second;
        std::printf("%-14s %12.3f %12.3f %12.3f %12.3f %12.3f %12.3f %8.3f %8.3f %8.3f\n", key.c_str(),
                    ef->second, sf->second, ep->second, sp->second, et, st, ef->second / sf->second,
                    ep->second / sp->second, et / st);
      }
    }
    std::printf(
        "(ms, least of the repetitions; ratios engine / scikit-learn, below 1 the engine is faster)\n");
  }

 private:
  std::map<std::string, double> engine_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  Reporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.printTable(sklearnTimes());
  benchmark::Shutdown();
  return 0;
}
