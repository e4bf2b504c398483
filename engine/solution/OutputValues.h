// One output of one solution: an objective value, a requirement value, or the replication
// values of an output variable, with the value recorded for each replication.
//
// Threads: no lock of its own; it belongs to its solution.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

namespace vantorel {

class OutputValues {
 public:
  OutputValues();

  // Identity: equal exactly when the uuids are equal.
  bool equals(const OutputValues& other) const { return uuid == other.uuid; }
  std::int32_t hashCode() const { return uuid; }

  // The value recorded for that replication, or nothing.
  std::optional<double> getReplicationValue(std::int32_t replication) const;
  // Every recorded value, by ascending replication number.
  std::vector<double> getReplicationValues() const;

  std::int32_t uuid;
  double solutionValue = 0.0;
  std::map<std::int32_t, double> replications;
};

}  // namespace vantorel
