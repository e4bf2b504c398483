// GradientAnalysis: extrapolates from the best evaluated solution. It finds the evaluated
// solution nearest to the best one (in variable space or in objective value, by GRADIENTTYPE)
// and proposes the point beyond the best solution on the line from that neighbour through it,
// GRADIENT_INCREMENT times their difference away: best + GRADIENT_INCREMENT * (best - neighbour).
// The step evaluates nothing itself; its candidate goes to the head of the queue.
//
// Threads: a GradientAnalysis serves one call on the thread that asks the factory for
// solutions, under the caller's locks; the evaluated set is walked under its own lock, the
// candidate is mapped under mappingLock and queued under the queue's lock by the queueing path
// of the base.
#pragma once

#include <memory>

#include "search/SolutionGenerator.h"

namespace vantorel {

class Solution;

class GradientAnalysis : public SolutionGenerator {
 public:
  using SolutionGenerator::SolutionGenerator;

  // Nothing while the step is switched off or before GRADIENT_START of the run's evaluation
  // budget has passed (the budget is DEFAULTNUMSOLUTIONS while the run keeps the default
  // iteration limit); otherwise the step from the best evaluated solution, its time counted
  // for the generator.
  void generateSolutions();
  // Builds and queues at most one candidate from best and its nearest evaluated neighbour.
  void gradient(const std::shared_ptr<Solution>& best);

  // The neighbour of best among the evaluated solutions, in the set's order, best itself
  // skipped: the first with the strictly smallest measure below 1e25, or none (also for a
  // GRADIENTTYPE other than 1 and 2).
  std::shared_ptr<Solution> findNeighbour(const Solution& best) const;
};

}  // namespace vantorel
