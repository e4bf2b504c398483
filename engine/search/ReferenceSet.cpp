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

namespace {

// The number of evaluator slots of the run's manager; a run without one evaluates serially.
std::int32_t evaluatorSlots(const VantorelDefinition& definition) {
  return definition.evaluationManager != nullptr ? definition.evaluationManager->numberOfSlots() : 1;
}

// A requirement's deviation counts as met when it lies strictly inside this band.
constexpr double kMetDeviation = 0.00001;
// The smallest deviation a penalized solution is charged for, as a fraction of the range.
constexpr double kLeastPenalty = 0.001;
// The largest share of the penalty a feasible solution ahead of the best is spared.
constexpr double kLargestRebate = 0.95;

}  // namespace

void ReferenceSet::createRefSet(const CVantorelSearchParameters& sp) {
  if (evaluatorSlots(vantorelDef) >= sp.LARGEPARALLEL) {
    startingRefSize = sp.REFSET_LG_PRLL_STARTING_SIZE;
    endingRefSize = sp.REFSET_LG_PRLL_ENDING_SIZE;
    numRemainInRefSet = sp.REFSET_LG_PRLL_NUM_REMAIN;
  } else {
    startingRefSize = sp.REFSET_STARTING_SIZE;
    endingRefSize = sp.REFSET_ENDING_SIZE;
    numRemainInRefSet = sp.REFSET_NUM_REMAIN;
  }
  const bool pureBinary = vantorelDef.isPureBinary && sp.bBINARYDOUBLEREFSET;
  const bool constrainedBinary = vantorelDef.varsByType != nullptr &&
                                 vantorelDef.varsByType->hasBinaryVariables &&
                                 (vantorelDef.hasEqualConstraints || !vantorelDef.requirements.empty());
  if (pureBinary || constrainedBinary) {
    startingRefSize = wrapMul(startingRefSize, 2);
    endingRefSize = wrapMul(endingRefSize, 2);
  }
  currentRefSize = startingRefSize;
  refSet = std::make_unique<SolutionManager>(vantorelDef, "ReferenceSet",
                                             SolutionManager::SortType::SORT_PENALIZEDOBJ);
  refSet->setMaximumSolutions(currentRefSize);
  refSet->setTrackNewSolutions(true);
}

void ReferenceSet::addSolution(const std::shared_ptr<Solution>& solution) {
  if (vantorelDef.isBetter(solution, bestSolution.load())) {
    bestSolution.store(solution);
    // A new best changes every member's penalty: re-value and re-order the list.
    for (const auto& member : refSet->getSolutions())
      member->penObjValue = calculatePenalizedObjValue(*member);
    sortRefSet();
  }
  solution->penObjValue = calculatePenalizedObjValue(*solution);
  refSet->add(solution);
  updateRefSetInternalStats(*solution);
  updateRanges(*solution);
}

double ReferenceSet::calculatePenalizedObjValue(Solution& solution) {
  if (vantorelDef.requirements.empty()) return solution.getObjectiveValue();
  double deviation = getMaxPercentDeviation(solution);
  if (deviation == 0.0) return solution.getObjectiveValue();

  double v = solution.getObjectiveValue();
  // Without a best there is nothing to be ahead of, so no share of the penalty is spared.
  const std::shared_ptr<Solution> best = bestSolution.load();
  const bool hasBest = best != nullptr;
  const double b = hasBest ? best->getObjectiveValue() : 0.0;
  const double range = objectiveRange();
  deviation = nanMax(deviation, kLeastPenalty);
  double rebate = 0.0;
  const CVantorelObjective* objective = vantorelDef.objective.get();
  if (objective == nullptr || objective->isMinimize) {
    if (hasBest && solution.isFeasible() && b > v) {
      rebate = nanMin(std::fabs(b - v) / range, kLargestRebate);
      v = b;
    }
    return v + range * deviation * (1.0 - rebate);
  }
  if (hasBest && solution.isFeasible() && v > b) {
    rebate = nanMin(std::fabs(v - b) / range, kLargestRebate);
    v = b;
  }
  return v - range * deviation * (1.0 - rebate);
}

double ReferenceSet::getMaxPercentDeviation(Solution& solution) {
  double m = 0.0;
  for (const auto& requirement : vantorelDef.requirements) {
    if (!requirement->isPenalized) continue;
    m = nanMax(m,
               solution.getPercentDeviation(*requirement, requirement->lowerBound, requirement->upperBound));
  }
  for (const auto& group : vantorelDef.orRequirements) {
    double groupDeviation = 0.0;
    for (const auto& member : group->requirements) {
      const double d = solution.getPercentDeviation(*member, member->lowerBound, member->upperBound);
      if (-kMetDeviation < d && d < kMetDeviation) {
        groupDeviation = 0.0;  // one member met is the whole group met
        break;
      }
      groupDeviation = nanMax(groupDeviation, d);
    }
    m = nanMax(m, groupDeviation);
  }
  return m;
}

void ReferenceSet::sortRefSet() {
  if (refSet->getNumberOfSolutions() < 2) return;
  const std::vector<std::shared_ptr<Solution>> copy = refSet->getSolutions();
  refSet->clearList(0);
  for (const auto& member : copy) refSet->add(member);
}

bool ReferenceSet::canPopulate() const {
  return refSet->getNumberOfSolutions() < currentRefSize &&
         evaluatorSlots(vantorelDef) < vantorelDef.searchParams->LARGEPARALLEL;
}

std::vector<std::shared_ptr<Solution>> ReferenceSet::getRefSetSolutions() const {
  return refSet->getSolutions();
}

std::vector<std::int32_t> ReferenceSet::getRefSetIterations() const {
  return refSet->getIterations();
}

IterationList ReferenceSet::getRefSetIterationList() const {
  return refSet->getIterationList();
}

void ReferenceSet::restart() {
  numRestarts = wrapAdd(numRestarts, 1);
  if (vantorelDef.frontierHooks != nullptr) {
    // The frontier search moves to its next phase and re-seeds the list; the objective range
    // is rebuilt from the evaluated store's extremes under the new phase's objective.
    minObjValue = kNothingObserved;
    maxObjValue = -kNothingObserved;
    vantorelDef.frontierHooks->multiObjectivePhaseSwitch(vantorelDef, numRemainInRefSet);
    rebuildObjectiveRange();
  } else {
    refSet->clearList(numRemainInRefSet);
  }
  if (currentRefSize < startingRefSize) {
    currentRefSize = startingRefSize;
    return;
  }
  if (numRestarts % 2 == 0 && currentRefSize < endingRefSize) {
    currentRefSize += 1;
    refSet->setMaximumSolutions(currentRefSize);
  }
}

void ReferenceSet::rebuildObjectiveRange() {
  const std::shared_ptr<EvaluatedSolutionManager>& store = vantorelDef.queueEvaluated;
  if (store == nullptr) return;
  const std::int32_t feasible = store->getNumberOfFeasibleSolutions();
  const std::int32_t infeasible = store->getNumberOfInfeasibleSolutions();
  const auto widen = [this](const std::shared_ptr<Solution>& s) {
    if (s != nullptr) updateObjectiveRange(*s);
  };
  if (feasible >= 1) {
    widen(store->getBestSolution());
    widen(store->getNthBestSolution(feasible));
  }
  if (infeasible >= 1) {
    widen(store->getNthBestSolution(feasible + 1));
    widen(store->getNthBestSolution(feasible + infeasible));
  }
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
