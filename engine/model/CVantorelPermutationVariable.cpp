// The permutation variable kind.
#include "model/CVantorelPermutationVariable.h"

#include <utility>

#include "model/CVantorelException.h"

namespace vantorel {

CVantorelPermutationVariable::CVantorelPermutationVariable(std::string varName)
    : CVantorelVariable(std::move(varName)) {}

void CVantorelPermutationVariable::SetExclusiveRange(double /*lo*/, double /*hi*/) {
  throw CVantorelException(-11021);
}
void CVantorelPermutationVariable::SetLowerBound(double /*v*/) {
  throw CVantorelException(-11021);
}
void CVantorelPermutationVariable::SetUpperBound(double /*v*/) {
  throw CVantorelException(-11021);
}

bool CVantorelPermutationVariable::isValidValue(double x, double /*tolerance*/) const {
  return x > 0.0;
}

std::string CVantorelPermutationVariable::toXML() const {
  return "<DecisionVariable>\n" + getBaseXml() + "</DecisionVariable>\n";
}

}  // namespace vantorel
