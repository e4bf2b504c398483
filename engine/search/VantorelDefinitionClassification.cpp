// The problem definition's classification of the model: the variable and objective lists of
// set-up, the classes of the linear constraints and the mapping flags derived from them, and
// the questions other parts ask about the model (linear, large, size of the discrete space,
// decision variables, variable constraints, nonlinear input requirements).
#include <cmath>
#include <cstdint>
#include <memory>
#include <mutex>
#include <typeinfo>
#include <utility>
#include <vector>

#include "model/CVantorelConstraint.h"
#include "model/CVantorelDiscreteVariable.h"
#include "model/CVantorelEQConstraint.h"
#include "model/CVantorelEnumerationVariable.h"
#include "model/CVantorelGEConstraint.h"
#include "model/CVantorelLEConstraint.h"
#include "model/CVantorelMultiObjective.h"
#include "model/CVantorelObjective.h"
#include "model/CVantorelOrConstraint.h"
#include "model/CVantorelPermutationVariable.h"
#include "model/CVantorelRequirement.h"
#include "model/CVantorelSingleObjective.h"
#include "model/CVantorelStringConstraint.h"
#include "model/CVantorelStringObjective.h"
#include "model/CVantorelUserControlledVariable.h"
#include "model/CVantorelVariable.h"
#include "model/OrVariable.h"
#include "model/VariablesByType.h"
#include "platform/Numbers.h"
#include "search/CVantorelSearchParameters.h"
#include "search/PermutationAlgorithms.h"
#include "search/VantorelDefinition.h"

namespace vantorel {

namespace {

// A right-hand side or coefficient within 1e-5 of c (open interval).
bool isNear(double value, double c) {
  return CVantorelVariable::isWithinTolerance(value, c);
}

// Output and expression variables, and or-selectors: the variables that are not decision
// variables of the model.
bool isUserOrSelector(const CVantorelVariable& v) {
  return v.isUserControlled() || v.isOrSelector();
}

// The coefficients of a linear constraint counted by shape; an exact 0 counts nowhere.
struct CoefficientCounts {
  std::int32_t plusOne = 0;
  std::int32_t minusOne = 0;
  std::int32_t positive = 0;
  std::int32_t negative = 0;

  void count(double c) {
    if (0.99999 < c && c < 1.00001) {
      ++plusOne;
    } else if (-1.00001 < c && c < -0.99999) {
      ++minusOne;
    } else if (c > 0.0) {
      ++positive;
    } else if (c < 0.0) {
      ++negative;
    }
  }
};

// The code of the constraint's kind (its exact class) among three, or `other` for a class
// that is none of the three.
std::int32_t byKind(const CVantorelConstraint& c, std::int32_t eq, std::int32_t le, std::int32_t ge,
                    std::int32_t other) {
  const std::type_info& type = typeid(c);
  if (type == typeid(CVantorelEQConstraint)) return eq;
  if (type == typeid(CVantorelLEConstraint)) return le;
  if (type == typeid(CVantorelGEConstraint)) return ge;
  return other;
}

// The class of a constraint with these counts; the first rule whose counts match decides.
// Rules 11 to 14 (unit coefficients of both signs) also need a right-hand side of about 0,
// and keep the current code when it is not.
std::int32_t classify(const CVantorelConstraint& c, const CoefficientCounts& n) {
  const std::int32_t current = c.classification;
  const bool onlyUnits = n.positive == 0 && n.negative == 0;
  if (onlyUnits && n.plusOne >= 1 && n.minusOne >= 1) {
    std::int32_t code = 14;
    if (n.plusOne == 1 && n.minusOne == 1) {
      code = 11;
    } else if (n.plusOne == 1) {
      code = 12;
    } else if (n.minusOne == 1) {
      code = 13;
    }
    return isNear(c.rhs, 0.0) ? code : current;
  }
  if (onlyUnits && n.plusOne >= 2 && n.minusOne == 0) return byKind(c, 21, 22, 23, current);
  if (n.minusOne == 0 && n.negative == 0) return byKind(c, 33, 31, 32, current);
  return current;
}

// The or-test of the classification: every or-constraint not made by an enumeration
// variable is a zero-one exclusive range (two members from an exclusive range, the first
// with rhs about 0, the second with rhs about 1).
bool orConstraintsPassSelectionTest(
    const std::vector<std::shared_ptr<CVantorelOrConstraint>>& orConstraints) {
  for (const auto& orConstraint : orConstraints) {
    const auto& members = orConstraint->constraints;
    if (!members.empty() && members[0] && members[0]->createdByEnumerationVariable) continue;
    if (members.size() != 2 || !members[0] || !members[1]) return false;
    if (!members[0]->createdByExclusiveRange) return false;
    if (!isNear(members[0]->rhs, 0.0) || !isNear(members[1]->rhs, 1.0)) return false;
  }
  return true;
}

}  // namespace

// ---- Variables by kind

void VantorelDefinition::buildVariableLists() {
  auto byKind = std::make_shared<VariablesByType>(*this);
  std::vector<std::int32_t> positions;
  for (std::size_t i = 0; i < allVariables.size(); ++i) {
    if (!isUserOrSelector(*allVariables[i])) positions.push_back(static_cast<std::int32_t>(i));
  }
  // A background mapping reads these lists; whoever holds the old list keeps it.
  const std::scoped_lock lock(mappingLock);
  varsByType = std::move(byKind);
  decVarsList = varsByType->getVarsByType(VariablesByType::DecisionVars);
  for (const auto& variable : decVarsList) setSolutionHashMultiplier(*variable);
  if (positions.empty()) {
    varItrNonUserNonOr.reset();
  } else {
    varItrNonUserNonOr = std::move(positions);
  }
}

std::shared_ptr<const VariablesByType> VantorelDefinition::variablesByKind() const {
  if (varsByType) return varsByType;
  return std::make_shared<const VariablesByType>(*this);
}

// ---- classification

void VantorelDefinition::buildObjectiveLists() {
  if (const auto* multi = dynamic_cast<const CVantorelMultiObjective*>(objective.get())) {
    for (const auto& member : multi->objectives) {
      if (!member) continue;
      if (typeid(*member) == typeid(CVantorelStringObjective))
        stringObjs.push_back(std::static_pointer_cast<CVantorelStringObjective>(member));
      singleObjs.push_back(member);
    }
    return;
  }
  if (!objective) return;
  if (typeid(*objective) == typeid(CVantorelStringObjective))
    stringObjs.push_back(std::static_pointer_cast<CVantorelStringObjective>(objective));
  if (auto single = std::dynamic_pointer_cast<CVantorelSingleObjective>(objective))
    singleObjs.push_back(std::move(single));
}

void VantorelDefinition::initializeConstraintClassification() {
  hasEqualConstraints = false;
  useSelectionMapping = false;
  useTabuMapping = false;
  isResourceMappingOK = false;

  bool allBinary = true;
  bool allDiscrete = true;
  bool allRuleA = true;
  bool all31 = true;
  bool all32 = true;
  bool noConstraints = true;
  bool hasEnumeration = false;
  for (const auto& constraint : currentConstraints) {
    CVantorelConstraint& c = *constraint;
    if (typeid(c) == typeid(CVantorelEQConstraint)) hasEqualConstraints = true;
    CoefficientCounts counts;
    for (const ConstraintBase& term : c.variables) {
      CVantorelVariable& v = *term.variable;
      v.isInConstraint = true;
      const bool zeroOne = v.isZeroOne();
      if (!zeroOne) allBinary = false;
      if (typeid(v) == typeid(CVantorelEnumerationVariable)) hasEnumeration = true;
      if (!zeroOne && !v.canEnumerate()) allDiscrete = false;
      counts.count(term.coefficient);
    }
    c.classification = classify(c, counts);
    const std::int32_t code = c.classification;
    noConstraints = false;
    if (code != 11 && code != 12 && code != 22 && code != 31) allRuleA = false;
    if (code != 31) all31 = false;
    if (code != 32) all32 = false;
  }
  const bool orTest = orConstraintsPassSelectionTest(orConstraints);
  const CVantorelSearchParameters& sp = *searchParams;
  const bool single = currentConstraints.size() == 1 && orConstraints.empty();

  if (single && allBinary && currentConstraints[0]->classification == 21) {
    // Pick exactly N of the binaries.
    isMPickN = true;
    mPickNMin = toInt32(currentConstraints[0]->rhs);
    mPickNMax = mPickNMin;
    if (sp.bMPICKNHEURISTIC) useMPICKNMapping = true;
  } else if (orTest && allBinary && allRuleA && !hasVariableConstraints()) {
    // Selection among binaries: pick at most N, or the selection heuristic.
    if (single && currentConstraints[0]->classification == 22) {
      isMPickN = true;
      mPickNMin = 1;
      mPickNMax = toInt32(currentConstraints[0]->rhs);
    }
    if (sp.bSELECTIONHEURISTIC) useSelectionMapping = true;
  } else if (sp.bTABUHEURISTIC && orTest && allDiscrete && hasEnumeration) {
    useTabuMapping = true;
  } else if (sp.bRESOURCEMAPPING && (all31 || all32 || noConstraints)) {
    isResourceMappingOK = true;
  }
  if (sp.bGREEDY && orTest && isResourceMappingOK) isGreedy = true;
  if (hasEnumeration) isCanMIP = false;

  // Output and expression variables are not decision variables: counting them would keep the
  // all-binary search from every model whose objective reads a client's output.
  bool pureBinary = true;
  for (const auto& variable : allVariables) {
    if (variable->isUserControlled()) continue;
    if (!variable->isZeroOne()) {
      pureBinary = false;
      break;
    }
  }
  isPureBinary = pureBinary;
}

bool VantorelDefinition::isProblemLinear() {
  if (isLinearChecked) return isLinear;
  isLinearChecked = true;
  isLinear = true;
  const auto byKind = variablesByKind();
  if (byKind->hasDesignVariables || byKind->hasPermutationVariable || byKind->hasEnumerationVariable ||
      !requirements.empty() || !orRequirements.empty() || !orConstraintsAreAllZeroOneExclusiveRanges() ||
      !objective || !objective->IsLinear()) {
    isLinear = false;
  }
  return isLinear;
}

bool VantorelDefinition::orConstraintsAreAllZeroOneExclusiveRanges() const {
  for (const auto& orConstraint : orConstraints) {
    const auto& members = orConstraint->constraints;
    if (members.size() != 2) continue;
    if (!members[0] || !members[1]) return false;
    if (!members[0]->createdByExclusiveRange || !members[1]->createdByExclusiveRange) return false;
    if (!isNear(members[0]->rhs, 0.0) || !isNear(members[1]->rhs, 1.0)) return false;
  }
  return true;
}

bool VantorelDefinition::isLargeProblem() const {
  const std::int64_t variables = static_cast<std::int64_t>(allVariables.size());
  const std::int64_t constraints = static_cast<std::int64_t>(currentConstraints.size());
  if (maxBoundVariables >= 0 && maxBoundVariables < variables) return true;
  if (maxBoundConstraints >= 0 && maxBoundConstraints < constraints) return true;
  if (maxBoundProduct < 0) return false;
  // Both factors are capped at 2147483647 first, so their 64-bit product cannot overflow;
  // the product itself saturates at 2147483647.
  const std::int64_t product = static_cast<std::int64_t>(saturateToInt32(variables)) *
                               static_cast<std::int64_t>(saturateToInt32(constraints));
  return saturateToInt32(product) > maxBoundProduct;
}

std::int32_t VantorelDefinition::getNumberOfDiscreteSolutions() {
  if (numberOfDiscreteSolutions != -1) return numberOfDiscreteSolutions;
  constexpr std::int32_t kCapped = 2147483647;
  const std::int64_t limit = numberOfIterations;
  const auto byKind = variablesByKind();
  std::int64_t product = 1;
  for (const auto& variable : byKind->getVarsByType(VariablesByType::AllNonUser)) {
    const CVantorelVariable& v = *variable;
    if (v.isOrSelector()) continue;
    if (variableCast<CVantorelPermutationVariable>(&v) != nullptr) continue;
    const bool countable = variableCast<CVantorelDiscreteVariable>(&v) != nullptr ||
                           typeid(v) == typeid(CVantorelEnumerationVariable) || v.isRestrictedToBounds();
    // A continuous variable with a real range: the space is not discrete; nothing is kept.
    if (!countable) return -1;
    // The product stays at most the limit (an int32) before each factor (an int32), so the
    // 64-bit product cannot overflow.
    product *= v.getNumberOfValues();
    if (product > limit) {
      numberOfDiscreteSolutions = kCapped;
      return numberOfDiscreteSolutions;
    }
  }
  numberOfDiscreteSolutions = saturateToInt32(product);
  if (byKind->hasPermutationVariable) {
    const std::int64_t orders = PermutationAlgorithms::NumberOfSolutions(*this);
    if (orders > limit) {
      numberOfDiscreteSolutions = kCapped;
    } else {
      numberOfDiscreteSolutions = saturateToInt32(orders * product);
    }
  }
  return numberOfDiscreteSolutions;
}

std::int32_t VantorelDefinition::getNumberOfDecisionVariables() const {
  std::int32_t count = 0;
  for (const auto& variable : allVariables) {
    if (!isUserOrSelector(*variable)) ++count;
  }
  return count;
}

bool VantorelDefinition::hasVariableConstraints() const {
  for (const auto& constraint : constraintStrings) {
    if (constraint->isVariable) return true;
  }
  return false;
}

bool VantorelDefinition::hasNonlinearInputRequirements() const {
  for (const auto& requirement : requirements) {
    if (!requirement->hasUserVariables) return true;
  }
  return false;
}

}  // namespace vantorel
