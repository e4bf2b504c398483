// Provenance records and generator times.
#include "generators/Provenance.h"

#include <memory>
#include <vector>

#include "search/ReferenceSet.h"
#include "search/SolutionGenerator.h"
#include "search/VantorelDefinition.h"
#include "solution/Solution.h"
#include "solution/SolutionInfo.h"
#include "solution/Timer.h"

namespace vantorel {

// The candidate's earlier record is replaced, not amended, so a caller that adds fields of its own
// must do so after this call. Iteration and reference list are those of the moment of stamping.
void stampProvenance(const SolutionGenerator& generator, Solution& candidate, SolutionGeneratorId id) {
  // Without a reference set the record holds a present, empty list.
  IterationList reference =
      generator.refSet != nullptr ? generator.refSet->getRefSetIterationList() : IterationList::none();
  candidate.solutionInfo =
      std::make_shared<SolutionInfo>(id, generator.vantorelDef->currentIteration, std::move(reference));
}

void addGeneratorTime(VantorelDefinition& definition, SolutionGeneratorId id, std::int64_t startMillis) {
  // The table is optional, but once made it needs an entry at the id's integer value, which is
  // used directly as the index.
  if (definition.internalStats.generatorTime == nullptr) return;
  (*definition.internalStats.generatorTime)[static_cast<std::size_t>(toInt(id))] +=
      Timer::currentTimeMillis() - startMillis;
}

}  // namespace vantorel
