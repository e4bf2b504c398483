// Identity, goals and Type element of objectives.
#include "model/CVantorelObjective.h"

#include <limits>

#include "log/XmlWriter.h"
#include "platform/NumberText.h"
#include "search/AtomicSequence.h"
#include "search/VantorelDefinition.h"

namespace vantorel {

// Takes an identity number from AtomicSequence for each new objective and writes the type and
// goals as XML. Infinite goals mean that none is set: construction starts with them and goalToXML
// leaves them out.
CVantorelObjective::CVantorelObjective()
    : uuid(AtomicSequence::next()),
      minGoal(-std::numeric_limits<double>::infinity()),
      maxGoal(std::numeric_limits<double>::infinity()) {}

void CVantorelObjective::checkExpression(VantorelDefinition* /*definition*/) {}

std::string CVantorelObjective::typeToXml() const {
  // getClassName is virtual, so the derived kind determines the text.
  return XmlWriter::tagAndValueString("Type", VantorelDefinition::typeToXml(getClassName()));
}

std::string CVantorelObjective::goalToXML() const {
  std::string xml;
  // A minimum of 5 with an infinite maximum yields only the MultiObjectiveMinGoal element.
  if (minGoal != -std::numeric_limits<double>::infinity()) {
    xml += XmlWriter::tagAndValueString("MultiObjectiveMinGoal", formatDouble(minGoal));
  }
  if (maxGoal != std::numeric_limits<double>::infinity()) {
    xml += XmlWriter::tagAndValueString("MultiObjectiveMaxGoal", formatDouble(maxGoal));
  }
  return xml;
}

}  // namespace vantorel
