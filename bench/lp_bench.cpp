// lp_bench: the engine's LP/MIP solver against GLPK's library on the reference corpora of
// tests/data/lp/, and what the guarded re-inversion costs per solve.
//
// LP size classes come from lp_bench.txt (dense LPs with n = m = 10, 30, 100, 300, all
// optimal), further LP groups are the families of lp_corpus.txt (n up to 40, including
// degenerate, box-only and infeasible LPs), MIP groups are the families of mip_corpus.txt. One benchmark
// iteration solves every instance of a group, from loading the problem into a fresh solver to reading the
// point:
//   dorvat/...           the engine's solver through its set-up operations and dorvatSolve;
//   dorvat-reused/...    the same solves with one solver object for the whole group, loaded
//                        anew for every instance: the solver keeps its work arrays between
//                        solves, as a client that solves many problems would use it;
//   dorvat-onrisk/...    (LP classes) the same solve, but re-inverting only where a routine
//                        stopped for numerical risk or its risk count passed SMALLRISK, not
//                        after every dual or primal route as dorvatSolve does: the difference
//                        is what the unconditional re-inversion costs;
//   glpk/...             GLPK (GlpkReference_support.h: glp_simplex with its default control
//                        parameters, the primal simplex from the logical basis without
//                        presolver; glp_intopt with its presolver for MIPs), messages off.
// Before timing, every answer is checked against the stored references (objective within
// 1e-7 (1 + |z|) for LPs and 1e-6 (1 + |z|) for MIPs, or the same infeasible status); a group
// whose answers miss is still timed, and the counters misses (instances outside the tolerance
// or with another status) and max_dev (the largest relative objective deviation) say by how
// much. After the runs the program prints per group the time ratios dorvat / glpk and
// dorvat-reused / glpk (below 1: the engine is faster), the misses, and the share of an LP
// solve that the unconditional re-inversion takes. Colour codes are written only when
// standard output is a terminal.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <exception>
#include <iostream>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "lp/Dorvat.h"
#include "lp/LpResultCode.h"
#include "search/NumberEngine.h"
#include "support/DorvatCorpus_support.h"
#include "support/DorvatProblem_support.h"
#include "support/LpCorpus_support.h"

#if defined(VANTOREL_LP_BENCH_GLPK)
#include "GlpkReference_support.h"
#endif

namespace {

using vantorel::Dorvat;
using vantorel::LpResultCode;
using vantorel::NumberEngine;
using vantorel::test::CorpusStatus;
using vantorel::test::LpCorpus;
using vantorel::test::LpCorpusInstance;

struct Group {
  std::string label;
  bool lp = true;
  double objectiveTolerance = 1e-7;
  std::vector<const LpCorpusInstance*> instances;
};

// Groups the instances of a corpus by family, in file order.
void addGroups(const LpCorpus& corpus, const std::string& prefix, bool lp, double tolerance,
               std::vector<Group>& groups) {
  for (const LpCorpusInstance& inst : corpus.instances) {
    Group* group = nullptr;
    for (Group& g : groups)
      if (g.label == prefix + inst.family) group = &g;
    if (group == nullptr) {
      groups.push_back(Group{prefix + inst.family, lp, tolerance, {}});
      group = &groups.back();
    }
    group->instances.push_back(&inst);
  }
}

struct Answer {
  CorpusStatus status = CorpusStatus::Optimal;
  double objective = 0.0;
};

// Reads the answer of a finished solve. A MIP without an incumbent (result 1) is infeasible.
Answer readAnswer(const Dorvat& d, const LpCorpusInstance& in) {
  Answer a;
  if (d.m_Result == static_cast<int>(LpResultCode::Solved)) {
    std::vector<double> x;
    for (int j = 1; j <= in.n; ++j) x.push_back(d.GetVariableValue(j));
    a.objective = vantorel::test::corpusObjectiveValue(in, x);
  } else if (d.m_Result == static_cast<int>(LpResultCode::Infeasible) ||
             (in.hasInteger() && d.m_Result == static_cast<int>(LpResultCode::Failed))) {
    a.status = CorpusStatus::Infeasible;
  } else {
    a.status = CorpusStatus::Unbounded;  // stopped or unbounded: a miss on this corpus
  }
  return a;
}

Answer solveWithSolver(Dorvat& d, const LpCorpusInstance& in) {
  vantorel::test::loadCorpusInstance(d, in);
  d.dorvatSolve("Linear Solver", 0, false);
  return readAnswer(d, in);
}

Answer solveDorvat(const LpCorpusInstance& in, NumberEngine& engine) {
  Dorvat d(engine);
  return solveWithSolver(d, in);
}

// The driver's last steps after the LP routes and re-inversions: the wrap-up of a feasible
// end, then the result check without the sanity check.
void finishSolve(Dorvat& d) {
  if (d.NFEAS == 2) d.Wrapup();
  d.INVTEST = 1;
  d.DoSanityCheck = false;
  d.SetAndCheck(0);
}

// The same LP solve with the re-inversion only where a routine stopped for numerical risk or
// the risk count has grown beyond SMALLRISK, not after every dual or primal route.
Answer solveDorvatReinvertingOnRisk(const LpCorpusInstance& in, NumberEngine& engine) {
  Dorvat d(engine);
  vantorel::test::loadCorpusInstance(d, in);
  d.prepareWorkingProblem(false);
  d.buildStartTableau();
  vantorel::test::runLp(d);
  if (d.RISKFLAG == 1 || d.RISKERR > d.SMALLRISK) {
    d.NewInvert2();
    d.RISKFLAG = 2;
  }
  finishSolve(d);
  return readAnswer(d, in);
}

#if defined(VANTOREL_LP_BENCH_GLPK)
Answer solveGlpk(const LpCorpusInstance& in) {
  const auto g = vantorel::test::GlpkReference::solve(in);
  return Answer{g.status, g.objective};
}
#endif

enum class Side { Dorvat, DorvatReused, DorvatOnRisk, Glpk };

// `reused` is the group's solver object of the DorvatReused side.
Answer solveWith(Side side, const LpCorpusInstance& in, NumberEngine& engine, Dorvat& reused) {
  switch (side) {
    case Side::Dorvat:
      return solveDorvat(in, engine);
    case Side::DorvatReused:
      return solveWithSolver(reused, in);
    case Side::DorvatOnRisk:
      return solveDorvatReinvertingOnRisk(in, engine);
    case Side::Glpk:
#if defined(VANTOREL_LP_BENCH_GLPK)
      return solveGlpk(in);
#else
      break;
#endif
  }
  return Answer{};
}

// How a side's answers compare with the references of a group: the instances whose status
// differs or whose objective lies outside the group's tolerance, and the largest objective
// deviation |z - z_ref| / (1 + |z_ref|) among the instances that agree in status. The mixed
// MIP family has a few instances where the integer search stops within its documented gap,
// so its deviation is a figure to read, not a failure.
struct Agreement {
  int misses = 0;
  double largestDeviation = 0.0;
};

Agreement compareWithReferences(Side side, const Group& group) {
  NumberEngine engine(20261221);
  Dorvat reused(engine);
  Agreement agreement;
  for (const LpCorpusInstance* inst : group.instances) {
    const auto* ref = inst->reference("highs");
    if (ref == nullptr) throw std::runtime_error(inst->name + ": no highs reference");
    const Answer answer = solveWith(side, *inst, engine, reused);
    if (answer.status != ref->status) {
      ++agreement.misses;
      continue;
    }
    if (answer.status != CorpusStatus::Optimal) continue;
    const double deviation = std::fabs(answer.objective - ref->objective) / (1.0 + std::fabs(ref->objective));
    agreement.largestDeviation = std::fmax(agreement.largestDeviation, deviation);
    if (!(deviation <= group.objectiveTolerance)) ++agreement.misses;
  }
  return agreement;
}

// The name of a side's run on a group: dorvat/..., dorvat-reused/..., dorvat-onrisk/... or
// glpk/...
std::string runName(Side side, const Group& group) {
  switch (side) {
    case Side::Dorvat:
      return "dorvat/" + group.label;
    case Side::DorvatReused:
      return "dorvat-reused/" + group.label;
    case Side::DorvatOnRisk:
      return "dorvat-onrisk/" + group.label;
    case Side::Glpk:
      break;
  }
  return "glpk/" + group.label;
}

// The agreement of every timed run by its name, for the summary after the runs.
std::map<std::string, Agreement>& agreements() {
  static std::map<std::string, Agreement> byName;
  return byName;
}

void timeGroup(benchmark::State& state, Side side, const Group* group) {
  Agreement agreement;
  try {
    agreement = compareWithReferences(side, *group);
    NumberEngine engine(20261221);
    Dorvat reused(engine);
    for (auto _ : state) {
      for (const LpCorpusInstance* inst : group->instances) {
        const Answer answer = solveWith(side, *inst, engine, reused);
        benchmark::DoNotOptimize(answer.objective);
      }
    }
  } catch (const std::exception& e) {
    state.SkipWithError(e.what());
    return;
  }
  agreements()[runName(side, *group)] = agreement;
  const double count = static_cast<double>(group->instances.size());
  state.counters["instances"] = count;
  state.counters["per_instance"] =
      benchmark::Counter(count, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.counters["misses"] = agreement.misses;
  state.counters["max_dev"] = agreement.largestDeviation;
}

// The re-inversion's share of an LP solve, measured inside each solve: the preparation, build
// and route, then every re-inversion the driver makes (always after a dual simplex A or primal
// simplex route, on the third route after a risk stop or an unfinished end, and once more when
// the risk count has passed SMALLRISK), timed apart. A call after a route that ended optimal
// without a risk stop is counted as unconditional: only the driver's call sequence makes it.
struct ReinversionCost {
  int solves = 0, calls = 0, unconditionalCalls = 0, attempts = 0;
  double solveSeconds = 0.0, reinversionSeconds = 0.0, unconditionalSeconds = 0.0;
};

ReinversionCost measureReinversion(const Group& group, double minSeconds) {
  using Clock = std::chrono::steady_clock;
  ReinversionCost cost;
  NumberEngine engine(20261221);
  while (cost.solveSeconds < minSeconds) {
    for (const LpCorpusInstance* in : group.instances) {
      Dorvat d(engine);
      vantorel::test::loadCorpusInstance(d, *in);
      const auto start = Clock::now();
      d.prepareWorkingProblem(false);
      d.buildStartTableau();
      const char route = vantorel::test::runLp(d);
      auto reinvert = [&](bool unconditional) {
        const auto t0 = Clock::now();
        d.NewInvert2();
        const double seconds = std::chrono::duration<double>(Clock::now() - t0).count();
        cost.reinversionSeconds += seconds;
        ++cost.calls;
        cost.attempts += d.SOLVETRY > 500 ? 500 : d.SOLVETRY;
        if (unconditional) {
          cost.unconditionalSeconds += seconds;
          ++cost.unconditionalCalls;
        }
      };
      const bool clean = d.RISKFLAG == 0 && d.NFEAS == 2;
      if (route != 'B' || !clean) {
        reinvert(route != 'B' && clean);
        d.RISKFLAG = 2;
      }
      if (d.RISKFLAG == 0 && d.RISKERR > d.SMALLRISK) reinvert(false);
      finishSolve(d);
      cost.solveSeconds += std::chrono::duration<double>(Clock::now() - start).count();
      ++cost.solves;
    }
  }
  return cost;
}

// Keeps the real time per iteration of every run that was timed, by name: the median of the
// repetitions when there are several, else the single run.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  RatioReporter() : ConsoleReporter(isatty(fileno(stdout)) != 0 ? OO_ColorTabular : OO_Tabular) {}
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.error_occurred) continue;
      const std::string name = run.run_name.str();
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
        times[name] = run.GetAdjustedRealTime();
        medians[name] = true;
      } else if (run.run_type == Run::RT_Iteration && !medians[name]) {
        times[name] = run.GetAdjustedRealTime();
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }
  double time(const std::string& name) const {
    const auto it = times.find(name);
    return it == times.end() ? NAN : it->second;
  }
  std::map<std::string, double> times;
  std::map<std::string, bool> medians;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  static LpCorpus lpBench;
  static LpCorpus lpCorpus;
  static LpCorpus mipCorpus;
  static std::vector<Group> groups;
  try {
    lpBench = vantorel::test::loadLpDataCorpus("lp_bench.txt");
    lpCorpus = vantorel::test::loadLpDataCorpus("lp_corpus.txt");
    mipCorpus = vantorel::test::loadLpDataCorpus("mip_corpus.txt");
  } catch (const std::exception& e) {
    std::cerr << "lp_bench: " << e.what() << "\n";
    return 1;
  }
  addGroups(lpBench, "lp/", true, 1e-7, groups);
  addGroups(lpCorpus, "lpcorpus/", true, 1e-7, groups);
  addGroups(mipCorpus, "mip/", false, 1e-6, groups);
#if defined(VANTOREL_LP_BENCH_GLPK)
  vantorel::test::GlpkReference::quiet();
  const bool haveGlpk = true;
#else
  std::cout << "lp_bench: built without GLPK's library (libglpk-dev): the engine's solver is timed alone\n";
  const bool haveGlpk = false;
#endif
  // The group list is complete: the pointers handed out below stay valid.
  for (const Group& group : groups) {
    benchmark::RegisterBenchmark(runName(Side::Dorvat, group).c_str(), timeGroup, Side::Dorvat, &group)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(runName(Side::DorvatReused, group).c_str(), timeGroup, Side::DorvatReused,
                                 &group)
        ->Unit(benchmark::kMillisecond);
    if (group.lp)
      benchmark::RegisterBenchmark(runName(Side::DorvatOnRisk, group).c_str(), timeGroup, Side::DorvatOnRisk,
                                   &group)
          ->Unit(benchmark::kMillisecond);
    if (haveGlpk)
      benchmark::RegisterBenchmark(runName(Side::Glpk, group).c_str(), timeGroup, Side::Glpk, &group)
          ->Unit(benchmark::kMillisecond);
  }
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\n%-26s %5s %12s %12s %12s %12s %12s %7s %12s %13s\n", "group", "count", "dorvat ms",
              "glpk ms", "dorvat/glpk", "reused ms", "reused/glpk", "misses", "onrisk ms", "unconditional");
  for (const Group& group : groups) {
    const double ours = reporter.time(runName(Side::Dorvat, group));
    if (std::isnan(ours)) continue;
    const double glpk = reporter.time(runName(Side::Glpk, group));
    const double onRisk = reporter.time(runName(Side::DorvatOnRisk, group));
    const double reused = reporter.time(runName(Side::DorvatReused, group));
    const Agreement& agreement = agreements()[runName(Side::Dorvat, group)];
    std::printf("%-26s %5zu %12.4f %12.4f %12.3f %12.4f %12.3f %7d", group.label.c_str(),
                group.instances.size(), ours, glpk, ours / glpk, reused, reused / glpk, agreement.misses);
    if (group.lp) std::printf(" %12.4f %12.1f%%", onRisk, 100.0 * (ours - onRisk) / ours);
    std::printf("\n");
  }
  std::printf("\nre-inversion inside the LP solves (timed apart within each solve)\n");
  std::printf("%-22s %8s %10s %10s %10s %12s %10s %14s\n", "group", "solve ms", "calls", "attempts", "share",
              "uncond.calls", "uncond.", "uncond. ms");
  for (const Group& group : groups) {
    if (!group.lp) continue;
    const ReinversionCost c = measureReinversion(group, 1.0);
    std::printf("%-22s %8.4f %10.2f %10.2f %9.1f%% %12.2f %9.1f%% %14.4f\n", group.label.c_str(),
                1e3 * c.solveSeconds / c.solves, static_cast<double>(c.calls) / c.solves,
                static_cast<double>(c.attempts) / c.calls, 100.0 * c.reinversionSeconds / c.solveSeconds,
                static_cast<double>(c.unconditionalCalls) / c.solves,
                100.0 * c.unconditionalSeconds / c.solveSeconds, 1e3 * c.unconditionalSeconds / c.solves);
  }
  benchmark::Shutdown();
  return 0;
}
