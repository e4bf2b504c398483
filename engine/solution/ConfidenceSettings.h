// The confidence test of one objective's replicated values: its type (1 precision test,
// 2 also stop solutions clearly worse than the best), the two-sided confidence level (1 to 6:
// 80, 90, 95, 98, 99, 99.9 per cent) and the allowed half-width as a fraction of the mean.
//
// Threads: no lock; read-only once a run starts.
#pragma once

#include <cstdint>
#include <string>

#include "solution/ReplicationStatistic.h"

namespace vantorel {

class ConfidenceSettings {
 public:
  // The settings as the model text gives them, unchecked.
  ConfidenceSettings(std::int32_t confidenceType, std::int32_t confidenceLevel, double errPercent);

  // Raises CVantorelException -15000 for a type other than 1 and 2, -15001 for a level
  // outside 1..6, -15002 for a fraction not strictly between 0 and 1 (NaN passes).
  void checkConfidenceSettings() const;

  // The ConfidenceSettings element of the setup log.
  std::string toXML() const;

  ReplicationStatistic stdDevStatistic{4, 0.0};
  std::int32_t confidenceType;
  double errPercent;
  std::int32_t confidenceLevel;
  ReplicationStatistic meanStatistic{1, 0.0};
};

}  // namespace vantorel
