// The design variable kind.
#include "model/CVantorelDesignVariable.h"

#include <utility>

namespace vantorel {

// Passes the bounds 1 and n with step 1 to the discrete kind, so 4 levels give the values 1, 2, 3
// and 4.
CVantorelDesignVariable::CVantorelDesignVariable(std::string varName, std::int32_t numberOfLevels)
    : CVantorelDiscreteVariable(std::move(varName), 1.0, static_cast<double>(numberOfLevels), 1.0) {
  addKindBits(kKindBit);
}

void CVantorelDesignVariable::SetExclusiveRange(double /*lo*/, double /*hi*/) {
  refuseBoundChange();
}

}  // namespace vantorel
