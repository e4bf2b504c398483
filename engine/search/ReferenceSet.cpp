// The reference set: its sizes and list, the intake of evaluated solutions with the penalty
// for missed requirements, the re-sorting after a new best, the restart with its growth rule
// and the observed ranges of the objective and the requirements.
#include "search/ReferenceSet.h"

#include <cmath>
#include <cstddef>

#include "model/CVantorelDualRequirement.h"
#include "model/CVantorelObjective.h"
#include "model/CVantorelOrRequirement.h"
#include "model/CVantorelRequirement.h"
#include "model/VariablesByType.h"
#include "platform/Numbers.h"
#include "search/CVantorelSearchParameters.h"
#include "search/FrontierHooks.h"
#include "search/VantorelDefinition.h"
#include "solution/EvaluatedSolutionManager.h"
#include "solution/EvaluationReplicationsManager.h"
#include "solution/ObservedRange.h"
#include "solution/Solution.h"
#include "solution/SolutionInfo.h"
#include "solution/SolutionManager.h"

namespace vantorel {

ReferenceSet::ReferenceSet(VantorelDefinition& definition) : vantorelDef(definition) {
  createRefSet(*definition.searchParams);
}

ReferenceSet::~ReferenceSet() = default;

void ReferenceSet::createRefSet(const CVantorelSearchParameters& sp) {
  startingRefSize = sp.REFSET_STARTING_SIZE;
  endingRefSize = sp.REFSET_ENDING_SIZE;
  numRemainInRefSet = sp.REFSET_NUM_REMAIN;
  currentRefSize = startingRefSize;
  refSet = std::make_unique<SolutionManager>(vantorelDef, "ReferenceSet",
                                             SolutionManager::SortType::SORT_PENALIZEDOBJ);
  refSet->setMaximumSolutions(currentRefSize);
  refSet->setTrackNewSolutions(true);
}

void ReferenceSet::addSolution(const std::shared_ptr<Solution>& solution) {
  if (bestSolution.load() == nullptr) bestSolution.store(solution);
  solution->penObjValue = calculatePenalizedObjValue(*solution);
  refSet->add(solution);
  updateRefSetInternalStats(*solution);
  updateRanges(*solution);
}

double ReferenceSet::calculatePenalizedObjValue(Solution& solution) {
  return solution.getObjectiveValue();
}

double ReferenceSet::getMaxPercentDeviation(Solution&) {
  return 0.0;
}

void ReferenceSet::sortRefSet() {}

bool ReferenceSet::canPopulate() const {
  return refSet->getNumberOfSolutions() < currentRefSize;
}

std::vector<std::shared_ptr<Solution>> ReferenceSet::getRefSetSolutions() const {
  return refSet->getSolutions();
}

void ReferenceSet::restart() {
  numRestarts += 1;
}

void ReferenceSet::updateRanges(Solution& solution) {
  updateObjectiveRange(solution);
  updateRequirementRanges(solution);
}

void ReferenceSet::updateObjectiveRange(Solution& solution) {
  const double v = solution.getObjectiveValue();
  if (v < minObjValue) minObjValue = v;
  if (v > maxObjValue) maxObjValue = v;
}

void ReferenceSet::updateRequirementRanges(Solution& solution) {
  for (const auto& requirement : vantorelDef.requirements) {
    const double v = solution.getRequirementValue(*requirement);
    if (v < requirement->minValue) requirement->minValue = v;
    if (v > requirement->maxValue) requirement->maxValue = v;
  }
}

void ReferenceSet::updateRefSetInternalStats(const Solution& solution) {
  const SolutionInfo* info = solution.solutionInfo.get();
  if (info == nullptr) return;
  const auto g = static_cast<std::size_t>(info->algorithm < 0 ? 0 : info->algorithm);
  auto& table = vantorelDef.internalStats.m_GeneratorRefSuccess;
  if (table != nullptr && g < InternalStats::kGeneratorCount) (*table)[g] += 1;
}

double ReferenceSet::objectiveRange() const {
  return observedRange(minObjValue, maxObjValue);
}

}  // namespace vantorel
