// Validation and setup-log element of the confidence settings.
#include "solution/ConfidenceSettings.h"

#include "log/XmlWriter.h"
#include "model/CVantorelException.h"
#include "platform/NumberText.h"

namespace vantorel {

ConfidenceSettings::ConfidenceSettings(std::int32_t type, std::int32_t level, double fraction)
    : confidenceType(type), errPercent(fraction), confidenceLevel(level) {}

void ConfidenceSettings::checkConfidenceSettings() const {
  if (confidenceType != 1 && confidenceType != 2) throw CVantorelException(-15000);
  if (confidenceLevel < 1 || confidenceLevel > 6) throw CVantorelException(-15001);
  if (errPercent <= 0.0 || errPercent >= 1.0) throw CVantorelException(-15002);
}

std::string ConfidenceSettings::toXML() const {
  std::string xml = "<ConfidenceSettings>\n";
  xml += XmlWriter::tagAndValueString("ConfidenceType", formatInt(confidenceType));
  xml += XmlWriter::tagAndValueString("ConfidenceLevel", formatInt(confidenceLevel));
  xml += XmlWriter::tagAndValueString("ConfidenceErrorPercent", formatDouble(errPercent));
  xml += "</ConfidenceSettings>\n";
  return xml;
}

}  // namespace vantorel
