// A small run for the reference-set and solution-factory tests: x in [0, 10] and the caller's
// minimised objective "cost". A test adds requirements, variables and settings, then prepare()
// builds the variable lists, the run's queues and store, its evaluation manager with the
// given number of evaluators and the per-generator statistics tables; solutions are built
// evaluated, with their objective and requirement values.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

#include "model/CVantorelContinuousVariable.h"
#include "model/CVantorelDualRequirement.h"
#include "model/CVantorelUserControlledObjective.h"
#include "model/ModelTestSupport.h"
#include "search/CVantorelSearchParameters.h"
#include "search/VantorelDefinition.h"
#include "solution/EvaluatedSolutionManager.h"
#include "solution/EvaluationReplicationsManager.h"
#include "solution/Solution.h"
#include "solution/SolutionInfo.h"
#include "solution/UnevaluatedSolutionManager.h"

namespace vantorel::test {

class SearchRunModel {
 public:
  SearchRunModel() {
    x = addTo(def, std::make_shared<CVantorelContinuousVariable>("x", 0.0, 10.0));
    x->varRange = 10.0;
    cost = std::make_shared<CVantorelUserControlledObjective>("cost", true);
    def.objective = cost;
  }

  CVantorelSearchParameters& params() { return *def.searchParams; }

  // A penalized requirement value <= upper over the outputs; a soft one (a goal) never makes a
  // solution infeasible.
  std::shared_ptr<CVantorelDualRequirement> requirement(double upper, bool soft = false) {
    auto r = std::make_shared<CVantorelDualRequirement>();
    r->upperBound = upper;
    r->hasUserVariables = true;
    r->isPenalized = true;
    r->isSoft = soft;
    def.addRequirement(r);
    return r;
  }

  void prepare(std::int32_t evaluators = 1) {
    def.numParallelEvaluators = evaluators;
    def.buildVariableLists();
    def.queueUnevaluated = std::make_shared<UnevaluatedSolutionManager>(def, "UnevaluatedSolutions");
    def.queueSuggested = std::make_shared<UnevaluatedSolutionManager>(def, "SuggestedSolutions");
    def.queueEvaluated = std::make_shared<EvaluatedSolutionManager>(def);
    def.evaluationManager = std::make_shared<EvaluationReplicationsManager>(def);
    def.internalStats.CreateGeneratorInfo();
  }

  // An evaluated solution with that value of the run's objective, that iteration and the given
  // requirement values (the others stay 0).
  std::shared_ptr<Solution> evaluated(
      double objective, std::int32_t iteration,
      std::initializer_list<std::pair<const CVantorelRequirement*, double>> values = {}) {
    auto s = std::make_shared<Solution>(def);
    s->setVariableValue(0, static_cast<double>(iteration % 10));
    s->iteration = iteration;
    s->calculateHashValue();
    s->setObjectiveValue(*def.objective, objective);
    for (const auto& [r, value] : values) s->setRequirementValue(*r, value);
    s->isEvaluated = true;
    return s;
  }

  VantorelDefinition def;
  std::shared_ptr<CVantorelContinuousVariable> x;
  std::shared_ptr<CVantorelUserControlledObjective> cost;
};

}  // namespace vantorel::test
