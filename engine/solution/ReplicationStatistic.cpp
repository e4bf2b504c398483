// Construction, acceptance check and computation of replication statistics.
#include "solution/ReplicationStatistic.h"

#include <cmath>

#include "model/CVantorelException.h"
#include "solution/OutputValues.h"
#include "solution/Statistics.h"

namespace vantorel {

// A code and its parameter choose how a list of replication values becomes one number.
// Construction stores both unchecked, since validate is a separate static call.
// calculateSolutionValue hands them to calculateValue with the output's replication values and
// stores the result in that output.
ReplicationStatistic::ReplicationStatistic(std::int32_t code, double value)
    : statistic(code), statisticValue(value) {}

void ReplicationStatistic::validate(std::int32_t code, double value) {
  switch (code) {
    case 0:
    case 1:
    case 2:
    case 3:
    case 4:
    case 6:
    case 8:
    case 14:
    case 15:
    case 16:
      break;
    default:
      throw CVantorelException(-13102);
  }
  if (code == 3 && (value < 0.0 || value > 1.0)) throw CVantorelException(-15011);
}

namespace {

// x1 + ... + xn, summed from first to last starting at 0.0.
double sumInOrder(const std::vector<double>& values) {
  // Floating-point addition is not associative, so another order could change the last bits of a
  // mean or sum.
  double sum = 0.0;
  for (const double x : values) sum += x;
  return sum;
}

}  // namespace

double ReplicationStatistic::calculateValue(std::int32_t statistic, double statisticValue,
                                            const std::vector<double>& values) {
  // Decided before the code is looked at: code 4 on {7.0} gives 7.0.
  if (values.size() == 1) return values.front();
  // Inclusive index of the last value: 2 for three values, -1 for an empty list.
  const std::int32_t last = static_cast<std::int32_t>(values.size()) - 1;
  switch (statistic) {
    case 0:
    case 1:
      // The empty test avoids 0.0 / 0.0, which would be NaN.
      return values.empty() ? 0.0 : sumInOrder(values) / static_cast<double>(values.size());
    case 2:
      return Statistics::Percentile(0.5, values, 0, last);
    case 3:
      return Statistics::Percentile(statisticValue, values, 0, last);
    case 4:
      return std::sqrt(Statistics::sampleVariance(values, 0, last));
    case 6:
      return Statistics::sampleVariance(values, 0, last);
    case 8:
      return Statistics::CoefficientOfVariation(values, 0, last);
    case 14:
      return Statistics::Min(values, 0, last);
    case 15:
      return Statistics::Max(values, 0, last);
    case 16:
      return sumInOrder(values);
    default:
      return -1.0;
  }
}

void ReplicationStatistic::calculateSolutionValue(OutputValues& output) const {
  // The mean that calculateValue gives for code 0 is therefore never stored from here.
  if (statistic == 0) return;
  output.solutionValue = calculateValue(statistic, statisticValue, output.getReplicationValues());
}

}  // namespace vantorel
