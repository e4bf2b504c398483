// Number texts: the engine's shortest round-trip format, strict parsing, and independence of
// the process locale.
#include "platform/NumberText.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/FloatBits_support.h"

namespace vantorel {
namespace {

struct FormatCase {
  double value;
  const char* text;
};

TEST(NumberText, FormatsTheEngineNumberText) {
  const FormatCase cases[] = {
      {2147483647.0, "2.147483647E9"},
      {1e-4, "1.0E-4"},
      {9999999.0, "9999999.0"},
      {1e7, "1.0E7"},
      {0.001, "0.001"},
      {0.1, "0.1"},
      {1.0 / 3, "0.3333333333333333"},
      {5e-324, "4.9E-324"},
      {0.0, "0.0"},
      {-0.0, "-0.0"},
      {1.0, "1.0"},
      {-2.5, "-2.5"},
      {100.0, "100.0"},
      {12345678.0, "1.2345678E7"},
      {1.7976931348623157e308, "1.7976931348623157E308"},
      {2.2250738585072014e-308, "2.2250738585072014E-308"},
      {0.00099999, "9.9999E-4"},
      {123.456, "123.456"},
      {1e21, "1.0E21"},
      {2e-5, "2.0E-5"},
      {1125899906842624.0, "1.125899906842624E15"},
      {std::numeric_limits<double>::quiet_NaN(), "NaN"},
      {std::numeric_limits<double>::infinity(), "Infinity"},
      {-std::numeric_limits<double>::infinity(), "-Infinity"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(formatDouble(c.value), c.text) << "value " << c.text;
  }
}

TEST(NumberText, EveryFiniteDoubleReadsBackExactly) {
  // A SplitMix64 stream of bit patterns; each finite double must read back bit for bit.
  std::uint64_t state = 12345;
  int checked = 0;
  for (int i = 0; i < 2'000'000; ++i) {
    const std::uint64_t z = test::nextSplitMix64(state);
    const double v = std::bit_cast<double>(z);
    if (!std::isfinite(v)) continue;
    const std::string text = formatDouble(v);
    const auto back = parseDouble(text);
    ASSERT_TRUE(back.has_value()) << text;
    ASSERT_EQ(test::bitsOf(*back), z) << text;
    ++checked;
  }
  EXPECT_GT(checked, 1'900'000);
}

// The formatter as it was first written (allocating strings at every step), kept as the
// reference that the formatter writing into a buffer must match byte for byte.
namespace reference {

struct Decimal {
  std::string digits;
  int exponent = 0;
};

Decimal splitScientific(std::string_view text) {
  Decimal d;
  std::size_t pos = 0;
  if (pos < text.size() && text[pos] == '-') ++pos;
  for (; pos < text.size() && text[pos] != 'e'; ++pos) {
    if (text[pos] != '.') d.digits.push_back(text[pos]);
  }
  if (pos < text.size()) {
    ++pos;
    bool negative = false;
    if (text[pos] == '+' || text[pos] == '-') negative = text[pos++] == '-';
    int e = 0;
    for (; pos < text.size(); ++pos) e = e * 10 + (text[pos] - '0');
    d.exponent = negative ? -e : e;
  }
  while (d.digits.size() > 1 && d.digits.back() == '0') d.digits.pop_back();
  return d;
}

Decimal toScientific(double magnitude, std::optional<int> precision) {
  std::array<char, 64> buf{};
  std::to_chars_result r = precision ? std::to_chars(buf.data(), buf.data() + buf.size(), magnitude,
                                                     std::chars_format::scientific, *precision)
                                     : std::to_chars(buf.data(), buf.data() + buf.size(), magnitude,
                                                     std::chars_format::scientific);
  return splitScientific(std::string_view(buf.data(), static_cast<std::size_t>(r.ptr - buf.data())));
}

double readBack(const Decimal& d) {
  std::string text = d.digits + "e" + std::to_string(d.exponent - static_cast<int>(d.digits.size()) + 1);
  double v = 0.0;
  std::from_chars(text.data(), text.data() + text.size(), v);
  return v;
}

Decimal shortestDecimal(double magnitude) {
  Decimal d = toScientific(magnitude, std::nullopt);
  if (d.digits.size() == 1) {
    Decimal two = toScientific(magnitude, 1);
    if (two.digits.size() == 2 && readBack(two) == magnitude) return two;
  }
  return d;
}

std::string formatDouble(double value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value < 0 ? "-Infinity" : "Infinity";
  std::string out;
  if (std::signbit(value)) out.push_back('-');
  const double magnitude = std::fabs(value);
  if (magnitude == 0.0) return out + "0.0";
  const Decimal d = shortestDecimal(magnitude);
  if (magnitude >= 1e-3 && magnitude < 1e7) {
    if (d.exponent >= 0) {
      const std::size_t intDigits = static_cast<std::size_t>(d.exponent) + 1;
      if (d.digits.size() <= intDigits) {
        out += d.digits;
        out.append(intDigits - d.digits.size(), '0');
        out += ".0";
      } else {
        out += d.digits.substr(0, intDigits);
        out.push_back('.');
        out += d.digits.substr(intDigits);
      }
    } else {
      out += "0.";
      out.append(static_cast<std::size_t>(-d.exponent - 1), '0');
      out += d.digits;
    }
    return out;
  }
  out.push_back(d.digits[0]);
  out.push_back('.');
  out += d.digits.size() > 1 ? d.digits.substr(1) : std::string("0");
  out.push_back('E');
  out += std::to_string(d.exponent);
  return out;
}

}  // namespace reference

// Edge values for the comparison: each with its neighbours one and two steps away and its
// negation.
std::vector<double> formatterEdgeValues() {
  std::vector<double> seeds = {0.0,
                               std::numeric_limits<double>::denorm_min(),
                               2 * std::numeric_limits<double>::denorm_min(),
                               3 * std::numeric_limits<double>::denorm_min(),
                               std::numeric_limits<double>::min(),
                               std::numeric_limits<double>::max(),
                               std::numeric_limits<double>::epsilon(),
                               std::numeric_limits<double>::infinity(),
                               std::numeric_limits<double>::quiet_NaN(),
                               1e-3,
                               1e7,
                               9999999.999999998,
                               0.0009999999999999998,
                               0.5,
                               0.25,
                               0.125,
                               1.5,
                               2.5,
                               9.5,
                               0.05,
                               0.15,
                               0.35,
                               4.35,
                               1.005,
                               1e23,
                               8.41e21,
                               5e-324,
                               9007199254740993.0,
                               9007199254740992.0,
                               1125899906842624.0,
                               562949953421312.0,
                               2147483647.0,
                               -2147483648.0};
  // Powers of ten and of two over the whole range, and single-digit multiples of powers of ten
  // (the texts whose shortest form has one digit).
  for (int e = -325; e <= 308; ++e) {
    seeds.push_back(std::pow(10.0, e));
    for (int m = 1; m <= 9; ++m) seeds.push_back(static_cast<double>(m) * std::pow(10.0, e));
    // Halfway between two three-digit decimals.
    seeds.push_back(1.235 * std::pow(10.0, e));
  }
  for (int e = -1074; e <= 1023; ++e) seeds.push_back(std::ldexp(1.0, e));
  // Subnormals: every small multiple of the smallest one, and the largest ones.
  for (int k = 1; k <= 2000; ++k) seeds.push_back(k * std::numeric_limits<double>::denorm_min());
  std::vector<double> values;
  for (const double seed : seeds) {
    for (const double v : {seed, -seed}) {
      values.push_back(v);
      double up = v;
      double down = v;
      for (int step = 0; step < 2; ++step) {
        up = std::nextafter(up, std::numeric_limits<double>::infinity());
        down = std::nextafter(down, -std::numeric_limits<double>::infinity());
        values.push_back(up);
        values.push_back(down);
      }
    }
  }
  return values;
}

TEST(NumberText, BufferFormatterWritesWhatTheStringFormatterWrote) {
  std::size_t compared = 0;
  std::string appended = "x";
  for (const double v : formatterEdgeValues()) {
    const std::string expected = reference::formatDouble(v);
    ASSERT_EQ(formatDouble(v), expected) << std::hexfloat << v;
    appended.resize(1);
    appendDouble(appended, v);
    ASSERT_EQ(appended, "x" + expected) << std::hexfloat << v;
    ++compared;
  }
  // Random bit patterns, NaN payloads and infinities among them.
  std::uint64_t state = 2024;
  for (int i = 0; i < 1'000'000; ++i) {
    const double v = std::bit_cast<double>(test::nextSplitMix64(state));
    ASSERT_EQ(formatDouble(v), reference::formatDouble(v)) << std::hexfloat << v;
    ++compared;
  }
  // Random doubles of the range the engine mostly writes: [-10, 10] and small differences.
  for (int i = 0; i < 1'000'000; ++i) {
    const double unit = static_cast<double>(test::nextSplitMix64(state) >> 11) * 0x1.0p-53;
    const double v = i % 2 == 0 ? 20.0 * unit - 10.0 : std::ldexp(unit, -static_cast<int>(i % 60));
    ASSERT_EQ(formatDouble(v), reference::formatDouble(v)) << std::hexfloat << v;
    ++compared;
  }
  EXPECT_GT(compared, 2'040'000u);
}

// The formatter finds the shortest digits of most values below 2^54 by integer arithmetic of
// its own and leaves the rest to the library; both routes must give the library's digits. The
// values here gather where the two could part: short mantissas (exact decimals, halves, bounds
// that are themselves decimals), integers, short decimals, powers of two with their lower
// half-gap, and every binary exponent on both sides of the ends of the integer route.
TEST(NumberText, IntegerShortestDigitsAreTheLibrarysShortestDigits) {
  std::uint64_t state = 77;
  std::size_t compared = 0;
  const auto check = [&compared](double v) {
    ASSERT_EQ(formatDouble(v), reference::formatDouble(v)) << std::hexfloat << v;
    ++compared;
  };
  // Mantissas of 1 to 20 significant bits at every binary exponent from 2^-80 to 2^70, with
  // their neighbours.
  for (int exponent = -80; exponent <= 70; ++exponent) {
    for (int i = 0; i < 400; ++i) {
      const int width = 1 + i % 20;
      const std::uint64_t mantissa = (test::nextSplitMix64(state) >> (64 - width)) | 1U;
      const double v = std::ldexp(static_cast<double>(mantissa), exponent - width);
      check(v);
      check(std::nextafter(v, 0.0));
      check(std::nextafter(v, 1e300));
    }
    // Full random mantissas, the power of two itself and the largest mantissa.
    for (int i = 0; i < 400; ++i) {
      const std::uint64_t fraction = test::nextSplitMix64(state) >> 12;
      check(std::ldexp(1.0 + static_cast<double>(fraction) * 0x1.0p-52, exponent));
    }
    check(std::ldexp(1.0, exponent));
    check(std::ldexp(2.0 - 0x1.0p-52, exponent));
  }
  // Integers: the first ones, and random ones of every width below 2^55.
  for (int k = 1; k <= 100000; ++k) check(static_cast<double>(k));
  for (int i = 0; i < 200000; ++i) {
    const int width = 1 + i % 55;
    check(static_cast<double>(test::nextSplitMix64(state) >> (64 - width)));
  }
  // Short decimals k / 10^j, as texts and user data write them.
  for (int i = 0; i < 300000; ++i) {
    const auto k = static_cast<double>(test::nextSplitMix64(state) % 10000000U);
    check(k / std::pow(10.0, i % 22));
  }
  EXPECT_GT(compared, 840'000u);
}

TEST(NumberText, ParsingIsStrict) {
  EXPECT_EQ(parseDouble("2.5"), 2.5);
  EXPECT_EQ(parseDouble("-1.0E-4"), -1e-4);
  EXPECT_EQ(parseDouble("+3"), 3.0);
  EXPECT_EQ(parseDouble(".5"), 0.5);
  EXPECT_TRUE(std::isinf(*parseDouble("-Infinity")));
  EXPECT_TRUE(std::isnan(*parseDouble("NaN")));
  for (const char* bad : {"", " 1", "1 ", "2,5", "1e", "inf", "nan", "--1", "1e400", "0x10", "abc", "+"}) {
    EXPECT_FALSE(parseDouble(bad).has_value()) << bad;
  }
  EXPECT_EQ(parseInt32("-2147483648"), std::numeric_limits<std::int32_t>::min());
  EXPECT_FALSE(parseInt32("2147483648").has_value());
  EXPECT_FALSE(parseInt32("12a").has_value());
  EXPECT_FALSE(parseInt32("1.0").has_value());
  EXPECT_EQ(parseInt64("9223372036854775807"), std::numeric_limits<std::int64_t>::max());
  EXPECT_FALSE(parseInt64("9223372036854775808").has_value());
}

// A real as the command reader took it before plain decimals went straight to from_chars: the
// grammar tested by a pattern first (a sign, digits with an optional point and at least one
// digit, an optional exponent; a final type letter; the two words), then from_chars, with an
// out-of-range value an infinity or a zero by the size of its digits. Hexadecimal texts are left
// out: they take the same road as before.
std::optional<double> realByGrammarFirst(std::string_view text) {
  bool negative = false;
  if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
    negative = text[0] == '-';
    text.remove_prefix(1);
  }
  if (text == "NaN") return std::nan("");
  if (text == "Infinity") return negative ? -HUGE_VAL : HUGE_VAL;
  if (!text.empty() && std::string_view("dDfF").find(text.back()) != std::string_view::npos)
    text.remove_suffix(1);
  std::size_t i = 0;
  std::size_t digits = 0;
  bool nonZero = false;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') nonZero |= text[i++] != '0', ++digits;
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') nonZero |= text[i++] != '0', ++digits;
  }
  if (digits == 0) return std::nullopt;
  bool tinyExponent = false;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) tinyExponent = text[i++] == '-';
    const std::size_t start = i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
    if (i == start) return std::nullopt;
  }
  if (i != text.size()) return std::nullopt;
  double value = 0.0;
  const auto r = std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
  // The texts of this test are short, so a value out of range is one with a large exponent:
  // an infinity for a positive exponent, a zero for a negative one.
  if (r.ec == std::errc::result_out_of_range) value = (nonZero && !tinyExponent) ? HUGE_VAL : 0.0;
  return negative ? -value : value;
}

// Random short texts of digits, points, exponent letters, signs, type letters and other bytes,
// with the values of the engine's and the library's number texts among them.
TEST(NumberText, PlainDecimalsReadAsTheGrammarReadThem) {
  std::vector<std::string> texts = {"0",      "-0.0",   "1.0E-4",   "0.10000000000000001",
                                    "1e+20",  "5.",     ".5",       "1e400",
                                    "-1e400", "1e-400", "-1e-400",  "2.5f",
                                    "3D",     "1ff",    "1e",       "e5",
                                    ".",      "..5",    "1.5e+",    "1.5e-",
                                    "00.50",  "NaN",    "-Infinity"};
  const char alphabet[] = "0123456789012345..eE+-dfx ";
  std::uint64_t state = 5;
  for (int k = 0; k < 200000; ++k) {
    std::string text;
    const std::size_t length = 1 + static_cast<std::size_t>(test::nextSplitMix64(state) % 12);
    for (std::size_t j = 0; j < length; ++j)
      text.push_back(alphabet[test::nextSplitMix64(state) % (sizeof alphabet - 1)]);
    texts.push_back(text);
  }
  for (int k = 0; k < 200000; ++k) {
    const double value = std::bit_cast<double>(test::nextSplitMix64(state));
    if (!std::isfinite(value)) continue;
    texts.push_back(formatDouble(value));
    char buffer[32];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 17);
    texts.emplace_back(buffer, r.ptr);
  }
  for (const std::string& text : texts) {
    const std::optional<double> expected = realByGrammarFirst(text);
    const std::optional<double> read = parseRealText(text);
    ASSERT_EQ(read.has_value(), expected.has_value()) << text;
    if (!read) continue;
    const auto pattern = [](double v) { return std::isnan(v) ? ~0ULL : test::bitsOf(v); };
    ASSERT_EQ(pattern(*read), pattern(*expected)) << text;
  }
}

TEST(NumberText, ReadsAnIntegerAtAPosition) {
  struct Case {
    const char* text;
    std::size_t start;
    bool read;
    std::int64_t value;
    std::size_t end;
  };
  const Case cases[] = {
      {"12 34", 0, true, 12, 2},
      {"12 34", 3, true, 34, 5},
      {"x-7y", 1, true, -7, 3},
      {"+5\r\n", 0, true, 5, 2},
      {"++5", 0, false, 0, 0},
      {"-", 0, false, 0, 0},
      {"", 0, false, 0, 0},
      {"12", 2, false, 0, 2},
      {" 1", 0, false, 0, 0},
      {"9223372036854775807", 0, true, 9223372036854775807, 19},
      {"9223372036854775808", 0, false, 0, 0},
  };
  for (const Case& c : cases) {
    std::size_t pos = c.start;
    std::int64_t value = 0;
    EXPECT_EQ(parseInt64Prefix(c.text, pos, value), c.read) << c.text;
    EXPECT_EQ(value, c.value) << c.text;
    EXPECT_EQ(pos, c.end) << c.text;
  }
}

TEST(NumberText, IgnoresTheProcessLocale) {
  const char* names[] = {"de_DE.UTF-8", "de_DE.utf8", "de_DE"};
  const char* chosen = nullptr;
  for (const char* n : names) {
    if (std::setlocale(LC_ALL, n) != nullptr) {
      chosen = n;
      break;
    }
  }
  if (chosen == nullptr) {
    GTEST_SKIP() << "no German locale installed (scripts/install-deps generates de_DE.UTF-8 as root)";
  }
  EXPECT_EQ(formatDouble(2.5), "2.5");
  EXPECT_EQ(parseDouble("2.5"), 2.5);
  EXPECT_FALSE(parseDouble("2,5").has_value());
  std::setlocale(LC_ALL, "C");
}

}  // namespace
}  // namespace vantorel
