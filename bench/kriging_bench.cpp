// Times the kriging factory at N = 100, 400 and 1000 observed points in d = 2 and 5 dimensions
// with the spherical variogram: the fit (variogram and system, one getKrig call) and 1,000
// predictions with standard error, each phase apart. The data are those of
// bench/kriging_sklearn.py (uniform points in [0, 1]^d, values sin(3 * sum of coordinates)),
// whose recorded Gaussian-process times (bench/kriging_sklearn_times.txt) are printed beside
// the engine's, with the ratio engine / scikit-learn of each phase and of the total.
//
// Then the surrogate search's surface at its largest, 5,001 points in d = 5: its fit (spherical
// variogram and system), the system alone for another smoothing factor (the fit reused), and a
// whole first search (four smoothing factors, four nested runs) beside a later one (one nested
// run), whose ratio has the target of at most 1.3.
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
#include "metamodel/KrigGenerator.h"
#include "metamodel/KrigModelSnapshot.h"
#include "metamodel/KrigResponseSurface.h"
#include "model/CVantorelContinuousVariable.h"
#include "model/CVantorelUserControlledObjective.h"
#include "search/CVantorelOptimization.h"
#include "search/CVantorelSearchParameters.h"
#include "search/KrigGeneratorData.h"
#include "search/Optimization.h"
#include "search/UserModelData.h"
#include "search/VantorelDefinition.h"
#include "solution/Solution.h"
#include "support/Driver_support.h"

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

// ---- the surrogate search's surface: 5,001 points in d = 5

constexpr std::size_t kSurfacePoints = 5001;
constexpr std::size_t kSurfaceDimension = 5;

// A finished outer run of 20 evaluations over x0..x4 in [0, 1], and the copies of its model
// with the 5,001 surface points of bench/kriging_sklearn.py's kind in place of its solutions.
struct SurfaceRun {
  SurfaceRun() : outer(&evaluator, parameters()) {
    for (std::size_t j = 0; j < kSurfaceDimension; ++j) {
      outer.addVariable(std::make_shared<CVantorelContinuousVariable>("x" + std::to_string(j), 0.0, 1.0));
    }
    outer.addObjective(std::make_shared<CVantorelUserControlledObjective>("f", true));
    outer.vantorelDef->numberOfIterations = 20;
    outer.optimize();
    model = KrigModelSnapshot::take(*outer.userModel, {});
    const KrigPoints x = uniformPoints(kSurfacePoints, kSurfaceDimension, 3);
    const std::vector<double> y = values(x);
    for (std::size_t i = 0; i < x.size(); ++i) model.points.push_back({x[i], y[i]});
  }
  static std::shared_ptr<CVantorelSearchParameters> parameters() {
    auto sp = std::make_shared<CVantorelSearchParameters>();
    sp->bKRIG_GENERATOR = false;
    return sp;
  }

  test::SphereEvaluator evaluator;
  Optimization outer;
  KrigModelSnapshot model;
};

SurfaceRun& surfaceRun() {
  static SurfaceRun run;
  return run;
}

const KrigResponseSurface& fittedSurface() {
  static const KrigResponseSurface surface(surfaceRun().model.decisionVariables,
                                           std::make_shared<CVantorelUserControlledObjective>("", true),
                                           surfaceRun().model.points, 0.0001);
  return surface;
}

// The fit: the spherical variogram fitted to the 5,001 points' cloud and the kriging system.
void BM_SurfaceFit(benchmark::State& state) {
  const SurfaceRun& run = surfaceRun();
  for (auto _ : state) {
    const KrigResponseSurface surface(run.model.decisionVariables,
                                      std::make_shared<CVantorelUserControlledObjective>("", true),
                                      run.model.points, 0.0001);
    benchmark::DoNotOptimize(&surface);
  }
}

// The kriging system alone for another smoothing factor, the fitted variogram reused.
void BM_SurfaceReuse(benchmark::State& state) {
  const KrigResponseSurface& fitted = fittedSurface();
  for (auto _ : state) {
    const KrigResponseSurface surface(fitted, 0.001);
    benchmark::DoNotOptimize(&surface);
  }
}

// A whole search over the copies: fit, nested runs and harvest; first (lastKrig 0, four
// smoothing factors) or later (one).
void BM_Search(benchmark::State& state) {
  SurfaceRun& run = surfaceRun();
  KrigGeneratorData data;
  data.lastKrig = state.range(0) == 0 ? 0 : 1;
  for (auto _ : state) {
    KrigGenerator generator(*run.outer.vantorelDef, {}, data, 0.01);
    generator.search(run.model);
    benchmark::DoNotOptimize(generator.queuedCandidates);
    double evaluations = 0.0;
    for (const std::int32_t count : generator.nestedEvaluations) evaluations += count;
    state.counters["nested_evaluations"] = evaluations;
  }
}

void once(benchmark::internal::Benchmark* b) {
  b->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3)->ComputeStatistics("min", least);
}
BENCHMARK(BM_SurfaceFit)->Apply(once);
BENCHMARK(BM_SurfaceReuse)->Apply(once);
// A search takes minutes; one repetition each.
BENCHMARK(BM_Search)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);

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
      const std::string& function = run.run_name.function_name;
      // A search runs once: its one run is its time.
      if (function == "BM_Search") {
        if (run.run_type == Run::RT_Iteration) search_[run.run_name.args] = run.GetAdjustedRealTime();
        continue;
      }
      if (run.aggregate_name != "min") continue;
      if (function != "BM_Fit" && function != "BM_Predict") continue;
      const std::string name = function == "BM_Fit" ? "fit" : "predict";
      engine_[name + "/" + run.run_name.args] = run.GetAdjustedRealTime();
    }
  }

  // The first search (four smoothing factors) over a later one (one); the target is at most 1.3.
  void printSearchRatio() const {
    const auto first = search_.find("0");
    const auto later = search_.find("1");
    if (first == search_.end() || later == search_.end()) return;
    std::printf(
        "\nsurrogate search on 5,001 points: first %.1f ms, later %.1f ms, first / later %.3f (target 1.3)\n",
        first->second, later->second, first->second / later->second);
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
  std::map<std::string, double> search_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  Reporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.printTable(sklearnTimes());
  reporter.printSearchRatio();
  benchmark::Shutdown();
  return 0;
}
