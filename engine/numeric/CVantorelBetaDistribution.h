// The beta distribution on [0, 1] with density proportional to x^(alpha - 1) (1 - x)^(beta - 1),
// with its own incomplete beta function (a continued fraction) and Stirling log-gamma.
#pragma once

#include "numeric/IProbabilityDistribution.h"

namespace vantorel {

class CVantorelBetaDistribution final : public IProbabilityDistribution {
 public:
  CVantorelBetaDistribution(double alpha, double beta) : alpha(alpha), beta(beta) {}

  // PPF(p, alpha, beta).
  double ppf(double p) const override;

  // Quantile: 0.0 for p <= 0 and 1.0 for p >= 1 before any parameter check, NaN for a <= 0 or
  // b <= 0, otherwise incompleteBetaInverse.
  static double PPF(double p, double a, double b);

  // The density; 0.0 for x outside (0, 1) before any parameter check, NaN for a <= 0 or b <= 0.
  static double PDF(double x, double a, double b);

  // The x in [0, 1] with I_x(a, b) = p, by at most 1000 Newton steps kept inside (0, 1).
  static double incompleteBetaInverse(double p, double a, double b);

  // Newton's starting value: closed forms when a or b is 1, otherwise the mean limited to
  // [0.001, 0.999].
  static double initialGuess(double p, double a, double b);

  // I_x(a, b) without domain checks, through the continued fraction on the side of the
  // threshold (a + 1) / (a + b + 2) where it converges fast.
  static double incompleteBeta(double x, double a, double b);

  // The continued fraction of I_x(a, b) by the modified Lentz method (tolerance 1e-15, at most
  // 1000 terms; the last value when they run out).
  static double continuedFractionBeta(double x, double a, double b);
  // The same continued fraction with its own guard against tiny denominators, stopping
  // tolerance and term limit (the Student t distribution uses looser ones).
  static double continuedFractionBeta(double x, double a, double b, double fpMin, double eps, int maxTerms);

  // ln B(a, b) = ln Gamma(a) + ln Gamma(b) - ln Gamma(a + b).
  static double logBeta(double a, double b);

  // ln Gamma(x) by the Stirling series after raising the argument to at least 7; NaN for x <= 0.
  static double logGamma(double x);

  const double alpha;
  const double beta;
};

}  // namespace vantorel
