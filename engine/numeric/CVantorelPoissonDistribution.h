// The Poisson distribution with mean lambda. Its quantile is an integer found by a search on
// the distribution function from a normal-approximation start; the distribution function sums
// the densities for small counts and uses the upper incomplete gamma function Q(k + 1, lambda)
// from 20 on. The class keeps its own log-gamma (exact for small integers), incomplete gamma
// and normal quantile.
#pragma once

#include <array>
#include <cstdint>

#include "numeric/IProbabilityDistribution.h"

namespace vantorel {

class CVantorelPoissonDistribution final : public IProbabilityDistribution {
 public:
  explicit CVantorelPoissonDistribution(double lambda) : lambda(lambda) {}

  // PPF(p, lambda) as a double.
  double ppf(double p) const override;

  // The smallest k with CDF(k) >= p, searched upward no further than lambda + 20 sqrt(lambda)
  // + 1000; 0 for lambda <= 0 or p <= 0, 2147483647 for p >= 1. A quantile beyond the 32-bit
  // range (means above about 2.1e9) saturates at 2147483647.
  static std::int32_t PPF(double p, double lambda);

  // P(X <= k); NaN for lambda <= 0, 0.0 for k < 0.
  static double CDF(std::int32_t k, double lambda);

  // P(X = k); NaN for lambda <= 0, 0.0 for k < 0.
  static double PDF(std::int32_t k, double lambda);

  // The search's start: lambda + sqrt(lambda) z rounded (from lambda 30; lambda itself below),
  // at least 0.
  static std::int32_t getInitialGuess(double p, double lambda);

  // Q(a, x) = 1 - P(a, x); NaN for x < 0 or a <= 0.
  static double regularizedIncompleteGammaQ(double a, double x);

  // P(a, x) by the power series (within the gamma distribution's term limit; the partial sum
  // when the terms run out).
  static double regularizedIncompleteGammaP(double a, double x);

  // Q(a, x) by the continued fraction (within the gamma distribution's term limit; the current
  // value when the terms run out).
  static double incompleteGammaContinuedFractionQ(double a, double x);

  // ln Gamma(x): exact as ln 2 + ... + ln(x - 1) for integers up to 170, otherwise the gamma
  // distribution's Lanczos approximation; NaN for x <= 0.
  static double logGamma(double x);

  // The standard normal quantile on min(p, 1 - p) by normalInverseCore, negated above 0.5;
  // NaN for p outside (0, 1).
  static double normalInverse(double p);

  // Acklam's lower-tail formula for q < 0.02425 and his central formula otherwise, for
  // q <= 0.5, with the twenty-one coefficients passed in (a, b central; c, d tail).
  static double normalInverseCore(double q, const std::array<double, 6>& a, const std::array<double, 5>& b,
                                  const std::array<double, 6>& c, const std::array<double, 4>& d);

  const double lambda;
};

}  // namespace vantorel
