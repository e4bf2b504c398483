// Random forest: T trees over the same rows, differing only by their seeds.
#include "numeric/RandomForest.h"

#include <stdexcept>
#include <string>

namespace vantorel {

RandomForest::RandomForest(const DecisionTree::Rows& rows, const std::vector<double>& responses,
                           std::int32_t T) {
  // Tested before the cast to size_t below, which would turn -1 into a huge count.
  if (T < 0) throw std::length_error("Negative number of trees: " + std::to_string(T));
  // With room for all T trees, growing the forest never relocates a finished one.
  forest.reserve(static_cast<std::size_t>(T));
  for (std::int32_t i = 0; i < T; ++i) forest.emplace_back(rows, responses, static_cast<std::int64_t>(i));
}

double RandomForest::getCovariance(const std::vector<double>& x1, const std::vector<double>& x2) const {
  double count = 0.0;
  for (const DecisionTree& tree : forest) {
    const DecisionTree::Node& root = tree.getRoot();
    // Ids are compared within one tree only; 3 matches among 4 trees give 3.0 / 4.0 = 0.75.
    if (DecisionTree::evaluate(root, x1).id == DecisionTree::evaluate(root, x2).id) count += 1.0;
  }
  return count / static_cast<double>(forest.size());
}

}  // namespace vantorel
