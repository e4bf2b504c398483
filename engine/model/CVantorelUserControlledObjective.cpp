// The objective whose value the caller reports.
#include "model/CVantorelUserControlledObjective.h"

#include <utility>

namespace vantorel {

CVantorelUserControlledObjective::CVantorelUserControlledObjective(std::string objectiveName, bool minimize) {
  name = std::move(objectiveName);
  isMinimize = minimize;
}

void CVantorelUserControlledObjective::calculateObjective(Solution& /*solution*/) {}

std::string CVantorelUserControlledObjective::toXML() const {
  return "<Objective>\n" + getBaseXml() + "</Objective>\n";
}

}  // namespace vantorel
