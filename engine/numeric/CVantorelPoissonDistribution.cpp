// Poisson quantile by an integer search on the distribution function.
//
// F(k) = sum_{j <= k} e^(-lambda) lambda^j / j! for k < 20, and F(k) = Q(k + 1, lambda), the
// regularized upper incomplete gamma function, from 20 on. Q is 1 - P by the power series below
// x = a + 1 and the Lentz continued fraction above (see CVantorelGammaDistribution.cpp); unlike
// the gamma distribution's copy a series or fraction that runs out of terms yields its partial
// value, and a prefactor e^L with L < -700 counts as 0. The term limit is the gamma
// distribution's: 100 terms, more for large a, where the terms needed near the mean grow like
// sqrt(a); a fixed 100 would leave F(k) near the mean visibly wrong from means of about 10^4 on.
//
// The search starts at the normal approximation, walks up while F(k) < p (no further than
// lambda + 20 sqrt(lambda) + 1000) and then down while F(k - 1) >= p.
#include "numeric/CVantorelPoissonDistribution.h"

#include <cmath>
#include <limits>

#include "numeric/CVantorelGammaDistribution.h"
#include "numeric/CVantorelNormalDistribution.h"
#include "platform/Numbers.h"

namespace vantorel {

namespace {
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kEps = 3e-7;
constexpr double kSmallestExponent = -700.0;
constexpr std::int32_t kLargestCount = std::numeric_limits<std::int32_t>::max();
}  // namespace

double CVantorelPoissonDistribution::ppf(double p) const {
  return static_cast<double>(PPF(p, lambda));
}

double CVantorelPoissonDistribution::logGamma(double x) {
  if (x <= 0.0) return kNaN;
  if (std::floor(x) == x && x <= 170.0) {
    const int n = static_cast<int>(x);
    double sum = 0.0;
    for (int i = 2; i < n; ++i) sum += std::log(static_cast<double>(i));
    return sum;
  }
  return CVantorelGammaDistribution::logGamma(x);
}

double CVantorelPoissonDistribution::regularizedIncompleteGammaP(double a, double x) {
  if (x < 0.0 || a <= 0.0) return kNaN;
  if (x == 0.0) return 0.0;
  const double exponent = a * std::log(x) - x - logGamma(a);
  if (exponent < kSmallestExponent) return 0.0;
  const int terms = CVantorelGammaDistribution::incompleteGammaTermLimit(a);
  double ap = a;
  double del = 1.0 / a;
  double sum = del;
  for (int n = 0; n < terms; ++n) {
    ap += 1.0;
    del *= x / ap;
    sum += del;
    if (std::fabs(del) <= std::fabs(sum) * kEps) break;
  }
  return sum * std::exp(exponent);
}

double CVantorelPoissonDistribution::incompleteGammaContinuedFractionQ(double a, double x) {
  const double exponent = a * std::log(x) - x - logGamma(a);
  if (exponent < kSmallestExponent) return 0.0;
  bool converged = false;  // a fraction that runs out of terms keeps its current value
  const double h = CVantorelGammaDistribution::incompleteGammaFraction(a, x, converged);
  return std::exp(exponent) * h;
}

double CVantorelPoissonDistribution::regularizedIncompleteGammaQ(double a, double x) {
  if (x < 0.0 || a <= 0.0) return kNaN;
  if (x == 0.0) return 1.0;
  if (std::isinf(x)) return 0.0;
  if (x < a + 1.0) return 1.0 - regularizedIncompleteGammaP(a, x);
  return incompleteGammaContinuedFractionQ(a, x);
}

double CVantorelPoissonDistribution::normalInverseCore(double q, const std::array<double, 6>& a,
                                                       const std::array<double, 5>& b,
                                                       const std::array<double, 6>& c,
                                                       const std::array<double, 4>& d) {
  if (q < CVantorelNormalDistribution::acklamLow) {
    const double t = std::sqrt(-2.0 * std::log(q));
    return (((((c[0] * t + c[1]) * t + c[2]) * t + c[3]) * t + c[4]) * t + c[5]) /
           ((((d[0] * t + d[1]) * t + d[2]) * t + d[3]) * t + 1.0);
  }
  const double u = q - 0.5;
  const double r = u * u;
  return (((((a[0] * r + a[1]) * r + a[2]) * r + a[3]) * r + a[4]) * r + a[5]) * u /
         (((((b[0] * r + b[1]) * r + b[2]) * r + b[3]) * r + b[4]) * r + 1.0);
}

double CVantorelPoissonDistribution::normalInverse(double p) {
  if (p <= 0.0 || p >= 1.0) return kNaN;
  const double q = nanMin(p, 1.0 - p);
  const double lower =
      normalInverseCore(q, CVantorelNormalDistribution::acklamA, CVantorelNormalDistribution::acklamB,
                        CVantorelNormalDistribution::acklamC, CVantorelNormalDistribution::acklamD);
  return p > 0.5 ? -lower : lower;
}

double CVantorelPoissonDistribution::PDF(std::int32_t k, double lambda) {
  if (lambda <= 0.0) return kNaN;
  if (k < 0) return 0.0;
  const double count = static_cast<double>(k);
  return std::exp(count * std::log(lambda) - lambda - logGamma(count + 1.0));
}

double CVantorelPoissonDistribution::CDF(std::int32_t k, double lambda) {
  if (lambda <= 0.0) return kNaN;
  if (k < 0) return 0.0;
  if (k < 20) {
    double sum = 0.0;
    for (std::int32_t j = 0; j <= k; ++j) sum += PDF(j, lambda);
    return sum;
  }
  return regularizedIncompleteGammaQ(static_cast<double>(k) + 1.0, lambda);
}

std::int32_t CVantorelPoissonDistribution::getInitialGuess(double p, double lambda) {
  const double x = lambda >= 30.0 ? lambda + std::sqrt(lambda) * normalInverse(p) : lambda;
  const std::int32_t k = roundToInt32(x);
  return k < 0 ? 0 : k;
}

std::int32_t CVantorelPoissonDistribution::PPF(double p, double lambda) {
  if (lambda <= 0.0) return 0;
  if (p <= 0.0) return 0;
  if (p >= 1.0) return kLargestCount;
  std::int32_t k = getInitialGuess(p, lambda);
  double f = CDF(k, lambda);
  const std::int32_t limit = toInt32(lambda + 20.0 * std::sqrt(lambda) + 1000.0);
  while (f < p && k < limit) {
    ++k;
    f = CDF(k, lambda);
  }
  while (k >= 1 && CDF(k - 1, lambda) >= p) --k;
  return k;
}

}  // namespace vantorel
