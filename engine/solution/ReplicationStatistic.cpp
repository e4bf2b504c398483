// Construction and acceptance check of replication statistics.
#include "solution/ReplicationStatistic.h"

#include "model/CVantorelException.h"

namespace vantorel {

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

}  // namespace vantorel
