// Speed of the LP solver's pivot loop, and what the range checks of its arrays cost.
//
// The same source is built twice: DorvatPivot_bench against the engine library (every array
// access range-checked) and DorvatPivotUnchecked_bench with the solver's sources compiled
// with VANTOREL_LP_UNCHECKED (no checks). Compare the times of the two programs to read the
// cost of the checks.
#include <benchmark/benchmark.h>

#include "lp/Dorvat.h"
#include "search/NumberEngine.h"

namespace {

using vantorel::Dorvat;
using vantorel::NumberEngine;

// A dense covering LP: min c.x, A x >= b, 0 <= x <= 10, with c in [1, 2), a in [0, 1) and b
// half of each row's sum, so the start is dual feasible and the dual simplex A solves it.
void loadCoveringLp(Dorvat& d, int n, int m, std::uint64_t seed) {
  NumberEngine data(seed);
  d.SetNumberOfVariables(n);
  d.SetNumberOfConstraints(m);
  for (int j = 1; j <= n; ++j) {
    d.SetLowerBound(j, 0.0);
    d.SetUpperBound(j, 10.0);
    d.SetObjectiveCoefficient(j, 1.0 + data.getNextDouble());
  }
  for (int i = 1; i <= m; ++i) {
    double sum = 0.0;
    for (int j = 1; j <= n; ++j) {
      const double a = data.getNextDouble();
      d.SetConstraintCoefficient(i, j, a);
      sum += a;
    }
    d.SetConstraintType(i, 2);
    d.SetConstraintRHS(i, 0.5 * sum);
  }
}

void BM_DualASolve(benchmark::State& state) {
  const int size = static_cast<int>(state.range(0));
  NumberEngine engine(7);
  Dorvat d(engine);
  loadCoveringLp(d, size, size, 11);
  std::int64_t pivots = 0;
  for (auto _ : state) {
    d.prepareWorkingProblem(false);
    d.buildStartTableau();
    d.IR = d.IS = 0;
    d.DualA();
    pivots += d.IPIV;
    benchmark::DoNotOptimize(d.t(1, 1));
  }
  state.counters["pivots"] =
      benchmark::Counter(static_cast<double>(pivots), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_DualASolve)->Arg(50)->Arg(150)->Arg(300)->Unit(benchmark::kMillisecond);

// One pivot on a dense tableau (pivoting twice on the same cell restores it).
void BM_PivotStep(benchmark::State& state) {
  const int size = static_cast<int>(state.range(0));
  NumberEngine engine(7);
  Dorvat d(engine);
  loadCoveringLp(d, size, size, 13);
  d.prepareWorkingProblem(false);
  d.buildStartTableau();
  int k = 0;
  for (auto _ : state) {
    d.IR = 2 + (k / 2) % size;
    d.IS = 2 + (k / 2) % size;
    d.Pivot();
    ++k;
  }
  benchmark::DoNotOptimize(d.t(1, 1));
}
BENCHMARK(BM_PivotStep)->Arg(50)->Arg(150)->Arg(300)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
