// Helpers of the feasibility-mapping tests: linear rows built from (variable, coefficient)
// terms, the values of a solution set by variable, an evaluated solution filed, and the run's
// LP mapper installed.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

#include "mapping/SolutionMapper.h"
#include "model/CVantorelConstraint.h"
#include "model/CVantorelObjective.h"
#include "model/CVantorelVariable.h"
#include "search/VantorelDefinition.h"
#include "solution/EvaluatedSolutionManager.h"
#include "solution/Solution.h"

namespace vantorel::test {

using RowTerm = std::pair<std::shared_ptr<CVantorelVariable>, double>;

// A row of the given kind over the terms, appended to the definition's linear constraints;
// every term's variable is marked as occurring in a constraint.
template <typename Row>
std::shared_ptr<Row> addRow(VantorelDefinition& definition, std::initializer_list<RowTerm> terms,
                            double rhs) {
  auto row = std::make_shared<Row>(rhs);
  for (const auto& [variable, coefficient] : terms) {
    row->AddVariable(variable, coefficient);
    variable->isInConstraint = true;
  }
  definition.currentConstraints.push_back(row);
  return row;
}

// Sets the values of the solution, one per variable in id order.
inline void setValues(Solution& solution, std::initializer_list<double> values) {
  std::int32_t id = 0;
  for (double v : values) solution.setVariableValue(id++, v);
}

// Files an evaluated solution with those values (in variable id order) and the objective's
// value 1.0 in the run's evaluated store, as the best evaluated solution the nonlinear
// mappings head for.
inline std::shared_ptr<Solution> fileEvaluated(VantorelDefinition& definition,
                                               const CVantorelObjective& objective,
                                               std::initializer_list<double> values) {
  auto solution = std::make_shared<Solution>(definition);
  setValues(*solution, values);
  solution->setObjectiveValue(objective, 1.0);
  solution->completeEvaluation();
  solution->isEvaluated = true;
  solution->calculateHashValue();
  definition.queueEvaluated->addSolution(solution);
  return solution;
}

// The set-up a run makes before mapping: the or-selectors, the variable lists, the LP ids and
// the run's LP mapper, loaded.
inline void installMapper(VantorelDefinition& definition) {
  definition.initializeOrConstraintVariables();
  definition.buildVariableLists();
  definition.SetDorvatIDs();
  definition.solutionMapper = std::make_shared<SolutionMapper>(definition, "SolutionMapper");
  definition.solutionMapper->Init();
}

}  // namespace vantorel::test
