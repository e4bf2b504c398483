// The run's store of evaluated solutions in three solution arrays: feasible, infeasible and
// rejected (by the client, or invalid after a model change). Positions and n-th-best places
// over the whole store run across the arrays in that order: position i is in the feasible
// array while i < F, in the infeasible array at i - F while i < F + I, and in the rejected
// array at i - F - I after that, each array in its current order.
//
// Threads: one recursive mutex guards the three arrays; every public operation but the
// overall count holds it for its whole duration, and the arrays are reached by no other path.
// The overall count reads evaluatedCount, an atomic copy of F + I + R that every operation
// changing an array stores under the lock before it lets go, so a reader sees the count before
// or after a change, as it would by waiting for the lock (the driver and the client's loop read
// it several times per evaluation). The background search reaches the store through its
// duplicate queries from its own thread and relies on this lock. The store never calls into
// the reference set or a factory while holding it.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

#include "solution/CandidateHash.h"
#include "solution/DuplicateAnswer.h"
#include "solution/SolutionArray.h"

namespace vantorel {

class Solution;
class VantorelDefinition;

class EvaluatedSolutionManager {
 public:
  explicit EvaluatedSolutionManager(VantorelDefinition& definition);

  EvaluatedSolutionManager(const EvaluatedSolutionManager&) = delete;
  EvaluatedSolutionManager& operator=(const EvaluatedSolutionManager&) = delete;

  // Makes the three empty arrays, "FeasibleSolutions", "InfeasibleSolutions" and
  // "RejectedSolutions". The constructor makes them too, so a store is never without them.
  void initialize();

  // Sets the lock flag, then files the solution: rejected when the client rejected it, else
  // feasible or infeasible by its feasibility test. A solution not yet evaluated raises that
  // test's failure and is filed nowhere (it stays locked).
  void addSolution(const std::shared_ptr<Solution>& solution);
  // Sets the lock flag and files the solution as rejected.
  void addRejectedSolution(const std::shared_ptr<Solution>& solution);
  // Recomputes the candidate's hash (unless told it is current), then the first duplicate the
  // feasible, infeasible and rejected arrays answer, in that order (with DuplicateAnswer::Any,
  // one of the duplicates of the first array that holds one).
  std::shared_ptr<Solution> getDuplicateSolution(Solution& candidate, double tolerance,
                                                 CandidateHash hash = CandidateHash::Recompute,
                                                 DuplicateAnswer answer = DuplicateAnswer::First);
  bool isDuplicateSolution(Solution& candidate, double tolerance);
  // F + I + R, read from evaluatedCount without the lock (see the header comment).
  std::int32_t getEvaluatedSolutionCount() const;
  // F + I: rejected solutions are not counted.
  std::int32_t getNumberOfSolutions() const;
  std::int32_t getNumberOfFeasibleSolutions() const;
  std::int32_t getNumberOfInfeasibleSolutions() const;
  // The feasible array's best by objective value, else the infeasible array's, else none.
  std::shared_ptr<Solution> getBestSolution() const;
  // The n-th best (from 1) across the arrays: feasible, then infeasible, then rejected.
  std::shared_ptr<Solution> getNthBestSolution(std::int32_t n);
  // The solution at overall position i (from 0); a position outside the store raises
  // CVantorelException -10000 "EvaluatedSolutionManager.GetSolutionAt() solution not found.".
  std::shared_ptr<Solution> getSolutionAt(std::int32_t index) const;
  // The first answer of the feasible, infeasible and rejected arrays.
  std::shared_ptr<Solution> getSolutionAtIteration(std::int32_t iteration) const;
  // In a frontier run, recomputes the frontier objective of every feasible solution; no
  // array is re-sorted and the other solutions are not touched.
  void recalculateFeasibleObjectives();
  // After a model change: re-validates every stored solution (re-solving the changed text
  // constraints on it and recalculating its objectives) and re-files it as feasible,
  // infeasible or rejected; a solution the client rejected stays rejected. Then the arrays'
  // best solutions and the definition's best and worst solutions are set again; with no
  // feasible or infeasible solution left the best becomes none and the worst stays.
  void recheckSolutions();
  // The objective step of the recheck, with the store's lock held: the frontier objective's
  // recalculation, then one recalculation per changed single objective.
  void recheckObjectives(Solution& solution);

  VantorelDefinition* vantorelDef;

 private:
  // Stores F + I + R in evaluatedCount when it goes out of scope, also when the change it
  // guards fails part way; made under the lock, after it is taken.
  class CountPublisher;

  mutable std::recursive_mutex mutex;
  // F + I + R, stored under the lock by every change of an array (see the header comment).
  std::atomic<std::int32_t> evaluatedCount{0};

 public:
  // Guarded by the store's lock.
  std::unique_ptr<SolutionArray> feasibleSolutions;
  std::unique_ptr<SolutionArray> infeasibleSolutions;
  std::unique_ptr<SolutionArray> rejectedSolutions;
};

}  // namespace vantorel
