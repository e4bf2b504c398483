// The spherical kriging distance: the haversine central angle and its derivatives.
//
// With p = latitude and l = longitude in radians, a = sin^2((p2 - p1)/2) + sin^2((l2 - l1)/2)
// cos p1 cos p2 and the angle h = 2 atan2(sqrt a, sqrt(1 - a)), converted to degrees. Because
// h and the coordinates are both in degrees, dh/dx1 in degrees per degree equals the radian
// derivative: dh/da = 1 / (sqrt a sqrt(1 - a)) times da/dp1 = 0.5 sin(p1 - p2) - sl^2 sin p1
// cos p2 and da/dl1 = sl cl cos p1 cos p2 (the factor 2 of dh/da against the 1/2 of the half
// angle), sl and cl the sine and cosine of (l1 - l2)/2.
#include "metamodel/CVantorelKrigSphericalDistance.h"

#include <cmath>

#include "model/CVantorelException.h"

namespace vantorel {

namespace {

constexpr double kDegreesToRadians = 0.017453292519943295;
constexpr double kRadiansToDegrees = 57.29577951308232;

void checkPair(std::span<const double> x1, std::span<const double> x2) {
  if (x1.size() < 2 || x2.size() < 2) {
    throw CVantorelException(-10000, "Kriging distance: a latitude/longitude point needs two coordinates");
  }
}

}  // namespace

double CVantorelKrigSphericalDistance::getDistance(std::span<const double> x1,
                                                   std::span<const double> x2) const {
  checkPair(x1, x2);
  const double p1 = kDegreesToRadians * x1[0];
  const double l1 = kDegreesToRadians * x1[1];
  const double p2 = kDegreesToRadians * x2[0];
  const double l2 = kDegreesToRadians * x2[1];
  const double s1 = std::sin((p2 - p1) / 2.0);
  const double s2 = std::sin((l2 - l1) / 2.0);
  const double a = s1 * s1 + (s2 * s2) * (std::cos(p2) * std::cos(p1));
  return std::atan2(std::sqrt(a), std::sqrt(1.0 - a)) * 2.0 * kRadiansToDegrees;
}

std::vector<double> CVantorelKrigSphericalDistance::getGradient(std::span<const double> x1,
                                                                std::span<const double> x2,
                                                                double /*h*/) const {
  checkPair(x1, x2);
  const double p1 = kDegreesToRadians * x1[0];
  const double l1 = kDegreesToRadians * x1[1];
  const double p2 = kDegreesToRadians * x2[0];
  const double l2 = kDegreesToRadians * x2[1];
  const double dl = l1 * 0.5 - l2 * 0.5;
  const double dp = p1 * 0.5 - p2 * 0.5;
  const double sl = std::sin(dl);
  const double cl = std::cos(dl);
  const double sp = std::sin(dp);
  const double c1 = std::cos(p1);
  const double c2 = std::cos(p2);
  const double B = ((sl * sl) * c1) * c2;
  const double A = sp * sp;
  const double D = std::sqrt(B + A) * std::sqrt(1.0 - A - B);
  return {((-std::sin(p1)) * (sl * sl) * c2 + 0.5 * std::sin(p1 - p2)) / D, (((sl * c1) * c2) * cl) / D};
}

}  // namespace vantorel
