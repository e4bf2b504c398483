// The caller-driven run.
#include "command/UserControlledOptimization.h"

#include "log/run/LogSetup.h"
#include "model/CVantorelException.h"
#include "search/TerminationReason.h"
#include "search/VantorelDefinition.h"
#include "solution/EvaluatedSolutionManager.h"
#include "solution/EvaluationReplicationsManager.h"
#include "solution/ReplicationSettings.h"

namespace vantorel {

namespace {
constexpr std::int32_t kMaximumParallelEvaluators = 5000;
}

UserControlledOptimization::UserControlledOptimization() : Optimization(nullptr) {}

void UserControlledOptimization::beginOptimization() {
  VantorelDefinition& def = *vantorelDef;
  try {
    if (logSetup) logSetup->LogProblem();
    // The caller's count has to be in parallelEvaluators before this call; left alone, it passes
    // on its initial -1. initializeOptimize then runs with this value in the definition.
    def.setNumParallelEvaluators(parallelEvaluators);
    initializeOptimize();
    def.internalStats.CreateGeneratorInfo();
    storeTerminationReason(def.terminationReason, TerminationReason::Running);
    // Replaces the caller's count only once the preparation is over, so the set-up above never
    // sees 5000.
    def.setNumParallelEvaluators(kMaximumParallelEvaluators);
  } catch (const CVantorelException&) {
    // Only engine exceptions store a code here; any other exception leaves the termination reason
    // as it was.
    storeTerminationReason(def.terminationReason, TerminationReason::RunError);
    throw;
  }
}

std::optional<CVantorelSolution> UserControlledOptimization::getNextSolution() {
  // Tested on every request, since no main loop does it here; a stopped run returns before
  // getSolution is called.
  if (!continueOptimizeLoop()) return std::nullopt;
  std::optional<CVantorelSolution> handedOut = getSolution();
  return handedOut;
}

std::optional<CVantorelSolution> UserControlledOptimization::getSolutionFromEvaluationManager() {
  // The driver's hand-out already stops generation and settles the code when nothing more can
  // be generated.
  return Optimization::getSolutionFromEvaluationManager();
}

void UserControlledOptimization::monitorStatus(const CVantorelSolution& solution) {
  completedSolutions.push_back(solution);
}

std::vector<CVantorelSolution> UserControlledOptimization::getAllSolutions() {
  std::vector<CVantorelSolution> all;
  VantorelDefinition& def = *vantorelDef;
  if (!def.queueEvaluated) return all;
  // Read once, so solutions added during the loop are not picked up.
  const std::int32_t n = def.queueEvaluated->getEvaluatedSolutionCount();
  for (std::int32_t i = 0; i < n; ++i) {
    try {
      std::shared_ptr<Solution> solution = def.queueEvaluated->getSolutionAt(i);
      // A null entry is dropped as well, so positions can shift: with five stored and index 2
      // missing, four come back and stored index 3 sits at 2.
      if (solution) all.emplace_back(std::move(solution));
    } catch (const CVantorelException&) {
      // An element that cannot be fetched is left out; the others are returned.
    }
  }
  return all;
}

void CVantorelUserControlledOptimization::SetMinimumReplications(std::int32_t n) {
  // Checked before the write, so a refused n leaves the old minimum; 2 is the smallest accepted.
  if (n < 2) throw CVantorelException(-15003);
  userOptimization.vantorelDef->replicationSettings->minimumReplications = n;
}

void CVantorelUserControlledOptimization::SetTerminationReason(std::int32_t code) {
  userOptimization.setClientTerminationReason(static_cast<TerminationReason>(code));
}

}  // namespace vantorel
