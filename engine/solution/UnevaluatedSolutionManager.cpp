// The unevaluated-solution queue over its arrival-ordered list.
#include "solution/UnevaluatedSolutionManager.h"

#include <utility>
#include <vector>

#include "search/VantorelDefinition.h"
#include "solution/Solution.h"

namespace vantorel {

namespace {

// The queue's lock, for the operations that read or change the list in more than one call, or
// walk its solutions directly. An operation that is one call of the list takes no lock of its
// own: that call holds the list's lock, which is the queue's, for its whole duration.
class QueueLock {
 public:
  // The scoped lock lives as long as this object, so a local QueueLock holds the mutex to the end
  // of its block. The mutex is recursive, so a method holding it may call another locking method
  // of the queue on the same thread.
  explicit QueueLock(const UnevaluatedSolutionManager& queue) : lock(queue.getLock()) {}

 private:
  std::scoped_lock<std::recursive_mutex> lock;
};

}  // namespace

// The name is copied into mgrName before it is moved into the list. Members are initialised in
// declaration order, so mgrName must stay declared before readyForEvaluation, or the copy would
// read a moved-from string.
UnevaluatedSolutionManager::UnevaluatedSolutionManager(VantorelDefinition& definition, std::string name)
    : mgrName(name), vantorelDef(&definition), readyForEvaluation(definition, std::move(name)) {}

void UnevaluatedSolutionManager::add(const std::shared_ptr<Solution>& solution) {
  readyForEvaluation.add(solution);
}

void UnevaluatedSolutionManager::addHead(const std::shared_ptr<Solution>& solution) {
  readyForEvaluation.addHead(solution);
}

std::shared_ptr<Solution> UnevaluatedSolutionManager::removeSolutionFromHead() {
  return readyForEvaluation.removeSolutionFromHead();
}

std::shared_ptr<Solution> UnevaluatedSolutionManager::getReplicationSolution() {
  return readyForEvaluation.getReplicationSolution();
}

std::shared_ptr<Solution> UnevaluatedSolutionManager::takeHead() {
  return readyForEvaluation.takeHead();
}

std::shared_ptr<Solution> UnevaluatedSolutionManager::takeReplicationOrHead() {
  return readyForEvaluation.takeReplicationOrHead();
}

void UnevaluatedSolutionManager::clear() {
  QueueLock lock(*this);
  readyForEvaluation.clearList(0);
}

std::shared_ptr<Solution> UnevaluatedSolutionManager::getSolutionAt(std::int32_t index) {
  QueueLock lock(*this);
  std::shared_ptr<Solution> solution = readyForEvaluation.getSolutionAt(index);
  if (solution) solution->isLocked = false;
  return solution;
}

void UnevaluatedSolutionManager::removeSolutionAt(std::int32_t index) {
  QueueLock lock(*this);
  // The range test and the removal share one hold of the lock, so the count cannot change between
  // them and the index still fits when it is used.
  if (index < 0 || index >= readyForEvaluation.getNumberOfSolutions()) return;
  readyForEvaluation.removeSolutionAt(index);
}

std::shared_ptr<Solution> UnevaluatedSolutionManager::getDuplicateSolution(Solution& candidate,
                                                                           double tolerance,
                                                                           CandidateHash hash) {
  return readyForEvaluation.getDuplicateSolution(candidate, tolerance, hash);
}

bool UnevaluatedSolutionManager::searchesDuplicates() const {
  return readyForEvaluation.searchesDuplicates();
}

bool UnevaluatedSolutionManager::isDuplicateSolution(Solution& candidate, double tolerance) {
  return readyForEvaluation.getDuplicateSolution(candidate, tolerance) != nullptr;
}

std::int32_t UnevaluatedSolutionManager::countReplicatingSolutions(Solution& solution) {
  QueueLock lock(*this);
  solution.calculateHashValue();
  std::int32_t count = 0;
  for (const auto& queued : readyForEvaluation.solutions) {
    if (vantorelDef->isSameSolution(solution, *queued, 0.0)) ++count;
  }
  return count;
}

bool UnevaluatedSolutionManager::solutionIsQueued(const Solution& solution) const {
  // Solutions not yet handed out share iteration -1, so without this return two unrelated ones
  // with equal replicationId would pass for the same replication.
  if (solution.iteration == -1) return false;
  QueueLock lock(*this);
  for (const auto& queued : readyForEvaluation.solutions) {
    if (queued->iteration == solution.iteration && queued->replicationId == solution.replicationId)
      return true;
  }
  return false;
}

void UnevaluatedSolutionManager::recheckSolutions() {
  // The definition's queue is the one rechecked, whichever queue the call is made on; this queue
  // serves when the definition has none.
  UnevaluatedSolutionManager& queue = vantorelDef->queueUnevaluated ? *vantorelDef->queueUnevaluated : *this;
  QueueLock lock(queue);
  // Going from the tail, a removal shifts just the positions already visited. With solutions at 0
  // to 3 and 2 removed, the former 3 moves to 2 and the walk goes on at 1, skipping nothing.
  for (std::int32_t i = queue.getNumberOfSolutions() - 1; i >= 0; --i) {
    const std::shared_ptr<Solution> solution = queue.getSolutionAt(i);
    if (solution && !solution->isValidSolution()) queue.removeSolutionAt(i);
  }
}

std::string UnevaluatedSolutionManager::toString() const {
  return readyForEvaluation.toString();
}

}  // namespace vantorel
