// CrossOver: the uniform crossover of two reference solutions, called by the combination
// generator for its first pair. Each variable of either kind goes to one child from the first
// parent and to the other child from the second, by one draw per variable; the children carry
// no combination batch.
//
// Threads: a CrossOver serves one call on the thread of the factory's combination step.
#pragma once

#include <memory>

#include "search/SolutionGenerator.h"

namespace vantorel {

class IterationList;
class Solution;

class CrossOver : public SolutionGenerator {
 public:
  using SolutionGenerator::SolutionGenerator;

  // Two children (id 14), queued first then second: per variable a draw of at least 0.5 gives
  // the first child a's value and the second b's, a smaller one the other way round. With
  // permutation variables each child's permutation is voted from a and b with equal weights.
  // Both children's records share `reference`, the reference set's iteration list as it is
  // (the combination step reads it once for all its candidates).
  void uniformCrossover2(const std::shared_ptr<Solution>& a, const std::shared_ptr<Solution>& b,
                         const IterationList& reference);
};

}  // namespace vantorel
