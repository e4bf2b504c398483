// The exponential distribution with mean scale.
#pragma once

#include "numeric/IProbabilityDistribution.h"

namespace vantorel {

class CVantorelExponentialDistribution final : public IProbabilityDistribution {
 public:
  explicit CVantorelExponentialDistribution(double scale) : scale(scale) {}

  // PPF(p, scale).
  double ppf(double p) const override;

  // Quantile -scale log1p(-p); NaN for scale <= 0 and for p outside [0, 1), so p = 1 gives
  // NaN rather than +inf; 0.0 at p = 0.
  static double PPF(double p, double scale);

  const double scale;
};

}  // namespace vantorel
