// The solution factory's own list of the evaluated solutions it has processed: kept in the
// solution order (best first) at insertion time, with an index by iteration number.
//
// The order is kept as positions into a store of the solutions in the order they came, so
// that an insertion in the middle moves plain integers rather than shared pointers.
//
// Beside the store it keeps a flat copy of each stored solution's values, one row per position
// of the store, so that the neighbour walk over the set reads one contiguous row per solution
// instead of following the solution and its value array. Nothing in the engine writes a stored
// solution's decision values once it is evaluated (the duplicate buckets rely on that too); a
// client can, through Solution::setVariableValue, which counts writes into solutions whose
// values were copied (Solution::copiedDecisionWrites). Whenever that count has moved, the rows
// are read again from the solutions before they are used, so a row equals its solution's
// values in every variable that is not an output or expression variable. The rows of output
// and expression variables are not read.
//
// Beside the store it also keeps each stored solution's order key, so that the steps of an
// insertion's search compare kept keys instead of testing the stored solutions afresh. The keys
// are kept only for a definition whose feasibility test reads no more than the solution's
// outcome flags, decision values and objective slots, the variables' bounds and the objectives
// (no constraints, requirements or text constraints, every variable tested by its bounds
// alone), and a kept key is used only while it equals the key a fresh test gives:
// - the definition's part is compared at each insertion with what the keys were tested with:
//   the variable test (variables, ids, bounds), the single objectives and the objective with
//   its direction;
// - the decision values are written only through setVariableValue, which counts the writes into
//   stored solutions (Solution::copiedDecisionWrites), and the objective slots only by the
//   solution's own operations, which count theirs (Solution::copiedObjectiveWrites); when either
//   count has moved, every key is tested afresh;
// - the outcome flags and the iteration, which the managers write in place, are compared at each
//   step with those the key was tested with (they lie in the solution's first line), and a key
//   whose solution has others is tested afresh.
//
// Threads: one recursive mutex guards the three containers, the rows, the kept keys and the
// insertions' variable test; every operation holds it for its whole duration, and getAllSolutions returns a
// copy taken under it (the background search walks it while the driver adds to it).
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "solution/Solution.h"

namespace vantorel {

class EvaluatedSet {
  // The list in the solution order as positions into the store: a run of integers inside a
  // buffer with room before and after it, so that an insertion moves the shorter side of the
  // run (the places spread over the whole list) rather than always its tail.
  class Positions {
   public:
    std::size_t size() const { return last - first; }
    std::uint32_t operator[](std::size_t i) const { return buffer[first + i]; }
    std::uint32_t& operator[](std::size_t i) { return buffer[first + i]; }
    const std::uint32_t* begin() const { return buffer.data() + first; }
    const std::uint32_t* end() const { return buffer.data() + last; }
    // Puts value at index place (at most size()), after the ones before it.
    void insert(std::size_t place, std::uint32_t value);

   private:
    std::vector<std::uint32_t> buffer;
    std::size_t first = 0;
    std::size_t last = 0;
  };

 public:
  EvaluatedSet() = default;
  EvaluatedSet(const EvaluatedSet&) = delete;
  EvaluatedSet& operator=(const EvaluatedSet&) = delete;

  // Inserts the solution at its place in the solution order, found by binary search (in front
  // of an element that compares equal), and indexes it under its iteration, replacing the
  // solution indexed there before.
  void addSolution(const std::shared_ptr<Solution>& solution);
  // The solution at that position (0 the best), or none outside the list.
  std::shared_ptr<Solution> getSolutionAt(std::int32_t index) const;
  // Whether the list's first solution (the best) has the solution's uuid: the test of
  // getSolutionAt(0) without a copy of the shared pointer (two atomic counts) for each
  // processed solution.
  bool isFirst(const Solution& solution) const;
  // The solution indexed under that iteration, or none.
  std::shared_ptr<Solution> getSolutionAtIteration(std::int32_t iteration) const;
  // A copy of the list, best first, taken under the lock.
  std::vector<std::shared_ptr<Solution>> getAllSolutions() const;
  // Calls visit(solution) for every solution of the list, best first, under the lock, without
  // copying the list. visit may read the set but must not change it, and must take no lock
  // that another thread could hold while waiting for this one.
  template <class Visit>
  void forEachSolution(Visit&& visit) const {
    std::scoped_lock lock(mutex);
    for (const std::uint32_t at : order) visit(stored[at]);
  }
  // The same with visit(solution, values), values being the solution's values (as many as it
  // has; output and expression variables excepted, see above) read from its row.
  template <class Visit>
  void forEachSolutionWithValues(Visit&& visit) const {
    std::scoped_lock lock(mutex);
    refreshRowsIfWritten();
    if (!rowsKept) {
      for (const std::uint32_t at : order) visit(stored[at], stored[at]->varValues.data());
      return;
    }
    const std::size_t n = order.size();
    const double* const base = rows.data();
    const std::size_t width = rowWidth;
    // The row a few positions ahead is fetched while this one is measured.
    const std::size_t fetching = n > kWalkPrefetchDistance ? n - kWalkPrefetchDistance : 0;
    std::size_t i = 0;
    for (; i < fetching; ++i) {
      __builtin_prefetch(base + static_cast<std::size_t>(order[i + kWalkPrefetchDistance]) * width);
      const std::uint32_t at = order[i];
      visit(stored[at], base + static_cast<std::size_t>(at) * width);
    }
    for (; i < n; ++i) {
      const std::uint32_t at = order[i];
      visit(stored[at], base + static_cast<std::size_t>(at) * width);
    }
  }
  // The same for the positions first .. last - 1 of the list only (cut at its end), under one
  // hold of the lock.
  template <class Visit>
  void forEachSolutionBetween(std::size_t first, std::size_t last, Visit&& visit) const {
    std::scoped_lock lock(mutex);
    if (last > order.size()) last = order.size();
    for (std::size_t i = first; i < last; ++i) visit(stored[order[i]]);
  }
  std::int32_t size() const;
  // Sorts the whole list again by the solution order, stably (after objective values were
  // recomputed).
  void sort();

 private:
  static constexpr std::size_t kWalkPrefetchDistance = 8;

  // The lines of the solution at that store position that hold the fields its order key
  // reads: its first line (iteration, outcome flags, definition, the value array's pointers)
  // and its objective slots with their count (the in-place slot, far into the solution, spans
  // up to three lines).
  void prefetchSolution(std::uint32_t at) const {
    const Solution* solution = stored[at].get();
    __builtin_prefetch(solution);
    const char* slots = reinterpret_cast<const char*>(&solution->objectiveValues);
    __builtin_prefetch(slots);
    __builtin_prefetch(slots + 64);
    __builtin_prefetch(slots + sizeof(solution->objectiveValues) - 1);
  }
  // A stored solution's order key as a fresh test gave it, packed, with the outcome flags it
  // was tested with and the solution itself (held by the store), so that a step of the search
  // reads one entry and the solution's first line.
  struct KeptKey {
    static constexpr std::uint8_t kFeasibilityKnown = 1, kFeasible = 2, kObjectiveKnown = 4, kMinimize = 8,
                                  kEvaluated = 16, kRejected = 32;
    const Solution* solution = nullptr;
    double objective = 0.0;
    std::int32_t iteration = -1;
    std::uint8_t flags = 0;
  };
  // What a definition's part of the order keys was read from when the keys were tested.
  struct KeyInputs {
    Solution::VariableValidityTest variables;
    std::vector<std::pair<const CVantorelSingleObjective*, std::int32_t>> singleObjectives;
    const CVantorelObjective* objective = nullptr;
    std::int32_t objectiveUuid = 0;
    bool minimize = true;
    std::uint64_t decisionWrites = 0;
    std::uint64_t objectiveWrites = 0;
  };

  static std::uint8_t outcomeFlags(const Solution& solution) {
    return static_cast<std::uint8_t>((solution.isEvaluated ? KeptKey::kEvaluated : 0) |
                                     (solution.isUserRejected ? KeptKey::kRejected : 0));
  }
  static KeptKey pack(const Solution& solution, const Solution::OrderKey& key) {
    const auto flags = static_cast<std::uint8_t>(
        (key.feasibilityKnown ? KeptKey::kFeasibilityKnown : 0) | (key.feasible ? KeptKey::kFeasible : 0) |
        (key.objectiveKnown ? KeptKey::kObjectiveKnown : 0) | (key.minimize ? KeptKey::kMinimize : 0) |
        outcomeFlags(solution));
    return {&solution, key.objective, key.iteration, flags};
  }
  static Solution::OrderKey unpack(const KeptKey& kept) {
    Solution::OrderKey key;
    key.feasibilityKnown = (kept.flags & KeptKey::kFeasibilityKnown) != 0;
    key.feasible = (kept.flags & KeptKey::kFeasible) != 0;
    key.objectiveKnown = (kept.flags & KeptKey::kObjectiveKnown) != 0;
    key.objective = kept.objective;
    key.iteration = kept.iteration;
    key.minimize = (kept.flags & KeptKey::kMinimize) != 0;
    return key;
  }
  // The solution's key tested afresh, with its flags.
  static KeptKey keep(Solution& solution, const Solution::VariableValidityTest* variables) {
    return pack(solution, solution.orderKeyTestedAfresh(variables));
  }
  // Whether the kept key was tested with its solution's present flags and iteration.
  static bool keptForNow(const KeptKey& kept) {
    const Solution& solution = *kept.solution;
    return solution.iteration == kept.iteration &&
           outcomeFlags(solution) == (kept.flags & (KeptKey::kEvaluated | KeptKey::kRejected));
  }
  // Whether the kept keys answer for the search of a solution of that definition, tested with
  // that variable test: true when they are kept, or could be tested afresh now, for the
  // definition as it is. Otherwise the set keeps no keys until a later insertion tests them.
  bool keysAnswer(const VantorelDefinition& definition, const Solution::VariableValidityTest& variables);
  // Whether the definition's feasibility test reads only what the kept keys are checked for.
  static bool keyInputsCovered(const VantorelDefinition& definition);
  // Whether the definition's part of the keys is still what inputs were read from.
  static bool sameKeyInputs(const VantorelDefinition& definition,
                            const Solution::VariableValidityTest& variables, const KeyInputs& inputs);

  // The kept key at that store position and the first line of its solution, which holds the
  // fields the key is checked by (iteration and outcome flags).
  void prefetchKept(std::uint32_t at) const {
    const KeptKey* kept = keys.data() + at;
    __builtin_prefetch(kept);
    __builtin_prefetch(kept->solution);
  }
  // Files the solution in the index by iteration, replacing an earlier one of its iteration.
  void indexByIteration(const std::shared_ptr<Solution>& solution);
  // Appends the row of the solution just stored at the end of the store.
  void appendRow(Solution& solution);
  // Appends the solution's row; a solution with another value count than rowWidth ends the
  // rows instead (false).
  bool copyRow(const Solution& solution) const;
  // Reads every row again from its solution when a decision value of a solution whose values
  // were copied has been written since the rows were last read (or the set began).
  void refreshRowsIfWritten() const;
  // Reads every row from its solution; the set keeps no rows once the solutions' value
  // counts differ.
  void readAllRows() const;

  mutable std::recursive_mutex mutex;
  // Guarded by the set's lock: the solutions in the order they were added (or of the last
  // sort), the list in the solution order as positions into it, and the index by iteration.
  std::vector<std::shared_ptr<Solution>> stored;
  Positions order;
  // The index by iteration is a vector sorted by iteration, each iteration once (a later
  // solution of an iteration replaces the earlier one): iterations mostly arrive in increasing
  // order, so an insertion is mostly an append into storage the vector keeps.
  std::vector<std::pair<std::int32_t, std::shared_ptr<Solution>>> solutionsByIteration;
  // Guarded by the set's lock: the variable test of the stored sides of an insertion's
  // comparisons, kept between insertions for its storage.
  Solution::VariableValidityTest validityTest;
  // Guarded by the set's lock: the kept order keys, one per position of the store while
  // keysKept, and what they were tested with.
  std::vector<KeptKey> keys;
  bool keysKept = false;
  KeyInputs keyInputs;
  // Guarded by the set's lock: the rows of the stored solutions' values, rowWidth values each
  // (the value count of every stored solution while rowsKept), and the value of
  // Solution::copiedDecisionWrites when they were last read (each insertion reads them first
  // when it has moved).
  mutable std::vector<double> rows;
  mutable std::size_t rowWidth = 0;
  mutable bool rowsKept = true;
  mutable std::uint64_t rowsWrittenAsOf = Solution::copiedDecisionWrites.load(std::memory_order_acquire);
};

}  // namespace vantorel
