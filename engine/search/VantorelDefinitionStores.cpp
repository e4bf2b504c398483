// The problem definition's run stores, the choice of its evaluation manager, the best and
// worst solutions with the list of new bests, the efficient frontier of runs whose text
// constraints involve output values, the duplicate-hash multipliers and the change flags.
#include <limits>
#include <optional>
#include <typeinfo>

#include "model/CVantorelConstraint.h"
#include "model/CVantorelDiscreteVariable.h"
#include "model/CVantorelEnumerationVariable.h"
#include "model/CVantorelMultiObjective.h"
#include "model/CVantorelObjective.h"
#include "model/CVantorelOrConstraint.h"
#include "model/CVantorelOrRequirement.h"
#include "model/CVantorelPermutationVariable.h"
#include "model/CVantorelRequirement.h"
#include "model/CVantorelSingleObjective.h"
#include "model/CVantorelStringConstraint.h"
#include "model/CVantorelUserControlledVariable.h"
#include "model/CVantorelVariable.h"
#include "model/OrVariable.h"
#include "platform/Numbers.h"
#include "search/CVantorelSearchParameters.h"
#include "search/EfficientFrontier.h"
#include "search/EnumerationGeneratorData.h"
#include "search/ReferenceSet.h"
#include "search/SolutionFactory.h"
#include "search/VantorelDefinition.h"
#include "solution/EvaluatedSolutionManager.h"
#include "solution/EvaluationHeatmapManager.h"
#include "solution/EvaluationReplicationsManager.h"
#include "solution/EvaluationSerialHeatmapManager.h"
#include "solution/EvaluationSerialReplicationsManager.h"
#include "solution/ReplicationSettings.h"
#include "solution/Solution.h"
#include "solution/SolutionManager.h"
#include "solution/UnevaluatedSolutionManager.h"

namespace vantorel {

namespace {

// Empties a queue's list under the queue's lock.
void emptyQueue(UnevaluatedSolutionManager& queue) {
  // The lock is taken before the list is fetched and held while it is cleared, so other users of
  // this lock do not see it half emptied.
  std::scoped_lock<std::recursive_mutex> lock(queue.getLock());
  queue.getReadyForEvaluation().clearList(0);
}

}  // namespace

// ---- stores, evaluation manager and best tracking

void VantorelDefinition::initializeSolutionManagers() {
  queueSuggested = std::make_shared<UnevaluatedSolutionManager>(*this, "SuggestedSolutions");
  queueUnevaluated = std::make_shared<UnevaluatedSolutionManager>(*this, "UnevaluatedSolutions");
  queueEvaluated = std::make_shared<EvaluatedSolutionManager>(*this);
  queueEvaluated->initialize();
}

// Puts the run's progress flags back and, if asked, empties the suggested and unevaluated queues
// and the reference set. The evaluated store is left alone in both cases. Queues and factory may
// still be null, so the function can be called before they exist.
void VantorelDefinition::resetSolutionManagers(bool clearQueues) {
  fullEnumerationHasRun = false;
  solutionFactoryIsDone = false;
  triedLP = false;
  succeededLP = false;
  numberOfDiscreteSolutions = -1;
  if (solutionFactory) {
    solutionFactory->isEnumerating = false;
    solutionFactory->highMidLowHasRun = false;
    if (EnumerationGeneratorData* enumeration = solutionFactory->enumerationData.get()) {
      enumeration->fullEnumerationInitialized = false;
      enumeration->selectedVariables.reset();
    }
  }
  // Without clearing, pending solutions and the populated state survive; cannotGenerate relies on
  // this form.
  if (!clearQueues) return;
  if (queueSuggested) emptyQueue(*queueSuggested);
  if (queueUnevaluated) emptyQueue(*queueUnevaluated);
  if (solutionFactory) {
    solutionFactory->isPopulated = false;
    if (solutionFactory->refSet && solutionFactory->refSet->refSet)
      solutionFactory->refSet->refSet->clearList(1);
  }
}

// Picks the evaluation manager from the sampling mode bit, the serial flag and the source of
// solutions. The settings are replaced first, because the serial manager copies its batch size
// from them at the end.
void VantorelDefinition::initEvaluationManager(Optimization::SolutionSource source) {
  if (!useReplications) {
    // A run without replications is expressed as exactly one replication per solution, overriding
    // settings made earlier, so that the managers need no separate case.
    auto single = std::make_unique<ReplicationSettings>(*this);
    single->minimumReplications = 1;
    single->maximumReplications = 1;
    single->replicationBatchSize = 1;
    single->heatMapMinReps = 1;
    single->heatMapMaxReps = 1;
    replicationSettings = std::move(single);
  }
  if ((searchParams->META_DEFAULT & CVantorelSearchParameters::kSamplingModeBit) != 0) {
    if (runSerialReplications) {
      evaluationManager = std::make_shared<EvaluationSerialHeatmapManager>(*this);
    } else {
      evaluationManager = std::make_shared<EvaluationHeatmapManager>(*this);
    }
    return;
  }
  // Outside the sampling mode only a run with replications may run them serially; every
  // other source gets the base manager.
  if (source != Optimization::SolutionSource::NEWSOLUTIONWITHREPL || !runSerialReplications) {
    evaluationManager = std::make_shared<EvaluationReplicationsManager>(*this);
    return;
  }
  auto serial = std::make_shared<EvaluationSerialReplicationsManager>(*this);
  // The settings can be null here when replications are in use but none were configured; the
  // manager then keeps its own batch size.
  if (replicationSettings) serial->replicationBatchSize = replicationSettings->replicationBatchSize;
  evaluationManager = std::move(serial);
}

namespace {

// isBetter with the feasibility of each side read by its own call, b's first.
template <class AFeasible, class BFeasible>
bool isBetterBy(const std::shared_ptr<Solution>& a, AFeasible&& aIsFeasible,
                const std::shared_ptr<Solution>& b, BFeasible&& bIsFeasible,
                const CVantorelObjective* objective) {
  // A missing side counts as better, so the first solution replaces an absent best. In the
  // worst-solution test the same rule lets it replace an absent worst.
  if (!a || !b) return true;
  const bool bFeasible = bIsFeasible();
  const bool aFeasible = aIsFeasible();
  // Feasibility outranks the objective: a feasible 100 beats an infeasible 5 when minimizing. If
  // both sides agree on feasibility, even as infeasible, the values decide.
  if (aFeasible != bFeasible) return aFeasible;
  const double va = a->getObjectiveValue();
  const double vb = b->getObjectiveValue();
  const bool minimize = objective == nullptr || objective->isMinimize;
  // The comparison is strict, so a tie returns false and the earlier solution keeps its place.
  // Without an objective, smaller is better.
  return minimize ? va < vb : va > vb;
}

}  // namespace

bool VantorelDefinition::isBetter(const std::shared_ptr<Solution>& a, const std::shared_ptr<Solution>& b) {
  return isBetterBy(
      a, [&] { return a->isFeasible(); }, b, [&] { return b->isFeasible(); }, objective.get());
}

// Updates best and worst and tells whether the best changed. When minimizing with best 10 and
// worst 20, a feasible 8 becomes the best and a feasible 25 the worst. A first solution that is
// infeasible can become the best, but not the worst.
bool VantorelDefinition::isNewBestSolution(const std::shared_ptr<Solution>& solution) {
  // When the solution's feasibility test only reads, its answer is read once, at the first of
  // the places that ask for it, and reused: nothing in between changes what the test reads
  // (the best is recorded, and kept as a frontier point only with text constraints, whose
  // tests are not reused). A failure of the test therefore happens at the same point.
  const bool reuse = solution && solution->isFeasibilityTestWithoutEffects();
  std::optional<bool> known;
  auto solutionIsFeasible = [&] {
    if (!reuse) return solution->isFeasible();
    if (!known) known = solution->isFeasible();
    return *known;
  };
  const std::shared_ptr<Solution>& best = bestSolution;
  const bool newBest = isBetterBy(
      solution, solutionIsFeasible, best, [&] { return best->isFeasible(); }, objective.get());
  if (newBest) setBestSolution(solution);
  const std::shared_ptr<Solution>& worst = worstSolution;
  // The arguments are swapped: the present worst being better means the new solution is worse. An
  // infeasible solution passes that test against a feasible worst, so the extra feasibility test
  // is needed to keep it out.
  if (isBetterBy(
          worst, [&] { return worst->isFeasible(); }, solution, solutionIsFeasible, objective.get()) &&
      solutionIsFeasible())
    worstSolution = solution;
  return newBest;
}

void VantorelDefinition::setBestSolution(const std::shared_ptr<Solution>& solution) {
  // Must be assigned before saveEFSolution, which reads the member and takes no argument.
  bestSolution = solution;
  // With stepped text constraints the best solutions are kept per bound setting.
  if (hasVariableConstraints()) saveEFSolution();
}

// Appends in call order. getBestObjectiveAt stops at the first later iteration, so entries must
// arrive with rising iteration numbers.
void VantorelDefinition::addToNewBests(Solution& solution) {
  if (!solution.isFeasible()) return;
  orderedBestSolutions.push_back({solution.iteration, solution.getObjectiveValue()});
}

// Returns the last recorded best up to the given iteration. With entries 50 at iteration 3 and 42
// at iteration 10, iteration 7 gives 50 and iteration 10 gives 42. Iteration 2 lies before the
// first entry and gives NaN.
double VantorelDefinition::getBestObjectiveAt(std::int32_t iteration) const {
  double objectiveAt = std::numeric_limits<double>::quiet_NaN();
  for (const BestTracker& entry : orderedBestSolutions) {
    if (entry.iteration > iteration) break;
    objectiveAt = entry.objective;
  }
  return objectiveAt;
}

void VantorelDefinition::saveEFSolution() {
  if (!efficientFrontier) efficientFrontier = std::make_shared<EfficientFrontier>(*this);
  efficientFrontier->AddPoint(bestSolution);
}

void VantorelDefinition::efficientFrontierChange() {
  if (!efficientFrontier) efficientFrontier = std::make_shared<EfficientFrontier>(*this);
  // The current best is stored before the index moves on, so that it is filed under the setting it
  // was found with.
  if (bestSolution) saveEFSolution();
  efficientFrontier->IncrementIndex();
}

// Derives a variable's hash multiplier from its number of possible steps. User-controlled
// variables and selectors keep the value they have. The zero-one test comes first, so such a
// variable gets 2 whatever its class.
void VantorelDefinition::setSolutionHashMultiplier(CVantorelVariable& variable) {
  if (variable.isUserControlled()) return;
  if (variable.isOrSelector()) return;
  if (variable.isZeroOne()) {
    variable.hashMultiplier = 2;
  } else if (const auto* discrete = variableCast<CVantorelDiscreteVariable>(&variable)) {
    // Counts steps between the original bounds, not the tightened ones: 0 to 10 in steps of 2
    // gives 5. The added 0.5 absorbs rounding error in the division.
    variable.hashMultiplier =
        toInt32((discrete->originalUpperBound - discrete->originalLowerBound) / discrete->stepSize + 0.5);
  } else if (typeid(variable) == typeid(CVantorelEnumerationVariable)) {
    variable.hashMultiplier = variable.getNumberOfValues();
  } else if (typeid(variable) == typeid(CVantorelPermutationVariable)) {
    // Depends on numberInGroup, so initializePermutationGroups must have run; a group of five
    // gives 4.
    variable.hashMultiplier =
        wrapSub(static_cast<const CVantorelPermutationVariable&>(variable).numberInGroup, 1);
  } else {
    const double range = variable.originalUpperBound - variable.originalLowerBound;
    double step = range * searchParams->STARTING_VARIABLE_PRECISION;
    // Keeps the divisor away from zero. With equal bounds the step would be 0; it becomes 1e-05
    // and the quotient is 0 instead of undefined.
    if (-1e-05 < step && step < 1e-05) step = 1e-05;
    variable.hashMultiplier = toInt32(range / step + 0.5);
  }
}

void VantorelDefinition::clearChangeFlags() {
  for (const auto& variable : allVariables) variable->isChanged = false;
  for (const auto& constraint : currentConstraints) constraint->isChanged = false;
  // Members of or-constraints are not necessarily in currentConstraints, so their flags are
  // cleared separately; the or-requirements below are treated the same way.
  for (const auto& orConstraint : orConstraints) {
    for (const auto& member : orConstraint->constraints) member->isChanged = false;
  }
  for (const auto& requirement : requirements) requirement->isChanged = false;
  for (const auto& orRequirement : orRequirements) {
    for (const auto& member : orRequirement->requirements) member->isChanged = false;
  }
  for (const auto& constraint : constraintStrings) constraint->equationChanged = false;
  if (!objective) return;
  objective->isChanged = false;
  if (const auto* multi = dynamic_cast<const CVantorelMultiObjective*>(objective.get())) {
    for (const auto& member : multi->objectives) member->isChanged = false;
  }
}

// Resets the progress flags while keeping queued solutions, then repeats the feasibility check,
// passing false where initializeLinearConstraints passes true.
void VantorelDefinition::cannotGenerate() {
  resetSolutionManagers(false);
  checkFeasibilityAndTightenBounds(false);
}

}  // namespace vantorel
