// A small definition for the list, queue and store tests: x in [0, 10] and the caller's
// minimised objective "cost", with the "UnevaluatedSolutions" queue made; solutions are
// built with their value of x, hashed.
#pragma once

#include <cstdint>
#include <memory>

#include "model/CVantorelContinuousVariable.h"
#include "model/CVantorelUserControlledObjective.h"
#include "model/ModelTestSupport.h"
#include "search/VantorelDefinition.h"
#include "solution/Solution.h"
#include "solution/UnevaluatedSolutionManager.h"

namespace vantorel::test {

class SolutionListModel {
 public:
  SolutionListModel() {
    x = addTo(def, std::make_shared<CVantorelContinuousVariable>("x", 0.0, 10.0));
    x->varRange = 10.0;
    cost = std::make_shared<CVantorelUserControlledObjective>("cost", true);
    def.objective = cost;
    def.buildVariableLists();
    def.queueUnevaluated = std::make_shared<UnevaluatedSolutionManager>(def, "UnevaluatedSolutions");
  }

  // A solution with that value of x and iteration, hashed.
  std::shared_ptr<Solution> solution(double value, std::int32_t iteration = -1) {
    auto s = std::make_shared<Solution>(def);
    s->setVariableValue(0, value);
    s->iteration = iteration;
    s->calculateHashValue();
    return s;
  }

  // An evaluated solution with that penalized value (the reference set's order).
  std::shared_ptr<Solution> penalized(double value, std::int32_t iteration) {
    auto s = solution(static_cast<double>(iteration % 10), iteration);
    s->penObjValue = value;
    s->isEvaluated = true;
    return s;
  }

  VantorelDefinition def;
  std::shared_ptr<CVantorelContinuousVariable> x;
  std::shared_ptr<CVantorelUserControlledObjective> cost;
};

}  // namespace vantorel::test
