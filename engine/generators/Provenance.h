// The bookkeeping every generator of the starting, population and centroid family does: the
// provenance record of a new candidate and the time a call spent, counted per generator id.
//
// Threads: called on the generator's thread; the time table's entries are atomic.
#pragma once

#include <cstdint>

#include "solution/GeneratorIds.h"

namespace vantorel {

class Solution;
class SolutionGenerator;
class VantorelDefinition;

// Gives the candidate a new provenance record: the generator id, the run's current iteration
// and the iteration numbers of the generator's reference set's current solutions (an empty
// list without a reference set).
void stampProvenance(const SolutionGenerator& generator, Solution& candidate, SolutionGeneratorId id);

// Adds the milliseconds since `startMillis` to the run statistics' time of the generator id;
// nothing while the statistics tables are not made.
void addGeneratorTime(VantorelDefinition& definition, SolutionGeneratorId id, std::int64_t startMillis);

}  // namespace vantorel
