// lp_bench: times LP and MIP solves on the reference corpora of tests/data/lp/.
//
// LP size classes come from lp_bench.txt (n = m = 10, 30, 100, 300), MIP groups are the
// families of mip_corpus.txt. One benchmark iteration solves every instance of a group, from
// loading the problem to reading the point; the counter per_instance is the mean time of one.
// Before timing, each answer is checked against the stored references (same status class,
// objective within 1e-7 (1 + |z|) for LPs and 1e-6 (1 + |z|) for MIPs); a group that fails the
// check is reported as an error, not timed.
//
// Today only GLPK's library is timed: the engine's solver joins here once its solve entry is
// in place, and the program then prints the time ratio of the two per group.
#include <benchmark/benchmark.h>

#include <cmath>
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "lp/LpCorpus_support.h"

#if defined(VANTOREL_LP_BENCH_GLPK)
#include "GlpkReference_support.h"

namespace {

using vantorel::testing::CorpusStatus;
using vantorel::testing::LpCorpus;
using vantorel::testing::LpCorpusInstance;

struct Group {
  std::string label;
  double objectiveTolerance = 1e-7;
  std::vector<const LpCorpusInstance*> instances;
};

// Groups the instances of a corpus by family, in file order.
void addGroups(const LpCorpus& corpus, const std::string& prefix, double tolerance,
               std::vector<Group>& groups) {
  for (const LpCorpusInstance& inst : corpus.instances) {
    Group* group = nullptr;
    for (Group& g : groups) {
      if (g.label == prefix + inst.family) group = &g;
    }
    if (group == nullptr) {
      groups.push_back(Group{prefix + inst.family, tolerance, {}});
      group = &groups.back();
    }
    group->instances.push_back(&inst);
  }
}

using vantorel::testing::GlpkReference;

// Empty when GLPK's answers match the references of every instance of the group.
std::string checkGlpk(const Group& group) {
  for (const LpCorpusInstance* inst : group.instances) {
    const auto* ref = inst->reference("highs");
    if (ref == nullptr) return inst->name + ": no highs reference";
    const auto answer = GlpkReference::solve(*inst);
    if (answer.status != ref->status) {
      return inst->name + ": GLPK gives " + toString(answer.status) + ", the reference " +
             toString(ref->status);
    }
    if (answer.status == CorpusStatus::Optimal &&
        std::fabs(answer.objective - ref->objective) >
            group.objectiveTolerance * (1.0 + std::fabs(ref->objective))) {
      return inst->name + ": GLPK's objective " + std::to_string(answer.objective) + " differs from " +
             std::to_string(ref->objective);
    }
  }
  return {};
}

void timeGlpk(benchmark::State& state, const Group* group) {
  try {
    const std::string fault = checkGlpk(*group);
    if (!fault.empty()) {
      state.SkipWithError(fault.c_str());
      return;
    }
    for (auto _ : state) {
      for (const LpCorpusInstance* inst : group->instances) {
        auto answer = GlpkReference::solve(*inst);
        benchmark::DoNotOptimize(answer.objective);
      }
    }
  } catch (const std::exception& e) {
    state.SkipWithError(e.what());
    return;
  }
  const double count = static_cast<double>(group->instances.size());
  state.counters["instances"] = count;
  state.counters["per_instance"] =
      benchmark::Counter(count, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

}  // namespace
#endif

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
#if !defined(VANTOREL_LP_BENCH_GLPK)
  std::cout << "lp_bench: built without GLPK's library (libglpk-dev); there is nothing to compare with\n";
  return 0;
#else
  static LpCorpus lpBench;
  static LpCorpus mipCorpus;
  static std::vector<Group> groups;
  try {
    lpBench = vantorel::testing::loadLpCorpus(std::string(VANTOREL_TEST_DATA_DIR) + "/lp/lp_bench.txt");
    mipCorpus = vantorel::testing::loadLpCorpus(std::string(VANTOREL_TEST_DATA_DIR) + "/lp/mip_corpus.txt");
  } catch (const std::exception& e) {
    std::cerr << "lp_bench: " << e.what() << "\n";
    return 1;
  }
  addGroups(lpBench, "lp/", 1e-7, groups);
  addGroups(mipCorpus, "mip/", 1e-6, groups);
  GlpkReference::quiet();
  // The group list is complete: the pointers handed out below stay valid.
  for (const Group& group : groups) {
    benchmark::RegisterBenchmark(("glpk/" + group.label).c_str(), timeGlpk, &group)
        ->Unit(benchmark::kMillisecond);
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
#endif
}
