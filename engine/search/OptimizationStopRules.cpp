// The driver's stop rules: the tests run before every pass, the stop of a finished factory,
// the decision taken when no new candidate can be generated, and the infeasibility test.
#include <cmath>

#include "log/run/LogSetup.h"
#include "model/CVantorelDualRequirement.h"
#include "model/CVantorelException.h"
#include "model/CVantorelSingleObjective.h"
#include "model/CVantorelStringConstraint.h"
#include "platform/Numbers.h"
#include "search/CVantorelSearchParameters.h"
#include "search/Optimization.h"
#include "search/SolutionFactory.h"
#include "search/TerminationReason.h"
#include "search/VantorelDefinition.h"
#include "solution/EvaluatedSolutionManager.h"
#include "solution/EvaluationReplicationsManager.h"
#include "solution/Solution.h"
#include "solution/Timer.h"

namespace vantorel {

namespace {

// Whether the best objective improved by no more than the configured fraction over the last
// block of evaluations. The range is taken between the store's best and the definition's
// worst; a range of 0 makes the ratio infinite or undefined, and the rule does not fire.
bool improvementStalled(VantorelDefinition& def, std::int32_t evaluated) {
  const CVantorelSearchParameters& sp = *def.searchParams;
  const std::int64_t m = static_cast<std::int64_t>(evaluated) - sp.AUTOSTOPNUMSOLUTIONS;
  if (m < 1) return false;
  const double old = def.getBestObjectiveAt(static_cast<std::int32_t>(m));
  if (std::isnan(old)) return false;
  const std::shared_ptr<Solution> worst = def.worstSolution;
  std::shared_ptr<Solution> best = def.queueEvaluated->getBestSolution();
  if (!best || !worst) return false;
  const double range = std::fabs(best->getObjectiveValue() - worst->getObjectiveValue());
  best = def.queueEvaluated->getBestSolution();
  if (!best) return false;
  const double ratio = std::fabs(best->getObjectiveValue() - old) / range;
  return ratio <= sp.AUTOSTOPPERCENTIMPROVE;
}

}  // namespace

void Optimization::checkForEndOptimization() {
  VantorelDefinition& def = *vantorelDef;
  const CVantorelSearchParameters& sp = *def.searchParams;
  const auto stopWith = [&](TerminationReason code) {
    def.stopSolutionGeneration = true;
    storeCode(code);
  };
  // A nested surrogate search whose outer model is being deleted stops at once.
  if (def.stopRequest != nullptr && def.stopRequest->load()) {
    stopWith(TerminationReason::Stopped);
    return;
  }
  const std::int32_t evaluated = getEvaluatedSolutionCount();
  if (evaluated >= def.numberOfIterations) {
    stopWith(TerminationReason::IterationLimit);
    return;
  }
  if (def.numberOfSeconds > 0 && elapsedSeconds() >= def.numberOfSeconds) {
    stopWith(TerminationReason::TimeLimit);
    return;
  }
  if (sp.bAUTOSTOPCYCLES && def.isAutoStopOK && def.solutionFactory &&
      def.solutionFactory->autoStopCount >= sp.AUTOSTOPCYCLES) {
    stopWith(TerminationReason::AutoStop);
    return;
  }
  // The improvement rule reads single objectives only (with their text and client-computed
  // kinds); multi-objectives and the sampling metric never stop a run by it.
  if (sp.bAUTOSTOPPERCENTIMPROVE && def.isAutoStopOK &&
      dynamic_cast<const CVantorelSingleObjective*>(def.objective.get()) != nullptr && def.queueEvaluated &&
      improvementStalled(def, evaluated)) {
    stopWith(TerminationReason::AutoStop);
  }
}

std::int32_t Optimization::elapsedSeconds() const {
  if (!timer) return 0;
  const std::int64_t end = timer->m_EndTimeMillis != 0 ? timer->m_EndTimeMillis : Timer::currentTimeMillis();
  const double seconds = static_cast<double>(end - timer->m_BeginTimeMillis) / 1000.0;
  // Whole seconds, a half going up, as a 64-bit integer cut to its low 32 bits.
  return static_cast<std::int32_t>(roundToInt64(seconds));
}

void Optimization::stopSolutionGeneration() {
  vantorelDef->stopSolutionGeneration = true;
  storeCode(TerminationReason::Stopped);
  if (logSetup) logSetup->stopSolutionGeneration();
}

void Optimization::setTerminationReason() {
  VantorelDefinition& def = *vantorelDef;
  if (isModelConstraintInfeasible()) {
    storeCode(TerminationReason::Infeasible);
    throw CVantorelException(-1201);
  }
  if (def.fullEnumerationHasRun) {
    storeCode(TerminationReason::EnumerationComplete);
    def.stopSolutionGeneration = true;
  } else if (def.solutionFactoryIsDone) {
    storeCode(TerminationReason::SearchExhausted);
  } else if (def.succeededLP) {
    storeCode(TerminationReason::LinearSolutionFound);
  } else if (def.stopSolutionGeneration) {
    storeCode(TerminationReason::Stopped);
  } else {
    storeCode(def.searchParams->generateNewSolutions ? TerminationReason::SamplingComplete
                                                     : TerminationReason::SearchExhausted);
  }
}

void Optimization::setClientTerminationReason(TerminationReason code) {
  VantorelDefinition& def = *vantorelDef;
  if (storeTerminationReason(def.terminationReason, code, TerminationStore::Client) &&
      code == TerminationReason::Running) {
    def.stopSolutionGeneration = false;
  }
}

bool Optimization::isModelConstraintInfeasible() {
  VantorelDefinition& def = *vantorelDef;
  const std::int32_t evaluated = getEvaluatedSolutionCount();
  if (def.fullEnumerationHasRun) return evaluated == 0 && !def.evaluationManager->anyEvaluatorsBusy();
  if (!def.searchParams->bHANDLE_NONLINEAR) return false;
  if (evaluated > 0) return false;
  // Infeasible when a nonlinear text constraint produced a requirement on the decision
  // variables alone, and nothing has been evaluated.
  for (const auto& constraint : def.constraintStrings) {
    if (constraint->isLinear) continue;
    for (const auto& requirement : constraint->getAllRequirements()) {
      if (!requirement->hasUserVariables) return true;
    }
  }
  return false;
}

}  // namespace vantorel
