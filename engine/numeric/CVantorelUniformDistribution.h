// The uniform distribution on [min, max]. It has no static quantile: the expression language
// computes its own.
#pragma once

#include "numeric/IProbabilityDistribution.h"

namespace vantorel {

class CVantorelUniformDistribution final : public IProbabilityDistribution {
 public:
  CVantorelUniformDistribution(double min, double max) : min(min), max(max) {}

  // p (max - min) + min; NaN for p outside [0, 1] and unless min < max.
  double ppf(double p) const override;

  const double min;
  const double max;
};

}  // namespace vantorel
