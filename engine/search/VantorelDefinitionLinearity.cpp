// The model queries the LP mapping reads: linearity of the whole problem, the or-constraint
// shape it allows, output-dependent text constraints, and the numbering of LP columns and rows.
#include <cstdint>

#include "model/CVantorelConstraint.h"
#include "model/CVantorelObjective.h"
#include "model/CVantorelOrConstraint.h"
#include "model/CVantorelStringConstraint.h"
#include "model/CVantorelVariable.h"
#include "model/VariablesByType.h"
#include "search/VantorelDefinition.h"

namespace vantorel {

bool VantorelDefinition::isProblemLinear() {
  if (isLinearChecked) return isLinear;
  isLinearChecked = true;
  isLinear = true;
  // The kind flags of the variable lists; a definition whose lists are not built yet is
  // sorted here without keeping the result.
  const VariablesByType sorted = varsByType ? *varsByType : VariablesByType(*this);
  const bool notLinear = sorted.hasDesignVariables || sorted.hasPermutationVariable ||
                         sorted.hasEnumerationVariable || !requirements.empty() || !orRequirements.empty() ||
                         !orConstraintsAreAllZeroOneExclusiveRanges() || !objective || !objective->IsLinear();
  if (notLinear) isLinear = false;
  return isLinear;
}

bool VantorelDefinition::orConstraintsAreAllZeroOneExclusiveRanges() const {
  for (const auto& orConstraint : orConstraints) {
    if (orConstraint->constraints.size() != 2) continue;
    const CVantorelConstraint& first = *orConstraint->constraints[0];
    const CVantorelConstraint& second = *orConstraint->constraints[1];
    if (!first.createdByExclusiveRange || !second.createdByExclusiveRange) return false;
    if (!(-1e-05 < first.rhs && first.rhs < 1e-05)) return false;
    if (!(0.99999 < second.rhs && second.rhs < 1.00001)) return false;
  }
  return true;
}

bool VantorelDefinition::hasVariableConstraints() const {
  for (const auto& constraint : constraintStrings) {
    if (constraint->isVariable) return true;
  }
  return false;
}

void VantorelDefinition::SetDorvatIDs() {
  const VariablesByType sorted = varsByType ? *varsByType : VariablesByType(*this);
  std::int32_t column = 1;
  for (const auto& variable : sorted.getVarsByType(VariablesByType::ConDis)) variable->dorvatID = column++;
  std::int32_t row = 1;
  for (const auto& constraint : currentConstraints) constraint->dorvatID = row++;
  for (const auto& orConstraint : orConstraints) {
    for (const auto& member : orConstraint->constraints) member->dorvatID = row;
    ++row;
  }
}

}  // namespace vantorel
