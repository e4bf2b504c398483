// Weibull quantile in closed form.
#include "numeric/CVantorelWeibullDistribution.h"

#include <cmath>
#include <limits>

namespace vantorel {

// Inverts the Weibull distribution function in closed form: the member passes its two fields in
// order to the static function, which settles the parameters and both ends of p before any
// logarithm.
double CVantorelWeibullDistribution::ppf(double p) const {
  return PPF(p, scale, shape);
}

double CVantorelWeibullDistribution::PPF(double p, double k, double lambda) {
  constexpr double nan = std::numeric_limits<double>::quiet_NaN();
  if (k <= 0.0 || lambda <= 0.0) return nan;
  if (std::isnan(k) || std::isnan(lambda)) return nan;
  if (std::isinf(k) || std::isinf(lambda)) return nan;
  if (p < 0.0 || p > 1.0) return nan;
  if (p == 0.0) return 0.0;
  if (p == 1.0) return std::numeric_limits<double>::infinity();
  // With p = 0.5, k = 1 and lambda = 2 this gives 0.693 * 2 = 1.386.
  return std::pow(-std::log(1.0 - p), 1.0 / k) * lambda;
}

}  // namespace vantorel
