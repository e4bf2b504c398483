// VariableSwap: two variables of the best solution exchange their values, or two permutation
// positions are swapped.
#include "generators/VariableSwap.h"

#include <cstddef>

#include "generators/Provenance.h"
#include "model/CVantorelVariable.h"
#include "model/OrVariable.h"
#include "model/VariablesByType.h"
#include "search/NumberEngine.h"
#include "search/PermutationAlgorithms.h"
#include "search/VantorelDefinition.h"
#include "solution/EvaluatedSet.h"
#include "solution/GeneratorIds.h"
#include "solution/Solution.h"
#include "solution/SolutionInfo.h"

namespace vantorel {

namespace {

// Bounds closer than this to the first variable's count as the same.
constexpr double kSameBoundTolerance = 1e-5;

// Both comparisons are strict, so a gap of the full tolerance already counts as different: around
// a centre of 0, 0.000005 matches and 0.00002 does not. A NaN matches nothing.
bool isWithin(double value, double centre) {
  return centre - kSameBoundTolerance < value && value < centre + kSameBoundTolerance;
}

}  // namespace

// Entry 0 of the evaluated set is taken as the best. Without a set a null pointer is passed on,
// which swap answers by returning.
void VariableSwap::generateSolutions() {
  swap(evaluatedSet != nullptr ? evaluatedSet->getSolutionAt(0) : nullptr);
}

void VariableSwap::swap(const std::shared_ptr<Solution>& best) {
  if (!best) return;
  // This test has to come before haveSameBounds, which reads the front of the list and so needs at
  // least one entry.
  if (varList.empty()) {
    if (modelVariables->hasPermutationVariable) swapPermutation(*best);
    return;
  }
  if (!haveSameBounds()) return;
  // A single variable passes the bounds test against itself and is stopped here. In pickTwo it
  // would draw position 0 for both a and b and never leave the redraw loop.
  if (varList.size() < 2) return;
  std::size_t a = 0;
  std::size_t b = 1;
  pickTwo(a, b);
  auto candidate = std::make_shared<Solution>(*vantorelDef);
  for (const auto& variable : varList) {
    // Variables are addressed by id in varValues, not by their position in varList; a and b below
    // are positions and are turned into ids through the list.
    candidate->setVariableValue(variable->id, best->varValues[static_cast<std::size_t>(variable->id)]);
  }
  const CVantorelVariable& first = *varList[a];
  const CVantorelVariable& second = *varList[b];
  // Both reads come from best, which is left unchanged, so no temporary is needed: values 3 and 7
  // in best become 7 and 3 in the candidate. Two equal values give a candidate with the list
  // values of best.
  candidate->setVariableValue(second.id, best->varValues[static_cast<std::size_t>(first.id)]);
  candidate->setVariableValue(first.id, best->varValues[static_cast<std::size_t>(second.id)]);
  stampProvenance(*this, *candidate, SolutionGeneratorId::VariableSwap);
  candidate->solutionInfo->addReferenceSolution(best->iteration);
  addUnevaluatedSolution(candidate);
}

// Needs a non-empty list. Each variable is compared with the first one and not with its
// neighbours, so two later variables may lie almost twice the tolerance apart.
bool VariableSwap::haveSameBounds() const {
  const double lower = varList.front()->GetLowerBound();
  const double upper = varList.front()->GetUpperBound();
  bool same = true;
  for (const auto& variable : varList) {
    if (variable->isOrSelector()) {
      // A selector settles the answer as false; the loop merely goes on, and a later mismatch
      // returns the same result sooner.
      same = false;
      continue;
    }
    if (!isWithin(variable->GetLowerBound(), lower) || !isWithin(variable->GetUpperBound(), upper))
      return false;
  }
  return same;
}

void VariableSwap::pickTwo(std::size_t& a, std::size_t& b) {
  const std::size_t n = varList.size();
  // A pair leaves no choice, so nothing is drawn and the run's engine does not advance. A draw
  // added here would shift the later random numbers of the run.
  if (n == 2) {
    a = 0;
    b = 1;
    return;
  }
  // The integer part of n * u lies in 0..n-1 for a draw u in [0, 1).
  NumberEngine& engine = vantorelDef->numberEngine;
  const double count = static_cast<double>(n);
  a = static_cast<std::size_t>(count * engine.getNextDouble());
  // With five variables a draw of 0.5 gives 2.5 and so position 2. A second position equal to the
  // first is drawn again, so the number of draws used varies from call to call.
  b = static_cast<std::size_t>(count * engine.getNextDouble());
  while (b == a) b = static_cast<std::size_t>(count * engine.getNextDouble());
}

void VariableSwap::swapPermutation(const Solution& best) {
  auto candidate = std::make_shared<Solution>(*vantorelDef);
  // The values must be in place before GenerateSwapTwoValues runs, as that call is handed the
  // candidate and not best.
  candidate->copyValuesFrom(best);
  stampProvenance(*this, *candidate, SolutionGeneratorId::VariableSwap);
  candidate->solutionInfo->permutationAlgorithm = toInt(PermutationAlgorithmId::Swap);
  candidate->solutionInfo->addReferenceSolution(best.iteration);
  PermutationAlgorithms::GenerateSwapTwoValues(*vantorelDef, *candidate);
  addUnevaluatedSolution(candidate);
}

}  // namespace vantorel
