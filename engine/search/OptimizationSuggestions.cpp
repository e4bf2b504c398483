// The driver's record of the solutions the caller (or a nested search) suggests for
// evaluation ahead of the generated candidates.
#include <memory>

#include "log/run/LogSetup.h"
#include "model/CVantorelVariable.h"
#include "search/Optimization.h"
#include "search/VantorelDefinition.h"
#include "solution/Solution.h"

namespace vantorel {

void Optimization::addSuggestedSolution(const CVantorelSolution& suggestion, bool evaluated, bool required) {
  if (!suggestion.solution) return;
  VantorelDefinition& def = *vantorelDef;
  Solution& solution = *suggestion.solution;
  // The variables' suggested values follow the latest suggestion, so createSolution starts
  // from it.
  for (const auto& variable : def.allVariables) {
    const auto at = static_cast<std::size_t>(variable->id);
    if (at < solution.varValues.size()) variable->suggestedValue = solution.varValues[at];
  }
  solution.suggestedEvaluated = evaluated;
  solution.ignoreMapping = required;
  def.suggestedSolutions.push_back(suggestion.solution);
  if (logSetup && isInitialized) logSetup->LogSuggestedSolution(solution);
}

}  // namespace vantorel
