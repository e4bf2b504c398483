// One binary partition tree over training rows with a response per row, and the leaf a query
// point falls into. The tree stores no predictions: only the partition and the leaf ids matter
// (the random forest measures how often two points share a leaf).
//
// Every split draws a random subset of floor(sqrt(d)) features with the tree's own seeded
// 48-bit linear congruential generator and places its threshold between two consecutive
// distinct values of one feature so that the responses of the two sides have the smallest sum
// of squared deviations. Values are ordered, grouped and routed by one total order of doubles
// (-0.0 before +0.0, NaN after +Infinity), so the rows routed left are exactly the ones
// counted left. A tree is read-only after construction; several threads may evaluate it.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "search/Lcg48Engine.h"

namespace vantorel {

class DecisionTree {
 public:
  using Rows = std::vector<std::vector<double>>;

  struct Node {
    std::int32_t id = 1;    // root 1; children 2k+1 and 2k+2 in wrapping 32-bit arithmetic
    double x = 0.0;         // split threshold: the smallest feature value of the right side
    std::int32_t xidx = 0;  // split feature
    const Node* left = nullptr;
    const Node* right = nullptr;
    bool isLeaf() const noexcept { return left == nullptr || right == nullptr; }
  };

  // The best split of one feature: value the threshold, nL/nR the rows on each side.
  struct Partition {
    double value = 0.0;
    std::int32_t nL = 0;
    std::int32_t nR = 0;
    double loss = 0.0;
  };

  // Sum of responses, count and sum of squared responses of the rows sharing one value.
  struct SSAccumulator {
    double y = 0.0;
    std::int32_t n = 0;
    double y2 = 0.0;
  };

  // Grows the tree on rows (N of them, d = the length of row 0) and their responses with the
  // generator seeded by seed. A row shorter than d, or fewer responses than rows, raises
  // std::out_of_range. The tree keeps no reference to rows or responses.
  DecisionTree(const Rows& rows, const std::vector<double>& responses, std::int64_t seed);

  DecisionTree(DecisionTree&&) noexcept = default;
  DecisionTree& operator=(DecisionTree&&) noexcept = default;
  DecisionTree(const DecisionTree&) = delete;
  DecisionTree& operator=(const DecisionTree&) = delete;

  const Node& getRoot() const noexcept { return *nodes.front(); }
  std::size_t nodeCount() const noexcept { return nodes.size(); }

  // The leaf below node that the point q falls into: left when q[xidx] is below x in the total
  // order, right otherwise (a value equal to the threshold goes right). A point too short for a
  // split it passes raises std::out_of_range.
  static const Node& evaluate(const Node& node, const std::vector<double>& q);

  // The best split of feature over the given rows (internal step, public for inspection).
  static Partition partitionJenks(const std::vector<const std::vector<double>*>& rows,
                                  const std::vector<double>& responses, std::int32_t feature);

  // k distinct feature indices out of d drawn with the tree's generator (internal step, public
  // for inspection; it advances the generator).
  std::vector<std::int32_t> shuffle(std::int32_t d, std::int32_t k);

  // floor(sqrt(d)) features per split and ceil(log10(N)) as the minimum size of a split node.
  static std::int32_t featuresPerSplit(std::size_t d);
  static std::int32_t minimumSize(std::size_t N);

 private:
  void build(Node& root, const std::vector<const std::vector<double>*>& rows,
             const std::vector<double>& responses, std::int32_t m, std::int32_t c);
  Node& newNode(std::int32_t id);

  std::vector<std::unique_ptr<Node>> nodes;  // nodes.front() is the root
  Lcg48Engine random;
};

}  // namespace vantorel
