// The exact plain-decimal reader: the correctly rounded double on the cases that decide a
// rounding, the texts it leaves to std::from_chars, its table of powers of five checked with
// exact big-integer arithmetic, and a differential run against std::from_chars over the texts
// of both libraries' writers and over random digit strings.
#include "ExactDecimalReader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "platform/NumberText.h"
#include "support/FloatBits_support.h"

namespace vantorel {
namespace {

using decimal::readPlainDecimal;
using test::bitsOf;
using test::nextSplitMix64;

// Reads text with the reader; false when it leaves the text to the general reader.
bool readText(std::string_view text, double& value) {
  return readPlainDecimal(text.data(), text.data() + text.size(), value);
}

// from_chars's value of a text it takes whole and in range.
bool libraryValue(std::string_view text, double& value) {
  const auto r = std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
  return r.ec == std::errc() && r.ptr == text.data() + text.size();
}

struct EdgeCase {
  const char* text;
  double expected;
};

// Texts the reader takes, with their correctly rounded values written as exact binary literals
// (as Python's float() reads them, an independent correctly rounded reader).
TEST(ExactDecimalReader, EdgeCasesGiveTheCorrectlyRoundedDouble) {
  const EdgeCase cases[] = {
      {"0", 0.0},
      {"0.000", 0.0},
      {"0e-400", 0.0},
      {"00000000000000000000000000", 0.0},
      {"1", 1.0},
      {"1.", 1.0},
      {".5", 0.5},
      {"1.e5", 100000.0},
      {"1.0E-4", 0x1.a36e2eb1c432dp-14},
      {"1.2345678E7", 12345678.0},
      {"0.10000000000000001", 0.1},
      {"0.1", 0.1},
      {"2.5", 2.5},
      // 2^53 - 1, 2^53, and the halves next to 2^53 (ties to even) and above them.
      {"9007199254740991", 0x1.fffffffffffffp+52},
      {"9007199254740992", 0x1p+53},
      {"9007199254740993", 0x1p+53},
      {"9007199254740995", 0x1.0000000000002p+53},
      {"9007199254740994.9", 0x1.0000000000001p+53},
      {"9007199254740993.1", 0x1.0000000000001p+53},
      {"9007199254740992.9", 0x1p+53},
      // A half above 2^63, exact in the product: ties to even, up and down.
      {"9223372036854776832", 0x1p+63},
      {"9223372036854778880", 0x1.0000000000002p+63},
      {"9223372036854776833", 0x1.0000000000001p+63},
      // 19 significant digits, and 20 digits of which leading zeros carry none.
      {"1234567890123456789", 0x1.12210f47de981p+60},
      {"9999999999999999999", 0x1.158e460913dp+63},
      {"0.00012345678901234567", 0x1.02e85be180b74p-13},
      // Fractions of 17 to 19 digits that end the text (its first digits one at a time, the
      // last 16 at once), and such lengths with an exponent after the digits.
      {"0.12345678901234567", 0x1.f9add3746f65ep-4},
      {"0.012345678901234567", 0x1.948b0f90591e5p-7},
      {"0.0012345678901234567", 0x1.43a272d9e0e51p-10},
      {"1.23456789012345678", 0x1.3c0ca428c59fbp+0},
      {"0.99999999999999999", 0x1p+0},
      {"0.12345678901234567e2", 0x1.8b0fcd32f707ap+3},
      {"0.123456789012345e-5", 0x1.4b66dc01ec6dbp-20},
      {"00000000000000000001", 1.0},
      {"1e-0000000000000000005", 0x1.4f8b588e368f1p-17},
      // The largest finite double, the text just below the half to the next power of two, and
      // the smallest normal.
      {"1.7976931348623157e308", 0x1.fffffffffffffp+1023},
      {"1.7976931348623158e308", 0x1.fffffffffffffp+1023},
      {"2.2250738585072014e-308", 0x1p-1022},
      {"2.2250738585072019e-308", 0x1.0000000000001p-1022},
      // Exponents far beyond the exact powers of ten.
      {"1e23", 0x1.52d02c7e14af6p+76},
      {"8.988465674311579e307", 0x1.fffffffffffffp+1022},
      {"1e-300", 0x1.56e1fc2f8f359p-997},
      {"4.9406564584124654e-300", 0x1.a784379d99db4p-995},
  };
  for (const EdgeCase& c : cases) {
    double value = -1.0;
    ASSERT_TRUE(readText(c.text, value)) << c.text;
    EXPECT_EQ(bitsOf(value), bitsOf(c.expected)) << c.text;
    double library = -1.0;
    ASSERT_TRUE(libraryValue(c.text, library)) << c.text;
    EXPECT_EQ(bitsOf(value), bitsOf(library)) << c.text;
  }
}

// Texts outside the grammar, with more than 19 significant digits, whose rounding the product
// cannot prove, or whose value is subnormal or out of range: left to the general reader, the
// value untouched.
TEST(ExactDecimalReader, LeavesEveryOtherTextToTheGeneralReader) {
  const char* const texts[] = {
      "", ".", "e5", ".e5", "1e", "1e+", "1e-", "+1", "-1", " 1", "1 ", "1,5", "1.5.", "1..5", "0x10", "inf",
      "nan", "1d", "1f", "1e5.", "1e++5", "1ee5",
      // a stray byte among the first or the last 16 of a fraction of 17 to 19 digits
      "0.1x345678901234567", "0.12345678901234x67", "0.123456789012345678x", "0.12345678901234567.",
      // more than 19 significant digits
      "12345678901234567890", "123456789012345678901", "1.2345678901234567890", "18446744073709551616",
      "0.5000000000000000000000",
      // an exact value and an exact half (2^53 + 1) whose truncated products lie just below them
      "5000000000000000000e-19", "90071992547409930e-1",
      // subnormal, underflowing and overflowing results
      "2.2250738585072011e-308", "4.9e-324", "1e-400", "1e400", "1.7976931348623159e308",
      // exponents too long to hold
      "1e1000000", "0e1000000"};
  for (const char* text : texts) {
    double value = -1.0;
    EXPECT_FALSE(readText(text, value)) << text;
    EXPECT_EQ(value, -1.0) << text;
  }
}

// Unsigned big integers as little-endian 32-bit limbs, exact, for the table check.
using Big = std::vector<std::uint32_t>;

void trim(Big& a) {
  while (!a.empty() && a.back() == 0) a.pop_back();
}

Big multiply(const Big& a, const Big& b) {
  Big product(a.size() + b.size(), 0);
  for (std::size_t i = 0; i < a.size(); ++i) {
    std::uint64_t carry = 0;
    for (std::size_t j = 0; j < b.size(); ++j) {
      const std::uint64_t t = static_cast<std::uint64_t>(a[i]) * b[j] + product[i + j] + carry;
      product[i + j] = static_cast<std::uint32_t>(t);
      carry = t >> 32;
    }
    product[i + b.size()] = static_cast<std::uint32_t>(carry);
  }
  trim(product);
  return product;
}

Big powerOf(std::uint32_t base, int exponent) {
  Big result{1};
  for (int i = 0; i < exponent; ++i) result = multiply(result, Big{base});
  return result;
}

Big powerOfTwo(int exponent) {
  Big result(static_cast<std::size_t>(exponent / 32) + 1, 0);
  result.back() = std::uint32_t{1} << (exponent % 32);
  return result;
}

Big fromHalves(std::uint64_t high, std::uint64_t low) {
  Big a = {static_cast<std::uint32_t>(low), static_cast<std::uint32_t>(low >> 32),
           static_cast<std::uint32_t>(high), static_cast<std::uint32_t>(high >> 32)};
  trim(a);
  return a;
}

Big plusOne(Big a) {
  for (std::uint32_t& limb : a) {
    if (++limb != 0) return a;
  }
  a.push_back(1);
  return a;
}

int bitLength(const Big& a) {
  return a.empty() ? 0 : static_cast<int>(32 * (a.size() - 1)) + std::bit_width(a.back());
}

bool lessOrEqual(const Big& a, const Big& b) {
  if (a.size() != b.size()) return a.size() < b.size();
  for (std::size_t i = a.size(); i-- > 0;) {
    if (a[i] != b[i]) return a[i] < b[i];
  }
  return true;
}

// Each entry P is floor(5^q x 2^(127 - k)) with k = floor(log2(5^q)), the reader's integer
// formula for k is exact, and 2^127 <= P < 2^128: that is, P x D <= N < (P + 1) x D with
// N / D = 5^q x 2^(127 - k) in integers.
TEST(ExactDecimalReader, TableHoldsTheFirst128BitsOfEachPowerOfFive) {
  for (int q = decimal::kMinPowerOfTen; q <= decimal::kMaxPowerOfTen; ++q) {
    const Big five = powerOf(5, q < 0 ? -q : q);
    const int k = q >= 0 ? bitLength(five) - 1 : -bitLength(five);
    ASSERT_EQ((q * 152170) >> 16, k) << q;
    Big numerator;
    Big denominator;
    if (q >= 0) {
      numerator = 127 - k >= 0 ? multiply(five, powerOfTwo(127 - k)) : five;
      denominator = 127 - k >= 0 ? Big{1} : powerOfTwo(k - 127);
    } else {
      numerator = powerOfTwo(127 - k);
      denominator = five;
    }
    const decimal::PowerOfFive128& entry =
        decimal::kPowersOfFive128[static_cast<std::size_t>(q - decimal::kMinPowerOfTen)];
    const Big p = fromHalves(entry.high, entry.low);
    ASSERT_EQ(bitLength(p), 128) << q;
    ASSERT_TRUE(lessOrEqual(multiply(p, denominator), numerator)) << q;
    ASSERT_FALSE(lessOrEqual(multiply(plusOne(p), denominator), numerator)) << q;
  }
}

// Compares the reader with from_chars on one text (its sign taken off, as the callers do);
// counts the texts it takes.
struct Differential {
  std::size_t texts = 0;
  std::size_t taken = 0;

  void check(std::string_view text) {
    if (!text.empty() && text[0] == '-') text.remove_prefix(1);
    ++texts;
    double value = 0.0;
    if (!readText(text, value)) return;
    ++taken;
    double library = 0.0;
    ASSERT_TRUE(libraryValue(text, library)) << text;
    ASSERT_EQ(bitsOf(value), bitsOf(library)) << text;
  }
  void check(const char* text) { check(std::string_view(text)); }
};

// Random finite doubles, one family over all bit patterns and one over the range of the
// exchanged values ([-10, 10) with all 53 bits random), as the engine writes them (shortest
// round trip) and as the library writes them (%.17g), and with 1 to 17 significant digits in
// both the general and the exponent form. The two families run as two cases.
struct DoubleFamily {
  const char* name;
  std::uint64_t seed;
  bool nearRange;
};

class ExactDecimalWritten : public ::testing::TestWithParam<DoubleFamily> {};

TEST_P(ExactDecimalWritten, ReadsAsFromChars) {
  Differential writers;
  Differential shortened;
  std::uint64_t state = GetParam().seed;
  char buffer[64];
  for (int k = 0; k < 1'000'000; ++k) {
    const std::uint64_t bits = nextSplitMix64(state);
    const double value = GetParam().nearRange ? static_cast<double>(bits >> 11) * 0x1p-53 * 20.0 - 10.0
                                              : std::bit_cast<double>(bits);
    if (!std::isfinite(value)) continue;
    writers.check(formatDouble(value));
    std::snprintf(buffer, sizeof buffer, "%.17g", value);
    writers.check(buffer);
    const int digits = 1 + static_cast<int>(nextSplitMix64(state) % 17);
    std::snprintf(buffer, sizeof buffer, "%.*g", digits, value);
    shortened.check(buffer);
    std::snprintf(buffer, sizeof buffer, "%.*e", digits - 1, value);
    shortened.check(buffer);
    if (HasFatalFailure()) return;
  }
  // Nearly every written text is taken (the rest are subnormal, or exact values just below a
  // multiple of the product's last place).
  EXPECT_GT(writers.taken, writers.texts - writers.texts / 100);
  EXPECT_GT(shortened.taken, shortened.texts - shortened.texts / 100);
}

const DoubleFamily kDoubleFamilies[] = {{"AllBits", 29, false}, {"NearRange", 37, true}};

INSTANTIATE_TEST_SUITE_P(Doubles, ExactDecimalWritten, ::testing::ValuesIn(kDoubleFamilies),
                         [](const auto& info) { return std::string(info.param.name); });

// Random digit strings of 1 to 24 digits with a point anywhere or none and an exponent from
// -350 to 350 or none, and the halves between neighbouring doubles of integers up to 2^64 and
// the integers next to them.
TEST(ExactDecimalReader, ReadsWhatFromCharsReadsForRandomDigitStrings) {
  Differential strings;
  std::uint64_t state = 31;
  for (int k = 0; k < 1'000'000; ++k) {
    std::string text;
    const std::size_t length = 1 + nextSplitMix64(state) % 24;
    // Leading zeros in one text of four.
    const bool zeros = nextSplitMix64(state) % 4 == 0;
    for (std::size_t j = 0; j < length; ++j) {
      text.push_back(zeros && j < length / 2 ? '0' : static_cast<char>('0' + nextSplitMix64(state) % 10));
    }
    const std::size_t point = nextSplitMix64(state) % (length + 2);
    if (point <= length) text.insert(point, 1, '.');
    if (nextSplitMix64(state) % 2 == 0) {
      text += nextSplitMix64(state) % 2 == 0 ? 'e' : 'E';
      const int exponent = static_cast<int>(nextSplitMix64(state) % 701) - 350;
      text += std::to_string(exponent);
    }
    strings.check(text);
    if (HasFatalFailure()) return;
  }
  Differential halves;
  for (int k = 0; k < 300'000; ++k) {
    // (2m + 1) x 2^j lies halfway between m x 2^(j+1) and (m + 1) x 2^(j+1) when m has 53 bits.
    const std::uint64_t m = (std::uint64_t{1} << 52) | (nextSplitMix64(state) >> 12);
    const int j = static_cast<int>(nextSplitMix64(state) % 11);
    const std::uint64_t half = (2 * m + 1) << j;
    for (const std::uint64_t n : {half - 1, half, half + 1}) {
      halves.check(std::to_string(n));
      halves.check(std::to_string(n) + "e0");
      halves.check(std::to_string(n) + "0e-1");
    }
    if (HasFatalFailure()) return;
  }
  EXPECT_GT(strings.taken, strings.texts / 2);
  EXPECT_GT(halves.taken, halves.texts / 2);
}

// The reader of a number within a longer text: wherever it takes one, the number's digits end
// where it says and its value is from_chars's of the bytes it took (the sign taken off), and it
// takes nearly every text the two writers write when more text follows. The texts: the writers'
// numbers and their shortened forms, random digit strings with points, signs and exponents, each
// followed by one of several endings and then by nothing or by more bytes.
TEST(ExactDecimalReader, PrefixReaderReadsAsFromCharsUpToTheDigitsEnd) {
  const char* const endings[] = {"",  "\n", " ", "\nx 1.5 and more text", "e", "E+", "e-7\n", ".",
                                 "x", "\t", "5"};
  std::uint64_t state = 53;
  std::size_t written = 0;
  std::size_t writtenTaken = 0;
  char buffer[64];
  for (int k = 0; k < 400'000; ++k) {
    std::string number;
    const std::uint64_t kind = nextSplitMix64(state) % 4;
    const std::uint64_t bits = nextSplitMix64(state);
    const double value =
        kind == 0 ? std::bit_cast<double>(bits) : static_cast<double>(bits >> 11) * 0x1p-53 * 20.0 - 10.0;
    if (kind <= 1 && std::isfinite(value)) {
      number = nextSplitMix64(state) % 2 == 0
                   ? formatDouble(value)
                   : (std::snprintf(buffer, sizeof buffer, "%.17g", value), buffer);
    } else if (kind == 2 && std::isfinite(value)) {
      std::snprintf(buffer, sizeof buffer, "%.*g", 1 + static_cast<int>(nextSplitMix64(state) % 17), value);
      number = buffer;
    } else {
      if (nextSplitMix64(state) % 3 == 0) number += nextSplitMix64(state) % 2 == 0 ? '-' : '+';
      const std::size_t length = 1 + nextSplitMix64(state) % 22;
      for (std::size_t j = 0; j < length; ++j)
        number.push_back(static_cast<char>('0' + nextSplitMix64(state) % 10));
      const std::size_t point = nextSplitMix64(state) % (length + 3);
      if (point <= length) number.insert(number.size() - length + point, 1, '.');
      if (nextSplitMix64(state) % 3 == 0)
        number += "e" + std::to_string(static_cast<int>(nextSplitMix64(state) % 41) - 20);
    }
    const std::string ending = endings[nextSplitMix64(state) % std::size(endings)];
    const bool more = nextSplitMix64(state) % 2 == 0;
    const std::string text = number + ending + (more ? "\nname_of_some_length 0.123456789012345678" : "");
    double read = -1.0;
    const char* const end = decimal::readPlainDecimalPrefix(text.data(), text.data() + text.size(), read);
    const bool plainEnding = ending.empty() || ending[0] == '\n' || ending[0] == ' ' || ending[0] == '\t';
    if (kind <= 1 && plainEnding && text.size() - number.size() >= 16) {
      ++written;
      writtenTaken += end == text.data() + number.size() ? 1 : 0;
    }
    if (end == nullptr) {
      ASSERT_EQ(read, -1.0) << text;
      continue;
    }
    ASSERT_GT(end, text.data()) << text;
    ASSERT_TRUE(end == text.data() + text.size() || static_cast<unsigned char>(*end - '0') > 9) << text;
    std::string_view taken(text.data(), static_cast<std::size_t>(end - text.data()));
    const bool negative = taken[0] == '-';
    if (taken[0] == '-' || taken[0] == '+') taken.remove_prefix(1);
    double library = 0.0;
    ASSERT_TRUE(libraryValue(taken, library)) << text;
    ASSERT_EQ(bitsOf(read), bitsOf(negative ? -library : library)) << text;
  }
  EXPECT_GT(writtenTaken, written - written / 100);
}

TEST(ExactDecimalReader, PrefixReaderTakesLongFractionsBehindLeadingZeros) {
  // 20 to 22 fraction digits, brought within 19 significant digits by their leading zeros: the
  // widest fractions the prefix reader takes, past its table of powers of ten.
  for (const std::string number : {"0.0000123456789012345678", "0.0000000000000000000012",
                                   "00.000123456789012345678", "-0.000000000000000000001"}) {
    const std::string text = number + "\nname_of_some_length 0.5";
    double read = -1.0;
    const char* const end = decimal::readPlainDecimalPrefix(text.data(), text.data() + text.size(), read);
    ASSERT_EQ(end, text.data() + number.size()) << number;
    std::string_view digits(number);
    const bool negative = digits[0] == '-';
    if (negative) digits.remove_prefix(1);
    double library = 0.0;
    ASSERT_TRUE(libraryValue(digits, library)) << number;
    EXPECT_EQ(bitsOf(read), bitsOf(negative ? -library : library)) << number;
  }
}

}  // namespace
}  // namespace vantorel
