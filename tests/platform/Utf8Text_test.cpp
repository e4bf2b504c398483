// Decoding request texts: one U+FFFD per maximal invalid subsequence, valid UTF-8 unchanged.
#include "platform/Utf8Text.h"

#include <gtest/gtest.h>

#include <string>

namespace vantorel {
namespace {

TEST(Utf8Text, MalformedSequencesBecomeOneReplacementEach) {
  const std::string r = "\xEF\xBF\xBD";
  struct Case {
    std::string in;
    std::string out;
  };
  const Case cases[] = {
      {"abc", "abc"},
      {"\xC3\xA9", "\xC3\xA9"},
      {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
      {"\xFF", r},
      {"a\x80"
       "b",
       "a" + r + "b"},
      {"\xE2\x82", r},  // a truncated three-byte sequence is one subpart
      {"\xE2\x82"
       "a",
       r + "a"},
      {"\xC0\xAF", r + r},          // over-long lead bytes are invalid on their own
      {"\xED\xA0\x80", r + r + r},  // a surrogate: ED is not followed by A0
      {"\xF4\x90\x80\x80", r + r + r + r},
      {"\xF0\x9F\x98", r},
      {"\xEF\xBF\xBD", r},
  };
  for (const Case& c : cases) EXPECT_EQ(sanitizeUtf8(c.in), c.out) << c.in;
}

TEST(Utf8Text, Utf16UnitsRoundTrip) {
  EXPECT_EQ(utf8ToUtf16("\xC3\xA9\xC4\x80"), std::u16string(u"\u00E9\u0100"));
  EXPECT_EQ(utf8ToUtf16("\xF0\x9F\x98\x80"), std::u16string(u"\xD83D\xDE00"));
  EXPECT_EQ(utf16ToUtf8(u"\xD83D\xDE00"), "\xF0\x9F\x98\x80");
  EXPECT_EQ(utf16ToUtf8(std::u16string(1, char16_t{0xD800})), "\xEF\xBF\xBD");
}

}  // namespace
}  // namespace vantorel
