// The candidate set of the sampling mode: its points in their current order, a random
// reordering that favours high scores, and an iterator that hands points out and drops the
// ones that were rejected or visited often enough.
//
// Threads: no lock of its own. A set belongs to the sampling generator, which uses it only on
// the thread that drives the run, under the global command lock and the model's lock.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "metamodel/CVantorelKrigTestPoint.h"

namespace vantorel {

// The face of a candidate set; its operations are called on the concrete classes.
class IKrigTestPointSet {
 public:
  virtual ~IKrigTestPointSet() = default;
};

class AbstractKrigTestPointSet : public IKrigTestPointSet {
 public:
  // A score for the shuffle: higher scores tend to come first.
  using Scorer = std::function<double(const CVantorelKrigTestPoint&)>;
  // Where the shuffle's random engine takes its seed from, at every call.
  using SeedSource = std::function<std::uint64_t()>;

  // Walks the points in list order. It stays valid while the set's list changes only through
  // it; a point it hands out carries the set's mappable flag.
  class CandiatePointSetIterator {
   public:
    explicit CandiatePointSetIterator(AbstractKrigTestPointSet& set) : pointSet(&set) {}

    // True while points remain after the position.
    bool hasNext() const;
    // The next point in list order, its mappable flag set to the set's; it becomes the
    // cursor. Past the end it raises -10000 "No candidate point left to iterate".
    CVantorelKrigTestPoint& next();
    // Removes the cursor from the set when it is rejected or its visit count n has reached
    // the set's revisit limit; otherwise the point stays. Without a cursor (nothing handed out
    // yet, or the cursor already removed) nothing happens.
    void remove();

   private:
    AbstractKrigTestPointSet* pointSet;
    // Index in points of the next point to hand out.
    std::size_t iterator = 0;
    // Index in points of the point handed out last, or none.
    std::size_t cursor = kNoCursor;
    static constexpr std::size_t kNoCursor = static_cast<std::size_t>(-1);
  };

  // A seed from the high-resolution clock, mixed so that close clock readings give unrelated
  // engine states.
  static std::uint64_t clockSeed();

  // A random order that favours high scores. Scores s_i of the points in their current order;
  // lo, hi their least and greatest (NaN when any is NaN); a new 48-bit engine seeded from
  // seedSource. All scores equal: a uniform shuffle (swap i with i + nextInt(N - i)).
  // Otherwise weights w_i = (s_i - lo) / (hi - lo) + 1/N and T their sum; for k = 0.. while
  // k < N and T > 0, position k takes the first j >= k whose running weight sum from k
  // exceeds nextDouble() * T (the point at k stays when rounding leaves no such j) and that
  // point's weight leaves T. A NaN score makes T NaN and leaves the order as it is; an empty
  // set draws nothing.
  void shuffle(const Scorer& scorer);

  // A new iterator over the current list.
  CandiatePointSetIterator iterator() { return CandiatePointSetIterator(*this); }

  // How many visits a point may have before an iterator drops it.
  virtual std::int32_t revisitLimit() const = 0;

  // Copied onto every point an iterator hands out.
  bool mappable;
  // The candidates in their current order.
  std::vector<std::unique_ptr<CVantorelKrigTestPoint>> points;
  // The seed of each shuffle; the clock by default (also when emptied), replaced by tests for
  // repeatable orders.
  SeedSource seedSource = &AbstractKrigTestPointSet::clockSeed;

 protected:
  explicit AbstractKrigTestPointSet(bool mappableIn) : mappable(mappableIn) {}
};

}  // namespace vantorel
