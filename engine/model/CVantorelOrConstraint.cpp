// Members, feasibility and setup-log element of or-constraints.
#include "model/CVantorelOrConstraint.h"

#include <string>

#include "log/XmlWriter.h"
#include "model/CVantorelException.h"

namespace vantorel {

// Gives checked access to the members, tests them as alternatives and writes them as nested XML.
// Each member applies its own comparison to its own rhs, so greater-or-equal and less-or-equal
// members can be mixed.
const std::shared_ptr<CVantorelConstraint>& CVantorelOrConstraint::GetConstraintAt(std::int32_t index) const {
  return constraints[checkIndex("Or-constraint member", index, constraints.size())];
}

bool CVantorelOrConstraint::isFeasible(const Solution& solution, bool exact) const {
  for (const auto& member : constraints) {
    // The first feasible member settles the answer, and later ones are not evaluated.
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
