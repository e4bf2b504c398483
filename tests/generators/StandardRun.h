// A run of the standard factory for the generator tests: variables added through the driver,
// a minimised objective that the evaluator sets to the sum of (x_i - shift)^2, the search
// parameters tuned before the set-up, and the seed of the run's random engine. After the
// set-up the definition's factory is the standard one; the helpers read the queue's provenance.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "generators/StandardSolutionFactory.h"
#include "model/CVantorelContinuousVariable.h"
#include "model/CVantorelIntegerVariable.h"
#include "model/CVantorelUserControlledObjective.h"
#include "search/CVantorelOptimization.h"
#include "search/CVantorelSearchParameters.h"
#include "search/CVantorelSolution.h"
#include "search/InternalStats.h"
#include "search/NumberEngine.h"
#include "search/Optimization.h"
#include "search/VantorelDefinition.h"
#include "solution/Solution.h"
#include "solution/SolutionInfo.h"
#include "solution/UnevaluatedSolutionManager.h"

namespace vantorel::test {

// Sets the run's objective to the sum of (x_i - shift)^2 and records every evaluated solution
// in evaluation order.
class ShiftedSphereEvaluator : public CVantorelOptimization {
 public:
  explicit ShiftedSphereEvaluator(double shift = 0.0) : shift(shift) {}

  void Evaluate(const CVantorelSolution& wrapper) override {
    Solution& solution = *wrapper.solution;
    double sum = 0.0;
    for (double x : solution.varValues) sum += (x - shift) * (x - shift);
    solution.setObjectiveValue(*solution.vantorelDef->objective, sum);
    evaluated.push_back(wrapper.solution);
  }

  double shift;
  std::vector<std::shared_ptr<Solution>> evaluated;
};

// The generator id of a solution's provenance, -1 without one.
inline std::int32_t generatorIdOf(const Solution& solution) {
  return solution.solutionInfo ? solution.solutionInfo->algorithm : -1;
}

struct StandardRun {
  struct Variable {
    bool integer;
    double lower;
    double upper;
  };

  StandardRun(const std::vector<Variable>& variables, std::int32_t iterations,
              const std::function<void(CVantorelSearchParameters&)>& tune = {}, std::int32_t seed = 20,
              double shift = 0.0)
      : evaluator(shift), opt(&evaluator, makeParameters(tune)) {
    for (std::size_t i = 0; i < variables.size(); ++i) {
      const Variable& v = variables[i];
      const std::string name = "x" + std::to_string(i);
      if (v.integer) {
        opt.addVariable(std::make_shared<CVantorelIntegerVariable>(name, v.lower, v.upper));
      } else {
        opt.addVariable(std::make_shared<CVantorelContinuousVariable>(name, v.lower, v.upper));
      }
    }
    opt.addObjective(std::make_shared<CVantorelUserControlledObjective>("f", true));
    def().numberOfIterations = iterations;
    def().randomSeed = seed;
    def().numberEngine = NumberEngine(static_cast<std::uint64_t>(static_cast<std::int64_t>(seed)));
  }

  static std::shared_ptr<CVantorelSearchParameters> makeParameters(
      const std::function<void(CVantorelSearchParameters&)>& tune) {
    auto sp = std::make_shared<CVantorelSearchParameters>();
    if (tune) tune(*sp);
    return sp;
  }

  // n continuous variables in [lower, upper].
  static std::vector<Variable> continuous(std::int32_t n, double lower, double upper) {
    return std::vector<Variable>(static_cast<std::size_t>(n), Variable{false, lower, upper});
  }
  // n integer variables on lower..upper.
  static std::vector<Variable> integers(std::int32_t n, double lower, double upper) {
    return std::vector<Variable>(static_cast<std::size_t>(n), Variable{true, lower, upper});
  }

  // The run's set-up and the per-generator statistics tables that the loop makes when it
  // starts, for tests that call the factory themselves.
  void setUp() {
    opt.initializeOptimize();
    def().internalStats.CreateGeneratorInfo();
  }

  VantorelDefinition& def() { return *opt.vantorelDef; }
  StandardSolutionFactory& factory() {
    return dynamic_cast<StandardSolutionFactory&>(*def().solutionFactory);
  }

  // The queued solutions, head first.
  std::vector<std::shared_ptr<Solution>> queued() {
    return def().queueUnevaluated->getReadyForEvaluation().getSolutions();
  }
  // Their generator ids, head first.
  std::vector<std::int32_t> queuedIds() {
    std::vector<std::int32_t> ids;
    for (const auto& s : queued()) ids.push_back(generatorIdOf(*s));
    return ids;
  }

  ShiftedSphereEvaluator evaluator;
  Optimization opt;
};

}  // namespace vantorel::test
