// The Branin function over x1 in [-5, 10], x2 in [0, 15], the response of the sampling runs'
// tests (by text and through the public classes). Header only and free of engine types.
#pragma once

#include <cmath>
#include <numbers>

namespace vantorel::test {

inline double branin(double x1, double x2) {
  const double pi = std::numbers::pi;
  const double b = 5.1 / (4.0 * pi * pi);
  const double c = 5.0 / pi;
  const double t = 1.0 / (8.0 * pi);
  const double q = x2 - b * x1 * x1 + c * x1 - 6.0;
  return q * q + 10.0 * (1.0 - t) * std::cos(x1) + 10.0;
}

}  // namespace vantorel::test
