// The engine's record of one candidate solution: one value for every variable of its
// definition (indexed by the variable's id), their normalised copies, and its identity.
//
// Threads: a solution has no lock of its own; the stores and lists that hold it lock
// themselves, and while it sits in one (isLocked) its values cannot be changed.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "solution/OutputValues.h"

namespace vantorel {

class CVantorelObjective;
class CVantorelRequirement;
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

  // Copies the other solution's variable values, by id, for each variable of the definition,
  // and its objective values (keys this solution has no entry for are skipped).
  void copyValuesFrom(const Solution& other);

  std::int32_t uuid;
  bool isLocked = false;
  VantorelDefinition* vantorelDef;
  std::vector<double> varValues;
  std::vector<double> normVarValues;

  // ---- objective and requirement values

  // One output slot of an objective or a requirement, in the order the slots were made.
  template <typename Element>
  struct OutputEntry {
    std::shared_ptr<Element> element;
    OutputValues values;
  };

  // Builds the output slots: the members of a multi-objective, then the definition's
  // objective; one slot per requirement of the definition, then one per member of its
  // or-requirements that is not among them.
  void allocateOutputs();

  // The value of the objective's slot; an objective without a slot raises -11045.
  double getObjectiveValue(const CVantorelObjective& objective) const;
  // Stores the value in the objective's slot; nothing happens without a slot.
  void setObjectiveValue(const CVantorelObjective& objective, double value);
  // The value of the requirement's slot; a requirement without a slot raises -11075.
  double getRequirementValue(const CVantorelRequirement& requirement) const;
  // Stores the value in the requirement's slot; nothing is created without one.
  void setRequirementValue(const CVantorelRequirement& requirement, double value);

  std::vector<OutputEntry<CVantorelObjective>> objectiveValues;
  std::vector<OutputEntry<CVantorelRequirement>> requirementValues;

 private:
  // Position of each requirement's slot in requirementValues, by the requirement's uuid.
  std::unordered_map<std::int32_t, std::size_t> requirementSlots;
};

}  // namespace vantorel
