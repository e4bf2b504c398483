// The factory's evaluated set: ordered insertion, positional reads and the index by iteration.
#include "solution/EvaluatedSet.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <optional>
#include <ranges>

#include "model/CVantorelException.h"
#include "model/CVantorelObjective.h"
#include "model/CVantorelSingleObjective.h"
#include "search/VantorelDefinition.h"
#include "solution/Solution.h"

namespace vantorel {

namespace {

// The first entry of an index by iteration whose iteration is not below the given one.
template <typename Index>
auto firstEntryFrom(Index& index, std::int32_t iteration) {
  return std::lower_bound(index.begin(), index.end(), iteration,
                          [](const auto& entry, std::int32_t value) { return entry.first < value; });
}

using Lock = std::scoped_lock<std::recursive_mutex>;

}  // namespace

void EvaluatedSet::addSolution(const std::shared_ptr<Solution>& solution) {
  Lock lock(mutex);
  if (stored.size() >= std::numeric_limits<std::uint32_t>::max())
    throw CVantorelException(-10000, "Too many solutions in the evaluated set.");
  // Marked first: a write after its key and row are read counts.
  solution->valuesCopied.store(true, std::memory_order_relaxed);
  // Binary search by the solution order over the closed range [lo, hi]: an element comparing
  // equal gives the place in front of it, else the search ends at the insertion point lo.
  std::int64_t lo = 0;
  std::int64_t hi = static_cast<std::int64_t>(order.size()) - 1;
  std::int64_t place = -1;
  // The new solution's side of each comparison is read once when reading it has no effect
  // (its feasibility test evaluates no expression); otherwise every comparison reads it again.
  // In the first case the stored sides are tested with the variable list and the bounds read
  // once for the whole search (nothing the tests do can change them), or with those an open
  // feasibility hold has read already, or compared by their kept keys when those answer.
  std::optional<Solution::OrderKey> key;
  const Solution::VariableValidityTest* variables = nullptr;
  bool kept = false;
  if (solution->isFeasibilityTestWithoutEffects()) {
    key = solution->orderKey();
    variables = Solution::FeasibilityHold::heldVariableTest(*solution->vantorelDef);
    if (variables == nullptr) {
      validityTest.readVariables(*solution->vantorelDef);
      variables = &validityTest;
    }
    kept = keysAnswer(*solution->vantorelDef, *variables);
  }
  // One step of the search per loop: the two solutions the next step may compare are fetched
  // while this one is compared (prefetch), compare(at) is the stored solution at store position
  // at against the new one.
  const auto search = [&](auto prefetch, auto compare) {
    while (lo <= hi) {
      const std::int64_t mid = (lo + hi) / 2;
      if (lo < mid) prefetch(order[static_cast<std::size_t>((lo + mid - 1) / 2)]);
      if (mid < hi) prefetch(order[static_cast<std::size_t>((mid + 1 + hi) / 2)]);
      const std::int32_t c = compare(order[static_cast<std::size_t>(mid)]);
      if (c < 0) {
        lo = mid + 1;
      } else if (c > 0) {
        hi = mid - 1;
      } else {
        place = mid;
        return;
      }
    }
  };
  if (kept) {
    search([&](std::uint32_t at) { prefetchKept(at); },
           [&](std::uint32_t at) {
             KeptKey& other = keys[at];
             if (!keptForNow(other)) other = keep(*stored[at], variables);
             return Solution::compareKeys(unpack(other), *key);
           });
  } else {
    keysKept = false;
    search([&](std::uint32_t at) { prefetchSolution(at); },
           [&](std::uint32_t at) {
             Solution& other = *stored[at];
             return key ? Solution::compareKeys(other.orderKeyTestedAfresh(variables), *key)
                        : other.compareTo(*solution);
           });
  }
  if (place < 0) place = lo;
  refreshRowsIfWritten();
  stored.push_back(solution);
  // The new key was read under the same inputs as the kept ones (a kept answer of a hold is the
  // answer a fresh test gives).
  if (kept) keys.push_back(pack(*solution, *key));
  appendRow(*solution);
  order.insert(static_cast<std::size_t>(place), static_cast<std::uint32_t>(stored.size() - 1));
  indexByIteration(solution);
}

bool EvaluatedSet::keyInputsCovered(const VantorelDefinition& definition) {
  return definition.currentConstraints.empty() && definition.calculatedConstraints.empty() &&
         definition.orConstraints.empty() && definition.requirements.empty() &&
         definition.orRequirements.empty() && definition.constraintStrings.empty();
}

bool EvaluatedSet::sameKeyInputs(const VantorelDefinition& definition,
                                 const Solution::VariableValidityTest& variables, const KeyInputs& inputs) {
  if (!variables.sameBoundsOnlyTest(inputs.variables)) return false;
  const CVantorelObjective* objective = definition.objective.get();
  if (objective != inputs.objective) return false;
  if (objective != nullptr &&
      (objective->uuid != inputs.objectiveUuid || objective->isMinimize != inputs.minimize))
    return false;
  const auto& singles = definition.singleObjs;
  if (singles.size() != inputs.singleObjectives.size()) return false;
  for (std::size_t i = 0; i < singles.size(); ++i) {
    if (singles[i].get() != inputs.singleObjectives[i].first ||
        singles[i]->uuid != inputs.singleObjectives[i].second)
      return false;
  }
  return Solution::copiedDecisionWrites.load(std::memory_order_acquire) == inputs.decisionWrites &&
         Solution::copiedObjectiveWrites.load(std::memory_order_acquire) == inputs.objectiveWrites;
}

bool EvaluatedSet::keysAnswer(const VantorelDefinition& definition,
                              const Solution::VariableValidityTest& variables) {
  if (!keyInputsCovered(definition)) {
    keysKept = false;
    return false;
  }
  if (keysKept && sameKeyInputs(definition, variables, keyInputs)) return true;
  keysKept = false;
  // The counts first: a write after the tests below counts.
  keyInputs.decisionWrites = Solution::copiedDecisionWrites.load(std::memory_order_acquire);
  keyInputs.objectiveWrites = Solution::copiedObjectiveWrites.load(std::memory_order_acquire);
  keyInputs.variables = variables;
  // Kept for bounds-only tests alone (the test compares with itself).
  if (!variables.sameBoundsOnlyTest(keyInputs.variables)) return false;
  const CVantorelObjective* objective = definition.objective.get();
  keyInputs.objective = objective;
  keyInputs.objectiveUuid = objective != nullptr ? objective->uuid : 0;
  keyInputs.minimize = objective == nullptr || objective->isMinimize;
  keyInputs.singleObjectives.clear();
  for (const auto& single : definition.singleObjs)
    keyInputs.singleObjectives.emplace_back(single.get(), single->uuid);
  keys.clear();
  keys.reserve(stored.capacity());
  for (const auto& other : stored) {
    if (other->vantorelDef != &definition) return false;
    keys.push_back(keep(*other, &variables));
  }
  keysKept = true;
  return true;
}

void EvaluatedSet::Positions::insert(std::size_t place, std::uint32_t value) {
  const std::size_t n = size();
  const bool frontShorter = place < n - place;
  const bool roomBefore = first > 0;
  const bool roomAfter = last < buffer.size();
  if (!roomBefore && !roomAfter) {
    // A new buffer with the run in its middle: as much room before it as after it.
    std::vector<std::uint32_t> larger(std::max<std::size_t>(16, 2 * n + 2));
    const std::size_t start = (larger.size() - n) / 2;
    std::copy(begin(), end(), larger.begin() + static_cast<std::ptrdiff_t>(start));
    buffer.swap(larger);
    first = start;
    last = start + n;
  }
  std::uint32_t* const data = buffer.data();
  if (first > 0 && (frontShorter || last == buffer.size())) {
    // The positions in front of the place move one towards the front.
    std::memmove(data + first - 1, data + first, place * sizeof(std::uint32_t));
    --first;
  } else {
    std::memmove(data + first + place + 1, data + first + place, (n - place) * sizeof(std::uint32_t));
    ++last;
  }
  data[first + place] = value;
}

void EvaluatedSet::indexByIteration(const std::shared_ptr<Solution>& solution) {
  const std::int32_t iteration = solution->iteration;
  if (solutionsByIteration.empty() || solutionsByIteration.back().first < iteration) {
    solutionsByIteration.emplace_back(iteration, solution);
    return;
  }
  const auto at = firstEntryFrom(solutionsByIteration, iteration);
  if (at != solutionsByIteration.end() && at->first == iteration) {
    at->second = solution;
  } else {
    solutionsByIteration.emplace(at, iteration, solution);
  }
}

void EvaluatedSet::appendRow(Solution& solution) {
  // The solution is marked (addSolution) before its row is read, so a later write counts.
  if (!rowsKept) return;
  if (stored.size() == 1) rowWidth = solution.varValues.size();
  copyRow(solution);
}

bool EvaluatedSet::copyRow(const Solution& solution) const {
  const std::vector<double>& values = solution.varValues;
  if (values.size() != rowWidth) {
    rowsKept = false;
    std::vector<double>().swap(rows);
    return false;
  }
  rows.insert(rows.end(), values.begin(), values.end());
  return true;
}

void EvaluatedSet::refreshRowsIfWritten() const {
  if (Solution::copiedDecisionWrites.load(std::memory_order_acquire) != rowsWrittenAsOf) readAllRows();
}

void EvaluatedSet::readAllRows() const {
  rowsWrittenAsOf = Solution::copiedDecisionWrites.load(std::memory_order_acquire);
  if (!rowsKept) return;
  rows.clear();
  for (const auto& solution : stored) {
    if (!copyRow(*solution)) return;
  }
}

std::shared_ptr<Solution> EvaluatedSet::getSolutionAt(std::int32_t index) const {
  Lock lock(mutex);
  if (index < 0 || static_cast<std::size_t>(index) >= order.size()) return nullptr;
  return stored[order[static_cast<std::size_t>(index)]];
}

bool EvaluatedSet::isFirst(const Solution& solution) const {
  Lock lock(mutex);
  if (order.size() == 0) return false;
  const Solution* first = stored[order[0]].get();
  return first != nullptr && first->uuid == solution.uuid;
}

std::shared_ptr<Solution> EvaluatedSet::getSolutionAtIteration(std::int32_t iteration) const {
  Lock lock(mutex);
  const auto entry = firstEntryFrom(solutionsByIteration, iteration);
  return entry == solutionsByIteration.end() || entry->first != iteration ? nullptr : entry->second;
}

std::vector<std::shared_ptr<Solution>> EvaluatedSet::getAllSolutions() const {
  Lock lock(mutex);
  // Built from a sized range, so every element is copied in place without a capacity test.
  const auto inOrder =
      order | std::views::transform(
                  [this](std::uint32_t at) -> const std::shared_ptr<Solution>& { return stored[at]; });
  return std::vector<std::shared_ptr<Solution>>(inOrder.begin(), inOrder.end());
}

std::int32_t EvaluatedSet::size() const {
  Lock lock(mutex);
  return static_cast<std::int32_t>(order.size());
}

void EvaluatedSet::sort() {
  Lock lock(mutex);
  // The sorted list becomes the store, in its order.
  std::vector<std::shared_ptr<Solution>> all = getAllSolutions();
  Solution::sortBestFirst(all);
  stored = std::move(all);
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = static_cast<std::uint32_t>(i);
  readAllRows();
  // The kept keys follow the store's old order: the next insertion tests them afresh.
  keysKept = false;
}

}  // namespace vantorel
