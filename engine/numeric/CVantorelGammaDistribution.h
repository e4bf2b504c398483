// The gamma distribution with shape k and scale theta (mean k theta), and the numeric support
// it is built on: a Lanczos log-gamma, the regularized lower incomplete gamma function P(a, x)
// by its power series or continued fraction, and an approximate normal quantile for the
// starting value. The chi-square distribution uses the same log-gamma and incomplete gamma.
#pragma once

#include "numeric/IProbabilityDistribution.h"

namespace vantorel {

class CVantorelGammaDistribution final : public IProbabilityDistribution {
 public:
  CVantorelGammaDistribution(double shape, double scale) : shape(shape), scale(scale) {}

  // PPF(p, shape, scale).
  double ppf(double p) const override;

  // Quantile by Newton's method on CDF with bisection as the fallback. NaN for shape or
  // scale <= 0 and for p outside (0, 1); 0.0 below 1e-14, +inf above 0.99999999999999; NaN
  // when the incomplete gamma function cannot be evaluated at the shape.
  static double PPF(double p, double shape, double scale);

  // P(shape, x / scale); NaN for invalid parameters, 0.0 for x <= 0, 1.0 for x = +inf.
  static double CDF(double x, double shape, double scale);

  // The density; 0.0 for x < 0 and x = +inf; at x = 0: 1/scale for shape 1, +inf below 1,
  // 0.0 above.
  static double PDF(double x, double shape, double scale);

  // Newton's starting value: Wilson-Hilferty from shape 15, the exponential quantile below
  // shape 1, a two-term expansion about the mean in between.
  static double getGammaInitialGuess(double p, double shape, double scale);

  // Quantile by bisection on [0, hi], hi doubled until it brackets p.
  static double gammaBisectionMethod(double p, double shape, double scale);

  // P(a, x); NaN for x < 0 or a <= 0 and when the series or fraction does not converge.
  static double regularizedIncompleteGamma(double a, double x);

  // P(a, x) from the continued fraction for Q(a, x), given gln = ln Gamma(a); NaN when the
  // fraction does not converge.
  static double incompleteGammaContinuedFraction(double a, double x, double gln);

  // The continued fraction of Q(a, x) without its prefactor e^(-x) x^a / Gamma(a), by the
  // modified Lentz method within incompleteGammaTermLimit(a) terms. converged tells whether a
  // term changed it by less than 3e-7 relative; otherwise the value is the last partial one.
  // Shared by the gamma and Poisson distributions, which differ in what they make of a
  // fraction that does not converge.
  static double incompleteGammaFraction(double a, double x, bool& converged);

  // ln Gamma(x) by the Lanczos approximation (g = 7, nine coefficients), with the reflection
  // formula below 0.5; NaN for x <= 0.
  static double logGamma(double x);

  // An approximate standard normal quantile: Acklam's tail formula alone on min(p, 1 - p),
  // good in the tails and off by about 1.7e-4 at the centre; NaN for p outside (0, 1).
  static double normalInverse(double p);

  // How many series or continued-fraction terms the incomplete gamma function may take for
  // shape a: 100, or 10 sqrt(a) + 100 where that is more (the terms needed grow like sqrt(a)
  // near the mean), at most maxIncompleteGammaTerms.
  static int incompleteGammaTermLimit(double a);
  static constexpr int maxIncompleteGammaTerms = 1000000;

  const double shape;
  const double scale;
};

}  // namespace vantorel
