// Construction, value setting and copying of solutions.
#include "solution/Solution.h"

#include <algorithm>
#include <string>

#include "model/CVantorelException.h"
#include "model/CVantorelMultiObjective.h"
#include "model/CVantorelObjective.h"
#include "model/CVantorelOrRequirement.h"
#include "model/CVantorelRequirement.h"
#include "model/CVantorelVariable.h"
#include "search/AtomicSequence.h"
#include "search/VantorelDefinition.h"

namespace vantorel {

Solution::Solution(VantorelDefinition& definition)
    : uuid(AtomicSequence::next()),
      vantorelDef(&definition),
      varValues(definition.allVariables.size(), 0.0),
      normVarValues(definition.allVariables.size(), 0.0) {
  allocateOutputs();
}

void Solution::setVariableValue(std::int32_t index, double value) {
  if (isLocked) throw CVantorelException(-10000, "Solution is locked because it is on a queue.");
  const std::size_t i = checkIndex("Variable", index, varValues.size());
  varValues[i] = value;
  const CVantorelVariable& variable = *vantorelDef->getVariable(index);
  const double lower = variable.GetLowerBound();
  double divisor = variable.GetUpperBound() - lower;
  if (divisor < 1e-5) divisor = 1.0;
  normVarValues[i] = (value - lower) / divisor;
}

void Solution::copyValuesFrom(const Solution& other) {
  // A locked solution refuses before anything has changed.
  if (isLocked) throw CVantorelException(-10000, "Solution is locked because it is on a queue.");
  const auto& variables = vantorelDef->allVariables;
  const std::size_t n = std::min(variables.size(), other.varValues.size());
  for (std::size_t i = 0; i < n; ++i) {
    const std::int32_t id = variables[i]->id;
    setVariableValue(id, other.varValues[checkIndex("Variable", id, other.varValues.size())]);
  }
  for (const auto& entry : other.objectiveValues)
    setObjectiveValue(*entry.element, entry.values.solutionValue);
}

// ---- objective and requirement values

void Solution::allocateOutputs() {
  objectiveValues.clear();
  requirementValues.clear();
  requirementSlots.clear();
  const auto& objective = vantorelDef->objective;
  if (objective) {
    if (const auto* multi = dynamic_cast<const CVantorelMultiObjective*>(objective.get())) {
      for (const auto& member : multi->objectives) objectiveValues.push_back({member, OutputValues()});
    }
    objectiveValues.push_back({objective, OutputValues()});
  }
  auto addRequirement = [this](const std::shared_ptr<CVantorelRequirement>& requirement) {
    if (!requirement || requirementSlots.count(requirement->uuid) != 0) return;
    requirementSlots.emplace(requirement->uuid, requirementValues.size());
    requirementValues.push_back({requirement, OutputValues()});
  };
  for (const auto& requirement : vantorelDef->requirements) addRequirement(requirement);
  for (const auto& orRequirement : vantorelDef->orRequirements) {
    if (!orRequirement) continue;
    for (const auto& member : orRequirement->requirements) addRequirement(member);
  }
}

double Solution::getObjectiveValue(const CVantorelObjective& objective) const {
  for (const auto& entry : objectiveValues) {
    if (entry.element->equals(objective)) return entry.values.solutionValue;
  }
  throw CVantorelException(-11045);
}

void Solution::setObjectiveValue(const CVantorelObjective& objective, double value) {
  for (auto& entry : objectiveValues) {
    if (entry.element->equals(objective)) {
      entry.values.solutionValue = value;
      return;
    }
  }
}

double Solution::getRequirementValue(const CVantorelRequirement& requirement) const {
  const auto slot = requirementSlots.find(requirement.uuid);
  if (slot == requirementSlots.end()) throw CVantorelException(-11075);
  return requirementValues[slot->second].values.solutionValue;
}

void Solution::setRequirementValue(const CVantorelRequirement& requirement, double value) {
  const auto slot = requirementSlots.find(requirement.uuid);
  if (slot == requirementSlots.end()) return;
  requirementValues[slot->second].values.solutionValue = value;
}

}  // namespace vantorel
