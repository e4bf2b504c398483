// The chi-square distribution with df degrees of freedom (not necessarily an integer): the
// gamma distribution of shape df/2 and scale 2, with its own starting value, end rules and
// normal quantile. The log-gamma and incomplete gamma functions are the gamma distribution's.
#pragma once

#include "numeric/IProbabilityDistribution.h"

namespace vantorel {

class CVantorelChiSquareDistribution final : public IProbabilityDistribution {
 public:
  explicit CVantorelChiSquareDistribution(double df) : df(df) {}

  // PPF(p, df).
  double ppf(double p) const override;

  // Quantile by Newton's method on CDF with bisection as the fallback. NaN for df <= 0 and
  // for p outside [0, 1]; 0.0 at p = 0 and +inf at p = 1; NaN when the incomplete gamma
  // function cannot be evaluated at df/2.
  static double PPF(double p, double df);

  // P(df/2, x/2); NaN for df <= 0, 0.0 for x <= 0, 1.0 for x = +inf.
  static double CDF(double x, double df);

  // The density; 0.0 for x < 0 and x = +inf; at x = 0: 0.5 for df 2, +inf below 2, 0.0 above.
  static double PDF(double x, double df);

  // Newton's starting value: Wilson-Hilferty from df 30, the df = 2 quantile below df 2, a
  // two-term expansion about the mean in between.
  static double getInitialGuess(double p, double df);

  // Quantile by bisection on [0, hi], hi doubled until it brackets p.
  static double bisectionMethod(double p, double df);

  // The gamma distribution's support functions.
  static double regularizedIncompleteGamma(double a, double x);
  static double incompleteGammaContinuedFraction(double a, double x, double gln);
  static double logGamma(double x);

  // The standard normal quantile (Acklam's three regions); NaN for p outside (0, 1).
  static double normalInverse(double p);

  const double df;
};

}  // namespace vantorel
