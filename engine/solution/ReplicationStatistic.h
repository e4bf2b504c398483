// The statistic that turns the replication values of one output, objective or requirement
// into the single value the search uses: a code and, for the percentile, its parameter.
//
// Codes: 0 none (mean), 1 mean, 2 median, 3 percentile (statisticValue in [0, 1]),
// 4 standard deviation, 6 sample variance, 8 coefficient of variation, 14 minimum,
// 15 maximum, 16 sum; every other code computes -1.0.
//
// Threads: no lock; the computations are pure and may run on any thread.
#pragma once

#include <cstdint>
#include <vector>

namespace vantorel {

class OutputValues;

class ReplicationStatistic {
 public:
  ReplicationStatistic() = default;
  ReplicationStatistic(std::int32_t statistic, double statisticValue);

  // The check every model element applies before it accepts a statistic: a code outside the
  // list above raises CVantorelException -13102; code 3 with a value below 0 or above 1
  // raises -15011 (0, 1 and NaN pass).
  static void validate(std::int32_t statistic, double statisticValue);

  // The statistic of the values by code: a single value is returned whatever the code; an
  // empty list gives 0.0 for every assigned code; codes without a statistic give -1.0.
  static double calculateValue(std::int32_t statistic, double statisticValue,
                               const std::vector<double>& values);
  // For a code other than 0, stores calculateValue of the output's replication values (by
  // ascending replication number) as its solutionValue; code 0 leaves the output untouched.
  void calculateSolutionValue(OutputValues& output) const;

  std::int32_t statistic = 0;
  double statisticValue = 0.0;
};

}  // namespace vantorel
