// Student t quantile by Newton's method on the distribution function.
//
// For t >= 0, F(t) = 1 - I_x(df/2, 1/2) / 2 with x = df / (t^2 + df), and F(-t) = 1 - F(t). The
// incomplete beta I_x(a, b) = x^a (1 - x)^b / (a B(a, b)) * cf(x, a, b) is taken directly below
// the threshold (a + 1) / (a + b + 2) and as the complement 1 - I_{1-x}(b, a) from it on; cf is
// the continued fraction of CVantorelBetaDistribution.cpp with a looser tolerance (3e-7), so F
// is accurate to about 1e-7 and the quantile accordingly.
#include "numeric/CVantorelTDistribution.h"

#include <cmath>
#include <limits>

#include "numeric/CVantorelBetaDistribution.h"
#include "numeric/CVantorelGammaDistribution.h"
#include "numeric/CVantorelLogNormalDistribution.h"
#include "numeric/CVantorelNormalDistribution.h"
#include "numeric/DistributionConstants.h"
#include "platform/Numbers.h"

namespace vantorel {

namespace {
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kFpMin = 1e-30;
constexpr double kEps = 3e-7;
constexpr int kMaxTerms = 1000;
constexpr int kNewtonSteps = 1000;
constexpr double kNewtonTolerance = 1e-15;
// Above this many degrees of freedom the normal distribution stands in for the t distribution.
constexpr double kNormalLimit = 1000.0;
}  // namespace

double CVantorelTDistribution::ppf(double p) const {
  return PPF(p, df);
}

double CVantorelTDistribution::logGamma(double x) {
  return CVantorelGammaDistribution::logGamma(x);
}

double CVantorelTDistribution::normalInverse(double p) {
  if (p <= 0.0 || p >= 1.0) return kNaN;
  return CVantorelNormalDistribution::standardNormalPpf(p);
}

double CVantorelTDistribution::betaContinuedFraction(double x, double a, double b) {
  return CVantorelBetaDistribution::continuedFractionBeta(x, a, b, kFpMin, kEps, kMaxTerms);
}

double CVantorelTDistribution::regularizedIncompleteBeta(double x, double a, double b) {
  if (x == 0.0) return 0.0;
  if (x == 1.0) return 1.0;
  if (x < 0.0 || x > 1.0) return kNaN;
  if (a <= 0.0 || b <= 0.0) return kNaN;
  const double bt =
      std::exp(logGamma(a + b) - logGamma(a) - logGamma(b) + a * std::log(x) + b * std::log(1.0 - x));
  if (x < (a + 1.0) / (a + b + 2.0)) return bt * betaContinuedFraction(x, a, b) / a;
  return 1.0 - bt * betaContinuedFraction(1.0 - x, b, a) / b;
}

double CVantorelTDistribution::CDF(double t, double df) {
  if (df <= 0.0) return kNaN;
  if (std::isnan(t)) return kNaN;
  if (std::isinf(t)) return t > 0.0 ? 1.0 : 0.0;
  if (df > kNormalLimit) {
    const double z = t / distribution::kSqrt2;
    const double s = z < 0.0 ? -1.0 : 1.0;
    return 0.5 * (1.0 + s * CVantorelLogNormalDistribution::errorFunction(std::fabs(z)));
  }
  const double i = regularizedIncompleteBeta(df / (t * t + df), df / 2.0, 0.5);
  return t < 0.0 ? 0.5 * i : 1.0 - 0.5 * i;
}

double CVantorelTDistribution::PDF(double t, double df) {
  if (df <= 0.0) return kNaN;
  if (std::isnan(t)) return kNaN;
  if (std::isinf(t)) return 0.0;
  const double half = (df + 1.0) / 2.0;
  return std::exp(logGamma(half) - 0.5 * std::log(df * distribution::kPi) - logGamma(df / 2.0) -
                  half * std::log(1.0 + t * t / df));
}

double CVantorelTDistribution::PPF(double p, double df) {
  if (df <= 0.0) return kNaN;
  if (p <= 0.0 || p >= 1.0) return kNaN;
  if (p < 1e-15) return -kInf;
  if (p > 0.999999999999999) return kInf;
  if (std::fabs(p - 0.5) < 1e-15) return 0.0;
  if (df > kNormalLimit) return normalInverse(p);
  double x = normalInverse(p);
  double next = x;
  for (int step = 0; step < kNewtonSteps; ++step) {
    const double f = CDF(x, df);
    const double density = PDF(x, df);
    if (std::fabs(f - p) < kNewtonTolerance) return x;
    if (std::fabs(density) < distribution::kSmallestNormal) return x;
    next = x - (f - p) / density;
    if (std::fabs(next - x) < kNewtonTolerance * nanMax(std::fabs(x), 1.0)) return next;
    x = next;
  }
  return next;
}

}  // namespace vantorel
