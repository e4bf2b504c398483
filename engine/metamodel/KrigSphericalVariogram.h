// The spherical (f(u) = 1.5u - 0.5u^3 up to the range, then 1; start range the largest distance) variogram,
// fitted to the variogram cloud of its points.
#pragma once

#include <array>
#include <span>

#include "metamodel/KrigFittedVariogram.h"

namespace vantorel {

class KrigSphericalVariogram final : public KrigFittedVariogram<krigShapes::Spherical> {
 public:
  using KrigFittedVariogram::KrigFittedVariogram;

  // The fit on the cloud's distances h and semivariances g from the start sill c and range a.
  static std::array<double, 2> fitSphericalVariogram(std::span<const double> h, std::span<const double> g,
                                                     double c, double a) {
    return fit(h, g, c, a);
  }
};

}  // namespace vantorel
