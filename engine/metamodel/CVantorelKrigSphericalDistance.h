// The central angle, in degrees of arc, between two (latitude, longitude) points given in
// degrees (coordinates 0 and 1; further coordinates are ignored).
//
// Threads: stateless; safe on any number of threads.
#pragma once

#include "metamodel/IKrigDistance.h"

namespace vantorel {

class CVantorelKrigSphericalDistance final : public IKrigDistance {
 public:
  CVantorelKrigSphericalDistance() = default;

  // The haversine angle. A point with fewer than two coordinates raises -10000 "Kriging
  // distance: a latitude/longitude point needs two coordinates".
  double getDistance(std::span<const double> x1, std::span<const double> x2) const override;
  // Derivatives of the angle with respect to the latitude and longitude of x1, in degrees of
  // arc per degree (h is not used); not finite for coincident or antipodal points.
  std::vector<double> getGradient(std::span<const double> x1, std::span<const double> x2,
                                  double h) const override;
};

}  // namespace vantorel
