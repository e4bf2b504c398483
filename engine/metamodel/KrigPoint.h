// The coordinates every kriging point record carries, and the coordinate comparison by which
// control points, evaluation points and test points are told equal.
//
// Threads: x is fixed at construction; reading it from several threads is safe.
#pragma once

#include <span>
#include <vector>

namespace vantorel {

class KrigPoint {
 public:
  virtual ~KrigPoint() = default;

  // True for the same object; false for no object or one the record does not accept as its
  // own kind; otherwise the coordinate comparison of sameCoordinates.
  virtual bool equals(const KrigPoint* other) const = 0;

  // Both points have the same number of coordinates and every pair is numerically equal
  // (NaN equals nothing, 0.0 equals -0.0).
  static bool sameCoordinates(std::span<const double> a, std::span<const double> b);

  // The point, a copy of the array given at construction.
  const std::vector<double> x;

 protected:
  explicit KrigPoint(std::span<const double> point) : x(point.begin(), point.end()) {}
  KrigPoint(const KrigPoint&) = default;
};

}  // namespace vantorel
