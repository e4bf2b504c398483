// The distance between two points that a variogram turns into a semivariance, and its gradient
// with respect to the first point.
//
// Threads: distances keep no state that their operations change; several threads may use one
// distance at once.
#pragma once

#include <span>
#include <vector>

namespace vantorel {

class IKrigDistance {
 public:
  virtual ~IKrigDistance() = default;

  // The distance h >= 0 of x1 and x2.
  virtual double getDistance(std::span<const double> x1, std::span<const double> x2) const = 0;
  // A new array: the derivative of h (the distance of the same pair, as getDistance gave it)
  // with respect to each coordinate of x1.
  virtual std::vector<double> getGradient(std::span<const double> x1, std::span<const double> x2,
                                          double h) const = 0;

 protected:
  IKrigDistance() = default;
  IKrigDistance(const IKrigDistance&) = default;
  IKrigDistance& operator=(const IKrigDistance&) = default;
};

}  // namespace vantorel
