// Speed of the dense LU solve (factorisation plus one solve) and of the singular-value
// decomposition for n x n matrices, n = 10, 50, 200. The comparison is numpy's LAPACK on the
// same sizes (numpy.linalg.solve and numpy.linalg.svd, single-threaded), measured by
// tools/gen_linalg_reference.py --time; the figures are noted in bench/README.md. The counter
// "vs_numpy" is this time divided by numpy's.
//
// Then the decomposition alone at the kriging system's orders n = 1,000 and 5,002 (a surface of
// 1,000 and 5,001 points and its bordering row): the engine's blocked elimination beside the
// plain one of tests/numeric/UnblockedLU.h, which gives the same bits one pivot step at a time.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <map>
#include <vector>

#include "numeric/LUDecomposition.h"
#include "numeric/Matrix.h"
#include "numeric/SingularValueDecomposition.h"
#include "numeric/UnblockedLU.h"

namespace {

using Rows = std::vector<std::vector<double>>;

// numpy 1.24.2 times in microseconds (see bench/README.md).
const std::map<std::int64_t, double> kNumpyLuMicros{{10, 7.3}, {50, 58.8}, {200, 2387.9}};
const std::map<std::int64_t, double> kNumpySvdMicros{{10, 29.0}, {50, 1034.6}, {200, 26624.9}};

Rows randomRows(std::int64_t n, std::uint64_t seed) {
  Rows rows(static_cast<std::size_t>(n), std::vector<double>(static_cast<std::size_t>(n)));
  for (auto& row : rows) {
    for (double& v : row) {
      seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
      v = static_cast<double>(seed >> 11) * 0x1.0p-53 * 2.0 - 1.0;
    }
  }
  return rows;
}

void setRatio(benchmark::State& state, const std::map<std::int64_t, double>& reference) {
  const auto it = reference.find(state.range(0));
  if (it == reference.end() || it->second <= 0.0) return;
  // vs_numpy = elapsed / (iterations * numpy time): the time of one iteration over numpy's.
  state.counters["numpy_us"] = it->second;
  state.counters["vs_numpy"] = benchmark::Counter(static_cast<double>(state.iterations()) * 1e-6 * it->second,
                                                  benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_LuSolve(benchmark::State& state) {
  const Rows a = randomRows(state.range(0), 1);
  const std::vector<double> b(static_cast<std::size_t>(state.range(0)), 1.0);
  for (auto _ : state) {
    const vantorel::LUDecomposition lu(a);
    benchmark::DoNotOptimize(lu.vecSolve(b));
  }
  setRatio(state, kNumpyLuMicros);
}

void BM_Svd(benchmark::State& state) {
  const vantorel::Matrix a(randomRows(state.range(0), 2));
  for (auto _ : state) {
    const vantorel::SingularValueDecomposition svd(a);
    benchmark::DoNotOptimize(svd.getSingularValues().data());
  }
  setRatio(state, kNumpySvdMicros);
}

void BM_LuDecompose(benchmark::State& state) {
  const Rows a = randomRows(state.range(0), 3);
  for (auto _ : state) {
    const vantorel::LUDecomposition lu(a);
    benchmark::DoNotOptimize(lu.getLU().data());
  }
}

void BM_LuDecomposeUnblocked(benchmark::State& state) {
  const Rows a = randomRows(state.range(0), 3);
  for (auto _ : state) {
    const vantorel::test::UnblockedLU lu = vantorel::test::unblockedLU(a);
    benchmark::DoNotOptimize(lu.lu.data());
  }
}

}  // namespace

BENCHMARK(BM_LuDecompose)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LuDecomposeUnblocked)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LuDecompose)->Arg(5002)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LuDecomposeUnblocked)->Arg(5002)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LuSolve)->Arg(10)->Arg(50)->Arg(200)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Svd)->Arg(10)->Arg(50)->Arg(200)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
