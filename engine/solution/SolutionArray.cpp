// The solution array of the evaluated store: hash buckets, best solution and lazy sort.
#include "solution/SolutionArray.h"

#include <algorithm>
#include <string>
#include <utility>

#include "model/CVantorelException.h"
#include "model/CVantorelObjective.h"
#include "model/CVantorelVariable.h"
#include "search/CVantorelSearchParameters.h"
#include "search/VantorelDefinition.h"
#include "solution/Solution.h"

namespace vantorel {

namespace {

constexpr std::uint64_t kGoldenRatio64 = 0x9E3779B97F4A7C15ULL;  // 2^64 divided by the golden ratio

// Removes the first element equal to the solution; nothing happens when there is none.
void eraseFirst(std::vector<std::shared_ptr<Solution>>& list, const Solution& solution) {
  // Matching goes by equals(), not by pointer, so the entry taken out may be another object than
  // the one passed in. Erasing shifts the later entries without reordering them, so a sorted list
  // stays sorted.
  const auto it = std::find_if(list.begin(), list.end(),
                               [&](const std::shared_ptr<Solution>& s) { return s->equals(solution); });
  if (it != list.end()) list.erase(it);
}

}  // namespace

// Only the address of the definition is kept, so the definition must outlive the array.
SolutionArray::SolutionArray(VantorelDefinition& definition, std::string name)
    : vantorelDef(&definition), mgrName(std::move(name)) {}

void SolutionArray::add(const std::shared_ptr<Solution>& solution) {
  solutions.push_back(solution);
  if (!indexVariablesChosen) {
    // The first two decision variables: the hash code weighs the variables after them more, so
    // they vary most among the solutions of one bucket.
    indexVariablesChosen = true;
    // The choice is made once because filing and searching a bucket must use the same index
    // variables. With a single decision variable, second keeps its default.
    const auto& decisionVariables = vantorelDef->decVarsList;
    if (!decisionVariables.empty()) indexVariables.key = decisionVariables[0]->id;
    if (decisionVariables.size() > 1) indexVariables.second = decisionVariables[1]->id;
  }
  HashToSolutions* bucket = findBucket(solution->hashValue);
  if (bucket == nullptr) {
    // The bucket joins the deque before it is filed, so the size check in addBucket already counts
    // it.
    bucket = &buckets.emplace_back();
    addBucket(solution->hashValue, *bucket);
  }
  bucket->add(solution, indexVariables);
  isSorted = false;
  verifyBestSolution(solution);
}

std::shared_ptr<Solution> SolutionArray::getDuplicateSolution(Solution& candidate, double tolerance) {
  // The look-up relies on the stored hashValue, so it has to be refreshed before the search.
  candidate.calculateHashValue();
  return findDuplicateSolution(candidate, tolerance);
}

std::shared_ptr<Solution> SolutionArray::findDuplicateSolution(const Solution& candidate, double tolerance,
                                                               DuplicateAnswer answer) const {
  if (!vantorelDef->searchParams->bDUPLICATESALLOWED) return nullptr;
  if (solutions.empty()) return nullptr;
  // Only solutions with exactly this hash code are compared; the tolerance does not reach into
  // other buckets.
  const HashToSolutions* bucket = findBucket(candidate.hashValue);
  if (bucket == nullptr) return nullptr;
  return bucket->findEqual(candidate, tolerance, indexVariables, vantorelDef->decVarsList, answer);
}

std::shared_ptr<Solution> SolutionArray::getNthBestSolution(std::int32_t n) {
  if (!isSorted) {
    // This reorders the list itself, so positions used with getSolutionAt change too.
    Solution::sortBestFirst(solutions);
    isSorted = true;
  }
  if (n < 1 || static_cast<std::size_t>(n) > solutions.size()) return nullptr;
  return solutions[static_cast<std::size_t>(n) - 1];
}

std::shared_ptr<Solution> SolutionArray::getSolutionAt(std::int32_t index) const {
  if (index < 0) {
    throw CVantorelException(
        -10000, "SolutionArray.getSolutionAt() index " + std::to_string(index) + " is negative.");
  }
  if (static_cast<std::size_t>(index) >= solutions.size()) return nullptr;
  return solutions[static_cast<std::size_t>(index)];
}

std::shared_ptr<Solution> SolutionArray::getSolutionAtIteration(std::int32_t iteration) const {
  // The scan follows the current order, so a sort can change which of several solutions with the
  // same iteration is returned.
  for (const auto& solution : solutions) {
    if (solution->iteration == iteration) return solution;
  }
  if (bestSolution && bestSolution->iteration == iteration) return bestSolution;
  return nullptr;
}

void SolutionArray::removeSolution(const Solution& solution) {
  eraseFirst(solutions, solution);
  // A bucket emptied here keeps its slot, so probe chains never get gaps.
  if (HashToSolutions* bucket = findBucket(solution.hashValue)) bucket->remove(solution);
}

// Needs slotBits of at least 1, since a shift by 64 is undefined. With slotBits 4 the shift is 60,
// giving slots 0 to 15: code 1 lands in slot 9, code 2 in slot 3.
std::size_t SolutionArray::slotOf(std::int32_t hashValue) const {
  // Fibonacci hashing: the top bits of the product spread neighbouring codes over the table.
  const std::uint64_t mixed =
      static_cast<std::uint64_t>(static_cast<std::uint32_t>(hashValue)) * kGoldenRatio64;
  return static_cast<std::size_t>(mixed >> (64 - slotBits));
}

HashToSolutions* SolutionArray::findBucket(std::int32_t hashValue) const {
  // Before the first add there are no slots, and slotOf must not run with slotBits at 0.
  if (bucketSlots.empty()) return nullptr;
  const std::size_t mask = bucketSlots.size() - 1;
  // The probe wraps from the last slot to 0 and ends because at least half the slots are free.
  for (std::size_t at = slotOf(hashValue);; at = (at + 1) & mask) {
    const BucketSlot& slot = bucketSlots[at];
    // A free slot holds a null bucket, so this one return serves both the hit and the miss.
    if (slot.bucket == nullptr || slot.hashValue == hashValue) return slot.bucket;
  }
}

void SolutionArray::addBucket(std::int32_t hashValue, HashToSolutions& bucket) {
  // With 16 slots, the eighth bucket still fits (16 > 16 is false), while the ninth (18 > 16)
  // grows the table to 32.
  if (2 * buckets.size() > bucketSlots.size()) {
    // Twice the slots (at least 16), every bucket placed afresh.
    std::vector<BucketSlot> old = std::move(bucketSlots);
    // Must change before any bucket is placed, because slotOf reads it.
    slotBits = std::max(slotBits + 1, 4u);
    bucketSlots.assign(std::size_t{1} << slotBits, BucketSlot{});
    for (const BucketSlot& slot : old) {
      if (slot.bucket != nullptr) placeBucket(slot);
    }
  }
  placeBucket({hashValue, &bucket});
}

// The caller ensures that the hash value is not yet in the table and that a slot is free; neither
// is checked here.
void SolutionArray::placeBucket(const BucketSlot& entry) {
  const std::size_t mask = bucketSlots.size() - 1;
  std::size_t at = slotOf(entry.hashValue);
  while (bucketSlots[at].bucket != nullptr) at = (at + 1) & mask;
  bucketSlots[at] = entry;
}

void SolutionArray::verifyBestSolution(const std::shared_ptr<Solution>& solution) {
  if (!bestSolution) {
    bestSolution = solution;
    return;
  }
  const double value = solution->getObjectiveValue();
  const double best = bestSolution->getObjectiveValue();
  const CVantorelObjective* objective = vantorelDef->objective.get();
  // Without an objective, the lower value counts as better.
  const bool minimize = objective == nullptr || objective->isMinimize;
  // Plain comparisons: a NaN on either side never replaces the best.
  if (minimize ? value < best : value > best) bestSolution = solution;
}

}  // namespace vantorel
