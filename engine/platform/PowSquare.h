// pow(x, 2.0) as the C library computes it, at the cost of one multiplication wherever the
// product x*x is provably the double the library returns. Depends on the standard library only.
//
// Mathematics. Let h = fl(x*x), the product rounded to nearest, and r = x*x - h its exact
// rounding error (Veltkamp's split of x into two 26-bit halves xh + xl and Dekker's exact
// product, specialised to a square: r = ((xh*xh - h) + 2*xh*xl) + xl*xl, every operation exact
// while no partial product underflows or overflows; an overflow makes it infinite or NaN). If h is finite, at
// least 2^-900 and not a power of two, and |r| <= ulp(h)/4, the exact square v lies in h's binade (so ulp(v)
// = ulp(h)) within a quarter unit of h, and every other double lies at least three quarters of a unit away
// from v. Any pow whose error stays below 0.75 units in the last place therefore returns h; the C library's
// pow stays well inside that bound (tools/pow_square_check.cpp compares the two over random, tie, subnormal
// and overflow ranges). Every other x (zeros, subnormal and tiny squares, overflow, infinities, NaN, squares
// that are powers of two and the squares whose error is near half a unit) goes to pow itself, so no result
// and no NaN differs from pow's.
//
// Glossary: h the rounded square, r its exact error, xh/xl the split halves of x, ulp(h) the
// unit in the last place of h.
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

namespace vantorel {

// The exact error x*x - h of h = fl(x*x) when x*x is at least 2^-960 (below that a partial
// product may be inexact). Where a partial product overflows (x*x within a factor 1 + 2^-26
// of the overflow threshold, or beyond) the error comes out infinite or NaN, never a wrong
// finite number, and squareIsPow refuses it.
inline double squareError(double x, double h) noexcept {
  constexpr double kSplitter = 134217729.0;  // 2^27 + 1
  const double c = kSplitter * x;
  const double xh = c - (c - x);
  const double xl = x - xh;
  return ((xh * xh - h) + 2.0 * xh * xl) + xl * xl;
}

// Whether h = fl(x*x) with exact error r is the double every pow with an error below 0.75
// units in the last place returns for pow(x, 2).
inline bool squareIsPow(double h, double r) noexcept {
  constexpr double kSmallest = 0x1p-900;
  if (!(h >= kSmallest && h <= std::numeric_limits<double>::max())) return false;
  constexpr std::uint64_t kExponentBits = 0x7FF0000000000000u;
  constexpr std::uint64_t kMantissaBits = 0x000FFFFFFFFFFFFFu;
  const std::uint64_t bits = std::bit_cast<std::uint64_t>(h);
  if ((bits & kMantissaBits) == 0) return false;
  // ulp(h)/4 = 2^(exponent of h - 54), a normal double because h >= 2^-900.
  const double quarterUnit = std::bit_cast<double>((bits & kExponentBits) - (std::uint64_t{54} << 52));
  return std::fabs(r) <= quarterUnit;
}

// pow(x, y) for y exactly 2.0, bit for bit the C library's value.
inline double powSquare(double x, double y) noexcept {
  const double h = x * x;
  if (squareIsPow(h, squareError(x, h))) return h;
  // The exponent goes through memory, so that the compiler cannot see that it is 2.0 and
  // replace the call by x*x.
  volatile double exponent = y;
  return std::pow(x, exponent);
}

// pow(x, y), computed as powSquare when y is exactly 2.0.
inline double powFast(double x, double y) noexcept {
  if (y == 2.0) return powSquare(x, y);
  return std::pow(x, y);
}

}  // namespace vantorel
