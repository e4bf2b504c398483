// Engine time per evaluation of a serial run through the public interface: VantorelModel's
// Optimize with a trivial evaluator, and the same run through the flat C functions (VTOptimize
// with a C callback), on a model of 10 continuous variables in [-5, 5] whose objective is
// f = sum of (x_k - 1)^2, bounds only and with 10 linear constraints x_k + x_(k+1 mod 10) <= 1,
// over runs of 1,000 and 5,000 evaluations. The evaluator's own arithmetic is timed inside it
// and taken off, so what remains is the engine, the library and the text exchange between them
// (the evaluator's value reads and writes through the library count as library time). Targets:
// at most 10 us per evaluation bounds-only and at most 50 us with the constraints.
//
// The comparison is NLopt's C library (Debian libnlopt-dev) timed in the same run on the same
// objective and constraints with the same evaluation counts: SBPLX (bounds only; it takes no
// other constraints) and COBYLA (both shapes), with the objective's and the constraints'
// arithmetic taken off in the same way. The program ends with one line per case: the engine's
// microseconds per evaluation through C++ and C, NLopt's, and the ratios engine / NLopt.
#include <benchmark/benchmark.h>
#include <vantorel.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <map>
#include <string>
#include <utility>
#include <vector>

#if defined(VANTOREL_API_BENCH_NLOPT)
#include <nlopt.h>
#endif

namespace {

constexpr int kVariables = 10;
constexpr double kLower = -5.0;
constexpr double kUpper = 5.0;
constexpr double kConstraintBound = 1.0;

using Clock = std::chrono::steady_clock;

enum Shape : std::int64_t { kBoundsOnly = 0, kConstrained = 1 };

const char* shapeName(std::int64_t shape) {
  return shape == kConstrained ? "10 constraints" : "bounds only";
}

// The client's computation, the same for every contestant.
double sphere(const double* x) {
  double sum = 0.0;
  for (int k = 0; k < kVariables; ++k) sum += (x[k] - 1.0) * (x[k] - 1.0);
  return sum;
}

// Time the client's computations took during one run, and how many evaluations there were.
struct EvaluatorClock {
  Clock::duration spent{};
  std::int64_t evaluations = 0;
};

// Microseconds of engine time per evaluation of each case, by contestant, one entry per run of
// the benchmark (per repetition); the summary prints their median.
struct CaseKey {
  std::int64_t shape;
  std::int64_t evaluations;
  bool operator<(const CaseKey& other) const {
    return std::pair(shape, evaluations) < std::pair(other.shape, other.evaluations);
  }
};
std::map<CaseKey, std::map<std::string, std::vector<double>>> perEvaluation;

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t middle = values.size() / 2;
  return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2.0;
}

const std::array<std::string, kVariables>& variableNames() {
  static const std::array<std::string, kVariables> names = [] {
    std::array<std::string, kVariables> result;
    for (int k = 0; k < kVariables; ++k) result[static_cast<std::size_t>(k)] = "x" + std::to_string(k);
    return result;
  }();
  return names;
}

std::string constraintText(int k) {
  return "x" + std::to_string(k) + " + x" + std::to_string((k + 1) % kVariables) + " <= 1";
}

// Records one benchmark's result: engine time over all its runs divided by their evaluations.
void record(benchmark::State& state, const std::string& contestant, Clock::duration engine,
            std::int64_t evaluations) {
  if (evaluations == 0) return;
  const double us =
      std::chrono::duration<double, std::micro>(engine).count() / static_cast<double>(evaluations);
  state.counters["us_per_evaluation"] = us;
  perEvaluation[{state.range(0), state.range(1)}][contestant].push_back(us);
}

// ---- Through the C++ classes ----------------------------------------------------------------

class SphereEvaluator : public IVantorelEvaluator {
 public:
  explicit SphereEvaluator(EvaluatorClock& clock) : clock_(clock) {}
  bool operator()(VantorelSolution& solution) const override {
    double x[kVariables];
    for (int k = 0; k < kVariables; ++k)
      x[k] = solution.GetValue(variableNames()[static_cast<std::size_t>(k)].c_str());
    const Clock::time_point start = Clock::now();
    const double f = sphere(x);
    clock_.spent += Clock::now() - start;
    ++clock_.evaluations;
    return solution.SetValue("f", f);
  }

 private:
  EvaluatorClock& clock_;
};

void defineModel(VantorelModel& model, std::int64_t shape) {
  for (const std::string& name : variableNames()) model.AddContinuousVariable(name.c_str(), kLower, kUpper);
  model.AddOutputVariable("f");
  if (shape == kConstrained) {
    for (int k = 0; k < kVariables; ++k) {
      model.AddConstraint(("c" + std::to_string(k)).c_str(), constraintText(k).c_str());
    }
  }
  model.AddMinimizeObjective("cost", "f");
}

void BM_CppOptimize(benchmark::State& state) {
  const auto n = static_cast<int>(state.range(1));
  Clock::duration engine{};
  std::int64_t evaluations = 0;
  for (auto _ : state) {
    VantorelModel model;
    defineModel(model, state.range(0));
    if (!model.Initialize()) {
      state.SkipWithError(model.GetLastError());
      break;
    }
    EvaluatorClock clock;
    const SphereEvaluator evaluator(clock);
    const Clock::time_point start = Clock::now();
    const bool finished = model.Optimize(n, evaluator);
    const Clock::duration run = Clock::now() - start - clock.spent;
    state.SetIterationTime(std::chrono::duration<double>(run).count());
    if (!finished || clock.evaluations < n) {
      state.SkipWithError(("the run ended early: " + std::string(model.GetLastError())).c_str());
      break;
    }
    engine += run;
    evaluations += clock.evaluations;
  }
  record(state, "C++", engine, evaluations);
}

// ---- Through the C functions ----------------------------------------------------------------

int sphereCallback(VTSolution* solution, void* user) {
  auto& clock = *static_cast<EvaluatorClock*>(user);
  double x[kVariables];
  for (int k = 0; k < kVariables; ++k)
    x[k] = VTGetValue(solution, variableNames()[static_cast<std::size_t>(k)].c_str());
  const Clock::time_point start = Clock::now();
  const double f = sphere(x);
  clock.spent += Clock::now() - start;
  ++clock.evaluations;
  return VTSetValue(solution, "f", f);
}

VTModel* newCModel(std::int64_t shape) {
  VTModel* model = VTCreateModel();
  for (const std::string& name : variableNames())
    VTAddContinuousVariable(model, name.c_str(), kLower, kUpper);
  VTAddOutputVariable(model, "f");
  if (shape == kConstrained) {
    for (int k = 0; k < kVariables; ++k) {
      VTAddConstraint(model, ("c" + std::to_string(k)).c_str(), constraintText(k).c_str());
    }
  }
  VTAddMinimizeObjective(model, "cost", "f");
  return model;
}

void BM_COptimize(benchmark::State& state) {
  const auto n = static_cast<int>(state.range(1));
  Clock::duration engine{};
  std::int64_t evaluations = 0;
  for (auto _ : state) {
    VTModel* model = newCModel(state.range(0));
    if (VTInitialize(model) == 0) {
      state.SkipWithError(VTGetLastError(model));
      VTDeleteModel(model);
      break;
    }
    EvaluatorClock clock;
    const Clock::time_point start = Clock::now();
    const int finished = VTOptimize(model, n, sphereCallback, nullptr, &clock);
    const Clock::duration run = Clock::now() - start - clock.spent;
    state.SetIterationTime(std::chrono::duration<double>(run).count());
    const bool complete = finished == 1 && clock.evaluations >= n;
    if (!complete)
      state.SkipWithError(("the run ended early: " + std::string(VTGetLastError(model))).c_str());
    VTDeleteModel(model);
    if (!complete) break;
    engine += run;
    evaluations += clock.evaluations;
  }
  record(state, "C", engine, evaluations);
}

// ---- NLopt ----------------------------------------------------------------------------------

#if defined(VANTOREL_API_BENCH_NLOPT)

double nloptObjective(unsigned, const double* x, double*, void* data) {
  auto& clock = *static_cast<EvaluatorClock*>(data);
  const Clock::time_point start = Clock::now();
  const double f = sphere(x);
  clock.spent += Clock::now() - start;
  ++clock.evaluations;
  return f;
}

// Constraint k as NLopt takes it: x_k + x_(k+1) - 1 <= 0; its arithmetic is evaluator time.
struct NloptConstraint {
  int k;
  EvaluatorClock* clock;
};

double nloptConstraint(unsigned, const double* x, double*, void* data) {
  const auto& constraint = *static_cast<const NloptConstraint*>(data);
  const Clock::time_point start = Clock::now();
  const double value = x[constraint.k] + x[(constraint.k + 1) % kVariables] - kConstraintBound;
  constraint.clock->spent += Clock::now() - start;
  return value;
}

// A start point of NLopt's restart r, spread over the box; restart 0 starts at the centre.
std::array<double, kVariables> startPoint(int restart) {
  std::array<double, kVariables> x{};
  if (restart == 0) return x;
  for (int k = 0; k < kVariables; ++k) {
    x[static_cast<std::size_t>(k)] =
        kLower + (kUpper - kLower) * static_cast<double>((restart * 7 + k * 3) % 11) / 10.0;
  }
  return x;
}

// NLopt spends n evaluations: a local method stops once it has converged, so it is restarted
// from another point with the evaluations left until all n are spent. A restart that ends with
// NLopt's round-off stop (it can get no closer) counts as converged.
void runNlopt(benchmark::State& state, nlopt_algorithm algorithm, const std::string& contestant) {
  const auto n = static_cast<int>(state.range(1));
  Clock::duration engine{};
  std::int64_t evaluations = 0;
  for (auto _ : state) {
    EvaluatorClock clock;
    std::array<NloptConstraint, kVariables> constraints{};
    nlopt_opt opt = nlopt_create(algorithm, kVariables);
    nlopt_set_lower_bounds1(opt, kLower);
    nlopt_set_upper_bounds1(opt, kUpper);
    nlopt_set_min_objective(opt, nloptObjective, &clock);
    if (state.range(0) == kConstrained) {
      for (int k = 0; k < kVariables; ++k) {
        constraints[static_cast<std::size_t>(k)] = {k, &clock};
        nlopt_add_inequality_constraint(opt, nloptConstraint, &constraints[static_cast<std::size_t>(k)], 0.0);
      }
    }
    bool failed = false;
    const Clock::time_point start = Clock::now();
    for (int restart = 0; clock.evaluations < n && !failed; ++restart) {
      const std::int64_t before = clock.evaluations;
      nlopt_set_maxeval(opt, n - static_cast<int>(clock.evaluations));
      std::array<double, kVariables> x = startPoint(restart);
      double minimum = 0.0;
      const nlopt_result result = nlopt_optimize(opt, x.data(), &minimum);
      failed = (result < 0 && result != NLOPT_ROUNDOFF_LIMITED) || clock.evaluations == before;
    }
    const Clock::duration run = Clock::now() - start - clock.spent;
    nlopt_destroy(opt);
    state.SetIterationTime(std::chrono::duration<double>(run).count());
    if (failed) {
      state.SkipWithError("NLopt failed");
      break;
    }
    engine += run;
    evaluations += clock.evaluations;
  }
  record(state, contestant, engine, evaluations);
}

void BM_NloptSbplx(benchmark::State& state) {
  runNlopt(state, NLOPT_LN_SBPLX, "SBPLX");
}
void BM_NloptCobyla(benchmark::State& state) {
  runNlopt(state, NLOPT_LN_COBYLA, "COBYLA");
}

#endif

// The cases of a contestant: both shapes, or bounds only, at 1,000 and 5,000 evaluations; the
// time reported is the engine time each run measured itself.
void cases(benchmark::internal::Benchmark* b, std::initializer_list<std::int64_t> shapes) {
  for (std::int64_t shape : shapes) {
    for (std::int64_t n : {1000, 5000}) b->Args({shape, n});
  }
  b->ArgNames({"constrained", "n"})->UseManualTime()->Unit(benchmark::kMillisecond);
}
void bothShapes(benchmark::internal::Benchmark* b) {
  cases(b, {kBoundsOnly, kConstrained});
}

BENCHMARK(BM_CppOptimize)->Apply(bothShapes);
BENCHMARK(BM_COptimize)->Apply(bothShapes);
#if defined(VANTOREL_API_BENCH_NLOPT)
void boundsOnly(benchmark::internal::Benchmark* b) {
  cases(b, {kBoundsOnly});
}
BENCHMARK(BM_NloptSbplx)->Apply(boundsOnly);
BENCHMARK(BM_NloptCobyla)->Apply(bothShapes);
#endif

// The closing summary: one line per case that ran, the median over repetitions.
void printSummary() {
  for (const auto& [key, runs] : perEvaluation) {
    std::map<std::string, double> byContestant;
    for (const auto& [contestant, values] : runs) byContestant[contestant] = median(values);
    const double target = key.shape == kConstrained ? 50.0 : 10.0;
    std::printf("%s, %lld evaluations: us per evaluation", shapeName(key.shape),
                static_cast<long long>(key.evaluations));
    for (const auto& [contestant, us] : byContestant) std::printf("  %s %.3f", contestant.c_str(), us);
    const auto engine = byContestant.find("C++");
    if (engine != byContestant.end()) {
      for (const char* peer : {"SBPLX", "COBYLA"}) {
        const auto found = byContestant.find(peer);
        if (found != byContestant.end() && found->second > 0.0) {
          std::printf("  C++/%s %.0f x", peer, engine->second / found->second);
        }
      }
      std::printf("  (target at most %.0f us: %s)", target, engine->second <= target ? "met" : "missed");
    }
    std::printf("\n");
  }
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  printSummary();
  benchmark::Shutdown();
  return 0;
}
