// The mixed distance with one weight per dimension: sqrt of the sum over the dimensions of
// d_k^2 * S[k], with d_k = x1 - x2 for a numeric position, 0 or 1 for a categorical one and the
// central angle in degrees for a latitude/longitude pair. The weights are 1.0 and stay so.
//
// Threads: read-only after construction; safe on any number of threads.
#pragma once

#include <span>
#include <vector>

#include "metamodel/CVantorelKrigMixedDistance.h"

namespace vantorel {

class CVantorelKrigMahalanobisDistance final : public CVantorelKrigMixedDistance {
 public:
  // The mixed constructor (with its check of the kind vector), then ndim weights of 1.0.
  explicit CVantorelKrigMahalanobisDistance(const CVantorelKrigVarInfo& info);

  // Called by each variogram with its data points right after it builds the distance. It
  // changes nothing: every weight stays 1.0, so the distance is the mixed one with unit weights.
  void updateState(const std::vector<std::vector<double>>& points);

  double getDistance(std::span<const double> x1, std::span<const double> x2) const override;
  // One entry per position: S[k] for a differing categorical position (not divided by h), the
  // scaled spherical gradient for a pair, (x1 - x2) / h * S[k] for a numeric position.
  std::vector<double> getGradient(std::span<const double> x1, std::span<const double> x2,
                                  double h) const override;

  const std::vector<double> S;
};

}  // namespace vantorel
