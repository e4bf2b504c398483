// Splitting texts at white space and at line breaks.
#include "platform/AsciiText.h"

namespace vantorel {

std::vector<std::string> splitWhitespace(std::string_view s) {
  std::vector<std::string> parts;
  std::size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && isAsciiWhitespace(s[i])) ++i;
    std::size_t start = i;
    while (i < s.size() && !isAsciiWhitespace(s[i])) ++i;
    // Trailing white space leaves start at the end of the text, and this test drops that empty
    // piece.
    if (i > start) parts.emplace_back(s.substr(start, i - start));
  }
  return parts;
}

// Reads s[i] unchecked, so i must be below s.size().
std::size_t lineBreakLength(std::string_view s, std::size_t i, bool pageBreaks) noexcept {
  // Where char is signed, the byte 0xC2 would be negative and never match the constants below.
  const unsigned char c = static_cast<unsigned char>(s[i]);
  if (c == '\n') return 1;
  if (c == '\r') return (i + 1 < s.size() && s[i + 1] == '\n') ? 2 : 1;
  if (pageBreaks && (c == '\v' || c == '\f')) return 1;
  if (c == 0xC2 && i + 1 < s.size() && static_cast<unsigned char>(s[i + 1]) == 0x85) return 2;
  if (c == 0xE2 && i + 2 < s.size() && static_cast<unsigned char>(s[i + 1]) == 0x80 &&
      (static_cast<unsigned char>(s[i + 2]) == 0xA8 || static_cast<unsigned char>(s[i + 2]) == 0xA9)) {
    return 3;
  }
  return 0;
}

std::vector<std::string> splitLines(std::string_view s) {
  std::vector<std::string> lines;
  std::string current;
  bool pending = false;  // text (or a break) seen since the last line was pushed
  for (std::size_t i = 0; i < s.size(); ++i) {
    const std::size_t breakLength = lineBreakLength(s, i);
    if (breakLength) {
      lines.push_back(std::move(current));
      // The move leaves current with an unspecified value, so it is emptied before reuse.
      current.clear();
      pending = false;
      // The loop's ++i takes the last byte: a three-byte U+2028 adds 2 here.
      i += breakLength - 1;
    } else {
      current.push_back(s[i]);
      pending = true;
    }
  }
  // After a final break pending is false: "a\n" gives one line, "a\n\n" gives "a" and an empty
  // one.
  if (pending) lines.push_back(std::move(current));
  return lines;
}

}  // namespace vantorel
