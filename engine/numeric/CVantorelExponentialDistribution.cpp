// Exponential quantile in closed form.
#include "numeric/CVantorelExponentialDistribution.h"

#include <cmath>
#include <limits>

namespace vantorel {

// Solves 1 - e^(-x / scale) = p for x, once arguments outside the domain are rejected.
double CVantorelExponentialDistribution::ppf(double p) const {
  return PPF(p, scale);
}

double CVantorelExponentialDistribution::PPF(double p, double scale) {
  if (scale <= 0.0) return std::numeric_limits<double>::quiet_NaN();
  if (p < 0.0 || p >= 1.0) return std::numeric_limits<double>::quiet_NaN();
  if (p == 0.0) return 0.0;
  // log1p keeps a tiny p such as 1e-20, which 1 - p would round away.
  return -scale * std::log1p(-p);
}

}  // namespace vantorel
