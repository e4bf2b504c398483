// Locale-independent number texts built on std::to_chars / std::from_chars.
#include "platform/NumberText.h"

#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <system_error>

namespace vantorel {
namespace {

// Significant digits and decimal exponent of a double: value = d1.d2d3... x 10^exponent.
struct Decimal {
  std::string digits;  // no leading or trailing zeros (except a lone "0")
  int exponent = 0;
};

// Splits the scientific text "d.ddde[+-]xx" produced by to_chars into digits and exponent.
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

// Shortest decimal that reads back to the value, nearest to it among the shortest; when the
// shortest has a single digit, the nearest two-digit decimal that still reads back is used
// instead (the smallest subnormal is 4.9E-324, not 5.0E-324).
Decimal shortestDecimal(double magnitude) {
  Decimal d = toScientific(magnitude, std::nullopt);
  if (d.digits.size() == 1) {
    Decimal two = toScientific(magnitude, 1);
    if (two.digits.size() == 2 && readBack(two) == magnitude) return two;
  }
  return d;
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

std::string formatInt(std::int64_t value) {
  std::array<char, 24> buf{};
  auto r = std::to_chars(buf.data(), buf.data() + buf.size(), value);
  return std::string(buf.data(), r.ptr);
}

std::optional<double> parseDouble(std::string_view text) {
  bool negative = false;
  std::string_view body = text;
  if (const std::optional<double> word = readSignAndWord(body, negative)) return word;
  // Only digits, one point and an exponent are a number; from_chars would also take "inf".
  if (body.empty() || !(std::isdigit(static_cast<unsigned char>(body[0])) || body[0] == '.')) {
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
  const auto isDigit = [hex](char c) {
    return hex ? isHexDigit(c) : std::isdigit(static_cast<unsigned char>(c)) != 0;
  };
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
    for (; i < body.size() && std::isdigit(static_cast<unsigned char>(body[i])); ++i) {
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
