// A forest of decision trees grown on one training set, each seeded with its own index, and
// the proximity of two points: the share of trees in which both fall into the same leaf.
// Read-only after construction; several threads may ask one forest at once.
#pragma once

#include <cstdint>
#include <vector>

#include "numeric/DecisionTree.h"

namespace vantorel {

class RandomForest {
 public:
  // Grows trees 0..T-1, tree i with seed i. A negative T raises std::length_error.
  RandomForest(const DecisionTree::Rows& rows, const std::vector<double>& responses, std::int32_t T);

  // The number of trees in which x1 and x2 share a leaf, divided by T (NaN for T = 0).
  double getCovariance(const std::vector<double>& x1, const std::vector<double>& x2) const;

  const std::vector<DecisionTree>& getForest() const noexcept { return forest; }

 private:
  std::vector<DecisionTree> forest;
};

}  // namespace vantorel
