// The expression variable kind.
#include "model/CVantorelStringVariable.h"

#include <utility>

namespace vantorel {

CVantorelStringVariable::CVantorelStringVariable(std::string varName, std::string text)
    : CVantorelUserControlledVariable(std::move(varName)), expression(std::move(text)) {}

}  // namespace vantorel
