// The problem definition: construction, accessors, model input, the duplicate test, the
// expression tokens and the XML type name.
#include "search/VantorelDefinition.h"

#include <cmath>
#include <typeinfo>
#include <utility>

#include "model/CVantorelConstraint.h"
#include "model/CVantorelEnumerationVariable.h"
#include "model/CVantorelException.h"
#include "model/CVantorelRequirement.h"
#include "model/CVantorelUserControlledVariable.h"
#include "model/CVantorelVariable.h"
#include "model/EquationSolver.h"
#include "model/OrVariable.h"
#include "model/VariablesByType.h"
#include "search/CVantorelSearchParameters.h"
#include "search/FrontierHooks.h"
#include "search/MapToFeasibleData.h"
#include "solution/EvaluationReplicationsManager.h"
#include "solution/ReplicationSettings.h"
#include "solution/Solution.h"

namespace vantorel {

VantorelDefinition::VantorelDefinition() : VantorelDefinition(nullptr) {}

VantorelDefinition::VantorelDefinition(std::shared_ptr<CVantorelSearchParameters> sp)
    : numberEngine(static_cast<std::uint64_t>(static_cast<std::int64_t>(kDefaultRandomSeed))),
      replicationSettings(std::make_unique<ReplicationSettings>(*this)),
      searchParams(sp ? std::move(sp) : std::make_shared<CVantorelSearchParameters>()),
      solutionMappingData(std::make_shared<MapToFeasibleData>(MapToFeasibleData::kInitialMapRandomSeed)) {}

// Out of line: the stores and managers are complete types here.
VantorelDefinition::~VantorelDefinition() {
  // The frontier's lists and the solutions' objective slots would keep each other alive.
  if (frontierHooks) frontierHooks->releaseSolutions();
}

std::string VantorelDefinition::typeToXml(std::string_view className) {
  const std::size_t at = className.find("CVantorel");
  if (at == std::string_view::npos) return std::string(className);
  return std::string(className.substr(at));
}

const std::shared_ptr<CVantorelVariable>& VantorelDefinition::getVariable(std::int32_t index) const {
  return allVariables[checkIndex("Variable", index, allVariables.size())];
}

// ---- Variables by kind, linear constraints, or-constraints and their set-up ----

void VantorelDefinition::addVariable(const std::shared_ptr<CVantorelVariable>& variable) {
  if (!variable) throw CVantorelException(-10000, "A variable must be given.");
  if (typeid(*variable) == typeid(CVantorelEnumerationVariable)) {
    static_cast<CVantorelEnumerationVariable&>(*variable).CreateExclusiveRanges();
  }
  allVariables.push_back(variable);
}

void VantorelDefinition::addConstraint(const std::shared_ptr<CVantorelConstraint>& constraint) {
  if (!constraint) throw CVantorelException(-10000, "A constraint must be given.");
  // A constraint added during a run changes the lists a background mapping reads.
  const std::scoped_lock lock(mappingLock);
  calculatedConstraints = {};
  currentConstraints.push_back(constraint);
}

const std::shared_ptr<CVantorelConstraint>& VantorelDefinition::getConstraint(std::int32_t index) const {
  return currentConstraints[checkIndex("Constraint", index, currentConstraints.size())];
}

const std::shared_ptr<CVantorelConstraint>& VantorelDefinition::getCalculatedConstraint(
    std::int32_t index) const {
  return calculatedConstraints[checkIndex("Constraint", index, calculatedConstraints.size())];
}

// ---- duplicates

bool VantorelDefinition::isSameSolution(const Solution& s1, const Solution& s2, double tolerance) const {
  if (s1.hashValue != s2.hashValue) return false;
  for (const auto& variable : allVariables) {
    const CVantorelVariable* v = variable.get();
    // Output, expression and selector variables are left out (their kind bits read once).
    if ((v->kindBits() &
         (CVantorelVariable::kUserControlledKindBit | CVantorelVariable::kOrSelectorKindBit)) != 0)
      continue;
    const double a = s1.varValues[checkIndex("Variable", v->id, s1.varValues.size())];
    const double b = s2.varValues[checkIndex("Variable", v->id, s2.varValues.size())];
    if (std::fabs(a - b) > tolerance * v->varRange) return false;
  }
  return true;
}

// ---- expression services

std::set<std::string> VantorelDefinition::getExpressionTokens(std::string_view expression) {
  EquationSolver solver(this);
  solver.m_bTokenRetrieval = true;
  // Only the tokens matter; whether the text forms a whole expression does not.
  solver.evaluateEquation(expression);
  std::set<std::string> tokens;
  for (const std::string& token : solver.m_Tokens) {
    std::string name;
    for (const char c : token) {
      if (c != '[' && c != ']') name += c;
    }
    tokens.insert(std::move(name));
  }
  return tokens;
}

// ---- objectives, requirements and text constraints

void VantorelDefinition::addRequirement(const std::shared_ptr<CVantorelRequirement>& requirement) {
  if (requirement) requirements.push_back(requirement);
}

std::vector<std::shared_ptr<CVantorelVariable>> VantorelDefinition::userVariables() const {
  if (varsByType) return varsByType->getVarsByType(VariablesByType::UserVars);
  std::vector<std::shared_ptr<CVantorelVariable>> outputs;
  for (const auto& variable : allVariables) {
    if (variable->isUserControlled()) outputs.push_back(variable);
  }
  return outputs;
}

void VantorelDefinition::setNumParallelEvaluators(std::int32_t n) {
  if (userSetParallelEvaluators && runRepeatableParallel && n != numParallelEvaluators) return;
  numParallelEvaluators = n;
  userSetParallelEvaluators = true;
  if (evaluationManager) evaluationManager->updateNumberEvaluators(n);
}

}  // namespace vantorel
