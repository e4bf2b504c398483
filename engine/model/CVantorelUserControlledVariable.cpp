// The output variable kind.
#include "model/CVantorelUserControlledVariable.h"

#include <utility>

#include "model/CVantorelException.h"

namespace vantorel {

CVantorelUserControlledVariable::CVantorelUserControlledVariable(std::string varName)
    : CVantorelVariable(std::move(varName)) {}

void CVantorelUserControlledVariable::SetExclusiveRange(double /*lo*/, double /*hi*/) {
  throw CVantorelException(-11021);
}
void CVantorelUserControlledVariable::SetLowerBound(double /*v*/) {
  throw CVantorelException(-11021);
}
void CVantorelUserControlledVariable::SetUpperBound(double /*v*/) {
  throw CVantorelException(-11021);
}

std::string CVantorelUserControlledVariable::toXML() const {
  return "<DecisionVariable>\n" + getBaseXml() + "</DecisionVariable>\n";
}

void CVantorelUserControlledVariable::SetReplicationStatistic(std::int32_t statistic, double statisticValue) {
  ReplicationStatistic::validate(statistic, statisticValue);
  replicationStatistic = ReplicationStatistic(statistic, statisticValue);
  isChanged = true;
}

}  // namespace vantorel
