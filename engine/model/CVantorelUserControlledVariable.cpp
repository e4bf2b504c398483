// The output variable kind.
#include "model/CVantorelUserControlledVariable.h"

#include <utility>

namespace vantorel {

CVantorelUserControlledVariable::CVantorelUserControlledVariable(std::string varName)
    : CVantorelVariable(std::move(varName)) {
  // Classes derived from this one run this constructor too, so they carry this bit beside their
  // own and variableCast to this class accepts them.
  addKindBits(kKindBit);
}

void CVantorelUserControlledVariable::SetExclusiveRange(double /*lo*/, double /*hi*/) {
  refuseBoundChange();
}
void CVantorelUserControlledVariable::SetLowerBound(double /*v*/) {
  refuseBoundChange();
}
void CVantorelUserControlledVariable::SetUpperBound(double /*v*/) {
  refuseBoundChange();
}

std::string CVantorelUserControlledVariable::toXML() const {
  return "<DecisionVariable>\n" + getBaseXml() + "</DecisionVariable>\n";
}

void CVantorelUserControlledVariable::SetReplicationStatistic(std::int32_t statistic, double statisticValue) {
  // Validation comes before both assignments, so when it raises, the old statistic and the
  // isChanged flag are left as they were.
  ReplicationStatistic::validate(statistic, statisticValue);
  replicationStatistic = ReplicationStatistic(statistic, statisticValue);
  isChanged = true;
}

}  // namespace vantorel
