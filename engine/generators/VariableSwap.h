// VariableSwap: a small move around the best evaluated solution. When every variable of the
// generator's list has the same bounds, two of them exchange their values; a model whose list
// is empty but that has permutation variables gets two permutation positions swapped instead.
// At most one candidate per call, queued at the tail.
//
// Threads: a VariableSwap serves one call on the thread that asks the factory for solutions;
// the evaluated set is locked only while the best solution is fetched, and the candidate goes
// through the queueing path of the base under that path's locks.
#pragma once

#include <cstddef>
#include <memory>

#include "search/SolutionGenerator.h"

namespace vantorel {

class Solution;

class VariableSwap : public SolutionGenerator {
 public:
  using SolutionGenerator::SolutionGenerator;

  // swap with the best evaluated solution (none while nothing is evaluated).
  void generateSolutions();
  // Builds and queues at most one candidate around `best`; nothing when best is absent, when
  // the variables' bounds differ (by 1e-5 or more), when an or-selector is among them, or when
  // there is a single variable.
  void swap(const std::shared_ptr<Solution>& best);

 private:
  // Whether every variable of the list has the first one's bounds and none is an or-selector.
  bool haveSameBounds() const;
  // The positions in the list of the two variables to exchange: the two of a pair, else two
  // distinct positions drawn from the run's engine.
  void pickTwo(std::size_t& a, std::size_t& b);
  // The permutation move of a model without variables of the list.
  void swapPermutation(const Solution& best);
};

}  // namespace vantorel
