// Gamma quantile by Newton's method on the regularized incomplete gamma function.
//
// Glossary: a is the shape of P(a, x) = gamma(a, x) / Gamma(a); gln = ln Gamma(a); for
// x < a + 1, P is the power series
//   P = e^(-x) x^a / Gamma(a) * sum_{n >= 0} x^n / (a (a + 1) ... (a + n)),
// otherwise Q = 1 - P is the continued fraction
//   Q = e^(-x) x^a / Gamma(a) * 1 / (x + 1 - a - 1 (1 - a) / (x + 3 - a - 2 (2 - a) / (x + 5 - a - ...)))
// evaluated by the modified Lentz method. Both stop when a term changes the result by less than
// EPS = 3e-7 relative; a term limit that is reached first makes the result NaN.
//
// The quantile takes at most 100 Newton steps x <- x - (F(x) - p) / f(x), halving x instead
// when a step would leave (0, inf), and falls back to bisection when the density vanishes or
// the steps do not settle.
#include "numeric/CVantorelGammaDistribution.h"

#include <cmath>
#include <limits>

#include "numeric/CVantorelNormalDistribution.h"
#include "numeric/DistributionConstants.h"
#include "numeric/QuantileSearch.h"
#include "platform/Numbers.h"

namespace vantorel {

namespace {
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kEps = 3e-7;
constexpr double kFpMin = 1e-30;
// The Lentz evaluation's first c; 1 / kFpMin would round to 9.999999999999999e29 instead.
constexpr double kLentzStart = 1e30;
constexpr double kLogPi = 1.1447298858494002;
constexpr double kSqrtTwoPi = 2.5066282746310002;
constexpr double kLanczos[9] = {0.99999999999980993,  676.5203681218851,     -1259.1392167224028,
                                771.32342877765313,   -176.61502916214059,   12.507343278686905,
                                -0.13857109526572012, 9.9843695780195716e-6, 1.5056327351493116e-7};
}  // namespace

double CVantorelGammaDistribution::ppf(double p) const {
  return PPF(p, shape, scale);
}

int CVantorelGammaDistribution::incompleteGammaTermLimit(double a) {
  const double grown = 10.0 * std::sqrt(a) + 100.0;
  if (!(grown > 100.0)) return 100;  // small shapes, and a NaN shape
  if (grown >= static_cast<double>(maxIncompleteGammaTerms)) return maxIncompleteGammaTerms;
  return static_cast<int>(grown);
}

double CVantorelGammaDistribution::logGamma(double x) {
  if (x <= 0.0) return kNaN;
  if (x < 0.5) {
    return kLogPi - std::log(std::sin(distribution::kPi * x)) - logGamma(1.0 - x);
  }
  const double y = x - 1.0;
  double s = kLanczos[0];
  for (int i = 1; i < 9; ++i) s += kLanczos[i] / (y + static_cast<double>(i));
  const double t = y + 7.5;
  return (y + 0.5) * std::log(t) - t + std::log(kSqrtTwoPi * s);
}

double CVantorelGammaDistribution::regularizedIncompleteGamma(double a, double x) {
  if (x < 0.0 || a <= 0.0) return kNaN;
  if (x == 0.0) return 0.0;
  if (std::isinf(x)) return 1.0;
  const double gln = logGamma(a);
  if (x < a + 1.0) {
    const int terms = incompleteGammaTermLimit(a);
    double ap = a;
    double del = 1.0 / a;
    double sum = del;
    for (int n = 0; n < terms; ++n) {
      ap += 1.0;
      del *= x / ap;
      sum += del;
      if (std::fabs(del) < std::fabs(sum) * kEps) return sum * std::exp(a * std::log(x) - x - gln);
    }
    return kNaN;
  }
  return incompleteGammaContinuedFraction(a, x, gln);
}

double CVantorelGammaDistribution::incompleteGammaFraction(double a, double x, bool& converged) {
  const int terms = incompleteGammaTermLimit(a);
  double b = x + 1.0 - a;
  double c = kLentzStart;
  double d = 1.0 / b;
  double h = d;
  for (int i = 1; i <= terms; ++i) {
    const double an = -i * (i - a);
    b += 2.0;
    d = an * d + b;
    if (std::fabs(d) < kFpMin) d = kFpMin;
    c = b + an / c;
    if (std::fabs(c) < kFpMin) c = kFpMin;
    d = 1.0 / d;
    const double del = d * c;
    h *= del;
    if (std::fabs(del - 1.0) < kEps) {
      converged = true;
      return h;
    }
  }
  converged = false;
  return h;
}

double CVantorelGammaDistribution::incompleteGammaContinuedFraction(double a, double x, double gln) {
  bool converged = false;
  const double h = incompleteGammaFraction(a, x, converged);
  if (!converged) return kNaN;
  return 1.0 - std::exp(a * std::log(x) - x - gln) * h;
}

double CVantorelGammaDistribution::normalInverse(double p) {
  if (p <= 0.0 || p >= 1.0) return kNaN;
  const double q = nanMin(p, 1.0 - p);
  const double lower = CVantorelNormalDistribution::acklamTail(std::sqrt(-2.0 * std::log(q)));
  return p > 0.5 ? -lower : lower;
}

double CVantorelGammaDistribution::CDF(double x, double shape, double scale) {
  if (shape <= 0.0 || scale <= 0.0) return kNaN;
  if (x <= 0.0) return 0.0;
  if (std::isinf(x)) return 1.0;
  return regularizedIncompleteGamma(shape, x / scale);
}

double CVantorelGammaDistribution::PDF(double x, double shape, double scale) {
  if (shape <= 0.0 || scale <= 0.0) return kNaN;
  if (x < 0.0) return 0.0;
  if (x == 0.0) {
    if (shape == 1.0) return 1.0 / scale;
    if (shape < 1.0) return std::numeric_limits<double>::infinity();
    return 0.0;
  }
  if (std::isinf(x)) return 0.0;
  return std::exp((shape - 1.0) * std::log(x) - x / scale - shape * std::log(scale) - logGamma(shape));
}

double CVantorelGammaDistribution::getGammaInitialGuess(double p, double shape, double scale) {
  const double mean = shape * scale;
  const double z = normalInverse(p);
  if (shape >= 15.0) {
    // Wilson-Hilferty: (X / mean)^(1/3) is close to normal.
    const double c = 2.0 / (9.0 * shape);
    const double t = 1.0 + std::sqrt(c) * z - c;
    return mean * (t * t * t);
  }
  if (shape < 1.0) return -scale * std::log(1.0 - p);
  return std::sqrt(mean * scale) * z + mean + (scale * scale / 3.0) * (z * z);
}

double CVantorelGammaDistribution::gammaBisectionMethod(double p, double shape, double scale) {
  const double hi = shape * scale + 6.0 * std::sqrt(shape) * scale;
  return QuantileSearch::bisect(p, hi, [=](double x) { return CDF(x, shape, scale); });
}

double CVantorelGammaDistribution::PPF(double p, double shape, double scale) {
  if (shape <= 0.0 || scale <= 0.0) return kNaN;
  if (p <= 0.0 || p >= 1.0) return kNaN;
  if (p < 1e-14) return 0.0;
  if (p > 0.99999999999999) return std::numeric_limits<double>::infinity();
  const double x = getGammaInitialGuess(p, shape, scale);
  // A starting value that overflowed into NaN (a huge scale makes -inf + inf of it) would make
  // every Newton step a no-op; the bisection finds the quantile from the distribution function.
  if (std::isnan(x) && !std::isnan(p)) return gammaBisectionMethod(p, shape, scale);
  return QuantileSearch::newton(
      p, x, [=](double y) { return CDF(y, shape, scale); }, [=](double y) { return PDF(y, shape, scale); },
      [=] { return gammaBisectionMethod(p, shape, scale); });
}

}  // namespace vantorel
