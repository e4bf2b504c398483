// The Cauchy distribution with median location and half-width scale. It has no static
// quantile: the expression language computes its own.
#pragma once

#include "numeric/IProbabilityDistribution.h"

namespace vantorel {

class CVantorelCauchyDistribution final : public IProbabilityDistribution {
 public:
  CVantorelCauchyDistribution(double location, double scale) : location(location), scale(scale) {}

  // tan((p - 0.5) pi) scale + location; NaN for scale <= 0 or p outside [0, 1]; -inf at 0 and
  // +inf at 1.
  double ppf(double p) const override;

  const double location;
  const double scale;
};

}  // namespace vantorel
