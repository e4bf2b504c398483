// The heat-map manager of the sampling mode with serial replications: the replications of a
// new point run one after another up to the minimum, each queued when the previous one comes
// back; replications beyond the minimum are queued only by the sampling generator. The
// hand-out makes no copies and applies neither the stop test nor the window.
//
// Threads: as EvaluationHeatmapManager.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "solution/EvaluationHeatmapManager.h"

namespace vantorel {

class EvaluationSerialHeatmapManager : public EvaluationHeatmapManager {
 public:
  // The heat-map construction (without the limit on the minimum), then the batch size and
  // the maximum of the replication settings.
  explicit EvaluationSerialHeatmapManager(VantorelDefinition& definition);

  // The heat-map form, then, below the minimum, the next replication of the returned point.
  // A rejected solution queues nothing further. Returns the returned wrapper.
  CVantorelSolution completeEvaluation(const CVantorelSolution& returned, Optimization& driver) override;
  // A replication above minReps as in the heat-map form; a solution out before goes out as
  // it is; a new point is numbered with the next iteration.
  std::optional<CVantorelSolution> getNewSolution() override;

  // Queues the copy for the returned solution's next replication number.
  void createNextRepSolution(const Solution& returned);

  // Replications per batch beyond the minimum (the replication settings' batch size).
  std::int32_t replicationBatchSize = 1;
  // The replication settings' maximum when the manager was made; kept apart from the base's
  // maxReps, which keeps the base's value. No operation of a run reads it.
  std::int32_t heatmapMaxReps = 1;
};

}  // namespace vantorel
