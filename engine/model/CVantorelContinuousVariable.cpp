// The continuous variable kind.
#include "model/CVantorelContinuousVariable.h"

#include <utility>

namespace vantorel {

// Builds the continuous kind by handing the name and bounds to the base and then adding its own
// kind bit, so a kind derived from it carries this bit as well.
CVantorelContinuousVariable::CVantorelContinuousVariable(std::string varName, double lower, double upper)
    : CVantorelVariable(std::move(varName), lower, upper) {
  addKindBits(kKindBit);
}

CVantorelContinuousVariable::CVantorelContinuousVariable(std::string varName)
    : CVantorelVariable(std::move(varName)) {
  addKindBits(kKindBit);
}

std::string CVantorelContinuousVariable::toXML() const {
  return "<DecisionVariable>\n" + getBaseXml() + "</DecisionVariable>\n";
}

}  // namespace vantorel
