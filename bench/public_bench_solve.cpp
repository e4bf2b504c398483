// Solves one problem file in the solver regression format (written by tools/mps_problem.py for
// bench/public_bench.py) with the engine's LP/MIP solver and prints one line:
//   result <m_Result> objective <client objective of BestSolution> seconds <wall time>
//   pivots <IPIV> passes <LOOP> violation <largest row, bound or integrality violation>
// Usage: public_bench_solve FILE [pass limit]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#include "lp/Dorvat.h"
#include "lp/LpRegression_support.h"
#include "search/NumberEngine.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s FILE [pass limit]\n", argv[0]);
    return 2;
  }
  try {
    const vantorel::test::RegressionProblem p = vantorel::test::readRegressionProblemFile(argv[1]);
    vantorel::NumberEngine engine(1);
    vantorel::Dorvat d(engine);
    vantorel::test::loadRegressionProblem(d, p);
    if (argc > 2) d.m_maxPivots = std::atoi(argv[2]);
    const auto start = std::chrono::steady_clock::now();
    d.dorvatSolve("Public benchmark", 0, false);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const std::vector<double> x = vantorel::test::regressionPoint(d, p);
    std::printf("result %d objective %.12g seconds %.6f pivots %d passes %d violation %.3g\n", d.m_Result,
                vantorel::test::regressionObjective(p, x), seconds, d.IPIV, d.LOOP,
                vantorel::test::regressionMaxViolation(p, x));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  return 0;
}
