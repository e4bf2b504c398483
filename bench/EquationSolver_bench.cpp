// Speed of the expression evaluator: one compiled expression evaluated on one solution, in
// nanoseconds per evaluation, against a hand-written C++ function of the same expression.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "model/CVantorelContinuousVariable.h"
#include "model/EquationSolver.h"
#include "search/VantorelDefinition.h"
#include "solution/Solution.h"

namespace {

using vantorel::CVantorelContinuousVariable;
using vantorel::EquationSolver;
using vantorel::Solution;
using vantorel::VantorelDefinition;

// max takes exactly two arguments (max(x, y, z) is refused with reason 2), so the three-way
// maximum is written as nested calls.
constexpr const char* kExpression = "3*x^2 + sin(y)*exp(-z) - max(x, max(y, z))";

struct Model {
  Model() {
    for (const char* name : {"x", "y", "z"}) {
      auto variable = std::make_shared<CVantorelContinuousVariable>(name, 0.0, 10.0);
      variable->id = static_cast<std::int32_t>(definition.allVariables.size());
      definition.allVariables.push_back(variable);
    }
    solution = std::make_unique<Solution>(definition);
    solution->setVariableValue(0, 1.5);
    solution->setVariableValue(1, 2.5);
    solution->setVariableValue(2, 0.5);
  }
  VantorelDefinition definition;
  std::unique_ptr<Solution> solution;
};

void BM_EquationSolve(benchmark::State& state) {
  Model model;
  EquationSolver solver(&model.definition);
  if (!solver.evaluateEquation(kExpression)) {
    state.SkipWithError("the expression did not compile");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(solver.EquationSolve(model.solution.get()));
  state.SetLabel(kExpression);
}
BENCHMARK(BM_EquationSolve);

void BM_NativeFunction(benchmark::State& state) {
  Model model;
  for (auto _ : state) {
    const auto& v = model.solution->varValues;
    benchmark::DoNotOptimize(3 * std::pow(v[0], 2.0) + std::sin(v[1]) * std::exp(-v[2]) -
                             std::max(v[0], std::max(v[1], v[2])));
  }
}
BENCHMARK(BM_NativeFunction);

void BM_Compile(benchmark::State& state) {
  Model model;
  EquationSolver solver(&model.definition);
  for (auto _ : state) benchmark::DoNotOptimize(solver.evaluateEquation(kExpression));
}
BENCHMARK(BM_Compile);

}  // namespace

BENCHMARK_MAIN();
