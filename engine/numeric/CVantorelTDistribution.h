// Student's t distribution with df degrees of freedom (not necessarily an integer), with its
// own incomplete beta function; the log-gamma is the gamma distribution's Lanczos version and
// the starting value the normal quantile.
#pragma once

#include "numeric/IProbabilityDistribution.h"

namespace vantorel {

class CVantorelTDistribution final : public IProbabilityDistribution {
 public:
  explicit CVantorelTDistribution(double df) : df(df) {}

  // PPF(p, df).
  double ppf(double p) const override;

  // Quantile: NaN for df <= 0 and p outside (0, 1); -inf below 1e-15, +inf above
  // 0.999999999999999, 0.0 within 1e-15 of 0.5; the normal quantile above 1000 degrees of
  // freedom; otherwise at most 1000 Newton steps from the normal quantile.
  static double PPF(double p, double df);

  // The distribution function through I_{df/(t^2 + df)}(df/2, 1/2); above 1000 degrees of
  // freedom the normal distribution function with an approximate erf.
  static double CDF(double t, double df);

  // The density; NaN for df <= 0 or a NaN t, 0.0 at +-inf.
  static double PDF(double t, double df);

  // I_x(a, b): 0.0 at x = 0, 1.0 at x = 1, NaN for x outside [0, 1] or a, b <= 0.
  static double regularizedIncompleteBeta(double x, double a, double b);

  // The continued fraction of I_x(a, b) by the modified Lentz method (tolerance 3e-7, at most
  // 1000 terms; the last value when they run out).
  static double betaContinuedFraction(double x, double a, double b);

  // The gamma distribution's Lanczos log-gamma.
  static double logGamma(double x);

  // The standard normal quantile; NaN for p outside (0, 1).
  static double normalInverse(double p);

  const double df;
};

}  // namespace vantorel
