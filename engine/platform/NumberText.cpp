// Locale-independent number texts built on std::to_chars / std::from_chars.
#include "platform/NumberText.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <system_error>

namespace vantorel {
namespace {

// Significant digits and decimal exponent of a double: value = d1.d2d3... x 10^exponent. The
// digits (at most 17) are held in place, so writing a number allocates nothing.
struct Decimal {
  std::array<char, 24> digits{};  // no leading or trailing zeros (except a lone "0")
  std::size_t count = 0;
  int exponent = 0;
};

// Splits the scientific text "d.ddde[+-]xx" produced by to_chars into digits and exponent.
// The text always has the form [-]d[.d...]e(+|-)dd[d], so the exponent is read from the end
// and the digits are copied in one block.
Decimal splitScientific(const char* text, const char* end) {
  Decimal d;
  const char* pos = text;
  if (*pos == '-') ++pos;
  // The exponent has two or three digits after its letter and sign.
  const char* letter = end[-4] == 'e' ? end - 4 : end - 5;
  d.digits[0] = *pos;
  std::size_t count = 1;
  if (letter - pos > 1) {
    // "d." and the fraction digits up to the letter; at most 16 of them after the point.
    const std::size_t fraction =
        std::min<std::size_t>(static_cast<std::size_t>(letter - pos - 2), d.digits.size() - 1);
    std::copy(pos + 2, pos + 2 + fraction, d.digits.data() + 1);
    count += fraction;
  }
  d.count = count;
  const bool negative = letter[1] == '-';
  int e = 0;
  for (const char* digit = letter + 2; digit < end; ++digit) e = e * 10 + (*digit - '0');
  d.exponent = negative ? -e : e;
  while (d.count > 1 && d.digits[d.count - 1] == '0') --d.count;
  return d;
}

// Shortest decimal that reads back to the value, nearest to it among the shortest; when the
// shortest has a single digit, the nearest two-digit decimal that still reads back is used
// instead (the smallest subnormal is 4.9E-324, not 5.0E-324).
Decimal shortestDecimal(double magnitude) {
  std::array<char, 64> buf{};
  const std::to_chars_result r =
      std::to_chars(buf.data(), buf.data() + buf.size(), magnitude, std::chars_format::scientific);
  Decimal d = splitScientific(buf.data(), r.ptr);
  // A value that is exactly its one digit times a power of ten (an integer below 2^53, or
  // 0.5) rounds to that digit and a zero at two digits, which is one digit again: the
  // two-digit search below would keep d.
  if (d.count == 1 && d.exponent >= 0 && d.exponent <= 15) {
    double exact = static_cast<double>(d.digits[0] - '0');
    for (int k = 0; k < d.exponent; ++k) exact *= 10.0;
    if (exact == magnitude) return d;
  }
  if (d.count == 1 && magnitude == 0.5) return d;
  if (d.count == 1) {
    const std::to_chars_result r2 =
        std::to_chars(buf.data(), buf.data() + buf.size(), magnitude, std::chars_format::scientific, 1);
    const Decimal two = splitScientific(buf.data(), r2.ptr);
    if (two.count == 2) {
      // The text "d.de[+-]x" is the same decimal as the two digits with their exponent, and the
      // reading is correctly rounded, so it reads back as they do.
      double v = 0.0;
      std::from_chars(buf.data(), r2.ptr, v);
      if (v == magnitude) return two;
    }
  }
  return d;
}

// Writes the decimal exponent (with '-', no '+', no leading zeros) at out; returns the end.
char* writeExponent(char* out, int exponent) {
  return std::to_chars(out, out + 8, exponent).ptr;
}

// '0' to '9', the digits isdigit accepts in every locale, tested without a library call.
bool isDecimalDigit(char c) {
  return c >= '0' && c <= '9';
}

// Takes an optional sign off the body; the words "NaN" and "Infinity" (spelled exactly so)
// give their value at once.
std::optional<double> readSignAndWord(std::string_view& body, bool& negative) {
  if (!body.empty() && (body[0] == '+' || body[0] == '-')) {
    negative = body[0] == '-';
    body.remove_prefix(1);
  }
  if (body == "NaN") return std::nan("");
  if (body == "Infinity") return negative ? -HUGE_VAL : HUGE_VAL;
  return std::nullopt;
}

}  // namespace

void appendDouble(std::string& out, double value) {
  if (std::isnan(value)) {
    out += "NaN";
    return;
  }
  if (std::isinf(value)) {
    out += value < 0 ? "-Infinity" : "Infinity";
    return;
  }
  // The longest text is a sign, "0.00", 17 digits, or 17 digits, 6 zeros and ".0", or a digit,
  // the point, 16 digits, "E" and "-324".
  std::array<char, 48> buf{};
  char* w = buf.data();
  if (std::signbit(value)) *w++ = '-';
  const double magnitude = std::fabs(value);
  if (magnitude == 0.0) {
    *w++ = '0';
    *w++ = '.';
    *w++ = '0';
    out.append(buf.data(), w);
    return;
  }
  const Decimal d = shortestDecimal(magnitude);
  const char* digits = d.digits.data();
  if (magnitude >= 1e-3 && magnitude < 1e7) {
    if (d.exponent >= 0) {
      const std::size_t intDigits = static_cast<std::size_t>(d.exponent) + 1;
      if (d.count <= intDigits) {
        w = std::copy(digits, digits + d.count, w);
        w = std::fill_n(w, intDigits - d.count, '0');
        *w++ = '.';
        *w++ = '0';
      } else {
        w = std::copy(digits, digits + intDigits, w);
        *w++ = '.';
        w = std::copy(digits + intDigits, digits + d.count, w);
      }
    } else {
      *w++ = '0';
      *w++ = '.';
      w = std::fill_n(w, static_cast<std::size_t>(-d.exponent - 1), '0');
      w = std::copy(digits, digits + d.count, w);
    }
    out.append(buf.data(), w);
    return;
  }
  *w++ = digits[0];
  *w++ = '.';
  if (d.count > 1) {
    w = std::copy(digits + 1, digits + d.count, w);
  } else {
    *w++ = '0';
  }
  *w++ = 'E';
  w = writeExponent(w, d.exponent);
  out.append(buf.data(), w);
}

std::string formatDouble(double value) {
  std::string out;
  appendDouble(out, value);
  return out;
}

std::string formatInt(std::int64_t value) {
  std::string out;
  appendInt(out, value);
  return out;
}

void appendInt(std::string& out, std::int64_t value) {
  std::array<char, 24> buf{};
  const auto r = std::to_chars(buf.data(), buf.data() + buf.size(), value);
  out.append(buf.data(), r.ptr);
}

std::optional<double> parseDouble(std::string_view text) {
  bool negative = false;
  std::string_view body = text;
  if (const std::optional<double> word = readSignAndWord(body, negative)) return word;
  // Only digits, one point and an exponent are a number; from_chars would also take "inf".
  if (body.empty() || !(isDecimalDigit(body[0]) || body[0] == '.')) {
    return std::nullopt;
  }
  double v = 0.0;
  const char* end = body.data() + body.size();
  auto r = std::from_chars(body.data(), end, v, std::chars_format::general);
  if (r.ec != std::errc() || r.ptr != end) return std::nullopt;
  return negative ? -v : v;
}

namespace {

bool isHexDigit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// The grammar of one real without its sign and type letter. For a number, leadingPosition is
// the position of its first non-zero digit relative to the point (in digits of the base),
// which tells an overflow from an underflow when the conversion leaves the range.
bool checkRealGrammar(std::string_view body, bool hex, std::int64_t& leadingPosition, bool& allZero) {
  std::size_t i = 0;
  const auto isDigit = [hex](char c) { return hex ? isHexDigit(c) : isDecimalDigit(c); };
  std::int64_t intDigits = 0, fracDigits = 0;
  std::int64_t firstNonZero = -1;  // index among all mantissa digits
  std::int64_t index = 0;
  for (; i < body.size() && isDigit(body[i]); ++i, ++intDigits, ++index) {
    if (firstNonZero < 0 && body[i] != '0') firstNonZero = index;
  }
  if (i < body.size() && body[i] == '.') {
    ++i;
    for (; i < body.size() && isDigit(body[i]); ++i, ++fracDigits, ++index) {
      if (firstNonZero < 0 && body[i] != '0') firstNonZero = index;
    }
  }
  if (intDigits + fracDigits == 0) return false;
  std::int64_t exponent = 0;
  const char expLetter = hex ? 'p' : 'e';
  if (i < body.size() && (body[i] == expLetter || body[i] == expLetter - 32)) {
    ++i;
    bool negative = false;
    if (i < body.size() && (body[i] == '+' || body[i] == '-')) negative = body[i++] == '-';
    const std::size_t start = i;
    for (; i < body.size() && isDecimalDigit(body[i]); ++i) {
      if (exponent < 100000000) exponent = exponent * 10 + (body[i] - '0');
    }
    if (i == start) return false;
    if (negative) exponent = -exponent;
  } else if (hex) {
    return false;  // the binary exponent is required
  }
  if (i != body.size()) return false;
  allZero = firstNonZero < 0;
  // Position of the leading digit: intDigits - firstNonZero digits before the point.
  const std::int64_t scale = hex ? 4 : 1;
  leadingPosition = (intDigits - firstNonZero) * scale + exponent;
  return true;
}

}  // namespace

std::optional<double> parseRealText(std::string_view text) {
  bool negative = false;
  std::string_view body = text;
  if (const std::optional<double> word = readSignAndWord(body, negative)) return word;
  bool hex = false;
  if (body.size() >= 2 && body[0] == '0' && (body[1] == 'x' || body[1] == 'X')) {
    hex = true;
    body.remove_prefix(2);
  }
  if (!body.empty()) {
    const char last = body.back();
    if (last == 'd' || last == 'D' || last == 'f' || last == 'F') body.remove_suffix(1);
  }
  // A decimal that starts with a digit or the point is read by from_chars alone when it takes
  // the whole text: for such a text it accepts what the grammar accepts. Other texts, and one
  // out of range, go through the grammar.
  if (!hex && !body.empty() && (isDecimalDigit(body[0]) || body[0] == '.')) {
    double quick = 0.0;
    const char* end = body.data() + body.size();
    const auto r = std::from_chars(body.data(), end, quick, std::chars_format::general);
    if (r.ec == std::errc() && r.ptr == end) return negative ? -quick : quick;
  }
  std::int64_t leadingPosition = 0;
  bool allZero = false;
  if (!checkRealGrammar(body, hex, leadingPosition, allZero)) return std::nullopt;
  double v = 0.0;
  const char* end = body.data() + body.size();
  const auto r =
      std::from_chars(body.data(), end, v, hex ? std::chars_format::hex : std::chars_format::general);
  if (r.ec == std::errc::result_out_of_range) {
    v = (!allZero && leadingPosition > 0) ? HUGE_VAL : 0.0;
  } else if (r.ec != std::errc() || r.ptr != end) {
    return std::nullopt;
  }
  return negative ? -v : v;
}

namespace {
template <typename T>
std::optional<T> parseInteger(std::string_view text) {
  if (text.empty()) return std::nullopt;
  // One optional sign: after a '+' the digits must follow, or from_chars would take a '-'
  // as a second sign.
  if (text[0] == '+') {
    text.remove_prefix(1);
    if (text.empty() || text[0] == '+' || text[0] == '-') return std::nullopt;
  }
  T v{};
  const char* end = text.data() + text.size();
  auto r = std::from_chars(text.data(), end, v, 10);
  if (r.ec != std::errc() || r.ptr != end) return std::nullopt;
  return v;
}
}  // namespace

std::optional<std::int32_t> parseInt32(std::string_view text) {
  return parseInteger<std::int32_t>(text);
}
std::optional<std::int64_t> parseInt64(std::string_view text) {
  return parseInteger<std::int64_t>(text);
}

}  // namespace vantorel
