// A named queue of solutions waiting to be handed out for evaluation ("SuggestedSolutions"
// and "UnevaluatedSolutions", one of each per run): a locked wrapper around one SolutionManager
// list kept in arrival order, head first. A positional read clears the read solution's lock
// flag and leaves it queued.
//
// Threads: the queue has one lock, its list's recursive mutex (getLock returns it), which
// guards the list and so the whole queue. An operation that is one call of the list holds it
// through that call; an operation that reads or changes the list in more than one call, or
// walks its solutions directly, holds it across all of them; the count is a single read of
// the list's atomic count. So the generators on a background thread, the evaluation managers
// and the reference set's batch clean-up may use the queue concurrently, and a caller holding
// getLock() across several operations sees no other change of the queue in between. Lock
// order: the reference-set list, then this queue's lock; the queue never calls into the
// reference set or a factory.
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
  // One read of the list's count, which every change of the list stores under the list's lock
  // before it lets go. Taking the lock for it would only add its cost to a count the driver
  // reads several times per candidate.
  std::int32_t getNumberOfSolutions() const { return readyForEvaluation.getNumberOfSolutions(); }
  // The head, lock flag cleared; an empty queue raises the list's -10000 failure.
  std::shared_ptr<Solution> removeSolutionFromHead();
  // The head, lock flag cleared, or none when the queue is empty.
  std::shared_ptr<Solution> takeHead();
  // The first queued solution handed out before, else the head, taken out; none when empty.
  std::shared_ptr<Solution> takeReplicationOrHead();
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
  // The queue's lock (its list's), for a caller that must hold it across several operations.
  std::recursive_mutex& getLock() const { return readyForEvaluation.getLock(); }

  std::string mgrName;
  VantorelDefinition* vantorelDef;

 private:
  SolutionManager readyForEvaluation;
};

}  // namespace vantorel
