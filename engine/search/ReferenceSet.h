// The reference set of a run: a short list of good evaluated solutions, ordered by a
// penalized objective value that charges a solution for missing its requirements relative to
// the best solution known, from which the combination generators draw their parents. It also
// keeps the run's best solution as it sees it, the observed range of objective values and the
// observed range of each requirement's values. The list gains places as the search restarts.
//
// Threads: no lock of its own. Each operation of its list takes the list's lock; the mutating
// operations are called under the factory's lock or on the driver's thread; the generators
// read it only through getRefSetSolutions and the atomic bestSolution, which a background
// search may read while the factory replaces it. Lock order: factory, this list, queue, list.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "solution/SolutionInfo.h"

namespace vantorel {

class CVantorelSearchParameters;
class Solution;
class SolutionManager;
class VantorelDefinition;

class ReferenceSet {
 public:
  explicit ReferenceSet(VantorelDefinition& definition);
  ReferenceSet(const ReferenceSet&) = delete;
  ReferenceSet& operator=(const ReferenceSet&) = delete;
  ~ReferenceSet();

  void createRefSet(const CVantorelSearchParameters& sp);
  void addSolution(const std::shared_ptr<Solution>& solution);
  double calculatePenalizedObjValue(Solution& solution);
  double getMaxPercentDeviation(Solution& solution);
  void sortRefSet();
  bool canPopulate() const;
  std::vector<std::shared_ptr<Solution>> getRefSetSolutions() const;
  // The iterations of the list's solutions, head first (SolutionManager::getIterations).
  std::vector<std::int32_t> getRefSetIterations() const;
  // The same as a provenance record's shared list (SolutionManager::getIterationList).
  IterationList getRefSetIterationList() const;
  void restart();
  void updateRanges(Solution& solution);
  void updateObjectiveRange(Solution& solution);
  void updateRequirementRanges(Solution& solution);
  void updateRefSetInternalStats(const Solution& solution);
  // The objective range: 100 while nothing was seen, 2 * |max| + 100 when the smallest and
  // largest are equal, |max - min| otherwise.
  double objectiveRange() const;

  std::shared_ptr<Solution> getBestSolution() const { return bestSolution.load(); }

  std::int32_t numRestarts = 0;
  double minObjValue = 1.7976931348623157E308;
  double maxObjValue = -1.7976931348623157E308;
  VantorelDefinition& vantorelDef;
  std::int32_t startingRefSize = 0;
  std::int32_t currentRefSize = 0;
  std::int32_t endingRefSize = 0;
  std::int32_t numRemainInRefSet = 0;
  std::unique_ptr<SolutionManager> refSet;
  // The best solution offered so far; it need not be in the list.
  std::atomic<std::shared_ptr<Solution>> bestSolution;

 private:
  // After a frontier phase switch: the objective range from the evaluated store's best and
  // worst feasible and infeasible solutions.
  void rebuildObjectiveRange();
};

}  // namespace vantorel
