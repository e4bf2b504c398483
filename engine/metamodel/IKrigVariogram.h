// The variogram of the kriging system: how unlike the values at two points are expected to be.
//
// Threads: a variogram is built on one thread and read-only afterwards; several threads may
// call getCovariance and getGradient at once.
#pragma once

#include <span>
#include <vector>

namespace vantorel {

// Point sets of the variograms: one row per point, every row of the set's dimension count.
using KrigPoints = std::vector<std::vector<double>>;

class IKrigVariogram {
 public:
  virtual ~IKrigVariogram() = default;

  // gamma(x1, x2): the expected half squared difference of the values at x1 and x2 (the
  // nugget for identical points). It is the semivariance itself, not sill minus it.
  virtual double getCovariance(std::span<const double> x1, std::span<const double> x2) const = 0;
  // A new array: the gradient of gamma(x1, x2) with respect to x1, one entry per coordinate
  // (empty for a variogram that has no gradient).
  virtual std::vector<double> getGradient(std::span<const double> x1, std::span<const double> x2) const = 0;

 protected:
  IKrigVariogram() = default;
  IKrigVariogram(const IKrigVariogram&) = default;
  IKrigVariogram& operator=(const IKrigVariogram&) = default;
};

}  // namespace vantorel
