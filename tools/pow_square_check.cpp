// Compares the evaluator's square fast path (engine/platform/PowSquare.h) with the C library's
// pow(x, 2) bit for bit, and its Veltkamp/Dekker error term with the error std::fma computes,
// on this machine's C library. The fast path returns x*x only where any pow with an error
// below 0.75 units in the last place must return it; this program checks that claim on the
// C library the engine runs with. Summary of the last run: tools/pow_square_check.md.
//
//   g++ -std=c++20 -O2 -ffp-contract=off -I engine -o /tmp/pow_square_check tools/pow_square_check.cpp -ldl
//   /tmp/pow_square_check [random-count]        (default 100,000,000; about a minute)
//
// Families of x, each compared as powSquare(x, 2.0) against pow(x, 2.0) with the exponent
// hidden from the compiler (it would otherwise replace pow(x, 2.0) by x*x):
//   random      random sign, biased exponent and mantissa over all doubles (NaNs, infinities,
//               subnormals included), plus the same count with x in [2^-8, 2^8]
//   ties        every odd 27-bit integer m whose square has 54 bits (x*x exactly halfway
//               between two doubles), scaled by 2^k for a random k and for k near the
//               subnormal and the overflow ends
//   near-tiny   random x with x*x in [2^-1080, 2^-860] (subnormal squares, the fast path's
//               lower limit 2^-900)
//   near-huge   random x with x*x in [2^1000, 2^1025] (the overflow end)
//   special     zeros, infinities, NaNs of both signs, powers of two, the largest and
//               smallest doubles, and squares near powers of two
// For each family it prints the count, how often the fast path answered by itself, the
// mismatches against pow (must be 0), the error-term mismatches against std::fma where the
// fast path's range applies (must be 0) and the error terms that overflowed there (the fast
// path then calls pow), and how often pow(x, 2) itself differs from x*x (which is why the
// evaluator cannot simply multiply). The exit status is 1 on any mismatch.
#include <dlfcn.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>

#include "bitcheck/SplitMix64Stream.h"
#include "platform/PowSquare.h"

namespace {

using bitcheck::SplitMix64;

volatile double gExponent = 2.0;

struct Tally {
  const char* name;
  std::uint64_t count = 0;
  std::uint64_t fast = 0;
  std::uint64_t mismatches = 0;
  std::uint64_t errorMismatches = 0;
  std::uint64_t errorOverflows = 0;
  std::uint64_t powNotProduct = 0;  // finite x where pow(x, 2) differs from x*x
  std::uint64_t powNotProductShown = 0;
  std::uint64_t printed = 0;
};

void check(Tally& tally, double x) {
  ++tally.count;
  const double h = x * x;
  const double viaPow = std::pow(x, gExponent);
  const double viaFast = vantorel::powSquare(x, 2.0);
  if (!std::isnan(x) && std::bit_cast<std::uint64_t>(viaPow) != std::bit_cast<std::uint64_t>(h)) {
    ++tally.powNotProduct;
    if (tally.powNotProductShown++ < 3)
      std::printf("  pow differs from x*x: x=%a pow=%a x*x=%a\n", x, viaPow, h);
  }
  if (std::bit_cast<std::uint64_t>(viaPow) != std::bit_cast<std::uint64_t>(viaFast)) {
    ++tally.mismatches;
    if (tally.printed++ < 10) {
      std::printf("  MISMATCH %s x=%a pow=%a fast=%a\n", tally.name, x, viaPow, viaFast);
    }
  }
  // The fast path's error term must be exact wherever the range test lets it be used.
  if (h >= 0x1p-900 && h <= std::numeric_limits<double>::max()) {
    const double r = vantorel::squareError(x, h);
    const double exact = std::fma(x, x, -h);
    // Next to the overflow threshold a partial product overflows: the term is then infinite
    // or NaN, which the fast path refuses, and counted apart.
    if (!std::isfinite(r)) {
      ++tally.errorOverflows;
    } else if (std::bit_cast<std::uint64_t>(r) != std::bit_cast<std::uint64_t>(exact)) {
      ++tally.errorMismatches;
      if (tally.printed++ < 10)
        std::printf("  ERROR TERM %s x=%a dekker=%a fma=%a\n", tally.name, x, r, exact);
    }
  }
  // A product the fast path takes against pow's value is already a mismatch above.
  if (vantorel::squareIsPow(h, vantorel::squareError(x, h))) ++tally.fast;
}

bool report(const Tally& t) {
  std::printf(
      "%-10s %11llu checked %11llu by the product %4llu mismatches %4llu error-term mismatches %5llu "
      "overflowed"
      " (pow differs from x*x: %llu)\n",
      t.name, static_cast<unsigned long long>(t.count), static_cast<unsigned long long>(t.fast),
      static_cast<unsigned long long>(t.mismatches), static_cast<unsigned long long>(t.errorMismatches),
      static_cast<unsigned long long>(t.errorOverflows), static_cast<unsigned long long>(t.powNotProduct));
  std::fflush(stdout);
  return t.mismatches == 0 && t.errorMismatches == 0;
}

double withExponent(SplitMix64& random, int lowest, int highest) {
  // A random mantissa scaled into [2^lowest, 2^(highest+1)), random sign.
  const double mantissa = 1.0 + static_cast<double>(random.next() >> 12) * 0x1p-52;
  const double x = std::ldexp(mantissa, random.range(lowest, highest));
  return random.chance(50) ? -x : x;
}

}  // namespace

int main(int argc, char** argv) {
  const std::uint64_t randomCount = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 100000000ull;
  // The C library picks one of its pow variants for the CPU when it is loaded (with or
  // without FMA); the offset tells the runs apart.
  double (*const powAddress)(double, double) = &::pow;
  Dl_info info{};
  if (dladdr(reinterpret_cast<void*>(powAddress), &info) != 0 && info.dli_fbase != nullptr) {
    std::printf("pow: %s + 0x%llx\n", info.dli_fname,
                static_cast<unsigned long long>(reinterpret_cast<const char*>(powAddress) -
                                                static_cast<const char*>(info.dli_fbase)));
  }
  SplitMix64 random(0x5EED5EED2026ull);
  bool ok = true;

  {
    Tally t{"random"};
    for (std::uint64_t i = 0; i < randomCount; ++i) check(t, std::bit_cast<double>(random.next()));
    for (std::uint64_t i = 0; i < randomCount; ++i) check(t, withExponent(random, -8, 7));
    ok = report(t) && ok;
  }
  {
    // m odd, 2^26 < m < 2^27, m*m >= 2^53: m*m has 54 bits and an odd last bit, so it lies
    // exactly halfway between two doubles.
    Tally t{"ties"};
    const std::uint64_t first = 94906267;  // the smallest odd m with m*m >= 2^53
    for (std::uint64_t m = first; m < (1ull << 27); m += 2) {
      const double md = static_cast<double>(m);
      check(t, std::ldexp(md, random.range(-480, 480)));
      // x*x near 2^-1074..2^-860 and near 2^1000..2^1024.
      check(t, std::ldexp(md, random.range(-564, -457)));
      check(t, -std::ldexp(md, random.range(473, 485)));
    }
    ok = report(t) && ok;
  }
  {
    Tally t{"near-tiny"};
    for (std::uint64_t i = 0; i < randomCount / 10; ++i) check(t, withExponent(random, -540, -430));
    ok = report(t) && ok;
  }
  {
    Tally t{"near-huge"};
    for (std::uint64_t i = 0; i < randomCount / 10; ++i) check(t, withExponent(random, 500, 512));
    ok = report(t) && ok;
  }
  {
    Tally t{"special"};
    constexpr double kInf = std::numeric_limits<double>::infinity();
    const double specials[] = {0.0,
                               -0.0,
                               kInf,
                               -kInf,
                               std::numeric_limits<double>::quiet_NaN(),
                               -std::numeric_limits<double>::quiet_NaN(),
                               std::bit_cast<double>(0x7FF0000000000001ull),
                               std::bit_cast<double>(0xFFF8000000000123ull),
                               std::numeric_limits<double>::max(),
                               std::numeric_limits<double>::min(),
                               std::numeric_limits<double>::denorm_min(),
                               0x1p511,
                               0x1.fffffffffffffp511,
                               0x1p512,
                               0x1p-450,
                               0x1p-451,
                               0x1.6a09e667f3bccp-1,
                               0x1.6a09e667f3bcdp0,
                               1.0,
                               -1.0,
                               1.5,
                               3.0};
    for (const double x : specials) check(t, x);
    for (int k = -1074; k <= 1023; ++k) {
      const double p = std::ldexp(1.0, k);
      for (const double x : {p, -p, std::nextafter(p, 0.0), std::nextafter(p, kInf)}) check(t, x);
    }
    // Squares next to powers of two: x near sqrt(2) * 2^k.
    for (int k = -540; k <= 511; ++k) {
      double x = std::ldexp(0x1.6a09e667f3bccp0, k);
      for (int step = 0; step < 64; ++step) {
        check(t, x);
        x = std::nextafter(x, 0.0);
      }
    }
    ok = report(t) && ok;
  }
  std::printf("%s\n", ok ? "pow_square_check: every value identical" : "pow_square_check: MISMATCHES");
  return ok ? 0 : 1;
}
