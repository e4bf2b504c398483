// ASCII text rules: case mapping, trimming and splitting at white space and line breaks.
#include "platform/AsciiText.h"

#include <gtest/gtest.h>

namespace vantorel {
namespace {

TEST(AsciiText, CaseMappingTouchesOnlyAsciiLetters) {
  // The bytes C3 A4 are one UTF-8 letter, and both must come through unchanged.
  EXPECT_EQ(toUpperAscii("abc_Z9\xC3\xA4"), "ABC_Z9\xC3\xA4");
  EXPECT_EQ(toLowerAscii("MiXeD"), "mixed");
  EXPECT_TRUE(equalsIgnoreCaseAscii("Sqrt", "SQRT"));
  // A text that is only a prefix of the other is not equal to it.
  EXPECT_FALSE(equalsIgnoreCaseAscii("sqrt", "sqr"));
}

TEST(AsciiText, SplitsAtWhitespaceRuns) {
  const std::vector<std::string> expected = {"a", "bb", "c"};
  EXPECT_EQ(splitWhitespace("  a \t bb\n c  "), expected);
  EXPECT_TRUE(splitWhitespace(" \t ").empty());
  EXPECT_EQ(trimAscii("  x y \r\n"), "x y");
}

TEST(AsciiText, SplitsAtEveryLineBreakKind) {
  // The literal is cut after \x85 and \xA8 because a hex escape swallows following hex digits,
  // here e and f. The \r\n pair counts as one break, and the final \n adds no empty line.
  const std::string text =
      "a\r\nb\rc\nd\xC2\x85"
      "e\xE2\x80\xA8"
      "f\xE2\x80\xA9g\n";
  const std::vector<std::string> expected = {"a", "b", "c", "d", "e", "f", "g"};
  EXPECT_EQ(splitLines(text), expected);
  const std::vector<std::string> withEmpty = {"a", "", "b"};
  EXPECT_EQ(splitLines("a\n\nb"), withEmpty);
  EXPECT_TRUE(splitLines("").empty());
  // Other multi-byte characters pass through.
  const std::vector<std::string> utf8 = {"\xE2\x82\xAC"};
  // This character shares its lead byte E2 with the two separators above.
  EXPECT_EQ(splitLines("\xE2\x82\xAC"), utf8);
}

}  // namespace
}  // namespace vantorel
