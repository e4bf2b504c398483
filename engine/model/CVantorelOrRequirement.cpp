// Members, feasibility and setup-log element of or-requirements.
#include "model/CVantorelOrRequirement.h"

#include "log/XmlWriter.h"
#include "model/CVantorelException.h"
#include "solution/Solution.h"

namespace vantorel {

const std::shared_ptr<CVantorelDualRequirement>& CVantorelOrRequirement::GetRequirementAt(
    std::int32_t index) const {
  if (index < 0 || static_cast<std::size_t>(index) >= requirements.size()) {
    throw CVantorelException(-10000, "Or-requirement member index " + std::to_string(index) +
                                         " out of bounds for length " + std::to_string(requirements.size()));
  }
  return requirements[static_cast<std::size_t>(index)];
}

bool CVantorelOrRequirement::hasUserVariables() const {
  for (const auto& member : requirements) {
    if (member->hasUserVariables) return true;
  }
  return false;
}

bool CVantorelOrRequirement::isFeasible(const Solution& solution) const {
  if (isSoft) return true;
  for (const auto& member : requirements) {
    if (member->valueMeetsBounds(solution.getRequirementValue(*member), member->lowerBound,
                                 member->upperBound)) {
      return true;
    }
  }
  return false;
}

std::string CVantorelOrRequirement::typeToXml() const {
  return XmlWriter::tagAndValueString("Type", "CVantorelOrRequirement");
}

std::string CVantorelOrRequirement::toXML() const {
  std::string xml = "<OrRequirement>\n";
  xml += typeToXml();
  xml += XmlWriter::nameToXml(name);
  for (const auto& member : requirements) xml += member->toXML();
  xml += "</OrRequirement>\n";
  return xml;
}

}  // namespace vantorel
