// CenterOfGravity: proposes the centroid of the reference set. A variable takes the mean of
// its values over the reference solutions; a design variable the grid value that occurs most
// often (a tie settled by one draw); a tuple variable the stored tuple nearest to the mean of
// the selected tuples; the permutation groups a position vote of the reference solutions.
//
// Threads: a CenterOfGravity serves one call on the thread that asks the factory for
// solutions; the reference set's list is read under its lock, the centroid is mapped under
// mappingLock and queued under the queue's lock by the queueing path of the base.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "search/SolutionGenerator.h"

namespace vantorel {

class CVantorelDesignVariable;
class CVantorelTupleVariable;
class Solution;
class VantorelDefinition;

class CenterOfGravity : public SolutionGenerator {
 public:
  using SolutionGenerator::SolutionGenerator;

  // False without a reference set or with fewer than 2 solutions in its list.
  bool isValidGenerator() const;
  // The centroid of the reference set's current solutions, stamped, not queued.
  std::shared_ptr<Solution> createCOG();
  // Queues the centroid when the generator is valid; the time spent counts for it.
  void generateSolutions();

 private:
  using SolutionList = std::vector<std::shared_ptr<Solution>>;

  // The grid value that occurs most often among the solutions' values. Only the grid values
  // that occur are counted, in grid order, so a grid of 2^31 - 1 levels costs no more than a
  // short one; a tie (also the tie of every grid value when no value lies on the grid) is
  // settled by one draw of the run's engine.
  double mostFrequentGridValue(const CVantorelDesignVariable& variable, const SolutionList& solutions);
  // The index of the stored tuple nearest to the component-wise mean of the selected tuples.
  double nearestMeanTuple(const CVantorelTupleVariable& variable, const SolutionList& solutions) const;
};

}  // namespace vantorel
