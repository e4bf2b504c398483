// Pareto quantile in closed form.
#include "numeric/CVantorelParetoDistribution.h"

#include <cmath>
#include <limits>

namespace vantorel {

// Inverts the distribution function directly, cutting off both ends of p before the power is
// taken.
double CVantorelParetoDistribution::ppf(double p) const {
  return PPF(p, gamma, a, loc, scale);
}

double CVantorelParetoDistribution::PPF(double p, double gamma, double a, double loc, double scale) {
  if (gamma <= 0.0 || a <= 0.0 || scale <= 0.0) return std::numeric_limits<double>::quiet_NaN();
  if (p <= 0.0 || p >= 1.0) return std::numeric_limits<double>::quiet_NaN();
  if (p < 1e-12) return loc + a * scale;
  if (p > 0.999999999999) return std::numeric_limits<double>::infinity();
  // For gamma 2, a 1, scale 3, loc 5 and p 0.75: 0.25^(-0.5) = 2, times 3, plus 5, gives 11.
  return std::pow(1.0 - p, -1.0 / gamma) * (a * scale) + loc;
}

}  // namespace vantorel
