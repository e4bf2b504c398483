// The engine's record of one candidate solution: one value for every variable of its
// definition (indexed by the variable's id), their normalised copies, and its identity.
//
// Threads: a solution has no lock of its own; the stores and lists that hold it lock
// themselves, and while it sits in one (isLocked) its values cannot be changed.
#pragma once

#include <cstdint>
#include <vector>

namespace vantorel {

class VantorelDefinition;

class Solution {
 public:
  // A new solution of the definition with one value (0.0) per variable of its variable list.
  explicit Solution(VantorelDefinition& definition);

  Solution(const Solution&) = delete;
  Solution& operator=(const Solution&) = delete;

  // Identity: equal exactly when the uuids are equal.
  bool equals(const Solution& other) const { return uuid == other.uuid; }
  std::int32_t hashCode() const { return uuid; }

  // Stores the value of the variable with that id and its normalised copy
  // (value - lower) / (upper - lower), the divisor taken as 1 below 1e-5. Raises
  // CVantorelException -10000 "Solution is locked because it is on a queue." while the
  // solution sits in a list, and -10000 for an index outside the value array.
  void setVariableValue(std::int32_t index, double value);

  // Copies the other solution's variable values, by id, for each variable of the definition.
  void copyValuesFrom(const Solution& other);

  std::int32_t uuid;
  bool isLocked = false;
  VantorelDefinition* vantorelDef;
  std::vector<double> varValues;
  std::vector<double> normVarValues;
};

}  // namespace vantorel
