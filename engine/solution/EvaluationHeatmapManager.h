// The evaluation manager of the sampling mode. It reports every returned replication and every
// rejected solution to the run's sampling generator, files a point in the evaluated store and
// the solution log as soon as it has minReps replications (without the replications-complete
// test and without passing it to the solution factory), and hands out replications beyond the
// minimum, which the sampling generator queues, at once, gathering their results into the
// point's stored solution.
//
// Threads: as the base manager. replicatingSolutions is the base's plain map, which the
// generators' duplicate test reads from the background search's thread: like the other
// per-slot containers it is guarded by the manager's mutex (lock), taken around each read or
// change; the mutex is never held while the sampling generator, a store, the log or the
// driver is called. The sampling generator is called on the caller's thread under the locks
// the caller holds (the command lock).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "solution/EvaluationReplicationsManager.h"

namespace vantorel {

class SamplingGeneratorHooks;

class EvaluationHeatmapManager : public EvaluationReplicationsManager {
 public:
  // The base construction, then minReps from the replication settings whether or not the
  // definition uses replications, and runRepeatableParallel false. A minimum above
  // kMaximumQueuedReplications raises -10000 (the hand-out queues the copies up to it).
  explicit EvaluationHeatmapManager(VantorelDefinition& definition);

  // Takes back one evaluation (see the header comment). A rejected solution is filed among
  // the rejected solutions and reported; the entry that the clean-up puts into the completed
  // list stays there, as this manager never empties that list itself.
  CVantorelSolution completeEvaluation(const CVantorelSolution& returned, Optimization& driver) override;
  // A replication above minReps goes straight into a free slot, without the stop test or the
  // window; anything else is put back and takes the base hand-out.
  std::optional<CVantorelSolution> getNewSolution() override;

  // The sampling factory's generator, found at the first hand-out; not owned.
  SamplingGeneratorHooks* heatmapGenerator = nullptr;

 protected:
  // The serial form's construction: no limit on the minimum, as it queues no copies.
  EvaluationHeatmapManager(VantorelDefinition& definition, bool queuesCopiesAtHandOut);

  // A free slot and the solution the base takes for it.
  struct Next {
    std::int32_t slot;
    std::shared_ptr<Solution> solution;
  };
  // The first steps of both hand-outs: the sampling generator found, a free slot, and the
  // base's next queued solution; none when there is no free slot or nothing queued.
  std::optional<Next> takeNextForFreeSlot();
  // When heatmapGenerator is none: the solution factory's sampling generator becomes it and
  // registers the suggested solutions (once, on the first hand-out that finds one).
  void findSamplingGenerator();
  // Puts a replication above minReps into the slot, marked not evaluated.
  CVantorelSolution handOutFurtherReplication(const std::shared_ptr<Solution>& solution, std::int32_t slot);
};

}  // namespace vantorel
