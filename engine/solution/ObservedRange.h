// The range of values observed between a smallest and a largest value, as the penalties and
// the improvement tests use it: 100 while nothing has been seen (the smallest is still the
// largest double), 2 * |largest| + 100 when the two are equal, |largest - smallest| otherwise.
#pragma once

#include <cmath>

namespace vantorel {

// The value the smallest-seen starts from before anything has been observed.
inline constexpr double kNothingObserved = 1.7976931348623157e308;

inline double observedRange(double smallest, double largest) noexcept {
  if (smallest == kNothingObserved) return 100.0;
  if (smallest == largest) return 2.0 * std::fabs(largest) + 100.0;
  return std::fabs(largest - smallest);
}

}  // namespace vantorel
