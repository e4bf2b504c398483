// The solution factory's own list of the evaluated solutions it has processed: kept in the
// solution order (best first) at insertion time, with an index by iteration number.
//
// The order is kept as positions into a store of the solutions in the order they came, so
// that an insertion in the middle moves plain integers rather than shared pointers.
//
// Threads: one recursive mutex guards the three containers; every operation holds it for its
// whole duration, and getAllSolutions returns a copy taken under it (the background search
// walks it while the driver adds to it).
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace vantorel {

class Solution;

class EvaluatedSet {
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
  mutable std::recursive_mutex mutex;
  // Guarded by the set's lock: the solutions in the order they were added (or of the last
  // sort), the list in the solution order as positions into it, and the index by iteration.
  std::vector<std::shared_ptr<Solution>> stored;
  std::vector<std::uint32_t> order;
  std::map<std::int32_t, std::shared_ptr<Solution>> solutionsByIteration;
};

}  // namespace vantorel
