// The square fast path of pow: which squares it answers with the product, and that its value
// is the C library's pow(x, 2) bit for bit on hard cases (ties, squares where pow and the
// product differ, the quarter-unit limit, the ends of its range). The sweep over 10^8 values
// is tools/pow_square_check.cpp.
#include "platform/PowSquare.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include "support/FloatBits_support.h"

namespace vantorel {
namespace {

using test::bitsOf;
using test::nextSplitMix64;

// pow(x, 2) of the C library; the exponent goes through memory so the compiler keeps the call.
double libraryPow(double x) {
  volatile double two = 2.0;
  return std::pow(x, two);
}

struct SquareCase {
  double x;
  double pow;    // pow(x, 2) of the C library (both its FMA and its SSE2 variant), or NaN where
                 // the two variants differ: then only the live pow is compared
  bool product;  // the fast path answers with x*x itself
  const char* why;
};

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kVariantDependent = std::numeric_limits<double>::quiet_NaN();

const SquareCase kSquareCases[] = {
    {1.5, 0x1.2p+1, true, "exact square"},
    {-0x1.8p0, 0x1.2p+1, true, "negative base"},
    {3.0, 9.0, true, "exact square"},
    {2.0, 4.0, false, "the square is a power of two"},
    {0x1p-450, 0x1p-900, false, "the square is a power of two"},
    {0x1.0000002p+27, 0x1.0000004p+54, true, "error exactly a quarter unit"},
    {0x1.0000002p-300, 0x1.0000004p-600, true, "error exactly a quarter unit"},
    {0x1.6a09e6bp+28, 0x1.00000065e4206p+57, true, "error 7/32 of a unit"},
    {-0x1.6a09e6bp-10, 0x1.00000065e4206p-19, true, "error 7/32 of a unit"},
    {0x1.6a09e6dp+28, 0x1.00000093255d3p+57, false, "error 9/32 of a unit"},
    {0x1.6a09e84p-16, kVariantDependent, false, "exact tie: x*x rounds to even, the FMA variant of pow up"},
    {-0x1.d55444efbccecp+91, 0x1.ae36f029dcd8ep+183, false, "pow differs from x*x"},
    {0x1.55e6a00f6c179p-16, 0x1.c8a0362d15c04p-32, false, "pow differs from x*x"},
    {-0x1.c389aa0458b0dp+501, 0x1.8e372b895d07ep+1003, false, "pow differs from x*x near overflow"},
    {0x1.b9817044fac18p-474, 0x1.7cb79b1fff57ep-947, false, "pow differs from x*x below 2^-900"},
    {0x1.0000000000001p-450, 0x1.0000000000002p-900, true, "just above the range's lower end"},
    {0x1.fffffffffffffp-451, 0x1.ffffffffffffep-901, false, "just below the range's lower end"},
    {0x1.0000002p+500, 0x1.0000004p+1000, true, "near the overflow threshold"},
    {0x1.fffffffffffffp+511, 0x1.ffffffffffffep+1023, false, "the error term overflows"},
    {0x1p+512, kInf, false, "the square overflows"},
    {1e-200, 0.0, false, "the square underflows"},
    {0x1p-1074, 0.0, false, "subnormal base"},
    {-0.0, 0.0, false, "negative zero"},
    {-kInf, kInf, false, "infinite base"},
};

TEST(PowSquare, HardCasesTakeTheProductOnlyWherePowReturnsIt) {
  for (const SquareCase& c : kSquareCases) {
    const double h = c.x * c.x;
    EXPECT_EQ(squareIsPow(h, squareError(c.x, h)), c.product) << c.why << ": " << c.x;
    if (!std::isnan(c.pow)) {
      EXPECT_EQ(bitsOf(powSquare(c.x, 2.0)), bitsOf(c.pow)) << c.why << ": " << c.x;
    }
    EXPECT_EQ(bitsOf(powSquare(c.x, 2.0)), bitsOf(libraryPow(c.x))) << c.why << ": " << c.x;
    EXPECT_EQ(bitsOf(powFast(c.x, 2.0)), bitsOf(libraryPow(c.x))) << c.why << ": " << c.x;
  }
}

// NaNs of both signs and with payloads pass through pow itself.
TEST(PowSquare, NaNBasesGiveThePowNaN) {
  const double nans[] = {std::numeric_limits<double>::quiet_NaN(), -std::numeric_limits<double>::quiet_NaN(),
                         std::bit_cast<double>(std::uint64_t{0x7FF8000000000123}),
                         std::bit_cast<double>(std::uint64_t{0xFFF0000000000001})};
  for (const double x : nans) {
    EXPECT_FALSE(squareIsPow(x * x, squareError(x, x * x)));
    EXPECT_EQ(bitsOf(powSquare(x, 2.0)), bitsOf(libraryPow(x))) << std::hex << bitsOf(x);
  }
}

// The error term is exact wherever the range test admits a square: it agrees with fma.
TEST(PowSquare, ErrorTermIsTheExactErrorOfTheProduct) {
  std::uint64_t state = 20261227;
  int admitted = 0;
  for (int i = 0; i < 20000; ++i) {
    const double x = std::bit_cast<double>(nextSplitMix64(state));
    const double h = x * x;
    if (!(h >= 0x1p-900 && h <= std::numeric_limits<double>::max())) continue;
    ++admitted;
    const double r = squareError(x, h);
    if (std::isfinite(r)) {
      EXPECT_EQ(bitsOf(r), bitsOf(std::fma(x, x, -h))) << x;
    }
    EXPECT_EQ(bitsOf(powSquare(x, 2.0)), bitsOf(libraryPow(x))) << x;
  }
  EXPECT_GT(admitted, 5000);
}

// Other exponents are pow's own, whatever their closeness to 2.
TEST(PowSquare, OtherExponentsCallPow) {
  const double exponents[] = {3.0,
                              0.5,
                              -2.0,
                              std::nextafter(2.0, 3.0),
                              std::nextafter(2.0, 1.0),
                              -0.0,
                              std::numeric_limits<double>::quiet_NaN()};
  for (const double y : exponents) {
    for (const double x : {1.5, -0x1.d55444efbccecp+91, 0x1.6a09e84p-16, -0.0, -kInf}) {
      volatile double exponent = y;
      EXPECT_EQ(bitsOf(powFast(x, y)), bitsOf(std::pow(x, exponent))) << x << " ^ " << y;
    }
  }
}

}  // namespace
}  // namespace vantorel
