// The digit writer the number writers of both libraries share: 17 digits with leading zeros
// and the count of zeros that end them.
#include "DecimalDigits.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "support/FloatBits_support.h"

namespace vantorel {
namespace {

struct DigitsCase {
  std::uint64_t n;
  const char* text;
  int trailingZeros;
};

TEST(DecimalDigits, WritesSeventeenDigitsAndCountsTheZerosThatEndThem) {
  const DigitsCase cases[] = {
      {0, "00000000000000000", 17},
      {1, "00000000000000001", 0},
      {25, "00000000000000025", 0},
      {250, "00000000000000250", 1},
      {99999999, "00000000099999999", 0},
      {100000000, "00000000100000000", 8},
      {1000000000, "00000001000000000", 9},
      {10000000000000000, "10000000000000000", 16},
      {12345678901234567, "12345678901234567", 0},
      {12345678900000000, "12345678900000000", 8},
      {12345678000000000, "12345678000000000", 9},
      {99999999999999999, "99999999999999999", 0},
      {50000000000000010, "50000000000000010", 1},
  };
  for (const DigitsCase& c : cases) {
    char text[17];
    EXPECT_EQ(decimal::writeSeventeenDigits(text, c.n), c.trailingZeros) << c.n;
    EXPECT_EQ(std::string(text, 17), c.text) << c.n;
  }
}

// Random numbers below 10^17, below 10^8, and with many zeros at the end, against the C
// library's zero-padded integer text.
TEST(DecimalDigits, MatchesTheZeroPaddedLibraryText) {
  std::uint64_t state = 3;
  for (int k = 0; k < 1'000'000; ++k) {
    const std::uint64_t r = test::nextSplitMix64(state);
    std::uint64_t n = r % 100000000000000000ULL;
    if (k % 3 == 1) n = r % 100000000U;
    if (k % 3 == 2) n = (r % 100000U) * 1000000000000ULL;
    char expected[32];
    std::snprintf(expected, sizeof expected, "%017llu", static_cast<unsigned long long>(n));
    int zeros = 0;
    while (zeros < 17 && expected[16 - zeros] == '0') ++zeros;
    char text[17];
    ASSERT_EQ(decimal::writeSeventeenDigits(text, n), zeros) << n;
    ASSERT_EQ(std::string(text, 17), expected) << n;
  }
}

// The reciprocals the lanes divide by, over the whole range of their lanes: x / 10^4 for
// x < 10^8, y / 100 for y < 10^4, z / 10 for z < 100.
TEST(DecimalDigits, LaneReciprocalsDivideExactlyOverTheirRanges) {
  for (std::uint64_t x = 0; x < 100000000U; ++x) {
    if (((x * 3518437209U) >> 45) != x / 10000U) FAIL() << x;
  }
  for (std::uint32_t y = 0; y < 10000U; ++y) ASSERT_EQ(((y * 5243U) >> 16) >> 3, y / 100U) << y;
  for (std::uint32_t z = 0; z < 100U; ++z) ASSERT_EQ((z * 6554U) >> 16, z / 10U) << z;
}

// Numbers below 10^8 (all below 10^5, then ever sparser up to 10^8) in either half of the
// sixteen digits after the first, the other half random, against the library's text.
TEST(DecimalDigits, WritesEightDigitHalvesAcrossTheirRange) {
  std::uint64_t state = 5;
  for (std::uint64_t k = 0; k < 100000000U; k += 1 + k / 100000U) {
    const std::uint64_t other = test::nextSplitMix64(state) % 100000000U;
    for (const std::uint64_t n : {k * 100000000U + other, other * 100000000U + k}) {
      char expected[32];
      std::snprintf(expected, sizeof expected, "%017llu", static_cast<unsigned long long>(n));
      char text[17];
      decimal::writeSeventeenDigits(text, n);
      ASSERT_EQ(std::string(text, 17), expected) << n;
    }
  }
}

}  // namespace
}  // namespace vantorel
