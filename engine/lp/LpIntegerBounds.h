// The rounding of an integer variable's bounds to whole numbers.
//
// Each bound is rounded inward: the lower bound up and the upper bound down, so that no
// integer outside the given range becomes reachable. A bound within `tol` of an integer is
// taken as that integer (noise such as 2.9999999 gives 3). Results are limited to
// +-2147483647, the range of the integer search's node bounds; a NaN gives 0.
#pragma once

#include <cmath>

#include "platform/Numbers.h"

namespace vantorel::lpbounds {

inline double wholeLowerBound(double x, double tol) {
  const double c = std::ceil(x - tol);
  return c >= 0.0 ? static_cast<double>(toInt32(c)) : -static_cast<double>(toInt32(-c));
}

inline double wholeUpperBound(double x, double tol) {
  const double f = std::floor(x + tol);
  return f >= 0.0 ? static_cast<double>(toInt32(f)) : -static_cast<double>(toInt32(-f));
}

// The whole number next to x within tol: x + tol truncated toward zero for x >= 0, and the
// mirror image below 0 (the working bounds and their shifts, which are whole up to noise).
inline double wholeWithin(double x, double tol) {
  return x >= 0 ? static_cast<double>(toInt32(x + tol)) : -static_cast<double>(toInt32(tol - x));
}

// |x - trunc(x + tol)|: the distance of x >= 0 from the integer at or just below x + tol.
inline double fractionOff(double x, double tol) {
  return std::fabs(x - static_cast<double>(toInt32(x + tol)));
}

}  // namespace vantorel::lpbounds
