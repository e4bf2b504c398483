// The driver's main loop: the self-driven run, the stop test of a pass, the hand-out of the
// next solution with the generation of new candidates, the hand-back of an evaluated one, the
// completion of a run and the read-outs of its results.
#include <mutex>
#include <stdexcept>

#include "log/run/LogSetup.h"
#include "model/CVantorelException.h"
#include "model/CVantorelVariable.h"
#include "search/CVantorelOptimization.h"
#include "search/FrontierHooks.h"
#include "search/Optimization.h"
#include "search/SolutionFactory.h"
#include "search/TerminationReason.h"
#include "search/VantorelDefinition.h"
#include "solution/EvaluatedSolutionManager.h"
#include "solution/EvaluationReplicationsManager.h"
#include "solution/ReplicationSettings.h"
#include "solution/Solution.h"
#include "solution/Timer.h"
#include "solution/UnevaluatedSolutionManager.h"

namespace vantorel {

namespace {

// The self-driven mode needs its evaluator object; without one the run is refused before
// anything of it changes. This is a programming error, not an engine error, so the
// termination code stays as it was.
void requireEvaluator(const CVantorelOptimization* evaluator) {
  if (evaluator == nullptr) {
    throw std::logic_error("Optimization: the self-driven loop needs an evaluator object.");
  }
}

// The size of one queue's list, read from its atomic count without the lock.
std::int32_t queuedCount(const UnevaluatedSolutionManager* queue) {
  return queue == nullptr ? 0 : queue->getNumberOfSolutions();
}

}  // namespace

void Optimization::optimize() {
  requireEvaluator(vantorelOptimization);
  try {
    if (logSetup) logSetup->LogProblem();
    initializeOptimize();
    if (logSetup) logSetup->LogOptimizationStart();
    optimizeLoop();
    completeOptimize();
  } catch (const CVantorelException&) {
    storeCode(TerminationReason::RunError);
    throw;
  }
}

void Optimization::optimizeLoop() {
  requireEvaluator(vantorelOptimization);
  // Without the set-up there is no evaluation manager to hand out solutions, and the loop
  // would never stop.
  if (!isInitialized || !vantorelDef->evaluationManager) {
    throw std::logic_error("Optimization: the self-driven loop needs a run that is set up.");
  }
  VantorelDefinition& def = *vantorelDef;
  def.internalStats.CreateGeneratorInfo();
  storeCode(TerminationReason::Running);
  while (continueOptimizeLoop()) {
    const std::optional<CVantorelSolution> handedOut = getSolution();
    if (handedOut) {
      // A solution that came with its outputs (added as evaluated) is not evaluated again.
      if (!handedOut->solution->suggestedEvaluated) vantorelOptimization->Evaluate(*handedOut);
      // With parallel evaluators set by the caller, whoever evaluates completes the solution.
      if (!def.evaluationManager->userParallel) evaluateComplete(*handedOut);
    }
    checkForChanges();
  }
  if (def.solutionFactoryIsDone) storeCode(TerminationReason::SearchExhausted);
  timer->m_EndTimeMillis = Timer::currentTimeMillis();
}

bool Optimization::continueOptimizeLoop() {
  checkForEndOptimization();
  if (!vantorelDef->stopSolutionGeneration) return true;
  // Generation has stopped: the loop goes on while solutions are out for evaluation or
  // replications are outstanding (none before set-up).
  const auto& manager = vantorelDef->evaluationManager;
  return manager && !manager->vantorelCanStop();
}

std::optional<CVantorelSolution> Optimization::getSolution() {
  std::optional<CVantorelSolution> handedOut = getSolutionFromEvaluationManager();
  if (handedOut) handedOut->solution->setBeingEvaluated(true);
  return handedOut;
}

std::optional<CVantorelSolution> Optimization::getSolutionFromEvaluationManager() {
  VantorelDefinition& def = *vantorelDef;
  // Before set-up there is nothing to hand out.
  if (!def.evaluationManager) return std::nullopt;
  // A frontier phase that has spent its evaluations makes no new candidates.
  if (def.frontierHooks) def.frontierHooks->checkPhaseBudget(def);
  // The client's waiting suggestions go to the suggested queue first.
  addAnySuggestedSolutions();
  EvaluationReplicationsManager& manager = *def.evaluationManager;
  if (manager.needsNewSolutions() && !generateNewSolutions()) {
    def.stopSolutionGeneration = true;
    return std::nullopt;
  }
  return manager.getNewSolution();
}

bool Optimization::generateNewSolutions() {
  VantorelDefinition& def = *vantorelDef;
  while (unevaluatedSolutionCount() < 1) {
    generateSolutionsUsingFactories();
    // One rescue in the life of the run: the definition resets its solution managers and
    // tests the linear constraints again, tightening the bounds. Pointless once the LP
    // generator has solved the model or the full enumeration has run.
    if (unevaluatedSolutionCount() < 1 && !isBoundsChecked && !def.succeededLP &&
        !def.fullEnumerationHasRun) {
      def.cannotGenerate();
      generateSolutionsUsingFactories();
      isBoundsChecked = true;
    }
    if (unevaluatedSolutionCount() < 1) {
      // The forced step and the reconciliation after it are one change of the model.
      std::unique_lock stepLock(def.mappingLock);
      if (moveVariableSteps()) {
        checkForChanges();
        continue;
      }
      stepLock.unlock();
      def.evaluationManager->forceUpdate();
      setTerminationReason();
      def.stopSolutionGeneration = true;
      return false;
    }
  }
  return true;
}

bool Optimization::generateSolutionsUsingFactories() {
  VantorelDefinition& def = *vantorelDef;
  // The factory at entry; a run without one behaves as a factory that produces nothing and is
  // never done.
  const std::shared_ptr<SolutionFactory> factory = def.solutionFactory;
  if (unevaluatedSolutionCount() >= 1) return true;
  for (;;) {
    if (factory && !factory->isDone()) {
      try {
        factory->findSolutions();
      } catch (const CVantorelException& e) {
        // An internal error of one generation call ends that call quietly; what the factory
        // queued before it stays queued.
        if (e.errorCode != -10000) throw;
      }
    }
    def.solutionFactoryIsDone = def.solutionFactory && def.solutionFactory->isDone();
    if (factory && factory->isDone() && factory->isEvaluated()) stopSolutionGeneration();
    if (unevaluatedSolutionCount() < 1) return false;
    // A background search may take from the queues meanwhile; look again before answering.
    if (unevaluatedSolutionCount() >= 1) return true;
  }
}

std::int32_t Optimization::unevaluatedSolutionCount() const {
  return queuedCount(vantorelDef->queueUnevaluated.get()) + queuedCount(vantorelDef->queueSuggested.get());
}

std::optional<CVantorelSolution> Optimization::evaluateComplete(const CVantorelSolution& solution) {
  if (!solution.solution) return std::nullopt;
  if (solution.solution->isEvaluated) return solution;
  VantorelDefinition& def = *vantorelDef;
  // Before set-up no solution has been handed out, so none can come back.
  if (!def.evaluationManager) return std::nullopt;
  ++def.completionOrder;
  solution.solution->completionOrder = def.completionOrder;
  return def.evaluationManager->completeEvaluation(solution, *this);
}

void Optimization::completeOptimize() {
  VantorelDefinition& def = *vantorelDef;
  if (def.frontierHooks) {
    // The dominance phase: the re-check scores every stored solution by its distance behind
    // the pattern frontier.
    def.frontierHooks->enterDominancePhase(def);
    if (def.queueEvaluated) def.queueEvaluated->recheckSolutions();
  }
  if (logSetup) logSetup->endSetupLogging();
  def.replicationSettings->runningMoreReplications = false;
  waitForBackgroundSearch();
}

std::int32_t Optimization::getEvaluatedSolutionCount() const {
  const VantorelDefinition& def = *vantorelDef;
  if (!def.evaluationManager || !def.queueEvaluated) return 0;
  return def.queueEvaluated->getEvaluatedSolutionCount();
}

std::optional<CVantorelSolution> Optimization::getNthBestSolution(std::int32_t n) {
  VantorelDefinition& def = *vantorelDef;
  if (def.currentIteration < 1 || n < 1 || n > getEvaluatedSolutionCount()) return std::nullopt;
  std::shared_ptr<Solution> nth = def.queueEvaluated->getNthBestSolution(n);
  if (!nth) return std::nullopt;
  return CVantorelSolution(std::move(nth));
}

std::vector<CVantorelSolution> Optimization::getPatternFrontier() {
  // Only a frontier multi-objective has a pattern frontier; the frontier search supplies it.
  const auto& frontier = vantorelDef->frontierHooks;
  return frontier ? frontier->getPatternFrontier() : std::vector<CVantorelSolution>{};
}

CVantorelSolution Optimization::createSolution() {
  VantorelDefinition& def = *vantorelDef;
  auto solution = std::make_shared<Solution>(def);
  for (const auto& variable : def.allVariables)
    solution->setVariableValue(variable->id, variable->suggestedValue);
  return CVantorelSolution(std::move(solution));
}

}  // namespace vantorel
