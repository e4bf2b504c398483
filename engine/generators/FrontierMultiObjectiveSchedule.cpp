// The frontier search's phase schedule: the run's set-up, the phase budget, the phase switch
// at each reference-set restart with its reseeding of the reference set, the gap search and
// the end of the run.
#include <algorithm>
#include <limits>

#include "generators/CVantorelFrontierMultiObjective.h"
#include "generators/FrontierMultiObjective.h"
#include "generators/MultiObjectiveGapFinder.h"
#include "model/CVantorelException.h"
#include "model/CVantorelSingleObjective.h"
#include "platform/Numbers.h"
#include "search/CVantorelSearchParameters.h"
#include "search/ReferenceSet.h"
#include "search/SolutionFactory.h"
#include "search/VantorelDefinition.h"
#include "solution/EvaluatedSet.h"
#include "solution/EvaluatedSolutionManager.h"
#include "solution/Solution.h"
#include "solution/SolutionManager.h"

namespace vantorel {

namespace {

constexpr std::int32_t kFirstPhaseBudget = 25;

// Each read is caught on its own, so a solution whose value cannot be read still gets a fixed
// place in the sort instead of ending it with an exception.
double valueOrZero(const Solution& solution, const CVantorelSingleObjective& objective) {
  try {
    return solution.getObjectiveValue(objective);
  } catch (const CVantorelException&) {
    return 0.0;
  }
}

}  // namespace

void FrontierMultiObjective::initialize(VantorelDefinition& /*definition*/) {
  anyObjHasGoals =
      std::any_of(multiObj.objectives.begin(), multiObj.objectives.end(), [](const auto& member) {
        // A member has a goal as soon as either end of its goal range is no longer infinite.
        return member->minGoal != -std::numeric_limits<double>::infinity() ||
               member->maxGoal != std::numeric_limits<double>::infinity();
      });
  phaseReset = wrapMul(2, numberOfMembers());
  iterationsPerPhase = kFirstPhaseBudget;
}

// The limit is computed in double, so a large budget cannot overflow. A phase started at
// evaluation 100 with a budget of 25 and a factor of 4 closes once currentIteration reaches 200.
// The flag is only cleared here; the next phase switch or the dominance phase sets it again.
void FrontierMultiObjective::checkPhaseBudget(VantorelDefinition& definition) {
  const double spent = static_cast<double>(multiobj_phaseStartingIteration) +
                       static_cast<double>(iterationsPerPhase) * definition.searchParams->MULTI_MAXPERPHASE;
  if (spent <= static_cast<double>(definition.currentIteration)) multiobj_addNewUnevaluated = false;
}

void FrontierMultiObjective::enterDominancePhase(VantorelDefinition& definition) {
  multiobjPhase = -1;
  multiobj_phaseStartingIteration = definition.currentIteration;
  multiobj_addNewUnevaluated = true;
}

void FrontierMultiObjective::multiObjectivePhaseSwitch(VantorelDefinition& definition, std::int32_t count) {
  const std::int32_t n = numberOfMembers();
  // The schedule takes the counter modulo the number of members.
  if (n < 1) return;
  numberOfPhaseSwitches = wrapAdd(numberOfPhaseSwitches, 1);
  std::int32_t next;
  // With two members phaseReset is 4, so the first cycle restarts at phase 0 on the fifth switch
  // and the second on the sixth: each completed cycle makes the next one switch longer.
  if (numberOfPhaseSwitches > phaseReset + multiobjCyclesCompleted) {
    numberOfPhaseSwitches = 0;
    multiobjCyclesCompleted = wrapAdd(multiobjCyclesCompleted, 1);
    if (definition.solutionFactory)
      definition.solutionFactory->autoStopCount = wrapAdd(definition.solutionFactory->autoStopCount, 1);
    iterationsPerPhase = wrapAdd(iterationsPerPhase, toInt32(static_cast<double>(iterationsPerPhase) * 0.5));
    next = 0;
  } else {
    next = wrapAdd(multiobjPhase, 1);
  }
  // Must follow the cycle count above, so that a switch that completes a cycle already works at
  // the new cycle's precision.
  updatePrecisionForMultiobjective(definition);
  // From the second cycle on this also overrides the restart at phase 0, so the single-objective
  // phases come back only through the fallback below.
  if ((anyObjHasGoals || definition.searchParams->bMULTI_ALWAYS_DO_GAP) && multiobjCyclesCompleted >= 1)
    next = n;
  // A gap needs two frontier solutions to lie between. With fewer, the switch counter picks a
  // member instead: with three members, switch 4 gives phase 1.
  if (next >= n && undominated.size() < 2) next = numberOfPhaseSwitches % n;
  multiobjPhase = next;
  multiobj_phaseStartingIteration = definition.currentIteration;
  multiobj_addNewUnevaluated = true;
  if (next < n) {
    // The frontier objective takes over the member's direction before the reseeding sorts the
    // evaluated set; isChanged is raised only when the direction really flips.
    const bool minimize = multiObj.GetObjectiveAt(next)->isMinimize;
    if (multiObj.isMinimize != minimize) {
      multiObj.isMinimize = minimize;
      multiObj.isChanged = true;
    }
    initializeSingleObjSearch(definition, count);
  } else {
    // Gap phases always maximise, whatever the members' directions.
    if (multiObj.isMinimize) {
      multiObj.isMinimize = false;
      multiObj.isChanged = true;
    }
    // The switch counter rotates the member whose order defines the neighbours, even while the
    // phase number stays at n.
    multiObjectiveGapSearch(definition, numberOfPhaseSwitches % n);
  }
}

void FrontierMultiObjective::updatePrecisionForMultiobjective(VantorelDefinition& definition) {
  SolutionFactory* factory = definition.solutionFactory.get();
  if (factory == nullptr) return;
  // Starting again from the initial precisions and replaying one change per completed cycle keeps
  // repeated switches within a cycle from tightening them further.
  factory->objPrecision = factory->searchParams->STARTING_OBJECTIVE_PRECISION;
  factory->varPrecision = factory->searchParams->STARTING_VARIABLE_PRECISION;
  for (std::int32_t c = 0; c < multiobjCyclesCompleted; ++c) factory->changePrecision();
}

void FrontierMultiObjective::initializeSingleObjSearch(VantorelDefinition& definition, std::int32_t count) {
  SolutionFactory* factory = definition.solutionFactory.get();
  if (factory == nullptr) return;
  factory->refSet->refSet->clearList(0);
  if (definition.queueEvaluated) definition.queueEvaluated->recheckSolutions();
  factory->evaluatedSet->sort();
  for (std::int32_t i = 0; i < count; ++i) {
    // Position 0 holds the best solution, so the reference set is filled best first; a set smaller
    // than count ends the loop early.
    const std::shared_ptr<Solution> solution = factory->evaluatedSet->getSolutionAt(i);
    if (!solution) break;
    factory->refSet->addSolution(solution);
  }
}

void FrontierMultiObjective::multiObjectiveGapSearch(VantorelDefinition& definition, std::int32_t member) {
  // Sorts the frontier list itself, so its order changes for every later reader; solutions with
  // equal values keep their relative order.
  std::stable_sort(undominated.begin(), undominated.end(),
                   ObjectiveComparator(*multiObj.GetObjectiveAt(member)));
  if (!multiobjGapFinder)
    multiobjGapFinder = std::make_unique<MultiObjectiveGapFinder>(*this, definition, multiObj);
  multiobjGapFinder->selectNextGap(member);
  initializeGapSearch(definition);
}

// Reads the gap finder without a test, so selectNextGap must have run first to choose the target
// solutions.
void FrontierMultiObjective::initializeGapSearch(VantorelDefinition& definition) {
  SolutionFactory* factory = definition.solutionFactory.get();
  if (factory == nullptr) return;
  factory->refSet->refSet->clearList(0);
  if (definition.queueEvaluated) definition.queueEvaluated->recheckSolutions();
  for (const auto& solution : multiobjGapFinder->m_vTargetUndominated) factory->refSet->addSolution(solution);
}

std::int32_t FrontierMultiObjective::ObjectiveComparator::compare(const Solution& a,
                                                                  const Solution& b) const {
  double va = 0.0;
  double vb = 0.0;
  try {
    // If this first read fails, b is not read either and the two compare as equal.
    va = a.getObjectiveValue(*m_obj);
    vb = b.getObjectiveValue(*m_obj);
  } catch (const CVantorelException&) {
    // The values not yet read stay 0.0.
  }
  const std::int32_t c = totalCompare(va, vb);
  return m_obj->isMinimize ? -c : c;
}

}  // namespace vantorel

namespace vantorel {

bool FrontierMultiObjective::ObjectiveComparator::operator()(const std::shared_ptr<Solution>& a,
                                                             const std::shared_ptr<Solution>& b) const {
  const std::int32_t c = totalCompare(valueOrZero(*a, *m_obj), valueOrZero(*b, *m_obj));
  // For a minimising member, values 3 and 7 sort as 7, 3: worst first.
  return (m_obj->isMinimize ? -c : c) < 0;
}

}  // namespace vantorel
