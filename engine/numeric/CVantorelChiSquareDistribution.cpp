// Chi-square quantile by Newton's method on P(df/2, x/2), with bisection as the fallback; the
// iteration is the one the gamma distribution uses too (numeric/QuantileSearch.h).
#include "numeric/CVantorelChiSquareDistribution.h"

#include <cmath>
#include <limits>

#include "numeric/CVantorelGammaDistribution.h"
#include "numeric/CVantorelNormalDistribution.h"
#include "numeric/QuantileSearch.h"

namespace vantorel {

namespace {
// Computes the chi-square CDF, density and quantile by treating the distribution as a gamma one
// with shape df / 2 and x halved. PPF settles invalid and end values itself, then gives the shared
// Newton search a starting point, the CDF, the density and bisection as fallback. The gamma
// functions and the normal quantile are forwarded to their own distribution classes.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kLn2 = 0.6931471805599453;
}  // namespace

double CVantorelChiSquareDistribution::ppf(double p) const {
  return PPF(p, df);
}

double CVantorelChiSquareDistribution::regularizedIncompleteGamma(double a, double x) {
  return CVantorelGammaDistribution::regularizedIncompleteGamma(a, x);
}

double CVantorelChiSquareDistribution::incompleteGammaContinuedFraction(double a, double x, double gln) {
  return CVantorelGammaDistribution::incompleteGammaContinuedFraction(a, x, gln);
}

double CVantorelChiSquareDistribution::logGamma(double x) {
  return CVantorelGammaDistribution::logGamma(x);
}

double CVantorelChiSquareDistribution::normalInverse(double p) {
  if (p <= 0.0 || p >= 1.0) return kNaN;
  return CVantorelNormalDistribution::standardNormalPpf(p);
}

double CVantorelChiSquareDistribution::CDF(double x, double df) {
  if (df <= 0.0) return kNaN;
  if (x <= 0.0) return 0.0;
  if (std::isinf(x)) return 1.0;
  return regularizedIncompleteGamma(df / 2.0, x / 2.0);
}

double CVantorelChiSquareDistribution::PDF(double x, double df) {
  if (df <= 0.0) return kNaN;
  if (x < 0.0) return 0.0;
  // The formula below would compute 0 times log(0), a NaN, for df = 2, so the limits at zero are
  // given directly.
  if (x == 0.0) {
    if (df == 2.0) return 0.5;
    if (df < 2.0) return std::numeric_limits<double>::infinity();
    return 0.0;
  }
  if (std::isinf(x)) return 0.0;
  const double half = df / 2.0;
  // Summed as logarithms so that large powers and gamma values do not overflow before they cancel.
  return std::exp((half - 1.0) * std::log(x) - x / 2.0 - half * kLn2 - logGamma(half));
}

// Needs p strictly inside (0, 1), since z is NaN otherwise. Below df 2 it uses the exact quantile
// of df = 2. The last formula cannot go below df / 4, so its start is positive; df = 10 with p =
// 0.5 has z = 0 and starts at 10.
double CVantorelChiSquareDistribution::getInitialGuess(double p, double df) {
  const double z = normalInverse(p);
  if (df >= 30.0) {
    // Wilson-Hilferty: (X / df)^(1/3) is close to normal.
    const double c = 2.0 / (9.0 * df);
    const double t = 1.0 + std::sqrt(c) * z - c;
    return df * (t * t * t);
  }
  if (df < 2.0) return -2.0 * std::log(1.0 - p);
  return std::sqrt(2.0 * df) * z + df + (2.0 / 3.0) * (z * z);
}

double CVantorelChiSquareDistribution::bisectionMethod(double p, double df) {
  // The second argument is the mean plus about 4.2 standard deviations, 27 for df = 9.
  return QuantileSearch::bisect(p, df + 6.0 * std::sqrt(df), [=](double x) { return CDF(x, df); });
}

double CVantorelChiSquareDistribution::PPF(double p, double df) {
  if (df <= 0.0) return kNaN;
  if (p < 0.0 || p > 1.0) return kNaN;
  // Both ends must return before the search, because getInitialGuess has no finite start for them.
  if (p == 0.0) return 0.0;
  if (p == 1.0) return std::numeric_limits<double>::infinity();
  return QuantileSearch::newton(
      p, getInitialGuess(p, df), [=](double x) { return CDF(x, df); }, [=](double x) { return PDF(x, df); },
      [=] { return bisectionMethod(p, df); });
}

}  // namespace vantorel
