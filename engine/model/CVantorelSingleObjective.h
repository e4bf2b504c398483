// An objective with one value per solution: the base of the expression objective and of the
// objective whose value the caller reports. It carries the replication statistic applied to
// a solution's replication values and, optionally, the confidence test of those values.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "model/CVantorelObjective.h"
#include "solution/ConfidenceSettings.h"
#include "solution/ReplicationStatistic.h"

namespace vantorel {

class CVantorelSingleObjective : public CVantorelObjective {
 public:
  // Accepts the statistic codes 0, 1, 2, 3, 4, 6, 8, 14, 15 and 16 (else -13102) and, for
  // the percentile 3, a value within [0, 1] (else -15011); then replaces the statistic and
  // marks the objective changed. A refused statistic leaves the old one.
  void SetReplicationStatistic(std::int32_t statistic, double statisticValue);

  // Type, Name, ObjectiveDirection, the goals and the confidence settings, in this order.
  std::string getBaseXml() const;

  const CVantorelSingleObjective* asSingleObjective() const override { return this; }

  ReplicationStatistic replicationStatistic{0, 0.0};
  std::shared_ptr<ConfidenceSettings> confidenceSettings;

 protected:
  CVantorelSingleObjective() = default;
};

}  // namespace vantorel
