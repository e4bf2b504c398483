// Members, feasibility and setup-log element of or-requirements.
#include "model/CVantorelOrRequirement.h"

#include "log/XmlWriter.h"
#include "model/CVantorelException.h"
#include "solution/Solution.h"

namespace vantorel {

// Gives checked access to the members, tests their values on a solution as alternatives and writes
// them as nested XML.
const std::shared_ptr<CVantorelDualRequirement>& CVantorelOrRequirement::GetRequirementAt(
    std::int32_t index) const {
  return requirements[checkIndex("Or-requirement member", index, requirements.size())];
}

bool CVantorelOrRequirement::hasUserVariables() const {
  for (const auto& member : requirements) {
    if (member->hasUserVariables) return true;
  }
  return false;
}

bool CVantorelOrRequirement::isFeasible(const Solution& solution) const {
  // Tested before the loop, so a goal passes even without members and no value is read from the
  // solution.
  if (isSoft) return true;
  for (const auto& member : requirements) {
    // Uses valueMeetsBounds because isFeasibleForSolution returns true for a soft member: with
    // bounds 0 to 10 and value 12, such a member would make the whole or-requirement pass.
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
