// The ordered solution list: placement by sort type, the bound, the batch clean-up, the
// duplicate query and the removals.
#include "solution/SolutionManager.h"

#include <algorithm>
#include <any>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "model/CVantorelException.h"
#include "model/CVantorelObjective.h"
#include "platform/Numbers.h"
#include "search/CVantorelSearchParameters.h"
#include "search/VantorelDefinition.h"
#include "solution/Solution.h"
#include "solution/SolutionInfo.h"
#include "solution/UnevaluatedSolutionManager.h"

namespace vantorel {

namespace {

using Lock = std::scoped_lock<std::recursive_mutex>;

// The value a penalized-order list places a solution by.
double penalizedValue(const Solution& solution) {
  // An unevaluated solution counts as 0.0 whatever its penObjValue holds, so when minimizing it is
  // placed ahead of every positive value.
  return solution.isEvaluated ? solution.penObjValue : 0.0;
}

// The solution's combination batch number, when its metadata holds one.
std::optional<std::int32_t> combinationBatch(const Solution& solution) {
  const auto entry = solution.metadata.find(std::string_view(SolutionManager::kCombinationBatchKey));
  if (entry == solution.metadata.end()) return std::nullopt;
  // The pointer form of any_cast yields null on a type mismatch instead of throwing, so an entry
  // stored as anything but an int32 counts as no batch.
  if (const auto* batch = std::any_cast<std::int32_t>(&entry->second)) return *batch;
  return std::nullopt;
}

// The list length as an int32 (lists never approach 2^31 solutions).
std::int32_t lengthOf(const std::vector<std::shared_ptr<Solution>>& list) {
  return static_cast<std::int32_t>(list.size());
}

}  // namespace

// The definition is kept as a plain pointer and must outlive the manager. maxSolutions starts at
// -1, so a SORT_PENALIZEDOBJ list takes nothing through add until setMaximumSolutions is called;
// SORT_TAIL does not consult the bound.
SolutionManager::SolutionManager(VantorelDefinition& definition, std::string name, SortType type)
    : vantorelDef(&definition), mgrName(std::move(name)), sortType(type) {}

void SolutionManager::add(const std::shared_ptr<Solution>& solution) {
  Lock lock(mutex);
  solution->isLocked = true;
  if (sortType == SortType::SORT_TAIL) {
    solutions.push_back(solution);
    publishCount();
    addNewSolutionLocked(*solution);
    return;
  }
  addByPenalizedObjectiveValue(solution);
  // A refused solution leaves the length as it was, so a list within its bound returns here. A
  // bound of 4 with 4 listed goes on only if the new solution was inserted, making 5.
  if (lengthOf(solutions) <= maxSolutions) return;
  const std::shared_ptr<Solution> dropped = discardWorstPenalizedObjective();
  // The batch is dropped only when another solution had to make room for the new one and
  // REFSET_TRACK_BATCH is on.
  if (!dropped || dropped == solution || !vantorelDef->searchParams->REFSET_TRACK_BATCH) return;
  removeBatchFromQueue(*solution);
}

void SolutionManager::removeBatchFromQueue(const Solution& solution) {
  const std::optional<std::int32_t> batch = combinationBatch(solution);
  if (!batch) return;
  // This local pointer keeps the queue object alive for the whole clean-up. It is declared before
  // queueLock, so the lock is released before the pointer lets go.
  const std::shared_ptr<UnevaluatedSolutionManager> queue = vantorelDef->queueUnevaluated;
  if (!queue) return;
  // The queue's lock (its list's) stays held from the count to the removal.
  SolutionManager& queueList = queue->getReadyForEvaluation();
  const Lock queueLock(queueList.getLock());
  // The positions go into this list's own buffer (its lock is held), which keeps its storage.
  std::vector<std::int32_t>& members = batchPositions;
  members.clear();
  // The queue's list walked in place, each solution's lock flag cleared as the queue's
  // positional read clears it, without that read's locks and copy per position.
  const std::int32_t n = lengthOf(queueList.solutions);
  for (std::int32_t i = 0; i < n; ++i) {
    Solution* member = queueList.solutions[static_cast<std::size_t>(i)].get();
    if (member == nullptr) continue;
    member->isLocked = false;
    // batch is known to hold a number here, so a member without one never matches. An iteration of
    // -1 marks a member not yet handed out; others of the batch stay queued.
    if (member->iteration == -1 && combinationBatch(*member) == batch) members.push_back(i);
  }
  // removeSolutionsAt takes the queue list's lock again, which works because the mutex is
  // recursive and this thread already holds it.
  if (!members.empty()) queueList.removeSolutionsAt(members);
}

// A linear scan from the head that relies on the list already being in order. Minimizing with 3,
// 5, 5, 8 listed, a new 5 stops at position 1, ahead of its equals; with a bound of 4, a new 9
// reaches position 4 and is refused.
void SolutionManager::addByPenalizedObjectiveValue(const std::shared_ptr<Solution>& solution) {
  const double value = penalizedValue(*solution);
  const CVantorelObjective* objective = vantorelDef->objective.get();
  const bool minimize = objective == nullptr || objective->isMinimize;
  std::size_t position = 0;
  while (position < solutions.size()) {
    const double listed = penalizedValue(*solutions[position]);
    // The total order in the search's direction with NaN last: a NaN value goes after every
    // number, and a number before every NaN.
    if (directedCompareNanLast(value, listed, minimize) <= 0) break;
    ++position;
  }
  // The comparison is made in signed 64 bits, so the initial bound of -1 refuses every position;
  // converted to an unsigned type it would accept them all.
  if (static_cast<std::int64_t>(position) < maxSolutions) insertSolution(solution, position);
}

void SolutionManager::insertSolution(const std::shared_ptr<Solution>& solution, std::size_t position) {
  // The position is the one at insertion. The solutions shifted back by the insert keep the number
  // they were given earlier.
  if (solution->solutionInfo)
    solution->solutionInfo->referenceSetPosition = static_cast<std::int32_t>(position);
  solutions.insert(solutions.begin() + static_cast<std::ptrdiff_t>(position), solution);
  publishCount();
  addNewSolutionLocked(*solution);
}

std::shared_ptr<Solution> SolutionManager::discardWorstPenalizedObjective() {
  if (sortType != SortType::SORT_PENALIZEDOBJ)
    throw CVantorelException(-10000, "SolutionManager.DiscardWorstPenalizedObjective() - Not implemented.");
  if (solutions.empty()) return nullptr;
  // Moving the pointer out before pop_back hands the caller the list's reference; the lock flag is
  // left set, unlike in removeAtLocked.
  std::shared_ptr<Solution> worst = std::move(solutions.back());
  solutions.pop_back();
  publishCount();
  return worst;
}

void SolutionManager::addHead(const std::shared_ptr<Solution>& solution) {
  Lock lock(mutex);
  solution->isLocked = true;
  // Neither sortType nor maxSolutions is consulted, and no reference-set position is recorded.
  solutions.insert(solutions.begin(), solution);
  publishCount();
  addNewSolutionLocked(*solution);
}

void SolutionManager::addNewSolution(const Solution& solution) {
  Lock lock(mutex);
  addNewSolutionLocked(solution);
}

void SolutionManager::addNewSolutionLocked(const Solution& solution) {
  if (!isTrackNewSolutions) return;
  // lower_bound finds where the iteration belongs, which keeps the vector sorted for the binary
  // searches in isNew and newFlags. With 3 and 7 recorded, 5 goes between them and a second 7
  // changes nothing.
  const auto at = std::lower_bound(newSolutions.begin(), newSolutions.end(), solution.iteration);
  if (at == newSolutions.end() || *at != solution.iteration) newSolutions.insert(at, solution.iteration);
}

bool SolutionManager::isNew(const Solution& solution) const {
  Lock lock(mutex);
  return std::binary_search(newSolutions.begin(), newSolutions.end(), solution.iteration);
}

std::vector<unsigned char> SolutionManager::newFlags(
    const std::vector<std::shared_ptr<Solution>>& listed) const {
  std::vector<unsigned char> flags(listed.size(), 0);
  Lock lock(mutex);
  for (std::size_t i = 0; i < listed.size(); ++i)
    flags[i] = std::binary_search(newSolutions.begin(), newSolutions.end(), listed[i]->iteration) ? 1 : 0;
  return flags;
}

void SolutionManager::resetNewSolutions() {
  Lock lock(mutex);
  newSolutions.clear();
}

void SolutionManager::setTrackNewSolutions(bool track) {
  Lock lock(mutex);
  // Clears only if tracking was off, so a repeated call with true keeps what has been recorded.
  // Switching off also keeps the iterations, and isNew goes on answering from them.
  if (!isTrackNewSolutions) newSolutions.clear();
  isTrackNewSolutions = track;
}

void SolutionManager::publishCount() {
  // The release store pairs with the acquire load in getNumberOfSolutions. Any new code that
  // changes the list must call this before it releases the lock.
  solutionCount.store(lengthOf(solutions), std::memory_order_release);
}

std::vector<std::shared_ptr<Solution>> SolutionManager::getSolutions() const {
  Lock lock(mutex);
  // The vector is copied but its pointers refer to the same Solution objects, so changes to a
  // solution show through the copy.
  return solutions;
}

std::vector<std::int32_t> SolutionManager::getIterations() const {
  Lock lock(mutex);
  std::vector<std::int32_t> iterations;
  iterations.reserve(solutions.size());
  for (const auto& solution : solutions) iterations.push_back(solution->iteration);
  return iterations;
}

IterationList SolutionManager::getIterationList() const {
  Lock lock(mutex);
  // The cache is mutable so that this const query can replace it; the lock covers both the
  // comparison with the list and the replacement.
  lastIterationList = lastIterationList.reusedFor(solutions);
  return lastIterationList;
}

std::shared_ptr<Solution> SolutionManager::getSolutionAt(std::int32_t index) const {
  Lock lock(mutex);
  if (index < 0 || index >= lengthOf(solutions)) return nullptr;
  return solutions[static_cast<std::size_t>(index)];
}

std::shared_ptr<Solution> SolutionManager::getDuplicateSolution(Solution& candidate, double tolerance,
                                                                CandidateHash hash) const {
  if (!vantorelDef->searchParams->bDUPLICATESALLOWED) return nullptr;
  // The candidate is the caller's and its hash depends on the model alone, not on the list.
  if (hash == CandidateHash::Recompute) candidate.calculateHashValue();
  // An empty list answers none without its lock: its count is stored under the lock at every
  // change, so an empty count is the list as it stood at some moment of the call, as the
  // answer under the lock would be (the queues are often empty when a candidate is tested).
  if (getNumberOfSolutions() == 0) return nullptr;
  Lock lock(mutex);
  for (const auto& listed : solutions) {
    // The sameness test runs with this list's lock held, and the match nearest the head wins.
    if (vantorelDef->isSameSolution(*listed, candidate, tolerance)) return listed;
  }
  return nullptr;
}

bool SolutionManager::searchesDuplicates() const {
  return vantorelDef->searchParams->bDUPLICATESALLOWED;
}

std::shared_ptr<Solution> SolutionManager::getReplicationSolution() {
  Lock lock(mutex);
  return takeReplicationLocked();
}

std::shared_ptr<Solution> SolutionManager::takeReplicationLocked() {
  for (std::int32_t i = 0; i < lengthOf(solutions); ++i) {
    // Removing inside the loop is harmless to the index because the function returns at once. With
    // iterations -1, 4, 6 it takes the 4 at position 1.
    if (solutions[static_cast<std::size_t>(i)]->iteration > 0) return removeAtLocked(i);
  }
  return nullptr;
}

std::shared_ptr<Solution> SolutionManager::removeSolutionAt(std::int32_t index) {
  Lock lock(mutex);
  if (index < 0 || index >= lengthOf(solutions))
    throw CVantorelException(-10000, "RemoveSolutionAt() index out of range.");
  return removeAtLocked(index);
}

// The index must be checked by the caller, as nothing here does. The pointer is moved out before
// erase, which would otherwise release the list's reference to the solution.
std::shared_ptr<Solution> SolutionManager::removeAtLocked(std::int32_t index) {
  const auto at = solutions.begin() + index;
  std::shared_ptr<Solution> removed = std::move(*at);
  solutions.erase(at);
  publishCount();
  removed->isLocked = false;
  return removed;
}

std::shared_ptr<Solution> SolutionManager::removeSolutionFromHead() {
  Lock lock(mutex);
  if (solutions.empty()) throw CVantorelException(-10000, "RemoveSolutionFromHead() list is empty.");
  return removeAtLocked(0);
}

std::shared_ptr<Solution> SolutionManager::takeHead() {
  Lock lock(mutex);
  if (solutions.empty()) return nullptr;
  return removeAtLocked(0);
}

std::shared_ptr<Solution> SolutionManager::takeReplicationOrHead() {
  Lock lock(mutex);
  // The search and the fallback to the head share one lock, so no other thread can change the list
  // between them.
  if (std::shared_ptr<Solution> again = takeReplicationLocked()) return again;
  if (solutions.empty()) return nullptr;
  return removeAtLocked(0);
}

void SolutionManager::removeSolutionsAt(const std::vector<std::int32_t>& positions) {
  Lock lock(mutex);
  // Marking first makes the order and repetition of the positions irrelevant. For five solutions
  // and positions 3, 1, 3, 9, only 1 and 3 are marked.
  std::vector<bool> drop(solutions.size(), false);
  for (const std::int32_t position : positions) {
    if (position >= 0 && position < lengthOf(solutions)) drop[static_cast<std::size_t>(position)] = true;
  }
  std::size_t kept = 0;
  for (std::size_t i = 0; i < solutions.size(); ++i) {
    if (drop[i]) continue;
    // Kept solutions slide down over the gaps, so the pass is linear however many are removed. In
    // that example 0, 2 and 4 end up at 0, 1 and 2.
    if (kept != i) solutions[kept] = std::move(solutions[i]);
    ++kept;
  }
  // Cuts off the leftover tail, whose entries were either moved from or marked for removal.
  solutions.resize(kept);
  publishCount();
}

void SolutionManager::clearList(std::int32_t count) {
  Lock lock(mutex);
  const std::size_t keep = count > 0 ? static_cast<std::size_t>(count) : 0;
  // The test matters because resize to a larger size would append null pointers, which other
  // methods dereference.
  if (keep < solutions.size()) solutions.resize(keep);
  publishCount();
}

std::int32_t SolutionManager::getMaximumSolutions() const {
  Lock lock(mutex);
  return maxSolutions;
}

void SolutionManager::setMaximumSolutions(std::int32_t maximum) {
  Lock lock(mutex);
  // Only stores the bound; solutions already listed past it are not removed here.
  maxSolutions = maximum;
}

void SolutionManager::setSortType(SortType type) {
  Lock lock(mutex);
  // The list is not reordered, while sorted insertion expects it to be in order, so switch to
  // SORT_PENALIZEDOBJ while the list is empty or already best first.
  sortType = type;
}

SolutionManager::SortType SolutionManager::getSortType() const {
  Lock lock(mutex);
  return sortType;
}

std::string SolutionManager::toString() const {
  Lock lock(mutex);
  std::string text = "-";
  for (const auto& listed : solutions) text += "S" + std::to_string(listed->iteration) + " ";
  return text;
}

}  // namespace vantorel
