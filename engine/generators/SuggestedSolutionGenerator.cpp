// The client's suggestions into the suggested queue, and the driver's call of it.
#include "generators/SuggestedSolutionGenerator.h"

#include <cstddef>
#include <iterator>

#include "model/CVantorelException.h"
#include "search/CVantorelSearchParameters.h"
#include "search/Optimization.h"
#include "search/VantorelDefinition.h"
#include "solution/GeneratorIds.h"
#include "solution/Solution.h"
#include "solution/SolutionInfo.h"
#include "solution/UnevaluatedSolutionManager.h"

namespace vantorel {

void SuggestedSolutionGenerator::addSuggestedSolutionsToUnevaluated() {
  auto& suggestions = vantorelDef->suggestedSolutions;
  if (suggestions.empty()) return;
  const std::size_t variableCount = vantorelDef->allVariables.size();
  for (std::size_t i = 0; i < suggestions.size(); ++i) {
    const std::shared_ptr<Solution> solution = suggestions[i];
    if (solution->varValues.size() != variableCount) {
      suggestions.erase(suggestions.begin(), suggestions.begin() + static_cast<std::ptrdiff_t>(i));
      throw CVantorelException(-11070);
    }
    solution->solutionInfo = std::make_shared<SolutionInfo>(SolutionGeneratorId::UserSuggested);
    solution->calculateHashValue();
    addToSuggestedQueue(solution);
  }
  suggestions.clear();
}

bool SuggestedSolutionGenerator::addToSuggestedQueue(const std::shared_ptr<Solution>& solution) {
  UnevaluatedSolutionManager& queue = *vantorelDef->queueSuggested;
  // A replication of a point already handed out goes back as it is.
  if (solution->iteration > 0) {
    queue.add(solution);
    return true;
  }
  try {
    const bool plain = !solution->suggestedEvaluated && !solution->ignoreMapping;
    // The mapping changes the suggestion in place; in greedy mode it may answer a mapped copy,
    // but the suggestion itself (with its provenance and flags) is what the client gave.
    if (plain && !mapSolution(solution)) return false;
    if (anyDuplicateSolution(*solution)) {
      ++vantorelDef->internalStats.m_DuplicateSolution;
      return false;
    }
    queue.add(solution);
    return true;
  } catch (const CVantorelException&) {
    return false;
  }
}

void Optimization::moveSuggestedSolutions() {
  SuggestedSolutionGenerator generator(*vantorelDef, vantorelDef->searchParams->ENDING_VARIABLE_PRECISION);
  generator.addSuggestedSolutionsToUnevaluated();
}

}  // namespace vantorel
