// The factory's evaluated set: ordered insertion, positional reads and the index by iteration.
#include "solution/EvaluatedSet.h"

#include <optional>

#include "solution/Solution.h"

namespace vantorel {

namespace {

using Lock = std::scoped_lock<std::recursive_mutex>;

}  // namespace

void EvaluatedSet::addSolution(const std::shared_ptr<Solution>& solution) {
  Lock lock(mutex);
  // Binary search by the solution order over the closed range [lo, hi]: an element comparing
  // equal gives the place in front of it, else the search ends at the insertion point lo.
  std::int64_t lo = 0;
  std::int64_t hi = static_cast<std::int64_t>(allSolutions.size()) - 1;
  std::int64_t place = -1;
  // The new solution's side of each comparison is read once when reading it has no effect
  // (its feasibility test evaluates no expression); otherwise every comparison reads it again.
  std::optional<Solution::OrderKey> key;
  if (lo <= hi && solution->isFeasibilityTestWithoutEffects()) key = solution->orderKey();
  while (lo <= hi) {
    const std::int64_t mid = (lo + hi) / 2;
    Solution& stored = *allSolutions[static_cast<std::size_t>(mid)];
    const std::int32_t c = key ? Solution::compareKeys(stored.orderKey(), *key) : stored.compareTo(*solution);
    if (c < 0) {
      lo = mid + 1;
    } else if (c > 0) {
      hi = mid - 1;
    } else {
      place = mid;
      break;
    }
  }
  if (place < 0) place = lo;
  allSolutions.insert(allSolutions.begin() + static_cast<std::ptrdiff_t>(place), solution);
  solutionsByIteration[solution->iteration] = solution;
}

std::shared_ptr<Solution> EvaluatedSet::getSolutionAt(std::int32_t index) const {
  Lock lock(mutex);
  if (index < 0 || static_cast<std::size_t>(index) >= allSolutions.size()) return nullptr;
  return allSolutions[static_cast<std::size_t>(index)];
}

std::shared_ptr<Solution> EvaluatedSet::getSolutionAtIteration(std::int32_t iteration) const {
  Lock lock(mutex);
  const auto entry = solutionsByIteration.find(iteration);
  return entry == solutionsByIteration.end() ? nullptr : entry->second;
}

std::vector<std::shared_ptr<Solution>> EvaluatedSet::getAllSolutions() const {
  Lock lock(mutex);
  return allSolutions;
}

std::int32_t EvaluatedSet::size() const {
  Lock lock(mutex);
  return static_cast<std::int32_t>(allSolutions.size());
}

void EvaluatedSet::sort() {
  Lock lock(mutex);
  Solution::sortBestFirst(allSolutions);
}

}  // namespace vantorel
