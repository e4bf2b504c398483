// A small definition for the list, queue and store tests: x in [0, 10] and the caller's
// minimised objective "cost", with the "UnevaluatedSolutions" queue made; solutions are
// built with their value of x, hashed.
#pragma once

#include <cstdint>
#include <memory>

#include "model/CVantorelContinuousVariable.h"
#include "model/CVantorelDualRequirement.h"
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

  // A requirement at most upper on the caller's outputs, added to the definition; solutions
  // made after it hold a value for it.
  std::shared_ptr<CVantorelDualRequirement> requirementAtMost(double upper) {
    auto requirement = std::make_shared<CVantorelDualRequirement>();
    requirement->upperBound = upper;
    requirement->hasUserVariables = true;
    def.addRequirement(requirement);
    return requirement;
  }

  // An evaluated solution with that value of x, iteration, objective value and value of the
  // requirement.
  std::shared_ptr<Solution> evaluated(double value, std::int32_t iteration, double objective,
                                      const CVantorelRequirement& requirement, double requirementValue) {
    auto s = solution(value, iteration);
    s->setObjectiveValue(*cost, objective);
    s->setRequirementValue(requirement, requirementValue);
    s->isEvaluated = true;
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
