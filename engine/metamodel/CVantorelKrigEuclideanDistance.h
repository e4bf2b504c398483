// The Euclidean distance over the coordinates of the first point.
//
// Threads: stateless; safe on any number of threads.
#pragma once

#include "metamodel/IKrigDistance.h"

namespace vantorel {

class CVantorelKrigEuclideanDistance final : public IKrigDistance {
 public:
  CVantorelKrigEuclideanDistance() = default;

  // sqrt of the FMA-accumulated squares of x1[k] - x2[k] over the coordinates of x1. An x2
  // with fewer coordinates raises -10000 "Kriging distance: x2 has fewer coordinates than x1".
  double getDistance(std::span<const double> x1, std::span<const double> x2) const override;
  // Entry k = (x1[k] - x2[k]) / h; NaN entries for coincident points (h = 0).
  std::vector<double> getGradient(std::span<const double> x1, std::span<const double> x2,
                                  double h) const override;
};

}  // namespace vantorel
