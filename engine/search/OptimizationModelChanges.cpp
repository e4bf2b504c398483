// The driver's reconciliation after model changes during a run: the stepped bounds of the
// variable constraints, and the re-classification and re-test of the stored and queued
// solutions when a variable, constraint, requirement, expression text or the objective
// changed.
//
// Every change holds the definition's mappingLock for its whole length, so a mapping on a
// background thread sees the model either before or after it, never half-changed. The
// re-tests of the stores and queues take their own locks inside it (mappingLock first, then
// the store and list locks).
#include <algorithm>
#include <mutex>

#include "model/CVantorelConstraint.h"
#include "model/CVantorelDualRequirement.h"
#include "model/CVantorelObjective.h"
#include "model/CVantorelOrConstraint.h"
#include "model/CVantorelOrRequirement.h"
#include "model/CVantorelRequirement.h"
#include "model/CVantorelStringConstraint.h"
#include "model/CVantorelVariable.h"
#include "search/Optimization.h"
#include "search/SolutionFactory.h"
#include "search/VantorelDefinition.h"
#include "solution/EvaluatedSolutionManager.h"
#include "solution/UnevaluatedSolutionManager.h"

namespace vantorel {

void Optimization::checkForChanges() {
  const std::scoped_lock lock(vantorelDef->mappingLock);
  checkVariableSteps();
  checkBoundsChanges();
  vantorelDef->clearChangeFlags();
}

void Optimization::checkVariableSteps() {
  VantorelDefinition& def = *vantorelDef;
  const std::scoped_lock lock(def.mappingLock);
  if (def.stopSolutionGeneration || !def.hasVariableConstraints()) return;
  // A run that kept the default iteration limit steps its variable constraints by time; any
  // other limit steps them by iteration.
  const bool byTime = def.numberOfIterations == VantorelDefinition::kDefaultNumberOfIterations;
  for (const auto& constraint : def.constraintStrings) {
    if (!constraint->isVariable) continue;
    if (byTime) {
      const std::int32_t elapsed = elapsedSeconds();
      if (!constraint->checkChangeVariableBoundsByTime(elapsed, def.numberOfSeconds)) continue;
      efficientFrontierChange();
      constraint->changeVariableBoundsByTime(elapsed, def.numberOfSeconds);
    } else {
      if (!constraint->checkChangeVariableBoundsByIteration(def.currentIteration, def.numberOfIterations))
        continue;
      efficientFrontierChange();
      constraint->changeVariableBoundsByIteration(def.currentIteration, def.numberOfIterations);
    }
    isConstraintBoundChanged = true;
    if (!isVariableLinearConstraint) isVariableLinearConstraint = constraint->isLinear;
  }
}

bool Optimization::moveVariableSteps() {
  VantorelDefinition& def = *vantorelDef;
  const std::scoped_lock lock(def.mappingLock);
  if (def.stopSolutionGeneration || !def.hasVariableConstraints()) return false;
  const auto& texts = def.constraintStrings;
  if (std::any_of(texts.begin(), texts.end(),
                  [](const auto& sc) { return sc->isVariable && sc->canChangeVariableBoundsByForce(); })) {
    efficientFrontierChange();
  }
  bool moved = false;
  for (const auto& constraint : texts) {
    if (!constraint->isVariable || !constraint->changeVariableBoundsByForce()) continue;
    moved = true;
    // Set once a linear variable constraint has stepped, as in the timed and counted steps.
    if (!isVariableLinearConstraint) isVariableLinearConstraint = constraint->isLinear;
  }
  return moved;
}

void Optimization::checkBoundsChanges() {
  VantorelDefinition& def = *vantorelDef;
  const std::scoped_lock lock(def.mappingLock);
  const bool boundMoved = isConstraintBoundChanged;
  isConstraintBoundChanged = false;
  const bool added = isConstraintAdded;
  isConstraintAdded = false;

  const bool varChanged = std::any_of(def.allVariables.begin(), def.allVariables.end(),
                                      [](const auto& v) { return v->isChanged; });
  bool conChanged = boundMoved || std::any_of(def.currentConstraints.begin(), def.currentConstraints.end(),
                                              [](const auto& c) { return c->isChanged; });
  for (const auto& orConstraint : def.orConstraints) {
    for (const auto& member : orConstraint->constraints) conChanged = conChanged || member->isChanged;
  }
  // Every scan runs to its end: each changed text is reset, each changed flag cleared.
  bool textChanged = false;
  for (const auto& constraint : def.constraintStrings) {
    if (!constraint->equationChanged) continue;
    constraint->resetForNewEquation();
    textChanged = true;
  }
  bool reqChanged = false;
  for (const auto& requirement : def.requirements) {
    if (!requirement->isChanged) continue;
    requirement->isChanged = false;
    reqChanged = true;
  }
  for (const auto& orRequirement : def.orRequirements) {
    for (const auto& member : orRequirement->requirements) reqChanged = reqChanged || member->isChanged;
  }

  const bool changed = varChanged || conChanged || reqChanged || added || textChanged;
  if (!changed && !(def.objective && def.objective->isChanged)) return;
  if (varChanged || conChanged || textChanged) {
    def.initializeConstraintClassification();
    def.initializeLinearConstraints();
  }
  if (def.queueEvaluated) def.queueEvaluated->recheckSolutions();
  if (def.queueUnevaluated) def.queueUnevaluated->recheckSolutions();
  if (def.solutionFactory) def.solutionFactory->recheckSolutions();
  def.resetSolutionManagers(changed);
}

void Optimization::efficientFrontierChange() {
  vantorelDef->efficientFrontierChange();
}

}  // namespace vantorel
