// Replication statistic and common setup-log children of single objectives.
#include "model/CVantorelSingleObjective.h"

#include "log/XmlWriter.h"

namespace vantorel {

// Replaces an objective's replication statistic after validating it and builds the common
// setup-log elements, which an objective such as the expression one places before its own; without
// confidence settings, that last element is simply left out.
void CVantorelSingleObjective::SetReplicationStatistic(std::int32_t statistic, double statisticValue) {
  ReplicationStatistic::validate(statistic, statisticValue);
  replicationStatistic = ReplicationStatistic(statistic, statisticValue);
  isChanged = true;
}

std::string CVantorelSingleObjective::getBaseXml() const {
  std::string xml = typeToXml();
  xml += XmlWriter::nameToXml(name);
  xml += XmlWriter::tagAndValueString("ObjectiveDirection", isMinimize ? "Minimize" : "Maximize");
  xml += goalToXML();
  if (confidenceSettings) xml += confidenceSettings->toXML();
  return xml;
}

}  // namespace vantorel
