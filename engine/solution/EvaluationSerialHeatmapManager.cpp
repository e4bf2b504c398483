// The serial heat-map manager: numbered hand-out without copies, and one replication of a
// point queued on each return up to the minimum.
#include "solution/EvaluationSerialHeatmapManager.h"

#include <algorithm>

#include "platform/Numbers.h"
#include "search/VantorelDefinition.h"
#include "solution/ReplicationSettings.h"
#include "solution/Solution.h"

namespace vantorel {

EvaluationSerialHeatmapManager::EvaluationSerialHeatmapManager(VantorelDefinition& definition)
    : EvaluationHeatmapManager(definition, false) {
  if (definition.replicationSettings) {
    replicationBatchSize = definition.replicationSettings->replicationBatchSize;
    heatmapMaxReps = definition.replicationSettings->maximumReplications;
  }
}

std::optional<CVantorelSolution> EvaluationSerialHeatmapManager::getNewSolution() {
  const std::optional<Next> next = takeNextForFreeSlot();
  if (!next) return std::nullopt;
  const std::shared_ptr<Solution>& s = next->solution;
  if (s->replicationId > minReps) return handOutFurtherReplication(s, next->slot);
  if (s->replicationId != 0) {
    vantorelDef.currentIteration = std::max(vantorelDef.currentIteration, s->iteration);
  } else {
    vantorelDef.currentIteration = wrapAdd(vantorelDef.currentIteration, 1);
    s->replicationId = 1;
    s->iteration = vantorelDef.currentIteration;
    takeFirstReplicationValues(*s);
  }
  return placeInSlot(s, next->slot);
}

CVantorelSolution EvaluationSerialHeatmapManager::completeEvaluation(const CVantorelSolution& returned,
                                                                     Optimization& driver) {
  EvaluationHeatmapManager::completeEvaluation(returned, driver);
  const Solution& s = *returned.solution;
  // A rejected point is finished: a further replication of it would start a new parent that
  // never reaches the minimum, and the run could never end.
  if (s.isUserRejected) return returned;
  const std::int32_t r = vantorelDef.useReplications ? s.replicationId : 1;
  if (r < minReps) createNextRepSolution(s);
  return returned;
}

void EvaluationSerialHeatmapManager::createNextRepSolution(const Solution& s) {
  const std::int32_t k = wrapAdd(s.replicationId, 1);
  std::shared_ptr<Solution> c = createReplicationSolution(s, k);
  copySuggestedValues(s, *c, k);
  returnSolutionToQueue(c);
}

}  // namespace vantorel
