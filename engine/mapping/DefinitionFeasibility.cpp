// The definition's feasibility test and bound tightening, run at set-up and when no more
// candidates can be generated, and the LP projection the mapping of every candidate uses.
#include <mutex>

#include "mapping/DorvatInit.h"
#include "mapping/SolutionMapper.h"
#include "model/CVantorelException.h"
#include "search/TerminationReason.h"
#include "search/VantorelDefinition.h"

namespace vantorel {

void VantorelDefinition::checkFeasibilityAndTightenBounds(bool checkFeasible) {
  // The test and the bounds it writes are one step for every mapping of the run.
  std::scoped_lock lock(mappingLock);
  DorvatInit mapper(*this, "tempMapper");
  mapper.Init();
  if (checkFeasible && !mapper.IsConstraintFeasible()) {
    // Infeasible rows end the run whatever its code was.
    storeTerminationReason(terminationReason, TerminationReason::Infeasible,
                           TerminationStore::FeasibilityTest);
    throw CVantorelException(-1201);
  }
  if (!isProblemLinear() || !stopOnSuccessfulLP || hasVariableConstraints()) mapper.tightenVariableBounds();
}

void VantorelDefinition::buildSolutionMapper() {
  std::scoped_lock lock(mappingLock);
  auto mapper = std::make_shared<SolutionMapper>(*this, "SolutionMapper");
  mapper->Init();
  solutionMapper = std::move(mapper);
}

}  // namespace vantorel
