// DiscreteMoveGenerator: one-flip moves around the best evaluated solution of a pure-binary
// model. Each candidate is the best solution with one zero-one variable flipped, the variable
// drawn from a random order seeded by the run's current iteration, so the same iteration gives
// the same flips. The candidates go to the head of the unevaluated queue: moves around a new
// best are evaluated before everything queued earlier.
//
// Threads: a DiscreteMoveGenerator serves one call on the thread that asks the factory for
// solutions; the evaluated set is locked only while the best solution is fetched, and the
// candidates go through the queueing path of the base under that path's locks.
#pragma once

#include <memory>

#include "search/SolutionGenerator.h"

namespace vantorel {

class Solution;

class DiscreteMoveGenerator : public SolutionGenerator {
 public:
  using SolutionGenerator::SolutionGenerator;

  // The moves around the best evaluated solution, when bDISCRETEMOVE, the definition's
  // isPureBinary and bBINARYIMPROVEMENTALGORITHMS all hold and something is evaluated.
  void generateSolutions();
  // The moves around `best`: the one-flip moves.
  void move(const Solution& best);
  // DISCRETEMOVE_NUMBER copies of `best`, each with at most one variable flipped (a value
  // within 1e-5 of 0 becomes 1, one within 1e-5 of 1 becomes 0, any other stays).
  void moveOneBinary(const Solution& best);
  // Stamps the candidate as a discrete move with `best` as its parent and queues it.
  void add(const Solution& best, const std::shared_ptr<Solution>& candidate);
};

}  // namespace vantorel
