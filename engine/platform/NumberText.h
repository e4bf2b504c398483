// The engine's number texts, independent of the process locale.
//
// formatDouble writes the shortest decimal that reads back to the same double, with at least
// one digit after the point, in exponent form (capital E, no plus sign, no leading zeros)
// below 10^-3 and from 10^7 up: "0.001", "1.0E-4", "1.2345678E7", "-0.0", "NaN", "Infinity".
// The parsers are strict: the whole text must be the number and out-of-range values fail.
#pragma once

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vantorel {

std::string formatDouble(double value);
// Appends formatDouble(value) to out, allocating nothing beyond the growth of out.
void appendDouble(std::string& out, double value);
// The room writeDouble needs at its target.
inline constexpr std::size_t kDoubleTextRoom = 32;
// Writes formatDouble(value) at out, which has kDoubleTextRoom bytes of room (the text itself
// is at most 24 bytes long; the bytes after it may be overwritten), and returns its end.
char* writeDouble(char* out, double value);

// Decimal text of an integer.
std::string formatInt(std::int64_t value);
// Appends formatInt(value) to out.
void appendInt(std::string& out, std::int64_t value);

// Reads a double: optional sign, digits with an optional point and exponent, or "NaN",
// "Infinity", "-Infinity". Returns nothing when the text is not exactly a number or is out of
// the range of doubles.
std::optional<double> parseDouble(std::string_view text);

// Reads a real of the command and model-definition texts: a decimal number (optional sign,
// digits with an optional point, an optional exponent), a hexadecimal number ("0x", hex
// digits with an optional point, 'p' and a binary exponent), each with an optional final
// type letter d, D, f or F; or "NaN" and "Infinity" with an optional sign, spelled exactly
// so. The grammar is checked before the conversion; a value too large becomes an infinity
// of its sign, a value too small a zero of its sign. Nothing for any other text.
std::optional<double> parseRealText(std::string_view text);

// Read a decimal integer (optional sign); nothing when malformed or out of range.
std::optional<std::int32_t> parseInt32(std::string_view text);
std::optional<std::int64_t> parseInt64(std::string_view text);

// Reads the decimal integer (optional sign) that starts at text[pos] into value and moves
// pos past it; false, with pos and value unchanged, when no integer starts there or it is out
// of range. For readers of long tables, which check themselves what may follow the digits;
// inline, and without an optional, because they call it for every token.
inline bool parseInt64Prefix(std::string_view text, std::size_t& pos, std::int64_t& value) {
  std::size_t start = pos;
  if (start < text.size() && text[start] == '+') ++start;
  // from_chars refuses an empty text and a second '+'.
  std::int64_t v = 0;
  const auto r = std::from_chars(text.data() + start, text.data() + text.size(), v, 10);
  if (r.ec != std::errc()) return false;
  pos = static_cast<std::size_t>(r.ptr - text.data());
  value = v;
  return true;
}

}  // namespace vantorel
