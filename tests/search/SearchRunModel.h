// A small run for the reference-set and solution-factory tests: the list model's x in
// [0, 10], its minimised objective "cost" and its "UnevaluatedSolutions" queue. A test adds
// requirements, variables and settings, then prepare() builds the variable lists, the other
// queue, the evaluated store, the evaluation manager with the given number of evaluators and
// the per-generator statistics tables; solutions are built evaluated, with their objective
// and requirement values.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

#include "model/CVantorelDualRequirement.h"
#include "model/ModelTestSupport.h"
#include "search/CVantorelSearchParameters.h"
#include "search/VantorelDefinition.h"
#include "solution/EvaluatedSolutionManager.h"
#include "solution/EvaluationReplicationsManager.h"
#include "solution/Solution.h"
#include "solution/SolutionInfo.h"
#include "solution/UnevaluatedSolutionManager.h"
#include "support/SolutionList_support.h"

namespace vantorel::test {

class SearchRunModel : public SolutionListModel {
 public:
  CVantorelSearchParameters& params() { return *def.searchParams; }

  // A penalized requirement value <= upper over the outputs; a soft one (a goal) never makes a
  // solution infeasible.
  std::shared_ptr<CVantorelDualRequirement> requirement(double upper, bool soft = false) {
    auto r = requirementAtMost(upper);
    r->isPenalized = true;
    r->isSoft = soft;
    return r;
  }

  void prepare(std::int32_t evaluators = 1) {
    def.numParallelEvaluators = evaluators;
    def.buildVariableLists();
    def.queueSuggested = std::make_shared<UnevaluatedSolutionManager>(def, "SuggestedSolutions");
    def.queueEvaluated = std::make_shared<EvaluatedSolutionManager>(def);
    def.evaluationManager = std::make_shared<EvaluationReplicationsManager>(def);
    def.internalStats.CreateGeneratorInfo();
  }

  using SolutionListModel::evaluated;
  // An evaluated solution with that value of the run's objective, that iteration and the given
  // requirement values (the others stay 0).
  std::shared_ptr<Solution> evaluated(
      double objective, std::int32_t iteration,
      std::initializer_list<std::pair<const CVantorelRequirement*, double>> values = {}) {
    auto s = solution(static_cast<double>(iteration % 10), iteration);
    s->setObjectiveValue(*def.objective, objective);
    for (const auto& [r, value] : values) s->setRequirementValue(*r, value);
    s->isEvaluated = true;
    return s;
  }
};

}  // namespace vantorel::test
