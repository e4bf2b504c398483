// Uniform quantile in closed form.
#include "numeric/CVantorelUniformDistribution.h"

#include <limits>

namespace vantorel {

double CVantorelUniformDistribution::ppf(double p) const {
  if (p < 0.0 || p > 1.0) return std::numeric_limits<double>::quiet_NaN();
  if (!(min < max)) return std::numeric_limits<double>::quiet_NaN();
  return p * (max - min) + min;
}

}  // namespace vantorel
