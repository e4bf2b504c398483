// Lognormal quantile through the inverse error function.
//
// erfinv(x) starts from Giles' polynomial approximation and takes at most three Newton steps
//   y <- y - (erf(y) - x) / d,   d = (2 / sqrt(pi)) exp(-y^2),
// stopping early when the derivative d vanishes (|d| < 1e-14) or the step is below 1e-12. The
// erf is the five-term rational approximation 7.1.26 of Abramowitz and Stegun,
//   erf(|y|) ~ 1 - t (a1 + t (a2 + t (a3 + t (a4 + t a5)))) exp(-y^2),  t = 1 / (1 + 0.3275911 |y|),
// so the quantile is accurate to a few parts in 10^5 rather than to full precision.
#include "numeric/CVantorelLogNormalDistribution.h"

#include <cmath>
#include <limits>

#include "numeric/DistributionConstants.h"

namespace vantorel {

namespace {
constexpr double kTwoOverSqrtPi = 1.1283791670955126;
}  // namespace

double CVantorelLogNormalDistribution::ppf(double p) const {
  return PPF(p, scale, shape);
}

double CVantorelLogNormalDistribution::PPF(double p, double sigma, double m) {
  if (sigma <= 0.0 || m <= 0.0) return std::numeric_limits<double>::quiet_NaN();
  if (p <= 0.0 || p >= 1.0) return std::numeric_limits<double>::quiet_NaN();
  if (p < 1e-14) return 0.0;
  if (p > 0.99999999999999) return std::numeric_limits<double>::infinity();
  const double z = standardNormalInverse(p);
  return m * std::exp(sigma * z);
}

double CVantorelLogNormalDistribution::standardNormalInverse(double p) {
  if (p <= 0.0 || p >= 1.0) return std::numeric_limits<double>::quiet_NaN();
  return distribution::kSqrt2 * inverseErrorFunction(2.0 * p - 1.0);
}

double CVantorelLogNormalDistribution::inverseErrorFunction(double x) {
  if (std::fabs(x) >= 1.0) {
    return x < 0.0 ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
  }
  if (x == 0.0) return 0.0;
  double y = getInitialApproximation(x);
  for (int step = 0; step < 3; ++step) {
    const double d = kTwoOverSqrtPi * std::exp(-(y * y));
    if (std::fabs(d) < 1e-14) return y;
    const double e = errorFunction(y);
    const double delta = (e - x) / d;
    y = y - delta;
    if (std::fabs(delta) < 1e-12) return y;
  }
  return y;
}

double CVantorelLogNormalDistribution::getInitialApproximation(double x) {
  // Giles, "Approximating the erfinv function": the single-precision version, its published
  // coefficients evaluated in double precision.
  double w = -std::log((1.0 - x) * (1.0 + x));
  double p;
  if (w < 5.0) {
    w = w - 2.5;
    p = 2.81022636e-08;
    p = 3.43273939e-07 + p * w;
    p = -3.5233877e-06 + p * w;
    p = -4.39150654e-06 + p * w;
    p = 0.00021858087 + p * w;
    p = -0.00125372503 + p * w;
    p = -0.00417768164 + p * w;
    p = 0.246640727 + p * w;
    p = 1.50140941 + p * w;
  } else {
    // The tail polynomial; a NaN w comes here too.
    w = std::sqrt(w) - 3.0;
    p = -0.000200214257;
    p = 0.000100950558 + p * w;
    p = 0.00134934322 + p * w;
    p = -0.00367342844 + p * w;
    p = 0.00573950773 + p * w;
    p = -0.0076224613 + p * w;
    p = 0.00943887047 + p * w;
    p = 1.00167406 + p * w;
    p = 2.83297682 + p * w;
  }
  return p * x;
}

double CVantorelLogNormalDistribution::errorFunction(double x) {
  // Abramowitz and Stegun 7.1.26.
  constexpr double p = 0.3275911;
  constexpr double a1 = 0.254829592;
  constexpr double a2 = -0.284496736;
  constexpr double a3 = 1.421413741;
  constexpr double a4 = -1.453152027;
  constexpr double a5 = 1.061405429;
  const double ax = std::fabs(x);
  const double t = 1.0 / (1.0 + p * ax);
  const double value = 1.0 - t * (a1 + t * (a2 + t * (a3 + t * (a4 + t * a5)))) * std::exp(-(x * x));
  return x < 0.0 ? -value : value;
}

}  // namespace vantorel
