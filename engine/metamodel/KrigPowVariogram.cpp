// The power variogram and its closed-form scale.
#include "metamodel/KrigPowVariogram.h"

#include <algorithm>
#include <cmath>

#include "metamodel/KrigVariogramCloud.h"

namespace vantorel {

// Fits a power law to the distances and value differences of two point sets and evaluates it for
// point pairs. The constructor makes the distance, then scaleOf builds the variogram cloud with it
// and reduces the cloud to the single factor alpha. scaleOf is a member call during initialisation
// and reads dist, beta and nugget, so these must be initialised before alpha.
KrigPowVariogram::KrigPowVariogram(const KrigPoints& x1, const std::vector<double>& y1, const KrigPoints& x2,
                                   const std::vector<double>& y2, const CVantorelKrigVarInfo* varInfo)
    : dist(makeCheckedVariogramDistance(x1, y1, x2, y2, varInfo)), alpha(scaleOf(x1, y1, x2, y2)) {}

double KrigPowVariogram::scaleOf(const KrigPoints& x1, const std::vector<double>& y1, const KrigPoints& x2,
                                 const std::vector<double>& y2) const {
  const KrigVariogramCloud cloud = buildVariogramCloud(*dist, x1, y1, x2, y2, nugget);
  double numerator = 0.0;
  double denominator = 0.0;
  for (std::size_t k = 0; k < cloud.h.size(); ++k) {
    // With h = {1, 4} and g = {2, 16} the powers are 1 and 8, the sums 2 + 128 = 130 and 1 + 64 =
    // 65, and the scale 2.
    const double p = power(cloud.h[k], beta);
    numerator += cloud.g[k] * p;
    denominator += p * p;
  }
  // The fallback avoids 0 / 0 when all distances are 0, and a variogram that is flat when all g
  // are 0.
  return (numerator == 0.0 || denominator == 0.0) ? 1.0 : numerator / denominator;
}

double KrigPowVariogram::power(double h, double exponent) {
  // std::max keeps a NaN distance NaN.
  return std::pow(std::max(h, 0.0), exponent);
}

double KrigPowVariogram::getCovariance(std::span<const double> x1, std::span<const double> x2) const {
  return nugget + alpha * power(dist->getDistance(x1, x2), beta);
}

std::vector<double> KrigPowVariogram::getGradient(std::span<const double> x1,
                                                  std::span<const double> x2) const {
  const double h = dist->getDistance(x1, x2);
  // The derivative of alpha * h^1.5 by h: for alpha = 2 and h = 4 it is 1.5 * 2 * 2 = 6.
  const double factor = beta * alpha * std::pow(h, beta - 1.0);
  return scaledDistanceGradient(*dist, x1, x2, h, factor);
}

}  // namespace vantorel
