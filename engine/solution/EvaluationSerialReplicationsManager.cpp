// The serial replications manager: one replication of a solution out at a time, the next
// copy queued on each return until the parent's replications are complete.
#include "solution/EvaluationSerialReplicationsManager.h"

#include <algorithm>
#include <mutex>
#include <vector>

#include "search/VantorelDefinition.h"
#include "solution/Solution.h"
#include "solution/UnevaluatedSolutionManager.h"

namespace vantorel {

EvaluationSerialReplicationsManager::EvaluationSerialReplicationsManager(VantorelDefinition& definition)
    : EvaluationReplicationsManager(definition, false) {}

std::optional<CVantorelSolution> EvaluationSerialReplicationsManager::getNewSolution() {
  return handOutNext(false);
}

std::shared_ptr<Solution> EvaluationSerialReplicationsManager::getSolutionForEvaluation() {
  if (const auto& suggested = vantorelDef.queueSuggested) {
    // The slots change only on the driver's thread, which is this one: the iterations out are
    // read first, so the queue's lock is never held while the manager's is taken.
    const std::vector<std::int32_t> out = iterationsOut();
    std::scoped_lock queueLock(suggested->getLock());
    const std::int32_t n = suggested->getNumberOfSolutions();
    if (n > 0) {
      for (std::int32_t i = 0; i < n; ++i) {
        std::shared_ptr<Solution> queued = suggested->getSolutionAt(i);
        if (!queued || std::find(out.begin(), out.end(), queued->iteration) != out.end()) continue;
        suggested->removeSolutionAt(i);
        return queued;
      }
      return nullptr;
    }
  }
  return takeFromUnevaluatedQueue();
}

bool EvaluationSerialReplicationsManager::isIterationOutForEvaluation(std::int32_t iteration) {
  const std::vector<std::int32_t> out = iterationsOut();
  return std::find(out.begin(), out.end(), iteration) != out.end();
}

bool EvaluationSerialReplicationsManager::replicationsAreComplete(Solution& solution) {
  return solution.replicationsComplete();
}

CVantorelSolution EvaluationSerialReplicationsManager::completeEvaluation(const CVantorelSolution& returned,
                                                                          Optimization& driver) {
  const std::shared_ptr<Solution> s = returned.solution;
  if (takeBackRejected(returned, driver)) return returned;
  // Every return is gathered into the iteration's parent; the returned metadata entries stay
  // with the returned solution.
  const std::shared_ptr<Solution> p = gatherIntoParent(s, false);
  if (replicationsAreComplete(*p)) {
    fileCompletedParent(p, false);
  } else {
    queueNextReplication(*s, p);
  }
  freeSlot(*s);
  return reportParent(*s, p, driver);
}

}  // namespace vantorel
