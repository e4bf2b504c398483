// The hyperbolic tangent (f(u) = tanh u, start range the mean distance) variogram, fitted to the variogram
// cloud of its points.
#pragma once

#include <array>
#include <span>

#include "metamodel/KrigFittedVariogram.h"

namespace vantorel {

class KrigTanhVariogram final : public KrigFittedVariogram<krigShapes::Tanh> {
 public:
  using KrigFittedVariogram::KrigFittedVariogram;

  // The fit on the cloud's distances h and semivariances g from the start sill c and range a.
  static std::array<double, 2> fitTanhVariogram(std::span<const double> h, std::span<const double> g,
                                                double c, double a) {
    return fit(h, g, c, a);
  }
};

}  // namespace vantorel
