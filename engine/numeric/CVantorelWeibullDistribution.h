// The Weibull distribution with shape exponent k and scale lambda:
// F(x) = 1 - exp(-(x / lambda)^k). The first field holds k and the second lambda.
#pragma once

#include "numeric/IProbabilityDistribution.h"

namespace vantorel {

class CVantorelWeibullDistribution final : public IProbabilityDistribution {
 public:
  // scale is the shape exponent k, shape is the scale lambda.
  CVantorelWeibullDistribution(double scale, double shape) : scale(scale), shape(shape) {}

  // PPF(p, scale, shape).
  double ppf(double p) const override;

  // Quantile lambda (-ln(1 - p))^(1/k); NaN for non-positive, NaN or infinite k or lambda
  // and for p outside [0, 1]; 0.0 at p = 0 and +inf at p = 1.
  static double PPF(double p, double k, double lambda);

  const double scale;
  const double shape;
};

}  // namespace vantorel
