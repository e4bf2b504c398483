// Beta quantile by Newton's method on the regularized incomplete beta function.
//
// Glossary: I_x(a, b) = B(x; a, b) / B(a, b). With J(y, a, b) = y^a (1 - y)^b / (a B(a, b)) * cf(y, a, b)
// and cf the continued fraction
//   cf = 1 / (1 + d1 / (1 + d2 / (1 + ...))),  d_{2m+1} = -(a + m)(a + b + m) y / ((a + 2m)(a + 2m + 1)),
//                                              d_{2m}   = m (b - m) y / ((a + 2m - 1)(a + 2m)),
// I_x(a, b) is J(x, a, b) up to the threshold (a + 1) / (a + b + 2) and 1 - J(1 - x, b, a) above it.
// cf is evaluated by the modified Lentz method; FPMIN guards its denominators against zero.
//
// ln Gamma is the Stirling series with its first six correction terms, applied at an argument
// of at least 7 reached by the recurrence Gamma(x + n) = x (x + 1) ... (x + n - 1) Gamma(x).
#include "numeric/CVantorelBetaDistribution.h"

#include <cmath>
#include <limits>

#include "platform/Numbers.h"

namespace vantorel {

namespace {
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kFpMin = 1e-15;
constexpr double kEps = 1e-15;
constexpr int kMaxTerms = 1000;
constexpr int kNewtonSteps = 1000;
constexpr double kNewtonTolerance = 1e-15;
constexpr double kHalfLogTwoPi = 0.9189385332046727;
}  // namespace

double CVantorelBetaDistribution::ppf(double p) const {
  return PPF(p, alpha, beta);
}

double CVantorelBetaDistribution::logGamma(double x) {
  if (x <= 0.0) return kNaN;
  if (x < 7.0) {
    const double n = std::ceil(7.0 - x);
    double product = 1.0;
    for (double i = 0.0; i < n; i += 1.0) product *= x + i;
    return logGamma(x + n) - std::log(product);
  }
  const double x2 = x * x;
  const double x3 = x2 * x;
  const double x5 = x3 * x2;
  const double x7 = x5 * x2;
  const double x9 = x7 * x2;
  const double x11 = x9 * x2;
  double correction = 0.0;
  correction += 1.0 / (12.0 * x);
  correction -= 1.0 / (360.0 * x3);
  correction += 1.0 / (1260.0 * x5);
  correction -= 1.0 / (1680.0 * x7);
  correction += 1.0 / (1188.0 * x9);
  correction -= 691.0 / (360360.0 * x11);
  return (x - 0.5) * std::log(x) - x + kHalfLogTwoPi + correction;
}

double CVantorelBetaDistribution::logBeta(double a, double b) {
  return logGamma(a) + logGamma(b) - logGamma(a + b);
}

double CVantorelBetaDistribution::continuedFractionBeta(double x, double a, double b) {
  return continuedFractionBeta(x, a, b, kFpMin, kEps, kMaxTerms);
}

double CVantorelBetaDistribution::continuedFractionBeta(double x, double a, double b, double fpMin,
                                                        double eps, int maxTerms) {
  const double qab = a + b;
  const double qap = a + 1.0;
  const double qam = a - 1.0;
  double c = 1.0;
  double d = 1.0 - qab * x / qap;
  if (std::fabs(d) < fpMin) d = fpMin;
  d = 1.0 / d;
  double h = d;
  for (int m = 1; m <= maxTerms; ++m) {
    const int m2 = 2 * m;
    double aa = m * (b - m) * x / ((qam + m2) * (a + m2));
    d = 1.0 + aa * d;
    if (std::fabs(d) < fpMin) d = fpMin;
    c = 1.0 + aa / c;
    if (std::fabs(c) < fpMin) c = fpMin;
    d = 1.0 / d;
    h *= d * c;
    aa = -(a + m) * (qab + m) * x / ((a + m2) * (qap + m2));
    d = 1.0 + aa * d;
    if (std::fabs(d) < fpMin) d = fpMin;
    c = 1.0 + aa / c;
    if (std::fabs(c) < fpMin) c = fpMin;
    d = 1.0 / d;
    const double del = d * c;
    h *= del;
    if (std::fabs(del - 1.0) < eps) break;
  }
  return h;
}

double CVantorelBetaDistribution::incompleteBeta(double x, double a, double b) {
  const auto direct = [](double y, double ap, double bp) {
    return std::exp(ap * std::log(y) + bp * std::log(1.0 - y) - logBeta(ap, bp)) *
           continuedFractionBeta(y, ap, bp) / ap;
  };
  const double threshold = (a + 1.0) / (a + b + 2.0);
  if (x > threshold) return 1.0 - direct(1.0 - x, b, a);
  return direct(x, a, b);
}

double CVantorelBetaDistribution::PDF(double x, double a, double b) {
  if (x <= 0.0 || x >= 1.0) return 0.0;
  if (a <= 0.0 || b <= 0.0) return kNaN;
  return std::exp((a - 1.0) * std::log(x) + (b - 1.0) * std::log(1.0 - x) - logBeta(a, b));
}

double CVantorelBetaDistribution::initialGuess(double p, double a, double b) {
  if (p <= 0.0) return 0.0;
  if (p >= 1.0) return 1.0;
  if (a == 1.0 && b == 1.0) return p;
  if (a == 1.0) return 1.0 - std::pow(1.0 - p, 1.0 / b);
  if (b == 1.0) return std::pow(p, 1.0 / a);
  return nanMin(nanMax(a / (a + b), 0.001), 0.999);
}

double CVantorelBetaDistribution::incompleteBetaInverse(double p, double a, double b) {
  double x = initialGuess(p, a, b);
  for (int step = 0; step < kNewtonSteps; ++step) {
    const double f = incompleteBeta(x, a, b);
    if (std::fabs(f - p) < kNewtonTolerance) break;
    const double density = PDF(x, a, b);
    if (density <= 0.0) break;
    double next = x - (f - p) / density;
    if (next <= 0.0) next = x / 2.0;
    if (next >= 1.0) next = (x + 1.0) / 2.0;
    const bool settled = std::fabs(next - x) < kNewtonTolerance;
    x = next;
    if (settled) break;
  }
  if (x >= 1.0) return 1.0;
  if (x <= 0.0) return 0.0;
  return x;
}

double CVantorelBetaDistribution::PPF(double p, double a, double b) {
  if (p <= 0.0) return 0.0;
  if (p >= 1.0) return 1.0;
  if (a <= 0.0 || b <= 0.0) return kNaN;
  return incompleteBetaInverse(p, a, b);
}

}  // namespace vantorel
