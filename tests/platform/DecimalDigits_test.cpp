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

}  // namespace
}  // namespace vantorel
