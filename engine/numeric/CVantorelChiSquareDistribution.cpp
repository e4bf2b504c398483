// Chi-square quantile by Newton's method on P(df/2, x/2), with bisection as the fallback; the
// iteration is that of the gamma distribution (see CVantorelGammaDistribution.cpp).
#include "numeric/CVantorelChiSquareDistribution.h"

#include <cmath>
#include <limits>

#include "numeric/CVantorelGammaDistribution.h"
#include "numeric/CVantorelNormalDistribution.h"
#include "numeric/DistributionConstants.h"
#include "platform/Numbers.h"

namespace vantorel {

namespace {
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kLn2 = 0.6931471805599453;
constexpr int kNewtonSteps = 100;
constexpr int kBisectionSteps = 100;
constexpr double kQuantileTolerance = 1e-14;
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
  if (x == 0.0) {
    if (df == 2.0) return 0.5;
    if (df < 2.0) return std::numeric_limits<double>::infinity();
    return 0.0;
  }
  if (std::isinf(x)) return 0.0;
  const double half = df / 2.0;
  return std::exp((half - 1.0) * std::log(x) - x / 2.0 - half * kLn2 - logGamma(half));
}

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
  double lo = 0.0;
  double hi = df + 6.0 * std::sqrt(df);
  for (;;) {
    const double f = CDF(hi, df);
    if (std::isnan(f)) return kNaN;
    if (!(f < p)) break;
    // No upper end gets beyond +inf (distribution function 1), whatever p asks for.
    if (std::isinf(hi)) break;
    hi = 2.0 * hi;  // df + 6 sqrt(df) is positive for every df > 0, so doubling grows it
  }
  for (int step = 0; step < kBisectionSteps; ++step) {
    const double mid = (lo + hi) / 2.0;
    const double f = CDF(mid, df);
    if (std::isnan(f)) return kNaN;
    if (std::fabs(f - p) < kQuantileTolerance) return mid;
    if (p > f) {
      lo = mid;
    } else {
      hi = mid;
    }
    if (hi - lo < kQuantileTolerance) return (lo + hi) / 2.0;
  }
  return (lo + hi) / 2.0;
}

double CVantorelChiSquareDistribution::PPF(double p, double df) {
  if (df <= 0.0) return kNaN;
  if (p < 0.0 || p > 1.0) return kNaN;
  if (p == 0.0) return 0.0;
  if (p == 1.0) return std::numeric_limits<double>::infinity();
  double x = getInitialGuess(p, df);
  for (int step = 0; step < kNewtonSteps; ++step) {
    const double f = CDF(x, df);
    if (std::isnan(f)) return kNaN;
    const double density = PDF(x, df);
    if (std::fabs(f - p) < kQuantileTolerance) return x;
    if (density < distribution::kSmallestNormal) break;
    double next = x - (f - p) / density;
    if (next <= 0.0) next = x / 2.0;
    if (std::fabs(next - x) < kQuantileTolerance * nanMax(std::fabs(x), 1.0)) return next;
    x = next;
  }
  return bisectionMethod(p, df);
}

}  // namespace vantorel
