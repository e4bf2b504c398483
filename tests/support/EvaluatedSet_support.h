// Evaluated solutions filed where the generators of the follow-up family read them: the
// evaluated set of the run's factory (best first, indexed by iteration), with the objective
// value the test gives. A NaN objective value makes the solution infeasible.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>

#include "search/SolutionFactory.h"
#include "search/VantorelDefinition.h"
#include "solution/EvaluatedSet.h"
#include "solution/Solution.h"

namespace vantorel::test {

// An evaluated solution of the run with those values (in variable id order), that iteration
// and that value of the run's objective, added to the factory's evaluated set.
inline std::shared_ptr<Solution> fileInEvaluatedSet(VantorelDefinition& def,
                                                    std::initializer_list<double> values,
                                                    std::int32_t iteration, double objective) {
  auto s = std::make_shared<Solution>(def);
  std::int32_t id = 0;
  for (double v : values) s->setVariableValue(id++, v);
  s->iteration = iteration;
  s->setObjectiveValue(*def.objective, objective);
  s->completeEvaluation();
  s->isEvaluated = true;
  s->calculateHashValue();
  def.solutionFactory->evaluatedSet->addSolution(s);
  return s;
}

}  // namespace vantorel::test
