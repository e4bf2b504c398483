// The lognormal distribution: X = m e^(sigma Z) with Z standard normal, so sigma is the
// standard deviation of ln X and m the median of X. The normal quantile is taken here through
// the inverse error function (an erfinv start refined by Newton steps on an approximate erf).
#pragma once

#include "numeric/IProbabilityDistribution.h"

namespace vantorel {

class CVantorelLogNormalDistribution final : public IProbabilityDistribution {
 public:
  // scale is sigma (spread of ln X), shape is m (the median).
  CVantorelLogNormalDistribution(double scale, double shape) : scale(scale), shape(shape) {}

  // PPF(p, scale, shape).
  double ppf(double p) const override;

  // Quantile m exp(sigma z); NaN for sigma <= 0, m <= 0 or p outside (0, 1); 0.0 below 1e-14
  // and +inf above 0.99999999999999.
  static double PPF(double p, double sigma, double m);

  // sqrt(2) erfinv(2p - 1); NaN for p outside (0, 1).
  static double standardNormalInverse(double p);

  // The inverse of erf: +-inf for |x| >= 1, 0 at 0, otherwise at most three Newton steps on
  // errorFunction from getInitialApproximation.
  static double inverseErrorFunction(double x);

  // Giles' single-precision approximation of erfinv (two polynomials in w = -ln(1 - x^2)).
  static double getInitialApproximation(double x);

  // erf(x) by the rational approximation 7.1.26 of Abramowitz and Stegun (absolute error
  // below 1.5e-7), odd in x, with 0 treated as positive.
  static double errorFunction(double x);

  const double scale;
  const double shape;
};

}  // namespace vantorel
