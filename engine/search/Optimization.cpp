// The driver of a run: construction, destruction and model building.
#include "search/Optimization.h"

#include <utility>

#include "log/run/LogSetup.h"
#include "log/run/LogSolution.h"
#include "model/CVantorelConstraint.h"
#include "model/CVantorelException.h"
#include "model/CVantorelExchangeableGroup.h"
#include "model/CVantorelObjective.h"
#include "model/CVantorelPermutationGroup.h"
#include "model/CVantorelRequirement.h"
#include "model/CVantorelSelectionGroup.h"
#include "model/CVantorelStringConstraint.h"
#include "model/CVantorelVariable.h"
#include "model/EquationSolver.h"
#include "platform/AsciiText.h"
#include "search/CVantorelSearchParameters.h"
#include "search/TerminationReason.h"
#include "search/UserModelData.h"
#include "search/VantorelDefinition.h"
#include "solution/Timer.h"

namespace vantorel {

namespace {

// An absent model element is a programming error of the caller, refused before anything
// changes.
template <typename Element>
void requirePresent(const std::shared_ptr<Element>& element, const char* what) {
  if (!element) throw CVantorelException(-10000, std::string("A ") + what + " must be given.");
}

}  // namespace

Optimization::Optimization(CVantorelOptimization* evaluator) : Optimization(evaluator, nullptr) {}

Optimization::Optimization(CVantorelOptimization* evaluator, std::shared_ptr<CVantorelSearchParameters> sp)
    : userModel(std::make_unique<UserModelData>()),
      vantorelOptimization(evaluator),
      vantorelDef(std::make_unique<VantorelDefinition>(std::move(sp))) {}

Optimization::~Optimization() {
  // A background search reads the definition until it gives the permit back, and its thread
  // may run a little past that; both must be over before the definition goes. It is asked to
  // stop first: nothing it would queue can be used any more.
  vantorelDef->backgroundSearchStopRequested.store(true);
  try {
    waitForBackgroundSearch();
  } catch (const CVantorelException&) {
    // More permits asked than the semaphore holds could never come back; the join below
    // still waits for the thread itself.
  }
  if (vantorelDef->backgroundSearchThread.joinable()) vantorelDef->backgroundSearchThread.join();
  vantorelDef->userModel = nullptr;
}

void Optimization::waitForBackgroundSearch() {
  vantorelDef->asyncSemaphore.waitUntilAvailable(vantorelDef->nAsync);
}

void Optimization::storeCode(TerminationReason code) {
  storeTerminationReason(vantorelDef->terminationReason, code);
}

void Optimization::addVariable(const std::shared_ptr<CVantorelVariable>& variable) {
  requirePresent(variable, "variable");
  VantorelDefinition& def = *vantorelDef;
  if (!def.suggestedSolutions.empty()) throw CVantorelException(-11070);
  const std::string name = toLowerAscii(variable->name);
  if (!name.empty()) {
    if (isAsciiDigit(name.front())) throw CVantorelException(-11093, 0, variable->name);
    if (EquationSolver(&def).IsKeyword(name)) throw CVantorelException(-11083, 0, variable->name);
    for (const auto& existing : def.allVariables) {
      if (toLowerAscii(existing->name) == name) throw CVantorelException(-11081, 0, variable->name);
    }
  }
  variable->id = static_cast<std::int32_t>(def.allVariables.size());
  def.addVariable(variable);
  userModel->addVariable(variable);
}

void Optimization::addConstraint(const std::shared_ptr<CVantorelConstraint>& constraint) {
  requirePresent(constraint, "constraint");
  VantorelDefinition& def = *vantorelDef;
  constraint->id = def.uniqueConstraintId++;
  def.addConstraint(constraint);
  userModel->constraints.push_back(constraint);
  if (def.terminationReason != static_cast<std::int32_t>(TerminationReason::NotStarted)) {
    isConstraintAdded = true;
  }
}

void Optimization::addConstraint(const std::shared_ptr<CVantorelStringConstraint>& constraint) {
  requirePresent(constraint, "constraint");
  VantorelDefinition& def = *vantorelDef;
  constraint->id = def.uniqueConstraintId++;
  if (constraint->equation.empty()) throw CVantorelException(-11061);
  constraint->vantorelDef = &def;
  // A background mapping reads the text constraints and what they produce.
  const std::scoped_lock lock(def.mappingLock);
  def.constraintStrings.push_back(constraint);
  userModel->addStringConstraint(*constraint);
  if (def.terminationReason != static_cast<std::int32_t>(TerminationReason::NotStarted)) {
    isConstraintAdded = true;
    def.initializeStringConstraint(*constraint);
  }
}

void Optimization::addObjective(const std::shared_ptr<CVantorelObjective>& objective) {
  requirePresent(objective, "objective");
  VantorelDefinition& def = *vantorelDef;
  if (def.objective) throw CVantorelException(-11044);
  def.objective = objective;
  userModel->objective = objective;
  objective->vantorelDef = &def;
  // Present exactly when the objective is the frontier multi-objective.
  def.frontierHooks = objective->getFrontierHooks();
}

void Optimization::addRequirement(const std::shared_ptr<CVantorelRequirement>& requirement) {
  requirePresent(requirement, "requirement");
  VantorelDefinition& def = *vantorelDef;
  if (def.terminationReason == static_cast<std::int32_t>(TerminationReason::Running)) {
    throw CVantorelException(-11073);
  }
  def.addRequirement(requirement);
  userModel->requirements.push_back(requirement);
}

void Optimization::addPermutationGroup(const std::shared_ptr<CVantorelPermutationGroup>& group) {
  vantorelDef->permutationGroup.push_back(group);
}

void Optimization::addExchangeableGroup(const std::shared_ptr<CVantorelExchangeableGroup>& group) {
  vantorelDef->exchangeableGroup.push_back(group);
}

void Optimization::addSelectionGroup(const std::shared_ptr<CVantorelSelectionGroup>& group) {
  vantorelDef->selectionGroup.push_back(group);
}

std::shared_ptr<CVantorelVariable> Optimization::getVariable(std::string_view name) const {
  for (const auto& variable : vantorelDef->allVariables) {
    if (variable->name == name) return variable;
  }
  return nullptr;
}

void Optimization::logSolutions(const std::string& path) {
  vantorelDef->logSolution = std::make_shared<LogSolution>(*vantorelDef, path);
}

}  // namespace vantorel
