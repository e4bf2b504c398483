// Cauchy quantile in closed form.
#include "numeric/CVantorelCauchyDistribution.h"

#include <cmath>
#include <limits>

#include "numeric/DistributionConstants.h"

namespace vantorel {

// Inverts the Cauchy CDF with a tangent after checking scale and p; the ends return infinities
// directly because tan at a rounded pi/2 is finite. Location 3, scale 2 and p = 0.75 give 5.
double CVantorelCauchyDistribution::ppf(double p) const {
  if (scale <= 0.0) return std::numeric_limits<double>::quiet_NaN();
  if (p < 0.0 || p > 1.0) return std::numeric_limits<double>::quiet_NaN();
  if (p == 0.0) return -std::numeric_limits<double>::infinity();
  if (p == 1.0) return std::numeric_limits<double>::infinity();
  return std::tan((p - 0.5) * distribution::kPi) * scale + location;
}

}  // namespace vantorel
