// Locale-independent number texts built on std::to_chars / std::from_chars.
#include "platform/NumberText.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <system_error>

#include "DecimalDigits.h"
#include "ExactDecimalReader.h"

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

constexpr std::uint64_t kTenToThe17 = 100000000000000000ULL;

// 5^k for 0 <= k <= 27, the powers that fit in 64 bits.
constexpr std::array<std::uint64_t, 28> kPowersOfFive = decimal::unsignedPowersOf<28>(5);

// floor(log10(2^x)) and floor(log10(3 x 2^x)), the decimal exponents of the widths of the
// rounding intervals below (2^x, or 3 x 2^x at a power of two), for -100 <= x <= 1.
constexpr int floorLog10OfPowerOfTwo(int x) {
  return (x * 78913) >> 18;
}
constexpr int floorLog10OfThreeTimesPowerOfTwo(int x) {
  return (x * 78913 + 125075) >> 18;
}

// The two exponents checked with exact integers: 10^k <= c x 2^-n < 10^(k + 1), that is
// 2^n <= c x 10^-k < 10 x 2^n, for 0 <= n <= 100 and c = 1, 3.
constexpr bool floorLog10sAreExact() {
  for (int n = 0; n <= 100; ++n) {
    for (const unsigned c : {1U, 3U}) {
      const int k = c == 1 ? floorLog10OfPowerOfTwo(-n) : floorLog10OfThreeTimesPowerOfTwo(-n);
      if (k > 0) return false;
      unsigned __int128 scaled = c;
      for (int i = 0; i < -k; ++i) scaled *= 10U;
      const unsigned __int128 two = static_cast<unsigned __int128>(1) << n;
      if (scaled < two || scaled >= 10U * two) return false;
    }
  }
  return floorLog10OfPowerOfTwo(1) == 0;  // 10^0 <= 2 < 10^1
}
static_assert(floorLog10sAreExact());

// The shortest digits of a positive normal double below 2^54 and at least about 2^-31, found
// with exact integer arithmetic in one step; false for every other value, which the library's
// shortest conversion handles.
//
// Mathematics. With the value v = m x 2^e (2^52 <= m < 2^53), the decimals that read back to
// v are those strictly inside, or for an even m also on, the bounds of the rounding interval
// (v - u/2, v + u/2) (the lower half-gap is u/4 at a power of two). In units of 2^e2,
// e2 = e - 2, the value and the bounds are mv = 4m, mp = 4m + 2 and mm = 4m - 1 - mmShift, and
// the interval's width is 4 units, or 3 at a power of two. They are measured in units of
// 10^e10, e10 the decimal exponent of the width, so that the width lies in [1, 10) of these
// units; as e10 <= 0 and e10 > e2, that is multiplying by 5^-e10 (at most 5^27, below 2^63) and
// dividing by 2^(e10 - e2): the products x 5^-e10 are exact in 128 bits, and the bits below the
// shift are the exact fractions. The allowed integers of the interval are then [lower, upper],
// not empty (the width is above 1 but for u = 1, where v itself is an integer).
// - A multiple of 10 among them is the only one (the width is below 10) and has the fewest
//   digits: it is the result, its zeros dropped later with the other trailing zeros.
// - Otherwise every allowed integer has the same number of digits, and the nearest to v is v
//   rounded to an integer (an exact half to even), moved into [lower, upper] (only the lower
//   bound can be missed, at a power of two, whose lower half-gap is a third of the width).
// Among the shortest decimals this is the one nearest to v, as the library picks. The result
// lies between 4.5 x 10^15 and 9.1 x 10^16 (v / u is at least 2^52, below 2^53, and u is 1 to
// 10, or 4/3 to 40/3, units), so it has 16 or 17 digits.
bool exactShortestDigits(double magnitude, Decimal& d) {
  const auto bits = std::bit_cast<std::uint64_t>(magnitude);
  const auto ieeeExponent = static_cast<int>(bits >> 52);
  const std::uint64_t ieeeMantissa = bits & ((std::uint64_t{1} << 52) - 1U);
  // Normal values with e2 < 0, that is below 2^54.
  if (ieeeExponent == 0 || ieeeExponent > 1076) return false;
  const int e2 = ieeeExponent - 1077;
  const std::uint64_t m2 = ieeeMantissa | (std::uint64_t{1} << 52);
  const bool acceptBounds = (m2 & 1U) == 0;
  const std::uint64_t mmShift = (ieeeMantissa != 0 || ieeeExponent <= 1) ? 1U : 0U;
  const int e10 = mmShift == 1 ? floorLog10OfPowerOfTwo(e2 + 2) : floorLog10OfThreeTimesPowerOfTwo(e2);
  const int shift = e10 - e2;  // from 1 up
  // The value's integer part (below 10^17) and fraction, and the bounds' offsets from it, in
  // 64-bit words: shift <= 60 (values from about 2^-31 up) keeps the offsets, below the
  // fraction plus 7 units (the upper half-gap is at most 2/3 of a width below 10 units), under
  // 2^63. 5^-e10 from the table.
  if (shift > 60 || e10 < -27) return false;
  const std::uint64_t power = kPowersOfFive[static_cast<std::size_t>(-e10)];
  const std::uint64_t fractionMask = (std::uint64_t{1} << shift) - 1U;
  const unsigned __int128 scaledValue = static_cast<unsigned __int128>(4U * m2) * power;
  const std::uint64_t whole = (static_cast<std::uint64_t>(scaledValue) >> shift) |
                              (static_cast<std::uint64_t>(scaledValue >> 64) << (64 - shift));
  const std::uint64_t fraction = static_cast<std::uint64_t>(scaledValue) & fractionMask;
  // The bounds relative to the value's integer part, in units of 2^-shift: the upper one is
  // positive, the lower one possibly negative (an arithmetic shift takes its floor).
  const std::uint64_t upperOffset = fraction + 2U * power;
  const auto lowerOffset =
      static_cast<std::int64_t>(fraction) - static_cast<std::int64_t>((1U + mmShift) * power);
  // The largest allowed integer at most the upper bound, the least at least the lower bound.
  std::uint64_t upper = whole + (upperOffset >> shift);
  if (!acceptBounds && (upperOffset & fractionMask) == 0) --upper;
  std::uint64_t lower = whole + static_cast<std::uint64_t>(lowerOffset >> shift);
  if (!acceptBounds || (static_cast<std::uint64_t>(lowerOffset) & fractionMask) != 0) ++lower;
  std::uint64_t output = upper - upper % 10U;
  if (output < lower) {
    const std::uint64_t half = std::uint64_t{1} << (shift - 1);
    output = whole + ((fraction > half || (fraction == half && (whole & 1U) != 0)) ? 1U : 0U);
    output = std::clamp(output, lower, upper);
  }
  // The 17 digits with a leading zero when there are 16; the leading zero skipped and the
  // trailing zeros dropped as the split of the library's text drops them (output >= 10^15, so
  // fewer zeros end the digits than there are digits).
  if (output >= kTenToThe17) return false;
  // The text is padded so that the 17 bytes from the first digit can be copied at once.
  char text[34] = {};
  const auto trailingZeros = static_cast<std::size_t>(decimal::writeSeventeenDigits(text, output));
  const std::size_t count = output >= kTenToThe17 / 10U ? 17 : 16;
  std::memcpy(d.digits.data(), text + (17 - count), 17);
  d.exponent = e10 + static_cast<int>(count) - 1;
  d.count = count - trailingZeros;
  return true;
}

// The shortest digits as the library's shortest scientific conversion writes them.
Decimal libraryShortestDigits(double magnitude) {
  std::array<char, 64> buf{};
  const std::to_chars_result r =
      std::to_chars(buf.data(), buf.data() + buf.size(), magnitude, std::chars_format::scientific);
  return splitScientific(buf.data(), r.ptr);
}

// Shortest decimal that reads back to the value, nearest to it among the shortest; when the
// shortest has a single digit, the nearest two-digit decimal that still reads back is used
// instead (the smallest subnormal is 4.9E-324, not 5.0E-324).
Decimal shortestDecimal(double magnitude) {
  Decimal d;
  if (!exactShortestDigits(magnitude, d)) d = libraryShortestDigits(magnitude);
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
    std::array<char, 64> buf{};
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

char* writeDouble(char* w, double value) {
  if (std::isnan(value)) return std::copy_n("NaN", 3, w);
  if (std::isinf(value)) return value < 0 ? std::copy_n("-Infinity", 9, w) : std::copy_n("Infinity", 8, w);
  // The longest text is a sign, "0.00" and 17 digits, or a digit, the point, 16 digits, "E"
  // and "-324"; the fixed-length copies below reach at most 26 bytes in.
  if (std::signbit(value)) *w++ = '-';
  const double magnitude = std::fabs(value);
  if (magnitude == 0.0) {
    *w++ = '0';
    *w++ = '.';
    *w++ = '0';
    return w;
  }
  const Decimal d = shortestDecimal(magnitude);
  // A run of digits is copied as 17 bytes from wherever it starts, which stays within the 24
  // bytes of the digits (a run starts at most 7 digits in) and of the text; the bytes past the
  // run are overwritten or left out. Fixed-length copies need no library call.
  const char* digits = d.digits.data();
  if (magnitude >= 1e-3 && magnitude < 1e7) {
    if (d.exponent >= 0) {
      const std::size_t intDigits = static_cast<std::size_t>(d.exponent) + 1;
      if (d.count <= intDigits) {
        std::memcpy(w, digits, 17);
        w += d.count;
        w = std::fill_n(w, intDigits - d.count, '0');
        *w++ = '.';
        *w++ = '0';
      } else {
        std::memcpy(w, digits, 17);
        w += intDigits;
        *w++ = '.';
        std::memcpy(w, digits + intDigits, 17);
        w += d.count - intDigits;
      }
    } else {
      *w++ = '0';
      *w++ = '.';
      w = std::fill_n(w, static_cast<std::size_t>(-d.exponent - 1), '0');
      std::memcpy(w, digits, 17);
      w += d.count;
    }
    return w;
  }
  *w++ = digits[0];
  *w++ = '.';
  if (d.count > 1) {
    std::memcpy(w, digits + 1, 17);
    w += d.count - 1;
  } else {
    *w++ = '0';
  }
  *w++ = 'E';
  w = writeExponent(w, d.exponent);
  return w;
}

void appendDouble(std::string& out, double value) {
  char text[kDoubleTextRoom];
  out.append(text, writeDouble(text, value));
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
  // A decimal that starts with a digit or the point is read by the exact plain-decimal reader,
  // or else by from_chars alone, when either takes the whole text: for such a text both accept
  // what the grammar accepts, and give the same correctly rounded value. Other texts, and one
  // out of range, go through the grammar.
  if (!hex && !body.empty() && (isDecimalDigit(body[0]) || body[0] == '.')) {
    double quick = 0.0;
    const char* end = body.data() + body.size();
    if (decimal::readPlainDecimal(body.data(), end, quick)) return negative ? -quick : quick;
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
