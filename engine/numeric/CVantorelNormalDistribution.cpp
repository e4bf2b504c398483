// Normal quantile by Acklam's rational approximation.
//
// With q = sqrt(-2 ln p) the lower tail (p < 0.02425) is
//   (((((c1 q + c2) q + c3) q + c4) q + c5) q + c6) / ((((d1 q + d2) q + d3) q + d4) q + 1),
// the upper tail is the same at 1 - p, negated, and between them, with q = p - 0.5, r = q^2,
//   (((((a1 r + a2) r + a3) r + a4) r + a5) r + a6) q / (((((b1 r + b2) r + b3) r + b4) r + b5) r + 1).
#include "numeric/CVantorelNormalDistribution.h"

#include <cmath>
#include <limits>

namespace vantorel {

double CVantorelNormalDistribution::ppf(double p) const {
  return PPF(p, mean, sigma);
}

double CVantorelNormalDistribution::PPF(double p, double mean, double sigma) {
  if (p < 0.0 || p > 1.0) return std::numeric_limits<double>::quiet_NaN();
  if (sigma <= 0.0) return std::numeric_limits<double>::quiet_NaN();
  if (p == 0.0) return -std::numeric_limits<double>::infinity();
  if (p == 1.0) return std::numeric_limits<double>::infinity();
  if (p == 0.5) return mean;
  return mean + sigma * standardNormalPpf(p);
}

double CVantorelNormalDistribution::acklamTail(double q) {
  const auto& c = acklamC;
  const auto& d = acklamD;
  return (((((c[0] * q + c[1]) * q + c[2]) * q + c[3]) * q + c[4]) * q + c[5]) /
         ((((d[0] * q + d[1]) * q + d[2]) * q + d[3]) * q + 1.0);
}

double CVantorelNormalDistribution::acklamCentral(double q) {
  const auto& a = acklamA;
  const auto& b = acklamB;
  const double r = q * q;
  return (((((a[0] * r + a[1]) * r + a[2]) * r + a[3]) * r + a[4]) * r + a[5]) * q /
         (((((b[0] * r + b[1]) * r + b[2]) * r + b[3]) * r + b[4]) * r + 1.0);
}

double CVantorelNormalDistribution::standardNormalPpf(double p) {
  if (p < acklamLow) return acklamTail(std::sqrt(-2.0 * std::log(p)));
  if (p <= acklamHigh) return acklamCentral(p - 0.5);
  // Upper tail; a NaN p arrives here and stays NaN.
  return -acklamTail(std::sqrt(-2.0 * std::log(1.0 - p)));
}

}  // namespace vantorel
