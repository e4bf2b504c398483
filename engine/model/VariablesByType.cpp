// Sorting the variables of a definition by kind.
#include "model/VariablesByType.h"

#include <typeinfo>

#include "model/CVantorelContinuousVariable.h"
#include "model/CVantorelDesignVariable.h"
#include "model/CVantorelDiscreteVariable.h"
#include "model/CVantorelEnumerationVariable.h"
#include "model/CVantorelPermutationVariable.h"
#include "model/CVantorelUserControlledVariable.h"
#include "model/OrExclusiveVariable.h"
#include "model/OrVariable.h"
#include "search/VantorelDefinition.h"

namespace vantorel {

namespace {
// Sorts a definition's variables in one pass, appending each to the lists its kind belongs to, so
// one variable can appear in several. isExactly ignores derived classes while isKindOf accepts
// them, and the choice between them decides where a subclass lands. A short second pass looks for
// exclusive selectors, and getVarsByType then maps a numeric code to a stored list.
template <typename T>
bool isExactly(const CVantorelVariable& v) {
  return typeid(v) == typeid(T);
}
template <typename T>
bool isKindOf(const CVantorelVariable& v) {
  return dynamic_cast<const T*>(&v) != nullptr;
}
}  // namespace

VariablesByType::VariablesByType(const VantorelDefinition& definition) {
  for (const auto& variable : definition.allVariables) {
    const CVantorelVariable& v = *variable;
    const bool isEnumeration = isExactly<CVantorelEnumerationVariable>(v);
    // The continuous kinds: the continuous variable and the enumeration variable built on it.
    const bool isContinuous = isKindOf<CVantorelContinuousVariable>(v);
    const bool isDiscrete = isKindOf<CVantorelDiscreteVariable>(v);
    const bool isSelector = isKindOf<OrVariable>(v);
    const bool isUser = isKindOf<CVantorelUserControlledVariable>(v);
    // Asked of each variable whatever its kind, so a selector that reports zero-one sets the flag
    // as well.
    if (v.isZeroOne()) hasBinaryVariables = true;
    if (isEnumeration) hasEnumerationVariable = true;
    if (isContinuous) {
      varItrConDisOr.push_back(variable);
      varItrConDis.push_back(variable);
      varItrDecisionVars.push_back(variable);
      // A continuous variable joins the enumerator list only as an enumeration variable or when
      // limited to its bounds; discrete ones join unconditionally.
      if (isEnumeration || v.isRestrictedToBounds()) varItrEnumerator.push_back(variable);
    }
    if (isDiscrete) {
      hasDiscreteVariables = true;
      varItrConDisOr.push_back(variable);
      varItrConDis.push_back(variable);
      varItrDecisionVars.push_back(variable);
      varItrEnumerator.push_back(variable);
    }
    // The kind test also accepts OrExclusiveVariable, which derives from OrVariable.
    if (isSelector) {
      hasOrVariables = true;
      varItrConDisOr.push_back(variable);
      varItrOr.push_back(variable);
    }
    if (!isUser) {
      varItrAllNonUser.push_back(variable);
      if (!isSelector) varItrNonUserNonOr.push_back(variable);
    }
    if (isExactly<CVantorelDesignVariable>(v)) {
      varItrDesign.push_back(variable);
      hasDesignVariables = true;
    }
    if (isUser) varItrUserVars.push_back(variable);
    // Permutation variables count as decision variables and can be enumerated, but stay out of the
    // ConDis and ConDisOr lists.
    if (isExactly<CVantorelPermutationVariable>(v)) {
      varItrDecisionVars.push_back(variable);
      varItrEnumerator.push_back(variable);
      hasPermutationVariable = true;
    }
  }
  // Every selector is in varItrConDisOr, so searching that list is enough, and the first hit
  // settles the flag.
  for (const auto& variable : varItrConDisOr) {
    if (isExactly<OrExclusiveVariable>(*variable)) {
      hasExclusiveOrVariables = true;
      break;
    }
  }
}

// The reference points into this object and must not outlive it; only the empty list for unknown
// codes is static.
const VariablesByType::VariableList& VariablesByType::getVarsByType(std::int32_t code) const {
  switch (code) {
    case ConDis:
      return varItrConDis;
    case ConDisOr:
      return varItrConDisOr;
    case Project:
      return varItrProject;
    case Or:
      return varItrOr;
    case AllNonUser:
      return varItrAllNonUser;
    case Design:
      return varItrDesign;
    case UserVars:
      return varItrUserVars;
    case Enumerator:
      return varItrEnumerator;
    case DecisionVars:
      return varItrDecisionVars;
    case NonUserNonOr:
      return varItrNonUserNonOr;
    default: {
      // Unknown codes answer an empty list that nobody can fill.
      static const VariableList kEmpty;
      return kEmpty;
    }
  }
}

}  // namespace vantorel
