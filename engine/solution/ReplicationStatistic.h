// The statistic that turns the replication values of one output, objective or requirement
// into the single value the search uses: a code and, for the percentile, its parameter.
//
// Codes: 0 none (mean), 1 mean, 2 median, 3 percentile (statisticValue in [0, 1]),
// 4 standard deviation, 6 sample variance, 8 coefficient of variation, 14 minimum,
// 15 maximum, 16 sum.
#pragma once

#include <cstdint>

namespace vantorel {

class ReplicationStatistic {
 public:
  ReplicationStatistic() = default;
  ReplicationStatistic(std::int32_t statistic, double statisticValue);

  // The check every model element applies before it accepts a statistic: a code outside the
  // list above raises CVantorelException -13102; code 3 with a value below 0 or above 1
  // raises -15011 (0, 1 and NaN pass).
  static void validate(std::int32_t statistic, double statisticValue);

  std::int32_t statistic = 0;
  double statisticValue = 0.0;
};

}  // namespace vantorel
