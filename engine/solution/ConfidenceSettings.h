// The confidence test of one objective's replicated values: its type (1 precision test,
// 2 also stop solutions clearly worse than the best), the two-sided confidence level (1 to 6:
// 80, 90, 95, 98, 99, 99.9 per cent) and the allowed half-width as a fraction of the mean.
//
// Threads: no lock; read-only once a run starts.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "solution/ReplicationStatistic.h"

namespace vantorel {

class ConfidenceSettings {
 public:
  // Critical values: row 0 the standard normal quantiles, row k (1..30) the Student t
  // quantiles with k degrees of freedom; column c belongs to confidence level c + 1. Each entry
  // is the upper quantile at 1 - alpha/2, rounded to three decimals.
  static const std::array<std::array<double, 6>, 31> VTConfidenceTable;

  // The settings as the model text gives them, unchecked.
  ConfidenceSettings(std::int32_t confidenceType, std::int32_t confidenceLevel, double errPercent);

  // The critical value for the level (1..6) and n values: the row of n itself below 31, the
  // normal row from 31 on. A level outside 1..6 or a negative n (settings never validated)
  // gives NaN rather than reading outside the table.
  static double ConfidenceCoefficient(std::int32_t level, std::int64_t n);
  // Half-width of the confidence interval of the mean: t * sd / sqrt(n), sd the sample
  // standard deviation (a single value v gives sd = v; no values give 0.0 / 0.0, NaN).
  double calculateConfidence(const std::vector<double>& values) const;
  // Met unless the half-width exceeds |mean| * errPercent; a NaN on either side counts as met.
  bool metConfidence(const std::vector<double>& values) const;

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
