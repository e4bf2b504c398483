// CrossOver: the uniform crossover of two reference solutions.
#include "generators/CrossOver.h"

#include <cstddef>
#include <memory>

#include "generators/Provenance.h"
#include "model/CVantorelVariable.h"
#include "model/VariablesByType.h"
#include "search/NumberEngine.h"
#include "search/PermutationAlgorithms.h"
#include "search/VantorelDefinition.h"
#include "solution/Solution.h"
#include "solution/SolutionInfo.h"
#include "solution/Timer.h"

namespace vantorel {

// The two children are complements: for each variable in varList one draw decides which child
// copies a and which copies b, so no parent value is lost between them. Each child then gets its
// provenance record, and with permutation variables a voted permutation, before either one is
// queued. The clock is read first so that the recorded generator time covers the whole call.
void CrossOver::uniformCrossover2(const std::shared_ptr<Solution>& a, const std::shared_ptr<Solution>& b,
                                  const IterationList& reference) {
  const std::int64_t start = Timer::currentTimeMillis();
  VantorelDefinition& def = *vantorelDef;
  auto first = std::make_shared<Solution>(def);
  auto second = std::make_shared<Solution>(def);
  for (const auto& variable : varList) {
    const auto at = static_cast<std::size_t>(variable->id);
    // With a = 3 and b = 7, a draw of 0.62 gives the first child 3 and the second 7; a draw of
    // 0.31 swaps them.
    const bool firstFromA = def.numberEngine.getNextDouble() >= 0.5;
    const double fromA = a->varValues.at(at);
    const double fromB = b->varValues.at(at);
    first->setVariableValue(variable->id, firstFromA ? fromA : fromB);
    second->setVariableValue(variable->id, firstFromA ? fromB : fromA);
  }
  for (Solution* child : {first.get(), second.get()}) {
    // The record must be in place first, because the calls below write through it.
    child->solutionInfo =
        std::make_shared<SolutionInfo>(SolutionGeneratorId::Crossover, def.currentIteration, reference);
    child->solutionInfo->addReferenceSolution(a->iteration);
    child->solutionInfo->addReferenceSolution(b->iteration);
    if (modelVariables->hasPermutationVariable) {
      child->solutionInfo->permutationAlgorithm = toInt(PermutationAlgorithmId::Crossover);
      PermutationAlgorithms::GenerateVoting(def, *child, *a, *b, 0.5, 0.5, true, false);
    }
  }
  addUnevaluatedSolution(first);
  addUnevaluatedSolution(second);
  addGeneratorTime(def, SolutionGeneratorId::Crossover, start);
}

}  // namespace vantorel
