// The heat-map manager of the sampling mode: hand-out, gathering up to the minimum, further
// replications gathered into the stored point, and the reports to the sampling generator.
#include "solution/EvaluationHeatmapManager.h"

#include <mutex>
#include <utility>

#include "search/SamplingGeneratorHooks.h"
#include "search/SolutionFactory.h"
#include "search/VantorelDefinition.h"
#include "solution/EvaluatedSolutionManager.h"
#include "solution/ReplicationSettings.h"
#include "solution/Solution.h"

namespace vantorel {

// Hands solutions to free evaluator slots and takes the results back, passing them to the sampling
// generator. Both directions split on whether replicationId is above minReps: up to it, results
// gather in a parent that is filed in the evaluated store when the minimum is reached; above it,
// they go into the stored point. The hand-out looks up the generator, and completeEvaluation skips
// its reports while that pointer is null.
EvaluationHeatmapManager::EvaluationHeatmapManager(VantorelDefinition& definition)
    : EvaluationHeatmapManager(definition, true) {}

EvaluationHeatmapManager::EvaluationHeatmapManager(VantorelDefinition& definition, bool queuesCopiesAtHandOut)
    : EvaluationReplicationsManager(definition, queuesCopiesAtHandOut) {
  if (definition.replicationSettings) {
    const std::int32_t minimum = definition.replicationSettings->minimumReplications;
    if (queuesCopiesAtHandOut) checkQueuedReplications(minimum);
    minReps = minimum;
  }
  // The base construction may have copied true from the definition, so this has to come after it.
  runRepeatableParallel = false;
}

void EvaluationHeatmapManager::findSamplingGenerator() {
  if (heatmapGenerator != nullptr) return;
  const auto& factory = vantorelDef.solutionFactory;
  // With no factory or no generator yet the pointer stays null, and the next hand-out looks again.
  if (!factory) return;
  heatmapGenerator = factory->samplingGenerator();
  if (heatmapGenerator != nullptr) heatmapGenerator->initializeSuggestedSolutions();
}

CVantorelSolution EvaluationHeatmapManager::handOutFurtherReplication(const std::shared_ptr<Solution>& s,
                                                                      std::int32_t slot) {
  s->isEvaluated = false;
  return placeInSlot(s, slot);
}

std::optional<EvaluationHeatmapManager::Next> EvaluationHeatmapManager::takeNextForFreeSlot() {
  findSamplingGenerator();
  // The slot is found before the queue is touched, since a solution taken without a slot would
  // have to be put back.
  const std::optional<std::int32_t> slot = findAvailableEvaluator();
  if (!slot) return std::nullopt;
  std::shared_ptr<Solution> s = EvaluationReplicationsManager::getSolutionForEvaluation();
  if (!s) return std::nullopt;
  return Next{*slot, std::move(s)};
}

std::optional<CVantorelSolution> EvaluationHeatmapManager::getNewSolution() {
  const std::optional<Next> next = takeNextForFreeSlot();
  if (!next) return std::nullopt;
  // With minReps 3, replication 4 goes out here, while a new solution or replication 2 goes
  // through the base hand-out.
  if (next->solution->replicationId > minReps) return handOutFurtherReplication(next->solution, next->slot);
  // As a rule the base hand-out takes the same solution again.
  returnSolutionToQueue(next->solution);
  return EvaluationReplicationsManager::getNewSolution();
}

CVantorelSolution EvaluationHeatmapManager::completeEvaluation(const CVantorelSolution& returned,
                                                               Optimization& driver) {
  const std::shared_ptr<Solution> s = returned.solution;
  s->isEvaluated = true;
  if (s->isUserRejected) {
    // This also empties the solution's slot, so the branch does not call freeSlot.
    removeRejectedSolution(s);
    if (const auto& store = vantorelDef.queueEvaluated) store->addRejectedSolution(s);
    report(s, driver);
    if (heatmapGenerator != nullptr) heatmapGenerator->rejectSolution(*s);
    return returned;
  }
  s->completeEvaluation();
  if (heatmapGenerator != nullptr) heatmapGenerator->evaluateComplete(*s);
  freeSlot(*s);

  if (s->replicationId > minReps) {
    const std::shared_ptr<Solution> e = gatherIntoEvaluatedSolution(*s);
    // Without a stored point for the iteration nothing is gathered and the driver gets no report.
    if (!e) return returned;
    return report(e, driver);
  }

  bool minimumComplete = false;
  const std::shared_ptr<Solution> p = gatherIntoParent(s, false, &minimumComplete);
  if (minimumComplete) {
    // Filed without the completed list and the factory; its replicationId stays that of the
    // latest return.
    p->isEvaluated = true;
    // Filed before the parent leaves replicatingSolutions, so a duplicate test in between can
    // still find the point.
    addToEvaluatedSolutions(p);
    std::scoped_lock guard(lock);
    eraseReplicatingLocked(p->iteration);
  }
  return reportParent(*s, p, driver);
}

}  // namespace vantorel
