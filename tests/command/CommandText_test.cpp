// The rules by which commands read their texts: lines, tokens, integers and reals.
#include "command/CommandText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "command/Vantorel.h"
#include "model/CVantorelException.h"
#include "platform/AsciiText.h"
#include "platform/NumberText.h"
#include "support/EngineError_support.h"
#include "support/FloatBits_support.h"

namespace vantorel {
namespace {

using Pieces = std::vector<std::string>;

TEST(CommandText, LinesSplitAtEveryBreakAndDropTrailingEmptyLines) {
  struct Case {
    std::string text;
    Pieces lines;
  };
  const Case cases[] = {
      {"a\r\nb", {"a", "b"}},
      {"a\rb\nc", {"a", "b", "c"}},
      {"a\vb\fc", {"a", "b", "c"}},
      {"a\xC2\x85"
       "b",
       {"a", "b"}},
      {"a\xE2\x80\xA8"
       "b\xE2\x80\xA9"
       "c",
       {"a", "b", "c"}},
      {"\na", {"", "a"}},
      {"a\n\nb", {"a", "", "b"}},
      {"a\n\n\n", {"a"}},
      {"\n\r\n", {}},
      {"", {""}},
  };
  // The list a caller keeps starts each case holding the previous case's lines.
  std::vector<std::string_view> kept{"stale"};
  for (const Case& c : cases) {
    EXPECT_EQ(splitCommandLines(c.text), c.lines) << c.text;
    splitCommandLineViews(c.text, kept);
    EXPECT_EQ(Pieces(kept.begin(), kept.end()), c.lines) << c.text;
  }
}

// The line cut one byte at a time, as the reader cut lines before it passed over eight bytes
// at once: the reference for the word-wise scan.
std::vector<std::string_view> linesByteByByte(std::string_view s) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const std::size_t breakLength = lineBreakLength(s, i, true);
    if (breakLength) {
      lines.push_back(s.substr(start, i - start));
      i += breakLength - 1;
      start = i + 1;
    }
  }
  lines.push_back(s.substr(start));
  if (s.empty()) return lines;
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  return lines;
}

// Random texts of up to 40 bytes, mostly plain letters and digits with every break byte, every
// control byte below the breaks, the UTF-8 breaks and other high bytes at every position
// relative to an eight-byte word.
TEST(CommandText, WordWiseLineCutIsTheByteWiseCut) {
  const std::string pieces[] = {"a",
                                "7",
                                ".",
                                " ",
                                "\n",
                                "\r",
                                "\r\n",
                                "\v",
                                "\f",
                                "\t",
                                std::string(1, '\0'),
                                "\x01",
                                "\x0E",
                                "\x7F",
                                "\xC2\x85",
                                "\xE2\x80\xA8",
                                "\xE2\x80\xA9",
                                "\xC2",
                                "\xE2\x80",
                                "\xC3\xA9",
                                "\xFF",
                                "\x80"};
  constexpr std::size_t kPlain = 4;  // the first pieces, drawn most of the time
  std::uint64_t state = 11;
  for (int i = 0; i < 200000; ++i) {
    std::string text;
    const std::size_t length = static_cast<std::size_t>(test::nextSplitMix64(state) % 41);
    while (text.size() < length) {
      const std::uint64_t draw = test::nextSplitMix64(state);
      const std::size_t piece = draw % 8 != 0 ? (draw >> 8) % kPlain : (draw >> 8) % std::size(pieces);
      text += pieces[piece];
    }
    ASSERT_EQ(splitCommandLineViews(text), linesByteByByte(text)) << text;
  }
}

TEST(CommandText, TokensKeepALeadingEmptyTokenOnly) {
  struct Case {
    std::string text;
    Pieces tokens;
  };
  const Case cases[] = {
      {"0 1", {"0", "1"}}, {" 0", {"", "0"}}, {"0\n1", {"0", "1"}}, {"a \t\v\f\r\nb  ", {"a", "b"}},
      {" \t ", {}},        {"", {""}},
  };
  for (const Case& c : cases) EXPECT_EQ(splitCommandTokens(c.text), c.tokens) << c.text;
}

// The value lines' reader takes the first two tokens without a list; they and the count (up
// to two) must be those of the full split, on the cut's edge cases and on random texts of
// separators, letters, control and line-break bytes.
TEST(CommandText, LeadingTokensAreThoseOfTheFullSplit) {
  std::vector<std::string> texts = {"0 1", " 0", "0\n1", "a \t\v\f\r\nb  ", " \t ",     "",
                                    "a",   "a ", " ",    "a b c",           "  a  b  ", "\x85 a"};
  const char alphabet[] = {' ', '\t', '\n', '\v', '\f', '\r', 'a', 'b', '\0', '\x85', '\xC2', ';'};
  std::uint64_t state = 7;
  for (int i = 0; i < 20000; ++i) {
    std::string text;
    const std::size_t length = static_cast<std::size_t>(test::nextSplitMix64(state) % 7);
    for (std::size_t k = 0; k < length; ++k)
      text.push_back(alphabet[test::nextSplitMix64(state) % sizeof alphabet]);
    texts.push_back(text);
  }
  // Longer texts, mostly letters, so that tokens span eight-byte words, with the bytes next
  // to the blank and other control bytes, which belong to a token.
  const char wide[] = {'a',  'b',  '7', '.',    ' ',    '\t',   '\n',   '\v',
                       '\f', '\r', '!', '\x1F', '\x01', '\x7F', '\xE2', '\0'};
  for (int i = 0; i < 20000; ++i) {
    std::string text;
    const std::size_t length = static_cast<std::size_t>(test::nextSplitMix64(state) % 41);
    for (std::size_t k = 0; k < length; ++k) {
      const std::uint64_t draw = test::nextSplitMix64(state);
      text.push_back(wide[draw % 4 != 0 ? (draw >> 8) % 4 : (draw >> 8) % sizeof wide]);
    }
    texts.push_back(text);
  }
  for (const std::string& text : texts) {
    const Pieces full = splitCommandTokens(text);
    const LeadingTokens leading = leadingCommandTokens(text);
    ASSERT_EQ(leading.count, std::min<std::size_t>(full.size(), 2)) << text;
    for (std::size_t k = 0; k < leading.count; ++k) ASSERT_EQ(leading.token[k], full[k]) << text;
  }
}

// A request's header and body, and the plain value lines read off the body one at a time, must
// be the lines of the whole text's split: the header its first line, each plain line the next
// line with the two leading tokens, and the rest of the body, split on its own, the remaining
// lines. Random requests of mostly plain lines, with other separators, breaks and bytes mixed in
// at every place of a line.
TEST(CommandText, RequestHeadAndPlainValueLinesFollowTheFullSplit) {
  const std::vector<std::string> names = {"x", "ab", "name_of_17_bytes_", "f;1", "a!~\x7F", "y"};
  const std::vector<std::string> values = {"0.5", "-1.25E-7", "0.12345678901234567", "1", "NaN", "2.5d", "."};
  const std::vector<std::string> odd = {"",   " ",  "\t",       "\r\n", "\r",           "\v",
                                        "\n", "  ", "\xC2\x85", "\x01", "\xE2\x80\xA8", "\xC3\xA9"};
  std::uint64_t state = 5;
  const auto draw = [&state](const std::vector<std::string>& plain, const std::vector<std::string>& other) {
    const std::uint64_t d = test::nextSplitMix64(state);
    return d % 6 != 0 ? plain[(d >> 8) % plain.size()] : other[(d >> 8) % other.size()];
  };
  const std::vector<std::string> blank = {" "};
  const std::vector<std::string> lineFeed = {"\n"};
  for (int i = 0; i < 20000; ++i) {
    std::string text = draw({"1 0", "12 3"}, odd);
    const std::size_t count = static_cast<std::size_t>(test::nextSplitMix64(state) % 5);
    for (std::size_t k = 0; k < count; ++k) {
      text += draw(lineFeed, odd);
      text += draw(names, odd) + draw(blank, odd) + draw(values, odd);
    }
    if (test::nextSplitMix64(state) % 2 == 0) text += draw(lineFeed, odd);
    const std::vector<std::string_view> full = splitCommandLineViews(text);
    if (full.empty()) {
      EXPECT_THROW(splitRequestHead(text), std::out_of_range) << text;
      continue;
    }
    const RequestHead head = splitRequestHead(text);
    ASSERT_EQ(head.header, full[0]) << text;
    std::size_t line = 1;
    std::size_t at = 0;
    std::string_view name;
    std::string_view value;
    while (at < head.body.size() && readPlainValueLine(head.body, at, name, value)) {
      ASSERT_LT(line, full.size()) << text;
      const LeadingTokens tokens = leadingCommandTokens(full[line]);
      ASSERT_EQ(tokens.count, 2u) << text;
      ASSERT_EQ(tokens.token[0], name) << text;
      ASSERT_EQ(tokens.token[1], value) << text;
      ++line;
    }
    const std::vector<std::string_view> rest = at == head.body.size()
                                                   ? std::vector<std::string_view>()
                                                   : splitCommandLineViews(head.body.substr(at));
    ASSERT_EQ(rest,
              std::vector<std::string_view>(full.begin() + static_cast<std::ptrdiff_t>(line), full.end()))
        << text;
  }
}

TEST(CommandText, APlainValueLineIsNameBlankValueAndLineFeed) {
  struct Case {
    std::string text;
    bool plain;
    std::string name;
    std::string value;
    std::size_t next;
  };
  const Case cases[] = {
      {"x 1\ny 2", true, "x", "1", 4},
      {"x 1", true, "x", "1", 3},
      {"f;1 -0.5e3\n", true, "f;1", "-0.5e3", 11},
      {"x\t1\n", false, "", "", 0},
      {"x 1 2\n", false, "", "", 0},
      {"x 1\r\n", false, "", "", 0},
      {" x 1\n", false, "", "", 0},
      {"x  1\n", false, "", "", 0},
      {"x \n", false, "", "", 0},
      {"x", false, "", "", 0},
      {"x ", false, "", "", 0},
      {"\xC3\xA9 1", false, "", "", 0},
      {"x 1\xC2\x85", false, "", "", 0},
      {"x\x01 1", false, "", "", 0},
      {"", false, "", "", 0},
  };
  for (const Case& c : cases) {
    std::size_t at = 0;
    std::string_view name;
    std::string_view value;
    EXPECT_EQ(readPlainValueLine(c.text, at, name, value), c.plain) << c.text;
    EXPECT_EQ(name, c.name) << c.text;
    EXPECT_EQ(value, c.value) << c.text;
    EXPECT_EQ(at, c.next) << c.text;
  }
}

// A line read with its number in one step is the plain line with its real: over bodies of
// lines of the writers' numbers, short decimals, other reals and stray bytes, each line the
// one-step reader takes gives the name, the value and the next position that readPlainValueLine
// and readCommandReal give, and every line it leaves is left unchanged.
TEST(CommandText, APlainDecimalLineIsThePlainLineAndItsReal) {
  const std::vector<std::string> names = {"x", "ab", "name_of_17_bytes_", "f;1"};
  const std::vector<std::string> odd = {"1e5",  "-0.5e-3", "5.",    ".5",     "1.5.2",
                                        "2.5d", "NaN",     "0x1p3", "1e1000", "00000000000000000000001",
                                        "0.1x", "1\r",     "1 ",    "1\t2",   "1\xC2\x85"};
  std::uint64_t state = 21;
  std::size_t plainLines = 0;
  std::size_t takenLines = 0;
  for (int i = 0; i < 20000; ++i) {
    std::string body;
    const std::size_t count = 1 + static_cast<std::size_t>(test::nextSplitMix64(state) % 6);
    for (std::size_t k = 0; k < count; ++k) {
      if (k > 0) body += '\n';
      body += names[test::nextSplitMix64(state) % names.size()] + " ";
      const std::uint64_t d = test::nextSplitMix64(state);
      const double value = std::bit_cast<double>(test::nextSplitMix64(state));
      char text[40];
      if (d % 5 == 0 || !std::isfinite(value)) {
        body += odd[(d >> 8) % odd.size()];
      } else if (d % 5 == 1) {
        body += formatDouble(static_cast<double>(static_cast<std::int64_t>(d >> 40) - 8000000) / 1024.0);
      } else if (d % 5 == 2) {
        body += formatDouble(value);
      } else {
        const double scaled = d % 5 == 3 ? value : static_cast<double>(d >> 11) * 0x1p-53 * 20.0 - 10.0;
        body.append(text,
                    std::to_chars(text, text + sizeof text, scaled, std::chars_format::general, 17).ptr);
      }
    }
    if (test::nextSplitMix64(state) % 2 == 0) body += '\n';
    std::size_t at = 0;
    while (at < body.size()) {
      std::size_t oneStep = at;
      std::string_view name;
      double value = 0.0;
      const bool taken = readPlainDecimalLine(body, oneStep, name, value);
      std::size_t plain = at;
      std::string_view plainName;
      std::string_view token;
      if (!readPlainValueLine(body, plain, plainName, token)) {
        ASSERT_FALSE(taken) << body;
        break;
      }
      ++plainLines;
      takenLines += taken ? 1 : 0;
      if (taken) {
        ASSERT_EQ(oneStep, plain) << body;
        ASSERT_EQ(name, plainName) << body;
        ASSERT_EQ(test::bitsOf(value), test::bitsOf(readCommandReal(token))) << body;
      } else {
        ASSERT_EQ(oneStep, at) << body;
      }
      at = plain;
    }
  }
  // The writers' numbers are taken in one step wherever 16 bytes follow them.
  EXPECT_GT(takenLines, plainLines / 2);
}

TEST(CommandText, WholeTextIdsAreExactIntegers) {
  EXPECT_EQ(readCommandInt("0"), 0);
  EXPECT_EQ(readCommandInt("+7"), 7);
  EXPECT_EQ(readCommandInt("-2147483648"), -2147483648);
  for (const char* bad : {"0\n", " 0", "1.0", "1e2", "2147483648", "", "+", "x"}) {
    EXPECT_THROW(readCommandInt(bad), CVantorelException) << bad;
  }
}

// A sign is one character: "+-1" and "+-0" once read as -1 and 0, so "+-0" named model 0.
TEST(CommandText, IntegerWithTwoSignsIsRefused) {
  for (const char* bad : {"+-1", "+-0", "+-2147483648", "-+1", "++1", "--1"}) {
    EXPECT_THROW(readCommandInt(bad), CVantorelException) << bad;
  }
  EXPECT_EQ(Vantorel::GetTerminationReason("+-0").rfind("ERROR CVantorelException: ", 0), 0u);
}

TEST(CommandText, RealsFollowTheRealGrammar) {
  struct Case {
    const char* text;
    double value;
  };
  const Case accepted[] = {
      {"1e+20", 1e20},        {"-0.5", -0.5},      {"0x1p3", 8.0},
      {"2.5f", 2.5},          {"3D", 3.0},         {"-Infinity", -INFINITY},
      {"Infinity", INFINITY}, {"1e400", INFINITY}, {"-1e400", -INFINITY},
      {"1e-400", 0.0},        {".5", 0.5},         {"5.", 5.0},
      {"0x.8p1", 1.0},
  };
  for (const Case& c : accepted) EXPECT_EQ(readCommandReal(c.text), c.value) << c.text;
  EXPECT_TRUE(std::signbit(readCommandReal("-1e-400")));
  EXPECT_TRUE(std::isnan(readCommandReal("NaN")));
  EXPECT_TRUE(std::isnan(readCommandReal("-NaN")));
  for (const char* bad : {"nan", "inf", "infinity", "1,5", "0x10", "", "NaNd", "Infinityf", "1e", "e5", "+",
                          "1.5 ", " 1.5", "0x", "1ff", "--1"}) {
    EXPECT_THROW(readCommandReal(bad), CVantorelException) << bad;
  }
}

// The reals of value lines are read by the exact plain-decimal reader first: on every token,
// among them the texts both number writers produce, the value (or the refusal) must be the
// real grammar's.
TEST(CommandText, RealsReadAtOnceAreThoseOfTheRealGrammar) {
  std::vector<std::string> tokens;
  std::uint64_t state = 3;
  const char alphabet[] = "0123456789.eE+-dDfFxXpN";
  for (int i = 0; i < 40000; ++i) {
    std::string token;
    const std::size_t length = static_cast<std::size_t>(test::nextSplitMix64(state) % 26);
    for (std::size_t k = 0; k < length; ++k) {
      const std::uint64_t d = test::nextSplitMix64(state);
      token.push_back(alphabet[d % 4 != 0 ? (d >> 8) % 10 : (d >> 8) % (sizeof alphabet - 1)]);
    }
    tokens.push_back(token);
    const double value = std::bit_cast<double>(test::nextSplitMix64(state));
    tokens.push_back(formatDouble(value));
    char text[32];
    tokens.emplace_back(text,
                        std::to_chars(text, text + sizeof text, value, std::chars_format::general, 17).ptr);
  }
  for (const std::string& token : tokens) {
    const std::optional<double> expected = parseRealText(token);
    if (!expected) {
      EXPECT_THROW(readCommandReal(token), CVantorelException) << token;
      continue;
    }
    const double read = readCommandReal(token);
    ASSERT_TRUE(test::bitsOf(read) == test::bitsOf(*expected) || (std::isnan(read) && std::isnan(*expected)))
        << token;
  }
}

TEST(CommandText, AMissingTokenIsAFailure) {
  // The message is the table text of -10000 followed by the detail.
  const auto missing = [](int k) {
    return CVantorelException(-10000, "the request has no token " + std::to_string(k)).getMessage();
  };
  const Pieces tokens = {"0"};
  EXPECT_EQ(commandToken(tokens, 0), "0");
  test::expectEngineError([&] { commandToken(tokens, 1); }, -10000, missing(2));
  const LeadingTokens leading = leadingCommandTokens("0");
  EXPECT_EQ(commandToken(leading, 0), "0");
  test::expectEngineError([&] { commandToken(leading, 1); }, -10000, missing(2));
  test::expectEngineError([&] { commandToken(leadingCommandTokens(" "), 0); }, -10000, missing(1));
}

}  // namespace
}  // namespace vantorel
