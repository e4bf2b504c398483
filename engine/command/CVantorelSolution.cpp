// The client's accessors of a solution record (declared in search/CVantorelSolution.h).
#include "search/CVantorelSolution.h"

#include "model/CVantorelException.h"
#include "model/CVantorelSingleObjective.h"
#include "search/VantorelDefinition.h"
#include "solution/Solution.h"

namespace vantorel {

namespace {
// Runs first in the accessors of replication figures, so a definition without replications gives
// error -11092 and no figure is read.
void requireReplications(const Solution& solution) {
  if (!solution.vantorelDef->useReplications) throw CVantorelException(-11092);
}
}  // namespace

double CVantorelSolution::GetConfidenceWidth(const CVantorelSingleObjective& objective) const {
  requireReplications(*solution);
  // Tested after the replication check: an objective without confidence settings gives -11092 when
  // replications are off, and -15008 only when they are on.
  if (!objective.confidenceSettings) throw CVantorelException(-15008);
  return solution->getConfidenceWidth(objective);
}

std::int32_t CVantorelSolution::GetReplicationCount() const {
  requireReplications(*solution);
  return solution->numReps;
}

// An empty result comes from the record's own lookup; replications being off throws instead. The
// replication number is passed on as given.
std::optional<double> CVantorelSolution::GetReplicationValue(const CVantorelObjective& objective,
                                                             std::int32_t replication) const {
  requireReplications(*solution);
  return solution->getReplicationValue(objective, replication);
}

std::optional<double> CVantorelSolution::GetReplicationValue(const CVantorelVariable& output,
                                                             std::int32_t replication) const {
  requireReplications(*solution);
  return solution->getReplicationValue(output, replication);
}

bool CVantorelSolution::IsFeasible() const {
  // Throwing here keeps a false result for evaluated solutions alone, so callers need not tell
  // "infeasible" from "not yet evaluated".
  if (!solution->isEvaluated) throw CVantorelException(-11400);
  return solution->isFeasible();
}

}  // namespace vantorel
