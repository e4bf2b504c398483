// The partition variogram gamma(x1, x2) = w (1 - P(x1, x2)): P is the share of a random
// forest's trees in which the two points reach the same leaf, w the population variance of
// the values divided by their count. It measures no distance and has no gradient.
//
// Threads: built on one thread, read-only afterwards; the forest may be asked from several
// threads at once.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "metamodel/CVantorelKrigVarInfo.h"
#include "metamodel/IKrigVariogram.h"
#include "numeric/RandomForest.h"

namespace vantorel {

class KrigPartitionVariogram final : public IKrigVariogram {
 public:
  // Grows max(100, floor(sqrt n)) trees on (x, y), n the number of values. Points and values
  // of different numbers raise -10000 "Parameter x and y need to be the same length" before
  // the forest is grown. varInfo is accepted and not used.
  KrigPartitionVariogram(const KrigPoints& x, const std::vector<double>& y,
                         const CVantorelKrigVarInfo* varInfo);

  // The number of trees for n values: 100 up to n = 10,000, floor(sqrt n) above.
  static std::int32_t treeCount(std::size_t n);

  double getCovariance(std::span<const double> x1, std::span<const double> x2) const override;
  // Always a new empty array.
  std::vector<double> getGradient(std::span<const double> x1, std::span<const double> x2) const override;

  const RandomForest forest;
  const double scale;  // the weight w; NaN without values
};

}  // namespace vantorel
