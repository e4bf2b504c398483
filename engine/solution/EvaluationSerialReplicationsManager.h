// The evaluation manager of a run whose replications run one after another: a solution's next
// replication copy is made only when its previous evaluation has come back, so two
// evaluations of one solution are never out together through this manager's own queueing.
// A parent is complete as soon as its own replications-complete test says so (limits,
// confidence, clearly worse than the best). Everything else is the base manager's.
//
// Threads: as the base manager (one mutex guards the per-slot lists and the parents in
// progress; lock order manager, queue, list). The search of the suggested queue takes the
// iterations out for evaluation under the manager's lock first and then holds only the
// queue's lock, so no queue lock is ever held while the manager's is taken.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "solution/EvaluationReplicationsManager.h"

namespace vantorel {

class EvaluationSerialReplicationsManager : public EvaluationReplicationsManager {
 public:
  // The base construction; the definition sets replicationBatchSize after it. The limit on
  // the minimum number of replications of the base does not apply: no copies are queued at
  // hand-out.
  explicit EvaluationSerialReplicationsManager(VantorelDefinition& definition);

  // Takes back one evaluation: a complete parent is filed and handed to the factory, else the
  // parent's next replication is queued unless the suggested queue has it or it is out.
  CVantorelSolution completeEvaluation(const CVantorelSolution& returned, Optimization& driver) override;
  // The base hand-out without replication copies.
  std::optional<CVantorelSolution> getNewSolution() override;

  // Whether a solution out for evaluation has that iteration.
  bool isIterationOutForEvaluation(std::int32_t iteration);

  // Replications per batch beyond the minimum (the replication settings' batch size).
  std::int32_t replicationBatchSize = 1;

 protected:
  // From the suggested queue, the first solution whose iteration is not out for evaluation
  // (none when every one is out, without looking at the unevaluated queue); with the
  // suggested queue empty, the base's choice from the unevaluated queue.
  std::shared_ptr<Solution> getSolutionForEvaluation() override;
  // The parent's own replications-complete test, which also sets its terminationReason.
  bool replicationsAreComplete(Solution& solution) override;
};

}  // namespace vantorel
