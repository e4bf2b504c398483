// The permutation variable kind.
#include "model/CVantorelPermutationVariable.h"

#include <utility>

namespace vantorel {

// Marks the variable with its kind bit and sends each bound setter to refuseBoundChange, since the
// limits come from the permutation group and not from stored bounds.
CVantorelPermutationVariable::CVantorelPermutationVariable(std::string varName)
    : CVantorelVariable(std::move(varName)) {
  addKindBits(kKindBit);
}

void CVantorelPermutationVariable::SetExclusiveRange(double /*lo*/, double /*hi*/) {
  refuseBoundChange();
}
void CVantorelPermutationVariable::SetLowerBound(double /*v*/) {
  refuseBoundChange();
}
void CVantorelPermutationVariable::SetUpperBound(double /*v*/) {
  refuseBoundChange();
}

bool CVantorelPermutationVariable::isValidValue(double x, double /*tolerance*/) const {
  // Zero and negative values fail, and so does NaN, because its comparison is false.
  return x > 0.0;
}

std::string CVantorelPermutationVariable::toXML() const {
  return "<DecisionVariable>\n" + getBaseXml() + "</DecisionVariable>\n";
}

}  // namespace vantorel
