// Speed of the expression solver on a few benchmark texts: the evaluation of one compiled text
// on one solution (ns per evaluation) and the compilation of the text, each against muparser's
// evaluation and parse of the same text when the benchmark is built with muparser (Debian
// libmuparser-dev, linked into this benchmark only), and the evaluation of the first text
// against a hand-written C++ function of it. After the runs the program prints per text the
// ratios engine time / muparser time (below 1: the engine is faster).
//
//   eval/<n>       EquationSolve of text n          muparser-eval/<n>   Parser::Eval
//   compile/<n>    evaluateEquation of text n       muparser-parse/<n>  SetExpr and the first Eval
//   native         the first text as a C++ function
//
// With --batches=N (and muparser) the program instead times, for every text, N rounds of one
// batch of 1,000 engine evaluations followed by one batch of 1,000 muparser evaluations, and
// prints the fastest batch of each side per evaluation and their ratio. The fastest batch is
// the one the machine's load disturbed least, so this figure moves much less under load than
// the benchmark's medians.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "model/CVantorelContinuousVariable.h"
#include "model/EquationSolver.h"
#include "search/VantorelDefinition.h"
#include "solution/Solution.h"

#if defined(VANTOREL_EXPR_BENCH_MUPARSER)
#include <muParser.h>
#endif

namespace {

using vantorel::CVantorelContinuousVariable;
using vantorel::EquationSolver;
using vantorel::Solution;
using vantorel::VantorelDefinition;

// Texts that both languages read with the same meaning. max takes exactly two arguments here
// (max(x, y, z) is refused with reason 2), so a three-way maximum is written as nested calls.
constexpr std::array<const char*, 5> kTexts = {
    "3*x^2 + sin(y)*exp(-z) - max(x, max(y, z))",
    "2*x + 3*y - 4*z + 1.5",
    "((x + 1)*(y - 2) + z)/(x + y + z + 1)",
    "sqrt(x*x + y*y) + log(z + 1) - abs(x - y)",
    "x*y*z + x*y + y*z + x*z - x - y - z + 0.25*(x - y)*(y - z)",
};

constexpr std::array<double, 3> kValues = {1.5, 2.5, 0.5};

struct Model {
  Model() {
    for (const char* name : {"x", "y", "z"}) {
      auto variable = std::make_shared<CVantorelContinuousVariable>(name, 0.0, 10.0);
      variable->id = static_cast<std::int32_t>(definition.allVariables.size());
      definition.allVariables.push_back(variable);
    }
    solution = std::make_unique<Solution>(definition);
    for (std::size_t i = 0; i < kValues.size(); ++i) {
      solution->setVariableValue(static_cast<std::int32_t>(i), kValues[i]);
    }
  }
  VantorelDefinition definition;
  std::unique_ptr<Solution> solution;
};

void evaluate(benchmark::State& state, const char* text) {
  Model model;
  EquationSolver solver(&model.definition);
  if (!solver.evaluateEquation(text)) {
    state.SkipWithError("the text did not compile");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(solver.EquationSolve(model.solution.get()));
}

void compile(benchmark::State& state, const char* text) {
  Model model;
  EquationSolver solver(&model.definition);
  for (auto _ : state) benchmark::DoNotOptimize(solver.evaluateEquation(text));
}

void native(benchmark::State& state) {
  Model model;
  for (auto _ : state) {
    const auto& v = model.solution->varValues;
    benchmark::DoNotOptimize(3 * std::pow(v[0], 2.0) + std::sin(v[1]) * std::exp(-v[2]) -
                             std::max(v[0], std::max(v[1], v[2])));
  }
}

#if defined(VANTOREL_EXPR_BENCH_MUPARSER)
// A muparser parser with the variables x, y and z bound to kValues.
struct MuParser {
  explicit MuParser(const char* text) {
    parser.DefineVar("x", &values[0]);
    parser.DefineVar("y", &values[1]);
    parser.DefineVar("z", &values[2]);
    parser.SetExpr(text);
  }
  std::array<double, 3> values = kValues;
  mu::Parser parser;
};

void muparserEvaluate(benchmark::State& state, const char* text) {
  try {
    MuParser mu(text);
    // Compare the two answers once, so that a text that the two languages read differently
    // is noticed instead of timed.
    Model model;
    EquationSolver solver(&model.definition);
    solver.evaluateEquation(text);
    const double ours = solver.EquationSolve(model.solution.get());
    const double theirs = mu.parser.Eval();
    if (!(std::fabs(ours - theirs) <= 1e-12 * std::max(1.0, std::fabs(ours)))) {
      state.SkipWithError("muparser's value differs from the engine's");
      return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(mu.parser.Eval());
  } catch (const mu::Parser::exception_type& e) {
    state.SkipWithError(e.GetMsg().c_str());
  }
}

void muparserParse(benchmark::State& state, const char* text) {
  try {
    MuParser mu(text);
    for (auto _ : state) {
      // muparser parses on the first evaluation after SetExpr.
      mu.parser.SetExpr(text);
      benchmark::DoNotOptimize(mu.parser.Eval());
    }
  } catch (const mu::Parser::exception_type& e) {
    state.SkipWithError(e.GetMsg().c_str());
  }
}

// The least-of-batches comparison of --batches: per text the fastest batch of each side.
void compareBatches(int rounds) {
  constexpr int kBatch = 1000;
  using Clock = std::chrono::steady_clock;
  const auto nsPerEvaluation = [](Clock::duration d) {
    return std::chrono::duration<double, std::nano>(d).count() / kBatch;
  };
  std::printf("%-4s %10s %10s %10s  %s   (fastest of %d batches of %d evaluations)\n", "text", "eval ns",
              "mu ns", "eval/mu", "text", rounds, kBatch);
  for (std::size_t i = 0; i < kTexts.size(); ++i) {
    Model model;
    EquationSolver solver(&model.definition);
    solver.evaluateEquation(kTexts[i]);
    MuParser mu(kTexts[i]);
    mu.parser.Eval();
    auto ours = Clock::duration::max();
    auto theirs = Clock::duration::max();
    for (int round = 0; round < rounds; ++round) {
      auto start = Clock::now();
      for (int k = 0; k < kBatch; ++k) benchmark::DoNotOptimize(solver.EquationSolve(model.solution.get()));
      ours = std::min(ours, Clock::now() - start);
      start = Clock::now();
      for (int k = 0; k < kBatch; ++k) benchmark::DoNotOptimize(mu.parser.Eval());
      theirs = std::min(theirs, Clock::now() - start);
    }
    std::printf("%-4zu %10.2f %10.2f %10.3f  %s\n", i, nsPerEvaluation(ours), nsPerEvaluation(theirs),
                nsPerEvaluation(ours) / nsPerEvaluation(theirs), kTexts[i]);
  }
}
#endif

// Keeps the real time per iteration of every run by name (the median when there are
// repetitions) for the ratio table.
class TimeReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.error_occurred) continue;
      const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      if (median || (run.run_type == Run::RT_Iteration && !fromMedian_[run.run_name.str()])) {
        times_[run.run_name.str()] = run.GetAdjustedRealTime();
        fromMedian_[run.run_name.str()] = median;
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }
  double time(const std::string& name) const {
    const auto it = times_.find(name);
    return it == times_.end() ? NAN : it->second;
  }

 private:
  std::map<std::string, double> times_;
  std::map<std::string, bool> fromMedian_;
};

}  // namespace

int main(int argc, char** argv) {
#if defined(VANTOREL_EXPR_BENCH_MUPARSER)
  constexpr std::string_view kBatchesOption = "--batches=";
  for (int a = 1; a < argc; ++a) {
    const std::string_view arg = argv[a];
    if (arg.substr(0, kBatchesOption.size()) == kBatchesOption) {
      compareBatches(std::max(1, std::atoi(argv[a] + kBatchesOption.size())));
      return 0;
    }
  }
#endif
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  // The evaluations of every text first, then the compilations, each beside muparser's.
  using Timed = void (*)(benchmark::State&, const char*);
  struct Side {
    const char* name;
    Timed ours;
    const char* muName;
    Timed mu;
  };
#if defined(VANTOREL_EXPR_BENCH_MUPARSER)
  const Side sides[] = {{"eval/", evaluate, "muparser-eval/", muparserEvaluate},
                        {"compile/", compile, "muparser-parse/", muparserParse}};
#else
  const Side sides[] = {{"eval/", evaluate, nullptr, nullptr}, {"compile/", compile, nullptr, nullptr}};
#endif
  for (const Side& side : sides) {
    for (std::size_t i = 0; i < kTexts.size(); ++i) {
      const std::string n = std::to_string(i);
      benchmark::RegisterBenchmark((side.name + n).c_str(), side.ours, kTexts[i]);
      if (side.mu != nullptr) benchmark::RegisterBenchmark((side.muName + n).c_str(), side.mu, kTexts[i]);
    }
  }
  benchmark::RegisterBenchmark("native", native);
#if !defined(VANTOREL_EXPR_BENCH_MUPARSER)
  std::printf("EquationSolver_bench: built without muparser (libmuparser-dev): the engine is timed alone\n");
#endif
  TimeReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
#if defined(VANTOREL_EXPR_BENCH_MUPARSER)
  std::printf("\n%-4s %10s %10s %10s %12s %12s %10s  %s\n", "text", "eval ns", "mu ns", "eval/mu",
              "compile ns", "mu parse ns", "comp/mu", "text");
  for (std::size_t i = 0; i < kTexts.size(); ++i) {
    const std::string n = std::to_string(i);
    const double eval = reporter.time("eval/" + n);
    const double muEval = reporter.time("muparser-eval/" + n);
    const double comp = reporter.time("compile/" + n);
    const double muParse = reporter.time("muparser-parse/" + n);
    std::printf("%-4zu %10.2f %10.2f %10.3f %12.1f %12.1f %10.3f  %s\n", i, eval, muEval, eval / muEval, comp,
                muParse, comp / muParse, kTexts[i]);
  }
#endif
  benchmark::Shutdown();
  return 0;
}
