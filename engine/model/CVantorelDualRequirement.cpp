// Setup-log element of the two-sided requirement.
#include "model/CVantorelDualRequirement.h"

namespace vantorel {

std::string CVantorelDualRequirement::toXML() const {
  return "<Requirement>\n" + getBaseXml() + lowerBoundToXml() + upperBoundToXml() + "</Requirement>\n";
}

}  // namespace vantorel
