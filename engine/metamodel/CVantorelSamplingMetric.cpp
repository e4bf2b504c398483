// The sampling metric's objective pairs, inclusion flags and bin edges.
#include "metamodel/CVantorelSamplingMetric.h"

#include <utility>

#include "model/CVantorelException.h"

namespace vantorel {

void CVantorelSamplingMetric::AddObjective(std::shared_ptr<CVantorelSingleObjective> response,
                                           std::shared_ptr<CVantorelSingleObjective> error, bool included,
                                           std::optional<std::vector<double>> bins) {
  // Tested before anything is stored, so a refused call leaves the list and both maps unchanged.
  if (!response || !error) throw CVantorelException(-10000, "Sampling metric objective is missing");
  // Read now because the move below empties response, and response->uuid would then dereference
  // null.
  const std::int32_t key = response->uuid;
  objectives.push_back(std::move(response));
  objectives.push_back(std::move(error));
  isChanged = true;
  isIncluded[key] = included;
  // A second pair with the same uuid overwrites the flag and edges here, yet its two objectives
  // are still appended.
  RDSBins[key] = std::move(bins);
}

bool CVantorelSamplingMetric::isObjectiveIncluded(const CVantorelObjective& objective) const {
  // Matches only when hashCode() returns the uuid that AddObjective used as the key.
  const auto found = isIncluded.find(objective.hashCode());
  return found != isIncluded.end() && found->second;
}

std::optional<std::vector<double>> CVantorelSamplingMetric::getRDSBins(
    const CVantorelObjective& objective) const {
  const auto found = RDSBins.find(objective.hashCode());
  if (found == RDSBins.end()) return std::nullopt;
  return found->second;
}

void CVantorelSamplingMetric::calculateObjective(Solution& /*solution*/) {}

}  // namespace vantorel
