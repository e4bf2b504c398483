// Number texts: the engine's shortest round-trip format, strict parsing, and independence of
// the process locale.
#include "platform/NumberText.h"

#include <gtest/gtest.h>

#include <bit>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <limits>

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
