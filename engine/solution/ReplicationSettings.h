// The replication limits of one run: the minimum and maximum number of replications of a
// solution, the batch size beyond the minimum, and the limits of the sampling mode's heat map,
// with their validation against the objectives at run set-up.
//
// Threads: no lock. Written during model and run set-up on the client's thread under the
// model's lock, only read afterwards.
#pragma once

#include <cstdint>

namespace vantorel {

class CVantorelSingleObjective;
class VantorelDefinition;

class ReplicationSettings {
 public:
  explicit ReplicationSettings(VantorelDefinition& definition);

  // Validates and completes the limits (called at set-up when replications are in force).
  // Sampling mode: heat-map minimum below 1 -15003, above the heat-map maximum -15004, else
  // the heat-map limits become the limits. Otherwise: minimum below 2 -15003; a maximum given
  // below the minimum -15004; without confidence testing the minimum is raised to a larger
  // maximum; with it, every objective with confidence settings is checked (-15000, -15001,
  // -15002, and -15007 when the mean statistic is not used), then a minimum not below the
  // maximum (a missing maximum included) raises -15004. Nothing changes before a failure.
  void checkReplicationSettings();
  // True when the run's objective, or a member of its multi-objective, has confidence settings.
  bool confidenceTesting() const;
  // Set heatMapMinReps or heatMapMaxReps and runningHeatMapReplications; n below 1 raises
  // -15003 (in both) and changes nothing.
  void setHeatMapMinimumReplications(std::int32_t n);
  void setHeatMapMaximumReplications(std::int32_t n);

  std::int32_t minimumReplications = 2;
  // Negative: no maximum was given.
  std::int32_t maximumReplications = -1;
  std::int32_t replicationBatchSize = 1;
  std::int32_t heatMapMinReps = 1;
  std::int32_t heatMapMaxReps = 1;
  bool runningMoreReplications = false;
  bool runningHeatMapReplications = false;
  VantorelDefinition* vantorelDef;

 private:
  // -15007 unless the objective (and, for an expression objective without a statistic of its
  // own, every output variable its text names) uses the mean.
  void checkMeanStatistic(const CVantorelSingleObjective& objective) const;
};

}  // namespace vantorel
