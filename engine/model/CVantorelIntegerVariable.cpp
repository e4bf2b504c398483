// The integer variable kind.
#include "model/CVantorelIntegerVariable.h"

#include <utility>

namespace vantorel {

// Passes step 1.0 to the discrete base, whose constructor finishes before this kind's bit is
// added.
CVantorelIntegerVariable::CVantorelIntegerVariable(std::string varName, double lower, double upper)
    : CVantorelDiscreteVariable(std::move(varName), lower, upper, 1.0) {
  addKindBits(kKindBit);
}

}  // namespace vantorel
