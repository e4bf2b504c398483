// The all-zero starting point.
#include "generators/ZeroGenerator.h"

#include <memory>

#include "generators/Provenance.h"
#include "model/CVantorelVariable.h"
#include "model/VariablesByType.h"
#include "search/PermutationAlgorithms.h"
#include "solution/GeneratorIds.h"
#include "solution/Solution.h"
#include "solution/SolutionInfo.h"

namespace vantorel {

// Builds one candidate, zeroes the variables of varList by id, stamps its origin and queues it
// last, once its values and provenance are complete.
void ZeroGenerator::generateSolutions() {
  auto s = std::make_shared<Solution>(*vantorelDef);
  for (const auto& variable : varList) s->setVariableValue(variable->id, 0.0);
  stampProvenance(*this, *s, SolutionGeneratorId::Zero);
  // Permutation variables get an in-order arrangement from their own algorithm, whose id is
  // recorded in the candidate's solution info.
  if (modelVariables->hasPermutationVariable) {
    s->solutionInfo->permutationAlgorithm = toInt(PermutationAlgorithmId::InOrder);
    PermutationAlgorithms::GenerateInOrder(*vantorelDef, *s);
  }
  addUnevaluatedSolution(s);
}

}  // namespace vantorel
