// The high, mid and low starting points and the two points forced through the LP mapper.
#include "generators/HighMidLow.h"

#include <cstddef>
#include <memory>
#include <mutex>
#include <vector>

#include "generators/Provenance.h"
#include "mapping/SolutionMapper.h"
#include "model/CVantorelTupleVariable.h"
#include "model/CVantorelVariable.h"
#include "model/VariablesByType.h"
#include "search/PermutationAlgorithms.h"
#include "search/VantorelDefinition.h"
#include "solution/GeneratorIds.h"
#include "solution/Solution.h"
#include "solution/SolutionInfo.h"

namespace vantorel {

namespace {

// The value a variable takes at the point `fraction` of its range: a tuple variable the index
// of the stored tuple nearest to that point of its bounding box, any other variable
// lower + (upper - lower) * fraction. Fractions 0 and 1 give the bounds themselves.
double valueAtFraction(const CVantorelVariable& variable, double fraction) {
  if (const auto* tuple = variableCast<CVantorelTupleVariable>(&variable)) {
    std::vector<double> point(static_cast<std::size_t>(tuple->nDim));
    for (std::size_t i = 0; i < point.size(); ++i) {
      const double lower = tuple->tupleLowerBound[i];
      const double upper = tuple->tupleUpperBound[i];
      point[i] = fraction == 0.0 ? lower : fraction == 1.0 ? upper : lower + (upper - lower) * fraction;
    }
    return static_cast<double>(tuple->getTupleIndex(point));
  }
  const double lower = variable.GetLowerBound();
  const double upper = variable.GetUpperBound();
  if (fraction == 0.0) return lower;
  if (fraction == 1.0) return upper;
  return lower + (upper - lower) * fraction;
}

}  // namespace

void HighMidLow::generateSolutions() {
  generateMidPoint(0.5);
  generateLow();
  generateHigh();
  VantorelDefinition& def = *vantorelDef;
  if (!def.requirements.empty()) {
    generateMidPoint(0.25);
    generateMidPoint(0.75);
  }
  if (def.currentConstraints.empty() && def.orConstraints.empty()) return;
  if (def.useSelectionMapping) return;
  generateForcedPoints();
}

void HighMidLow::generateHigh() {
  queuePoint(1.0, SolutionGeneratorId::High, PermutationAlgorithmId::ReverseOrder);
}

void HighMidLow::generateLow() {
  queuePoint(0.0, SolutionGeneratorId::Low, PermutationAlgorithmId::InOrder);
}

void HighMidLow::generateMidPoint(double fraction) {
  queuePoint(fraction, SolutionGeneratorId::MidOriginalBounds, PermutationAlgorithmId::MixedOrder);
}

void HighMidLow::queuePoint(double fraction, SolutionGeneratorId id, PermutationAlgorithmId order) {
  VantorelDefinition& def = *vantorelDef;
  auto s = std::make_shared<Solution>(def);
  for (const auto& variable : varList)
    s->setVariableValue(variable->id, valueAtFraction(*variable, fraction));
  stampProvenance(*this, *s, id);
  if (modelVariables->hasPermutationVariable) {
    s->solutionInfo->permutationAlgorithm = toInt(order);
    if (order == PermutationAlgorithmId::ReverseOrder) {
      PermutationAlgorithms::GenerateInReverseOrder(def, *s);
    } else if (order == PermutationAlgorithmId::MixedOrder) {
      PermutationAlgorithms::generateInMixedOrder(def, *s);
    } else {
      PermutationAlgorithms::GenerateInOrder(def, *s);
    }
  }
  addUnevaluatedSolution(s);
}

void HighMidLow::generateForcedPoints() {
  VantorelDefinition& def = *vantorelDef;
  // The mapper is loaded, changed and solved under the mapping lock, which the queueing path
  // takes again (it is recursive) for its own mapping.
  const std::scoped_lock lock(def.mappingLock);
  BinarySolutionMapper mapper(def, "Binary");
  mapper.Init();
  mapper.modifyBinary(true);
  forcedPoint(mapper, SolutionGeneratorId::Low);
  // The high pass starts from the columns' bounds as Init set them: with the low pass's upper
  // bound 0 still in force, a model with a discrete variable would have no feasible point.
  mapper.Init();
  mapper.modifyBinary(false);
  forcedPoint(mapper, SolutionGeneratorId::High);
}

void HighMidLow::forcedPoint(SolutionMapper& mapper, SolutionGeneratorId id) {
  // Every variable at its lower bound (a tuple by its lower bound value, not its nearest
  // tuple) and the permutations in order; the mapper moves the point onto the constraints.
  auto s = std::make_shared<Solution>(*vantorelDef);
  for (const auto& variable : varList) s->setVariableValue(variable->id, variable->GetLowerBound());
  if (modelVariables->hasPermutationVariable) PermutationAlgorithms::GenerateInOrder(*vantorelDef, *s);
  if (!mapper.mapSolution(*s)) return;
  stampProvenance(*this, *s, id);
  if (modelVariables->hasPermutationVariable) {
    s->solutionInfo->permutationAlgorithm = toInt(PermutationAlgorithmId::InOrder);
  }
  addUnevaluatedSolution(s);
}

}  // namespace vantorel
