// The discriminant analysis's feasibility test of the linear constraints with a new
// hyperplane in force. It lives beside the LP projection it builds, which the search core's
// folder may not include.
#include <mutex>

#include "mapping/DorvatInit.h"
#include "search/DiscriminantAnalysis.h"
#include "search/VantorelDefinition.h"
#include "search/VariableBoundsSnapshot.h"

namespace vantorel {

bool DiscriminantAnalysis::areLinearConstraintsFeasible() {
  std::scoped_lock lock(vantorelDef.mappingLock);
  // Loading the projection puts the variables back on their original bounds; the test only
  // asks, so the bounds the re-initialisation tightened are put back afterwards.
  const VariableBoundsSnapshot bounds(vantorelDef);
  try {
    DorvatInit mapper(vantorelDef, "DiscriminantMapper");
    mapper.Init();
    const bool feasible = mapper.IsConstraintFeasible();
    bounds.restore();
    return feasible;
  } catch (...) {
    bounds.restore();
    throw;
  }
}

}  // namespace vantorel
