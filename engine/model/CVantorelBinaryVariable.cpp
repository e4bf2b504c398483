// The binary variable kind.
#include "model/CVantorelBinaryVariable.h"

#include <utility>

namespace vantorel {

namespace {
// Limits a discrete variable to the bounds 0 and 1: each setter tests the new bound by exact
// comparison and refuses it before the base setter runs, so a refused value never reaches the base
// class.
bool isBinaryBound(double v) {
  return v == 0.0 || v == 1.0;
}  // false for NaN
}  // namespace

CVantorelBinaryVariable::CVantorelBinaryVariable(std::string varName)
    : CVantorelDiscreteVariable(std::move(varName), 0.0, 1.0, 1.0) {
  addKindBits(kKindBit);
}

void CVantorelBinaryVariable::SetLowerBound(double v) {
  if (!isBinaryBound(v)) refuseBoundChange();
  CVantorelDiscreteVariable::SetLowerBound(v);
}

void CVantorelBinaryVariable::SetUpperBound(double v) {
  if (!isBinaryBound(v)) refuseBoundChange();
  CVantorelDiscreteVariable::SetUpperBound(v);
}

void CVantorelBinaryVariable::SetExclusiveRange(double /*lo*/, double /*hi*/) {
  refuseBoundChange();
}

}  // namespace vantorel
