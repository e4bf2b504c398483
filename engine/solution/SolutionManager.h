// An ordered list of solutions: in arrival order and unbounded (SORT_TAIL, the lists of the
// two unevaluated queues), or best first by penalized objective value and bounded by
// maxSolutions (SORT_PENALIZEDOBJ, the reference set). Adding a solution sets its lock flag;
// taking it out by position or from the head clears it. When a new solution pushes the worst
// one out of a bounded list, the rest of the new solution's combination batch still waiting,
// never handed out, in the "UnevaluatedSolutions" queue is dropped.
//
// Threads: one recursive mutex guards every field; every public operation but the count holds
// it for its whole duration, and getSolutions returns a copy taken under it. The count reads
// solutionCount, an atomic copy of the list's length that every change of the list stores
// under the lock before it lets go, so a reader sees the length before or after a change, as
// it would by waiting for the lock (the queues and the driver read it several times per
// candidate). A queue's lock is its list's lock. Lock order: the reference-set list, then the
// "UnevaluatedSolutions" queue's list. The batch clean-up of a bounded list holds the list's
// lock and the queue's together from reading the queue's count to the removal, so no
// concurrent change of the queue shifts the positions it collected.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "solution/CandidateHash.h"
#include "solution/SolutionInfo.h"

namespace vantorel {

class Solution;
class VantorelDefinition;

class SolutionManager {
 public:
  enum class SortType : std::int32_t { SORT_TAIL = 0, SORT_PENALIZEDOBJ = 1 };

  // The metadata key under which the combination generators number the solutions they make
  // together (an int32).
  static constexpr const char* kCombinationBatchKey = "__VT__COMBINATION_BATCH__";

  SolutionManager(VantorelDefinition& definition, std::string name, SortType sortType = SortType::SORT_TAIL);

  SolutionManager(const SolutionManager&) = delete;
  SolutionManager& operator=(const SolutionManager&) = delete;

  // Sets the lock flag (also when a bounded list refuses the solution), then appends it
  // (SORT_TAIL) or places it by penalized value, drops the tail past maxSolutions and, when a
  // solution other than the new one was dropped, the new one's batch from the queue.
  void add(const std::shared_ptr<Solution>& solution);
  // Sets the lock flag and inserts at the head, whatever the bound.
  void addHead(const std::shared_ptr<Solution>& solution);
  // While tracking is on, records the solution's iteration as new.
  void addNewSolution(const Solution& solution);
  bool isNew(const Solution& solution) const;
  // isNew of each given solution, in their order, read under one acquisition of the lock: a
  // generator that asks about every pair and triple of a snapshot of the list reads the flags
  // of that snapshot once instead of locking once per question.
  std::vector<unsigned char> newFlags(const std::vector<std::shared_ptr<Solution>>& listed) const;
  void resetNewSolutions();
  // Switching tracking on from off first forgets the recorded iterations.
  void setTrackNewSolutions(bool track);

  // The count every change of the list stores under the lock, read without it; inline, as the
  // driver reads it several times per candidate.
  std::int32_t getNumberOfSolutions() const { return solutionCount.load(std::memory_order_acquire); }
  // A copy of the list, head first, taken under the lock.
  std::vector<std::shared_ptr<Solution>> getSolutions() const;
  // The iterations of the list's solutions, head first, read under the lock: what a provenance
  // record keeps of the list, without copying the list itself.
  std::vector<std::int32_t> getIterations() const;
  // The same as a provenance record's shared list: the list handed out last while the
  // iterations are still those, so that the records made from an unchanged list share one.
  IterationList getIterationList() const;
  // The solution at that position, or none outside the list.
  std::shared_ptr<Solution> getSolutionAt(std::int32_t index) const;
  // None while the duplicate search is off (bDUPLICATESALLOWED false, the candidate's hash
  // left as it is); otherwise recomputes the candidate's hash (unless told it is current) and
  // answers the first listed solution the definition's sameness test finds equal to it, or none.
  std::shared_ptr<Solution> getDuplicateSolution(Solution& candidate, double tolerance,
                                                 CandidateHash hash = CandidateHash::Recompute) const;
  // Whether the duplicate search is on (the query above then recomputes the hash).
  bool searchesDuplicates() const;
  // Takes out (lock flag cleared) and returns the first solution handed out before
  // (iteration above 0), or none.
  std::shared_ptr<Solution> getReplicationSolution();
  // Takes out the solution at that position and clears its lock flag; a position outside the
  // list raises CVantorelException -10000 "RemoveSolutionAt() index out of range.".
  std::shared_ptr<Solution> removeSolutionAt(std::int32_t index);
  // Takes out the head and clears its lock flag; an empty list raises -10000
  // "RemoveSolutionFromHead() list is empty.".
  std::shared_ptr<Solution> removeSolutionFromHead();
  // Takes out the head (lock flag cleared), or none when the list is empty: the count and the
  // removal in one acquisition of the lock.
  std::shared_ptr<Solution> takeHead();
  // Takes out what getReplicationSolution would, else the head, else none, in one acquisition
  // of the lock: the hand-out's choice from the unevaluated queue.
  std::shared_ptr<Solution> takeReplicationOrHead();
  // Takes out every given position in one compacting pass, the kept solutions in their
  // order; lock flags stay. Positions outside the list are ignored, a repeated one counts once.
  void removeSolutionsAt(const std::vector<std::int32_t>& positions);
  // Keeps the first count solutions (none for a count of 0 or below); lock flags stay.
  void clearList(std::int32_t count);
  std::int32_t getMaximumSolutions() const;
  void setMaximumSolutions(std::int32_t maximum);
  void setSortType(SortType type);
  SortType getSortType() const;
  // "-" and then "S<iteration> " per listed solution, e.g. "-S3 S7 ".
  std::string toString() const;

  // The list's lock, for a caller that must hold it across several operations (the queue,
  // and the batch clean-up of a bounded list).
  std::recursive_mutex& getLock() const { return mutex; }

 private:
  // Stores the list's length in solutionCount; every change of the list calls it, under the lock.
  void publishCount();
  // removeSolutionAt for a caller that holds the lock and has checked the position.
  std::shared_ptr<Solution> removeAtLocked(std::int32_t index);
  // getReplicationSolution for a caller that holds the lock.
  std::shared_ptr<Solution> takeReplicationLocked();
  // addNewSolution for a caller that holds the lock: the operations that add a solution record
  // it without taking their own recursive lock once more.
  void addNewSolutionLocked(const Solution& solution);
  // Best first by penalized value (0.0 for an unevaluated solution): in front of the first
  // listed solution that is not better; not inserted at or past maxSolutions.
  void addByPenalizedObjectiveValue(const std::shared_ptr<Solution>& solution);
  // Records the position as the solution's reference-set position, inserts it there and
  // records it as new.
  void insertSolution(const std::shared_ptr<Solution>& solution, std::size_t position);
  // Removes and returns the tail of a SORT_PENALIZEDOBJ list (none when empty); any other
  // sort type raises -10000 "SolutionManager.DiscardWorstPenalizedObjective() - Not
  // implemented.".
  std::shared_ptr<Solution> discardWorstPenalizedObjective();
  // Drops from the "UnevaluatedSolutions" queue the never handed out members of the
  // solution's combination batch.
  void removeBatchFromQueue(const Solution& solution);

  mutable std::recursive_mutex mutex;

 public:
  // ---- fields, in declaration order (guarded by the lock)
  std::int32_t maxSolutions = -1;
  bool isTrackNewSolutions = false;
  VantorelDefinition* vantorelDef;
  std::string mgrName;
  std::vector<std::shared_ptr<Solution>> solutions;
  // solutions.size(), for getNumberOfSolutions without the lock (see the header comment).
  std::atomic<std::int32_t> solutionCount{0};
  // The iterations recorded as new, ascending and each once: a set kept as a sorted vector, so
  // that clearing it between the combination rounds keeps its storage for the next round.
  std::vector<std::int32_t> newSolutions;
  SortType sortType;

 private:
  // What getIterationList handed out last (absent before its first call).
  mutable IterationList lastIterationList;
  // The queue positions of a batch clean-up, kept for their storage.
  std::vector<std::int32_t> batchPositions;
};

}  // namespace vantorel
