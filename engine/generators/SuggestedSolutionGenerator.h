// The client's own solutions joining a run: the driver lists them in the definition's
// suggestedSolutions, and this generator moves them into the suggested queue, ahead of every
// generated candidate. A plain suggestion is mapped onto the constraints and refused as a
// duplicate like a candidate; a required or evaluated one keeps its values; a replication of
// a point already handed out (iteration above 0) is queued as it is.
//
// Threads: runs on the caller's thread under the model lock; the mapping holds the
// definition's mappingLock, the insertion the suggested queue's own lock.
#pragma once

#include <memory>

#include "search/SolutionGenerator.h"

namespace vantorel {

class Solution;

class SuggestedSolutionGenerator : public SolutionGenerator {
 public:
  using SolutionGenerator::SolutionGenerator;

  // Moves every listed suggestion, in list order, into the suggested queue (generator id 27,
  // iteration 0, no reference set; its hash recomputed) and empties the list. A suggestion
  // with another number of values than the definition has variables raises -11070; the ones
  // moved before it have left the list by then, so a later call cannot queue them again, and
  // it and the ones after it stay listed.
  void addSuggestedSolutionsToUnevaluated();
  // Queues one suggestion; false when the mapping or the duplicate test refuses it (a
  // duplicate counts in the run's duplicate count only) or an engine error arises on the way.
  bool addToSuggestedQueue(const std::shared_ptr<Solution>& solution);
};

}  // namespace vantorel
