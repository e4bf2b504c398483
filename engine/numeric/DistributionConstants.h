// Fixed constants shared by the probability distributions. They are written out as decimal
// literals so that every distribution uses exactly the same double.
#pragma once

namespace vantorel::distribution {

inline constexpr double kPi = 3.141592653589793;
inline constexpr double kSqrt2 = 1.4142135623730951;
// The smallest positive normal double; a density below it counts as zero for Newton steps.
inline constexpr double kSmallestNormal = 2.2250738585072014e-308;

}  // namespace vantorel::distribution
