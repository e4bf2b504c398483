// ASCII text rules of the engine: case mapping and white space never depend on the process
// locale; bytes above 0x7F (UTF-8 sequences) pass through unchanged.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vantorel {

inline char toUpperAscii(char c) noexcept {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
}
inline char toLowerAscii(char c) noexcept {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
}

inline std::string toUpperAscii(std::string_view s) {
  std::string r(s);
  for (char& c : r) c = toUpperAscii(c);
  return r;
}
inline std::string toLowerAscii(std::string_view s) {
  std::string r(s);
  for (char& c : r) c = toLowerAscii(c);
  return r;
}

inline bool equalsIgnoreCaseAscii(std::string_view a, std::string_view b) noexcept {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (toLowerAscii(a[i]) != toLowerAscii(b[i])) return false;
  }
  return true;
}

// Space, tab, line feed, vertical tab, form feed, carriage return and the separators 0x1C-0x1F.
inline bool isAsciiWhitespace(char c) noexcept {
  return c == ' ' || (c >= '\t' && c <= '\r') || (c >= '\x1c' && c <= '\x1f');
}

inline bool isAsciiDigit(char c) noexcept {
  return c >= '0' && c <= '9';
}
inline bool isAsciiLetter(char c) noexcept {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// The text without leading and trailing ASCII white space.
inline std::string_view trimAscii(std::string_view s) noexcept {
  std::size_t b = 0, e = s.size();
  while (b < e && isAsciiWhitespace(s[b])) ++b;
  while (e > b && isAsciiWhitespace(s[e - 1])) --e;
  return s.substr(b, e - b);
}

// Splits at runs of white space; no empty pieces.
std::vector<std::string> splitWhitespace(std::string_view s);

// The length of the line break that starts at s[i], 0 when none does: "\r\n", "\n", "\r",
// and U+0085, U+2028, U+2029 in their UTF-8 form; with pageBreaks also vertical tab and form
// feed.
std::size_t lineBreakLength(std::string_view s, std::size_t i, bool pageBreaks = false) noexcept;

// Splits at line breaks: "\r\n", "\n", "\r", and U+0085, U+2028, U+2029 in their UTF-8 form.
// A final line break does not start an empty last line.
std::vector<std::string> splitLines(std::string_view s);

}  // namespace vantorel
