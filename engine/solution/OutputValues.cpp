// Identity and replication values of one output of a solution.
#include "solution/OutputValues.h"

#include "search/AtomicSequence.h"

namespace vantorel {

// A copy keeps the uuid of its source, so equals takes both for the same output.
OutputValues::OutputValues() : uuid(AtomicSequence::next()) {}

std::optional<double> OutputValues::getReplicationValue(std::int32_t replication) const {
  const auto it = replications.find(replication);
  if (it == replications.end()) return std::nullopt;
  return it->second;
}

// Positions are not replication numbers: values recorded for 1 and 3 land at indexes 0 and 1.
std::vector<double> OutputValues::getReplicationValues() const {
  std::vector<double> values;
  values.reserve(replications.size());
  for (const auto& [replication, value] : replications) values.push_back(value);
  return values;
}

}  // namespace vantorel
