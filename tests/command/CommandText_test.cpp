// The rules by which commands read their texts: lines, tokens, integers and reals.
#include "command/CommandText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "command/Vantorel.h"
#include "model/CVantorelException.h"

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
  for (const Case& c : cases) EXPECT_EQ(splitCommandLines(c.text), c.lines) << c.text;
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

TEST(CommandText, AMissingTokenIsAFailure) {
  const Pieces tokens = {"0"};
  EXPECT_EQ(commandToken(tokens, 0), "0");
  try {
    commandToken(tokens, 1);
    FAIL();
  } catch (const CVantorelException& e) {
    EXPECT_EQ(e.errorCode, -10000);
  }
}

}  // namespace
}  // namespace vantorel
