// Feasibility, replication statistic and setup-log children of requirements.
#include "model/CVantorelRequirement.h"

#include <cmath>

#include "log/XmlWriter.h"
#include "model/CVantorelException.h"
#include "platform/NumberText.h"
#include "search/AtomicSequence.h"
#include "solution/Solution.h"

namespace vantorel {

// Takes an identity number from AtomicSequence, tests values against bounds and writes the shared
// XML children. The solution supplies the value, the soft flag can settle the result, and
// valueMeetsBounds makes the numeric test.
CVantorelRequirement::CVantorelRequirement() : uuid(AtomicSequence::next()) {}

std::shared_ptr<CVantorelRequirement> CVantorelRequirement::clone() const {
  throw CVantorelException(-10000, "A requirement of this kind cannot be copied.");
}

bool CVantorelRequirement::valueMeetsBounds(double value, double lower, double upper) const {
  // Needed because NaN makes the comparisons below false, which would count as meeting both
  // bounds.
  if (std::isnan(value)) return false;
  const double t = boundTolerance;
  // With upper bound 10 and tolerance 0.5, 10.5 holds and 10.6 does not; at kNoUpperBound even 3e9
  // holds.
  const bool upperHolds = upper == kNoUpperBound || !(value > upper + t);
  const bool lowerFails = lower != kNoLowerBound && value < lower - t;
  return upperHolds && !lowerFails;
}

bool CVantorelRequirement::isFeasibleForSolution(const Solution& solution, double lower, double upper) const {
  // The value is fetched before the soft test, so the solution is asked for it in either case.
  const double value = solution.getRequirementValue(*this);
  if (isSoft) return true;
  return valueMeetsBounds(value, lower, upper);
}

void CVantorelRequirement::SetReplicationStatistic(std::int32_t statistic, double statisticValue) {
  // Validation comes first so that a refused pair leaves the previous statistic in place.
  ReplicationStatistic::validate(statistic, statisticValue);
  replicationStatistic = ReplicationStatistic(statistic, statisticValue);
}

std::string CVantorelRequirement::typeToXml() const {
  return XmlWriter::tagAndValueString("Type", "CVantorelDualRequirement");
}

std::string CVantorelRequirement::getBaseXml() const {
  return typeToXml() + XmlWriter::nameToXml(name);
}

std::string CVantorelRequirement::lowerBoundToXml() const {
  return XmlWriter::tagAndValueString("LowerBound", formatDouble(lowerBound));
}

std::string CVantorelRequirement::upperBoundToXml() const {
  return XmlWriter::tagAndValueString("UpperBound", formatDouble(upperBound));
}

}  // namespace vantorel
