// Exact numeric semantics used everywhere in the engine: saturating conversions of doubles to
// integers, "round" as floor(x + 0.5), wrapping 32-bit arithmetic, NaN-propagating min/max
// with -0.0 below +0.0, and the total order of doubles used for every sort by value.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

namespace vantorel {

// Truncates toward zero, saturates at the int32 limits, NaN gives 0.
inline std::int32_t toInt32(double x) noexcept {
  if (std::isnan(x)) return 0;
  if (x >= 2147483647.0) return std::numeric_limits<std::int32_t>::max();
  if (x <= -2147483648.0) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(x);
}

// Truncates toward zero, saturates at the int64 limits, NaN gives 0.
inline std::int64_t toInt64(double x) noexcept {
  if (std::isnan(x)) return 0;
  if (x >= 9223372036854775807.0) return std::numeric_limits<std::int64_t>::max();
  if (x <= -9223372036854775808.0) return std::numeric_limits<std::int64_t>::min();
  return static_cast<std::int64_t>(x);
}

// A 64-bit count or product as an int32, saturated at the int32 limits.
inline std::int32_t saturateToInt32(std::int64_t x) noexcept {
  if (x >= std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
  if (x <= std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(x);
}

// The engine's "round": floor(x + 0.5), as a double.
inline double roundHalfUp(double x) noexcept {
  return std::floor(x + 0.5);
}

// The engine's round followed by the saturating int32 conversion.
inline std::int32_t roundToInt32(double x) noexcept {
  return toInt32(roundHalfUp(x));
}
inline std::int64_t roundToInt64(double x) noexcept {
  return toInt64(roundHalfUp(x));
}

// 32-bit signed arithmetic that wraps modulo 2^32 (computed in unsigned, converted back).
inline std::int32_t wrapAdd(std::int32_t a, std::int32_t b) noexcept {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}
inline std::int32_t wrapSub(std::int32_t a, std::int32_t b) noexcept {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}
inline std::int32_t wrapMul(std::int32_t a, std::int32_t b) noexcept {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) * static_cast<std::uint32_t>(b));
}
inline std::int32_t wrapNeg(std::int32_t a) noexcept {
  return static_cast<std::int32_t>(0u - static_cast<std::uint32_t>(a));
}

// The smaller of two doubles; NaN if either is NaN; -0.0 is smaller than +0.0.
inline double nanMin(double a, double b) noexcept {
  if (std::isnan(a) || std::isnan(b)) return std::numeric_limits<double>::quiet_NaN();
  if (a == 0.0 && b == 0.0) return std::signbit(a) ? a : b;
  return a < b ? a : b;
}

// The larger of two doubles; NaN if either is NaN; +0.0 is larger than -0.0.
inline double nanMax(double a, double b) noexcept {
  if (std::isnan(a) || std::isnan(b)) return std::numeric_limits<double>::quiet_NaN();
  if (a == 0.0 && b == 0.0) return std::signbit(a) ? b : a;
  return a > b ? a : b;
}

// Total order of doubles: -Infinity < ... < -0.0 < +0.0 < ... < +Infinity < NaN; every NaN
// compares equal to every other NaN. Safe as a strict weak ordering for std::sort.
inline bool totalLess(double a, double b) noexcept {
  const bool aNan = std::isnan(a);
  const bool bNan = std::isnan(b);
  if (aNan || bNan) return !aNan && bNan;
  if (a == 0.0 && b == 0.0) return std::signbit(a) && !std::signbit(b);
  return a < b;
}

// Three-way form of totalLess: negative, zero or positive.
inline int totalCompare(double a, double b) noexcept {
  if (totalLess(a, b)) return -1;
  if (totalLess(b, a)) return 1;
  return 0;
}

// Three-way comparison of two objective values in a search's direction, the better one first:
// the total order when minimising, reversed when maximising, and NaN after every number in
// both directions (a NaN value is never the better one); NaN equals NaN.
inline int directedCompareNanLast(double a, double b, bool minimize) noexcept {
  const bool aNan = std::isnan(a);
  const bool bNan = std::isnan(b);
  if (aNan || bNan) return aNan == bNan ? 0 : (aNan ? 1 : -1);
  return minimize ? totalCompare(a, b) : totalCompare(b, a);
}

// Comparator object for standard algorithms.
struct TotalLess {
  bool operator()(double a, double b) const noexcept { return totalLess(a, b); }
};

}  // namespace vantorel
