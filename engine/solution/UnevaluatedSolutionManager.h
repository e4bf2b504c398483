// A named queue of solutions waiting to be handed out for evaluation ("SuggestedSolutions"
// and "UnevaluatedSolutions", one of each per run): a locked wrapper around one SolutionManager
// list kept in arrival order, head first. A positional read clears the read solution's lock
// flag and leaves it queued.
//
// Threads: the queue's recursive mutex is held for the whole of every operation but the count
// (a single read of the list's atomic count), and the list's own lock inside it
// (queue, then list) for every walk and for each check-and-remove; an operation that is a
// single call of the list takes only the queue's, the list's call taking its own inside it,
// so the generators on a background thread, the evaluation managers and the reference set's
// batch clean-up may use the queue concurrently. Lock order: the reference-set list, then
// this queue, then its list; the queue never calls into the reference set or a factory.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "solution/CandidateHash.h"
#include "solution/SolutionManager.h"

namespace vantorel {

class Solution;
class VantorelDefinition;

class UnevaluatedSolutionManager {
 public:
  // An empty queue whose list has the same name, SORT_TAIL, no bound and tracking off.
  UnevaluatedSolutionManager(VantorelDefinition& definition, std::string name);

  UnevaluatedSolutionManager(const UnevaluatedSolutionManager&) = delete;
  UnevaluatedSolutionManager& operator=(const UnevaluatedSolutionManager&) = delete;

  // Append at the tail, or insert at the head; both set the lock flag.
  void add(const std::shared_ptr<Solution>& solution);
  void addHead(const std::shared_ptr<Solution>& solution);
  std::int32_t getNumberOfSolutions() const;
  // The head, lock flag cleared; an empty queue raises the list's -10000 failure.
  std::shared_ptr<Solution> removeSolutionFromHead();
  // The first queued solution handed out before, taken out; or none.
  std::shared_ptr<Solution> getReplicationSolution();
  // Empties the queue (lock flags stay).
  void clear();
  // The solution at that position with its lock flag cleared, left queued; none outside.
  std::shared_ptr<Solution> getSolutionAt(std::int32_t index);
  // Takes out the solution at that position (lock flag cleared); nothing outside the queue.
  void removeSolutionAt(std::int32_t index);
  // The queue's answer to SolutionManager::getDuplicateSolution.
  std::shared_ptr<Solution> getDuplicateSolution(Solution& candidate, double tolerance,
                                                 CandidateHash hash = CandidateHash::Recompute);
  bool isDuplicateSolution(Solution& candidate, double tolerance);
  bool searchesDuplicates() const;
  // The number of queued solutions with exactly the same decision values as the solution
  // (its hash recomputed), itself included when queued.
  std::int32_t countReplicatingSolutions(Solution& solution);
  // Whether the same replication (iteration and replicationId) of a solution handed out
  // before is queued; false for a solution never handed out (iteration -1).
  bool solutionIsQueued(const Solution& solution) const;
  // Drops from the definition's "UnevaluatedSolutions" queue, walking from the tail, every
  // solution whose values or constraints are no longer valid (each one read is unlocked).
  void recheckSolutions();
  // The list's text form, "-S3 S7 ".
  std::string toString() const;

  // The list itself, for the evaluation managers and the batch clean-up.
  SolutionManager& getReadyForEvaluation() { return readyForEvaluation; }
  const SolutionManager& getReadyForEvaluation() const { return readyForEvaluation; }
  // The queue's lock, for a caller that must hold it across several operations.
  std::recursive_mutex& getLock() const { return mutex; }

  std::string mgrName;
  VantorelDefinition* vantorelDef;

 private:
  mutable std::recursive_mutex mutex;
  SolutionManager readyForEvaluation;
};

}  // namespace vantorel
