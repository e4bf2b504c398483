// A Pareto distribution with tail exponent gamma and minimum a, stretched by scale and moved
// by loc: X = loc + a scale (1 - U)^(-1/gamma) for U uniform on (0, 1).
#pragma once

#include "numeric/IProbabilityDistribution.h"

namespace vantorel {

class CVantorelParetoDistribution final : public IProbabilityDistribution {
 public:
  CVantorelParetoDistribution(double gamma, double a, double loc, double scale)
      : gamma(gamma), a(a), loc(loc), scale(scale) {}

  // PPF(p, gamma, a, loc, scale).
  double ppf(double p) const override;

  // Quantile (1 - p)^(-1/gamma) (a scale) + loc; NaN for gamma, a or scale <= 0 and for p
  // outside (0, 1); loc + a scale below 1e-12 and +inf above 0.999999999999.
  static double PPF(double p, double gamma, double a, double loc, double scale);

  const double gamma;
  const double a;
  const double loc;
  const double scale;
};

}  // namespace vantorel
