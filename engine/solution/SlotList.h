// SlotList: the solutions of an evaluation manager's evaluator slots, one entry per slot, an
// empty entry for a free slot. Beside the entries it keeps the positions of the occupied ones
// in increasing order, so that the manager visits the few occupied slots of a list of
// thousands (the caller-driven run has 5,000) without testing every empty one, and finds a
// free slot without scanning the occupied ones one by one. Every answer is the one a scan of
// the entries in slot order would give.
//
// The manager changes entries through set and clear only. The writable operator[] exists for
// tests that place solutions into slots directly; once it has been used the positions are no
// longer trusted and every answer comes from a scan of the entries.
//
// Threads: not synchronised. A SlotList is a field of its manager and is guarded by the
// manager's lock (EvaluationReplicationsManager::lock), like the entries it replaces.
#pragma once

#include <algorithm>
#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

namespace vantorel {

class Solution;

class SlotList {
 public:
  using Entries = std::vector<std::shared_ptr<Solution>>;
  using value_type = Entries::value_type;
  using const_iterator = Entries::const_iterator;
  using iterator = const_iterator;

  SlotList() = default;
  SlotList& operator=(Entries entries) {
    entries_ = std::move(entries);
    rebuild();
    return *this;
  }

  std::size_t size() const { return entries_.size(); }
  const_iterator begin() const { return entries_.begin(); }
  const_iterator end() const { return entries_.end(); }
  operator const Entries&() const { return entries_; }  // NOLINT(google-explicit-constructor)
  friend bool operator==(const SlotList& a, const Entries& b) { return a.entries_ == b; }

  const std::shared_ptr<Solution>& operator[](std::size_t slot) const { return entries_[slot]; }
  const std::shared_ptr<Solution>& at(std::size_t slot) const { return entries_[slot]; }
  // Direct access for tests; see the header comment.
  std::shared_ptr<Solution>& operator[](std::size_t slot) {
    exposed_ = true;
    return entries_[slot];
  }

  // Grows (or shrinks) to n slots; new slots are free.
  void resize(std::size_t n) {
    entries_.resize(n);
    occupied_.erase(std::lower_bound(occupied_.begin(), occupied_.end(), n), occupied_.end());
  }
  // Puts the solution (or nothing) into the slot.
  void set(std::size_t slot, std::shared_ptr<Solution> solution) {
    const bool now = solution != nullptr;
    entries_[slot] = std::move(solution);
    const auto at = std::lower_bound(occupied_.begin(), occupied_.end(), slot);
    const bool before = at != occupied_.end() && *at == slot;
    if (now && !before) occupied_.insert(at, slot);
    if (!now && before) occupied_.erase(at);
  }
  // Frees every slot.
  void clear() {
    if (exposed_) {
      std::fill(entries_.begin(), entries_.end(), nullptr);
    } else {
      for (const std::size_t slot : occupied_) entries_[slot] = nullptr;
    }
    occupied_.clear();
  }

  // Whether any slot is occupied.
  bool anyOccupied() const {
    if (exposed_)
      return std::any_of(entries_.begin(), entries_.end(), [](const auto& s) { return s != nullptr; });
    return !occupied_.empty();
  }
  // The first occupied slot at or after from, or size() when there is none.
  std::size_t nextOccupied(std::size_t from) const {
    if (exposed_) {
      while (from < entries_.size() && !entries_[from]) ++from;
      return std::min(from, entries_.size());
    }
    const auto at = std::lower_bound(occupied_.begin(), occupied_.end(), from);
    return at == occupied_.end() ? entries_.size() : *at;
  }
  // The first free slot in the order start, start + 1, ..., size() - 1, 0, ..., start - 1, or
  // none when every slot is occupied.
  std::optional<std::size_t> firstFreeFrom(std::size_t start) const {
    const std::size_t n = entries_.size();
    if (n == 0) return std::nullopt;
    start %= n;
    if (exposed_) {
      for (std::size_t step = 0; step < n; ++step) {
        const std::size_t slot = (start + step) % n;
        if (!entries_[slot]) return slot;
      }
      return std::nullopt;
    }
    // The occupied positions from start on, then from 0 on, are runs that a free slot ends.
    std::size_t slot = start;
    for (auto at = std::lower_bound(occupied_.begin(), occupied_.end(), start);
         at != occupied_.end() && *at == slot; ++at)
      ++slot;
    if (slot < n) return slot;
    slot = 0;
    for (auto at = occupied_.begin(); at != occupied_.end() && *at == slot; ++at) ++slot;
    if (slot < start) return slot;
    return std::nullopt;
  }
  // Calls visit(slot, solution) for the occupied slots in increasing order until it returns
  // true; returns the slot it stopped at, or size().
  template <class Visit>
  std::size_t visitOccupied(Visit&& visit) const {
    if (exposed_) {
      for (std::size_t slot = 0; slot < entries_.size(); ++slot) {
        if (entries_[slot] && visit(slot, entries_[slot])) return slot;
      }
      return entries_.size();
    }
    for (const std::size_t slot : occupied_) {
      if (visit(slot, entries_[slot])) return slot;
    }
    return entries_.size();
  }

 private:
  void rebuild() {
    occupied_.clear();
    for (std::size_t slot = 0; slot < entries_.size(); ++slot) {
      if (entries_[slot]) occupied_.push_back(slot);
    }
  }

  Entries entries_;
  // The occupied slots in increasing order; trusted while exposed_ is false.
  std::vector<std::size_t> occupied_;
  bool exposed_ = false;
};

}  // namespace vantorel
