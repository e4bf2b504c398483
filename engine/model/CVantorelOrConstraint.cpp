// Members, feasibility and setup-log element of or-constraints.
#include "model/CVantorelOrConstraint.h"

#include <string>

#include "log/XmlWriter.h"
#include "model/CVantorelException.h"

namespace vantorel {

const std::shared_ptr<CVantorelConstraint>& CVantorelOrConstraint::GetConstraintAt(std::int32_t index) const {
  if (index < 0 || static_cast<std::size_t>(index) >= constraints.size()) {
    throw CVantorelException(-10000, "Or-constraint member index " + std::to_string(index) +
                                         " out of bounds for length " + std::to_string(constraints.size()));
  }
  return constraints[static_cast<std::size_t>(index)];
}

bool CVantorelOrConstraint::isFeasible(const Solution& solution, bool exact) const {
  for (const auto& member : constraints) {
    if (member->isFeasible(member->rhs, solution, exact)) return true;
  }
  return false;
}

std::string CVantorelOrConstraint::typeToXml() const {
  return XmlWriter::tagAndValueString("Type", "CVantorelOrConstraint");
}

std::string CVantorelOrConstraint::toXML() const {
  std::string xml = "<OrConstraint>\n";
  xml += typeToXml();
  xml += XmlWriter::nameToXml(name);
  for (const auto& member : constraints) xml += member->toXML();
  xml += "</OrConstraint>\n";
  return xml;
}

}  // namespace vantorel
