// mip_bench: the engine's integer search against GLPK's and CBC's MIP solvers on the families
// of the MIP reference corpus (tests/data/lp/mip_corpus.txt).
//
// One benchmark iteration solves every instance of a family, from loading the problem into a
// fresh solver object to reading the point:
//   dorvat/<family>  the engine's solver through its set-up operations and dorvatSolve;
//   glpk/<family>    GLPK's glp_intopt with its presolver (GlpkReference_support.h);
//   cbc/<family>     CBC's library through its C interface (Cbc_solve with its default
//                    settings except preprocessing, which is off as for the corpus
//                    references; log level 0).
// Before timing, every answer is checked against the stored references (a pure integer
// objective within 1e-6 (1 + |z|), a mixed one within the engine's documented gap of half a
// unit, or the same infeasible status); a family whose answers miss is reported as an error
// and not timed. After the runs the program prints per family the time ratios
// dorvat / glpk and dorvat / cbc (below 1: the engine is faster). Either comparison solver
// may be missing (its benchmarks are then not registered).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <exception>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "lp/Dorvat.h"
#include "lp/LpResultCode.h"
#include "search/NumberEngine.h"
#include "support/DorvatCorpus_support.h"
#include "support/LpCorpus_support.h"

#if defined(VANTOREL_MIP_BENCH_GLPK)
#include "GlpkReference_support.h"
#endif
#if defined(VANTOREL_MIP_BENCH_CBC)
#include <coin/Cbc_C_Interface.h>
#endif

namespace {

using vantorel::Dorvat;
using vantorel::LpResultCode;
using vantorel::NumberEngine;
using vantorel::test::CorpusStatus;
using vantorel::test::LpCorpus;
using vantorel::test::LpCorpusInstance;

struct Family {
  std::string label;
  std::vector<const LpCorpusInstance*> instances;
};

struct Answer {
  CorpusStatus status = CorpusStatus::Optimal;
  double objective = 0.0;
};

bool pureIntegerObjective(const LpCorpusInstance& inst) {
  for (std::size_t j = 0; j < inst.integer.size(); ++j)
    if (!inst.integer[j] || inst.objective[j] != std::trunc(inst.objective[j])) return false;
  return true;
}

// The check of an answer against the first stored reference; empty when it holds.
std::string checkAnswer(const char* solver, const LpCorpusInstance& inst, const Answer& a) {
  const auto& ref = inst.references.front();
  if (a.status != ref.status)
    return inst.name + ": " + solver + " gives " + toString(a.status) + ", the reference " +
           toString(ref.status);
  if (a.status != CorpusStatus::Optimal) return {};
  const double tolerance = pureIntegerObjective(inst) ? 1e-6 * (1.0 + std::fabs(ref.objective)) : 0.5 + 1e-6;
  if (std::fabs(a.objective - ref.objective) > tolerance)
    return inst.name + ": " + solver + "'s objective " + std::to_string(a.objective) + " differs from " +
           std::to_string(ref.objective);
  return {};
}

Answer solveDorvat(const LpCorpusInstance& inst) {
  NumberEngine engine(20261222);
  Dorvat d(engine);
  vantorel::test::loadCorpusInstance(d, inst);
  d.dorvatSolve("Linear Solver", 0, false);
  Answer a;
  if (d.m_Result != static_cast<int>(LpResultCode::Solved)) {
    a.status = CorpusStatus::Infeasible;
    return a;
  }
  std::vector<double> x;
  for (int j = 1; j <= inst.n; ++j) x.push_back(d.GetVariableValue(j));
  a.objective = vantorel::test::corpusObjectiveValue(inst, x);
  return a;
}

#if defined(VANTOREL_MIP_BENCH_GLPK)
Answer solveGlpk(const LpCorpusInstance& inst) {
  const auto g = vantorel::test::GlpkReference::solve(inst);
  return Answer{g.status, g.objective};
}
#endif

#if defined(VANTOREL_MIP_BENCH_CBC)
// Owns one CBC model.
struct CbcModel {
  Cbc_Model* model = Cbc_newModel();
  CbcModel() = default;
  CbcModel(const CbcModel&) = delete;
  CbcModel& operator=(const CbcModel&) = delete;
  ~CbcModel() { Cbc_deleteModel(model); }
};

Answer solveCbc(const LpCorpusInstance& inst) {
  // Column-wise matrix, as Cbc_loadProblem takes it.
  std::vector<int> start(1, 0), index;
  std::vector<double> value;
  for (int j = 0; j < inst.n; ++j) {
    for (int i = 0; i < inst.m; ++i) {
      const double a = inst.rows[static_cast<std::size_t>(i)].coefficients[static_cast<std::size_t>(j)];
      if (a == 0.0) continue;
      index.push_back(i);
      value.push_back(a);
    }
    start.push_back(static_cast<int>(index.size()));
  }
  std::vector<double> rowLower, rowUpper;
  const double inf = 1e300;
  for (const auto& row : inst.rows) {
    switch (row.kind) {
      case vantorel::test::CorpusRowKind::LE:
        rowLower.push_back(-inf);
        rowUpper.push_back(row.rhs);
        break;
      case vantorel::test::CorpusRowKind::EQ:
        rowLower.push_back(row.rhs);
        rowUpper.push_back(row.rhs);
        break;
      case vantorel::test::CorpusRowKind::GE:
        rowLower.push_back(row.rhs);
        rowUpper.push_back(inf);
        break;
    }
  }
  CbcModel m;
  Cbc_setLogLevel(m.model, 0);
  // Without preprocessing, as the corpus references were made: CBC 2.10.8's preprocessing
  // returns a wrong optimum on one mixed instance of the corpus.
  Cbc_setParameter(m.model, "preprocess", "off");
  Cbc_loadProblem(m.model, inst.n, inst.m, start.data(), index.data(), value.data(), inst.lower.data(),
                  inst.upper.data(), inst.objective.data(), rowLower.data(), rowUpper.data());
  Cbc_setObjSense(m.model, inst.minimize ? 1.0 : -1.0);
  for (int j = 0; j < inst.n; ++j)
    if (inst.integer[static_cast<std::size_t>(j)]) Cbc_setInteger(m.model, j);
  Cbc_solve(m.model);
  Answer a;
  if (Cbc_isProvenOptimal(m.model) != 0) {
    a.objective = Cbc_getObjValue(m.model);
  } else if (Cbc_isProvenInfeasible(m.model) != 0) {
    a.status = CorpusStatus::Infeasible;
  } else {
    throw std::runtime_error(inst.name + ": CBC ended without a proven status");
  }
  return a;
}
#endif

using Solver = Answer (*)(const LpCorpusInstance&);

struct Timed {
  const Family* family;
  Solver solve;
  const char* name;
};

void timeSolver(benchmark::State& state, Timed timed) {
  try {
    for (const LpCorpusInstance* inst : timed.family->instances) {
      const std::string fault = checkAnswer(timed.name, *inst, timed.solve(*inst));
      if (!fault.empty()) {
        state.SkipWithError(fault.c_str());
        return;
      }
    }
    for (auto _ : state) {
      for (const LpCorpusInstance* inst : timed.family->instances) {
        const Answer a = timed.solve(*inst);
        benchmark::DoNotOptimize(a.objective);
      }
    }
  } catch (const std::exception& e) {
    state.SkipWithError(e.what());
    return;
  }
  const double count = static_cast<double>(timed.family->instances.size());
  state.counters["instances"] = count;
  state.counters["per_instance"] =
      benchmark::Counter(count, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Collects the real time per iteration of every run, to print the ratios afterwards.
// With repetitions, the median of the repetitions counts.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  RatioReporter() : ConsoleReporter(OO_Tabular) {}
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.error_occurred) continue;
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median") continue;
      times_[run.run_name.function_name] = run.GetAdjustedRealTime();
    }
    ConsoleReporter::ReportRuns(runs);
  }
  void printRatios(const std::vector<Family>& families) const {
    std::printf("\n%-20s %12s %12s\n", "family", "dorvat/glpk", "dorvat/cbc");
    for (const Family& f : families) {
      const auto ours = times_.find("dorvat/" + f.label);
      if (ours == times_.end()) continue;
      auto ratio = [&](const char* other) {
        const auto it = times_.find(std::string(other) + "/" + f.label);
        return it == times_.end() || it->second <= 0.0 ? std::nan("") : ours->second / it->second;
      };
      std::printf("%-20s %12.3f %12.3f\n", f.label.c_str(), ratio("glpk"), ratio("cbc"));
    }
  }

 private:
  std::map<std::string, double> times_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  static LpCorpus corpus;
  static std::vector<Family> families;
  try {
    corpus = vantorel::test::loadLpDataCorpus("mip_corpus.txt");
  } catch (const std::exception& e) {
    std::cerr << "mip_bench: " << e.what() << "\n";
    return 1;
  }
  for (const LpCorpusInstance& inst : corpus.instances) {
    Family* family = nullptr;
    for (Family& f : families)
      if (f.label == inst.family) family = &f;
    if (family == nullptr) {
      families.push_back(Family{inst.family, {}});
      family = &families.back();
    }
    family->instances.push_back(&inst);
  }
#if defined(VANTOREL_MIP_BENCH_GLPK)
  vantorel::test::GlpkReference::quiet();
#endif
  for (const Family& f : families) {
    benchmark::RegisterBenchmark(("dorvat/" + f.label).c_str(), timeSolver, Timed{&f, solveDorvat, "dorvat"})
        ->Unit(benchmark::kMillisecond);
#if defined(VANTOREL_MIP_BENCH_GLPK)
    benchmark::RegisterBenchmark(("glpk/" + f.label).c_str(), timeSolver, Timed{&f, solveGlpk, "glpk"})
        ->Unit(benchmark::kMillisecond);
#endif
#if defined(VANTOREL_MIP_BENCH_CBC)
    benchmark::RegisterBenchmark(("cbc/" + f.label).c_str(), timeSolver, Timed{&f, solveCbc, "cbc"})
        ->Unit(benchmark::kMillisecond);
#endif
  }
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.printRatios(families);
  benchmark::Shutdown();
  return 0;
}
