// The request texts and the reading of the engine's solution texts (see SolutionText.h).
#include "SolutionText.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <system_error>

#include "DecimalDigits.h"
#include "EngineCall.h"
#include "ExactDecimalReader.h"
#include "PlainRun.h"
#include "ShortText.h"
#include "VantorelAccess.h"

namespace vantorel::api {

namespace {

// One high bit per byte of the word that is the blank or below it, the bytes among which the
// white space lies. The lowest bit set is exact: a byte above the blank never borrows, so no
// false bit lies below a true one (bytes from 0x80 up are never marked).
std::uint64_t blankOrBelowBits(std::uint64_t word) {
  constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
  constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;
  return (word - kOnes * 0x21) & ~word & kHighBits;
}

// A cursor over a text that hands out white-space separated tokens.
class TokenCursor {
 public:
  explicit TokenCursor(std::string_view text) : text(text) {}

  // The next run of non-white-space, or nothing when only white space remains.
  std::optional<std::string_view> next() {
    while (at < text.size() && isNameWhitespace(text[at])) ++at;
    if (at == text.size()) return std::nullopt;
    const std::size_t begin = at;
    // Eight bytes at a time up to the first byte that can be white space; a control byte
    // that is not belongs to the token.
    while (at + 8 <= text.size()) {
      std::uint64_t word = 0;
      std::memcpy(&word, text.data() + at, sizeof word);
      const std::uint64_t bits = blankOrBelowBits(word);
      if (bits == 0) {
        at += 8;
        continue;
      }
      // The word was loaded in memory order, so its lowest byte is the first character.
      static_assert(std::endian::native == std::endian::little);
      at += static_cast<std::size_t>(std::countr_zero(bits)) / 8;
      if (isNameWhitespace(text[at])) return text.substr(begin, at - begin);
      ++at;
    }
    while (at < text.size() && !isNameWhitespace(text[at])) ++at;
    return text.substr(begin, at - begin);
  }

  // The next two tokens, as two calls of next() give them, when they have the shape of the
  // engine's value lines: a line feed, a run of plain bytes (PlainRun.h), one blank and a run
  // of plain bytes that white space or the end of the text ends. False, nothing moved, for
  // any other text, which next() reads.
  bool nextPlainPair(std::string_view& name, std::string_view& value) {
    using vantorel::text::plainRunEnd;
    if (at >= text.size() || text[at] != '\n') return false;
    const std::size_t nameStart = at + 1;
    const std::size_t nameEnd = plainRunEnd(text, nameStart);
    if (nameEnd == nameStart || nameEnd >= text.size() || text[nameEnd] != ' ') return false;
    const std::size_t valueStart = nameEnd + 1;
    const std::size_t valueEnd = plainRunEnd(text, valueStart);
    if (valueEnd == valueStart || (valueEnd < text.size() && !isNameWhitespace(text[valueEnd]))) return false;
    // Views made directly: the positions are checked, and substr's check is compiled as a call.
    name = std::string_view(text.data() + nameStart, nameEnd - nameStart);
    value = std::string_view(text.data() + valueStart, valueEnd - valueStart);
    at = valueEnd;
    return true;
  }

  // nextPlainPair and the reading of its value in one step, for a value that is a plain decimal
  // decimal::readPlainDecimalPrefix takes: the name and the number's value, as nextPlainPair and
  // readSignedPlainDecimal give them (the number's bytes are plain, so when white space or the
  // end of the text follows them they are the whole value run). False, nothing moved, for any
  // other text.
  bool nextPlainDecimalPair(std::string_view& name, double& value) {
    using vantorel::text::plainRunEnd;
    if (at >= text.size() || text[at] != '\n') return false;
    const std::size_t nameStart = at + 1;
    const std::size_t nameEnd = plainRunEnd(text, nameStart);
    if (nameEnd == nameStart || nameEnd >= text.size() || text[nameEnd] != ' ') return false;
    const char* const end = text.data() + text.size();
    double read = 0.0;
    const char* const numberEnd = decimal::readPlainDecimalPrefix(text.data() + nameEnd + 1, end, read);
    if (numberEnd == nullptr || (numberEnd < end && !isNameWhitespace(*numberEnd))) return false;
    name = std::string_view(text.data() + nameStart, nameEnd - nameStart);
    value = read;
    at = static_cast<std::size_t>(numberEnd - text.data());
    return true;
  }

  // The seven status items, as readStatusInt and readStatusFlag read them from next(), when
  // the text at the cursor has the shape of the engine's status line: three integers (an
  // optional '-' and digits that readInteger takes) and four flags 0 or 1, one blank between
  // two items, and white space or the end of the text after the last. False, nothing changed,
  // for any other text.
  bool nextPlainStatus(SolutionStatus& status) {
    std::size_t i = at;
    int numbers[3] = {};
    for (int& number : numbers) {
      // Read as readInteger reads the item: the magnitude in 64 bits, kept from growing past
      // 2^32, then the range of int.
      const bool negative = i < text.size() && text[i] == '-';
      if (negative) ++i;
      const std::size_t digitsStart = i;
      std::uint64_t magnitude = 0;
      while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
        if (magnitude <= 0xFFFFFFFFU) magnitude = magnitude * 10U + static_cast<unsigned>(text[i] - '0');
        ++i;
      }
      if (i >= text.size() || text[i] != ' ' || i == digitsStart) return false;
      constexpr std::uint64_t kLargest = std::numeric_limits<int>::max();
      if (magnitude > kLargest + (negative ? 1U : 0U)) return false;
      number =
          negative ? static_cast<int>(-static_cast<std::int64_t>(magnitude)) : static_cast<int>(magnitude);
      ++i;
    }
    bool flags[4] = {};
    for (std::size_t k = 0; k < 4; ++k) {
      if (k > 0) {
        if (i >= text.size() || text[i] != ' ') return false;
        ++i;
      }
      if (i >= text.size() || (text[i] != '0' && text[i] != '1')) return false;
      flags[k] = text[i] == '1';
      ++i;
    }
    if (i < text.size() && !isNameWhitespace(text[i])) return false;
    status.iteration = numbers[0];
    status.replication = numbers[1];
    status.completedReplications = numbers[2];
    status.complete = flags[0];
    status.feasible = flags[1];
    status.metConfidence = flags[2];
    status.evaluated = flags[3];
    at = i;
    return true;
  }

 private:
  std::string_view text;
  std::size_t at = 0;
};

// ASCII case-insensitive equality with a lower-case word.
bool equalsLowerWord(std::string_view text, std::string_view lowerWord) {
  if (text.size() != lowerWord.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    const char lower = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    if (lower != lowerWord[i]) return false;
  }
  return true;
}

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

// A value token: a decimal number or one of the non-finite words, each with an optional sign.
// A decimal number outside the range of a double is not read.
std::optional<double> readValueToken(std::string_view token) {
  bool negative = false;
  if (!token.empty() && (token[0] == '+' || token[0] == '-')) {
    negative = token[0] == '-';
    token.remove_prefix(1);
  }
  if (equalsLowerWord(token, "nan")) return std::numeric_limits<double>::quiet_NaN();
  if (equalsLowerWord(token, "inf") || equalsLowerWord(token, "infinity")) {
    return negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
  }
  // A decimal number starts with a digit or the point; on such a text from_chars takes exactly
  // digits with an optional point and an optional exponent when it must take the whole text, and
  // the words it would also take (nan, inf) never start so. The exact plain-decimal reader takes
  // most such texts first, with from_chars's value; from_chars reads the rest.
  if (token.empty() || !(isDigit(token[0]) || token[0] == '.')) return std::nullopt;
  double value = 0.0;
  if (decimal::readPlainDecimal(token.data(), token.data() + token.size(), value)) {
    return negative ? -value : value;
  }
  const auto [end, error] = std::from_chars(token.data(), token.data() + token.size(), value);
  if (error != std::errc() || end != token.data() + token.size()) return std::nullopt;
  return negative ? -value : value;
}

// Reads the next status item of the cursor into target; false when it does not fit.
bool readStatusInt(TokenCursor& cursor, int& target) {
  const std::optional<std::string_view> token = cursor.next();
  if (!token) return false;
  const std::optional<int> value = readInteger(*token);
  if (!value) return false;
  target = *value;
  return true;
}

bool readStatusFlag(TokenCursor& cursor, bool& target) {
  const std::optional<std::string_view> token = cursor.next();
  if (!token) return false;
  // The engine writes a flag as the one digit; any other token is read as a whole integer.
  if (token->size() == 1 && ((*token)[0] == '0' || (*token)[0] == '1')) {
    target = (*token)[0] == '1';
    return true;
  }
  const std::optional<int> value = readInteger(*token);
  if (!value || (*value != 0 && *value != 1)) return false;
  target = *value == 1;
  return true;
}

}  // namespace

std::optional<int> readInteger(std::string_view text) {
  bool negative = false;
  if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
    negative = text[0] == '-';
    text.remove_prefix(1);
  }
  if (text.empty()) return std::nullopt;
  // The magnitude in 64 bits, so that the smallest int, whose magnitude exceeds the largest, is
  // read too; once past 2^32 it stops growing, as every such run of digits is out of range.
  std::uint64_t magnitude = 0;
  for (const char c : text) {
    if (!isDigit(c)) return std::nullopt;
    if (magnitude <= 0xFFFFFFFFU) magnitude = magnitude * 10U + static_cast<unsigned>(c - '0');
  }
  constexpr std::uint64_t kLargest = std::numeric_limits<int>::max();
  if (magnitude > kLargest + (negative ? 1U : 0U)) return std::nullopt;
  return negative ? static_cast<int>(-static_cast<std::int64_t>(magnitude)) : static_cast<int>(magnitude);
}

bool isNameWhitespace(char c) {
  // One bit per white-space byte: blank (32), tab (9), LF (10), VT (11), FF (12), CR (13).
  constexpr std::uint64_t kWhitespace = (std::uint64_t{1} << ' ') | (std::uint64_t{1} << '\t') |
                                        (std::uint64_t{1} << '\n') | (std::uint64_t{1} << '\v') |
                                        (std::uint64_t{1} << '\f') | (std::uint64_t{1} << '\r');
  const auto byte = static_cast<unsigned char>(c);
  return byte <= ' ' && ((kWhitespace >> byte) & 1U) != 0;
}

bool isAcceptedValueName(const char* name) {
  if (name == nullptr) return false;
  for (const char* c = name; *c != '\0'; ++c) {
    if (isNameWhitespace(*c)) return false;
  }
  return true;
}

namespace {

constexpr std::uint64_t kTenToThe16 = 10000000000000000ULL;
constexpr std::uint64_t kTenToThe17 = 100000000000000000ULL;

// 10^k for 0 <= k <= 22, exactly.
constexpr std::array<unsigned __int128, 23> kPowersOfTen = [] {
  std::array<unsigned __int128, 23> powers{};
  unsigned __int128 power = 1;
  for (unsigned __int128& entry : powers) {
    entry = power;
    power *= 10U;
  }
  return powers;
}();

// The 17 significant digits of a positive finite double and the decimal exponent X of the
// first, value ~ d.dddddddddddddddd x 10^X, rounded to nearest with ties to even on the exact
// binary value, as the C conversion %.17g rounds. The scaled value v x 10^(16 - X) is computed
// exactly in 128-bit integers: m x 2^e x 10^p, shifted right with its dropped bits as the
// remainder when e < 0, or m x 2^e divided by 10^-p when p < 0; the largest product,
// m x 10^22 < 2^127, and the largest numerator, m x 2^66 < 2^119, fit. Covers
// 2^-19 <= v < 2^119 (about 1.9e-6 to 6.6e35: below 2^-19 the first estimate of X already
// needs 10^23); false for the rest, which the library's general formatter writes.
bool seventeenDigits(double value, std::uint64_t& digits, int& exponent) {
  // value = m x 2^e with 2^52 <= m < 2^53 (a normal double; the range test leaves out the
  // others) and 2^(binaryExponent - 1) <= value < 2^binaryExponent.
  const auto bits = std::bit_cast<std::uint64_t>(value);
  const int binaryExponent = static_cast<int>(bits >> 52) - 1022;
  if (binaryExponent < -19 || binaryExponent > 119) return false;
  const std::uint64_t m = (bits & ((std::uint64_t{1} << 52) - 1U)) | (std::uint64_t{1} << 52);
  const int e = binaryExponent - 53;
  // floor(log10(2^(binaryExponent - 1))) is X or X - 1.
  int x = ((binaryExponent - 1) * 78913) >> 18;
  for (int attempt = 0; attempt < 2; ++attempt, ++x) {
    const int p = 16 - x;
    unsigned __int128 quotient = 0;
    // The dropped part against one half of the last place: below, equal or above.
    int half = 0;
    if (p >= 0) {
      if (p > 22) return false;
      // 10^p fits in 64 bits up to p = 19 (the values from about 10^-3 up), where the product
      // is one 64 x 64-bit multiplication.
      const unsigned __int128 scaled =
          p <= 19
              ? static_cast<unsigned __int128>(m) * decimal::kUnsignedPowersOfTen[static_cast<std::size_t>(p)]
              : static_cast<unsigned __int128>(m) * kPowersOfTen[static_cast<std::size_t>(p)];
      if (e >= 0) {
        if (e > 10) return false;
        quotient = scaled << e;
      } else {
        const int shift = -e;
        if (shift >= 127) return false;
        if (shift < 64) {
          // The quotient (below 2^64 when it has 17 digits, else only compared with 10^17) from
          // both words, and the dropped bits in the low word (the values from about 2^-11 up):
          // compared in 64 bits.
          const auto highWord = static_cast<std::uint64_t>(scaled >> 64);
          quotient = (static_cast<unsigned __int128>(highWord >> shift) << 64) |
                     ((static_cast<std::uint64_t>(scaled) >> shift) | (highWord << (64 - shift)));
          const std::uint64_t dropped =
              static_cast<std::uint64_t>(scaled) & ((std::uint64_t{1} << shift) - 1U);
          const std::uint64_t halfPlace = std::uint64_t{1} << (shift - 1);
          half = dropped < halfPlace ? (dropped == 0 ? -2 : -1) : (dropped == halfPlace ? 0 : 1);
        } else {
          quotient = scaled >> shift;
          const unsigned __int128 dropped = scaled & ((static_cast<unsigned __int128>(1) << shift) - 1U);
          const unsigned __int128 halfPlace = static_cast<unsigned __int128>(1) << (shift - 1);
          half = dropped < halfPlace ? (dropped == 0 ? -2 : -1) : (dropped == halfPlace ? 0 : 1);
        }
      }
    } else {
      if (p < -20 || e > 72) return false;
      const unsigned __int128 numerator = static_cast<unsigned __int128>(m) << e;
      const unsigned __int128 divisor = kPowersOfTen[static_cast<std::size_t>(-p)];
      quotient = numerator / divisor;
      const unsigned __int128 remainder = numerator % divisor;
      const unsigned __int128 twice = remainder * 2U;
      half = twice < divisor ? (remainder == 0 ? -2 : -1) : (twice == divisor ? 0 : 1);
    }
    if (quotient >= kTenToThe17) continue;  // the estimate was one too small
    auto rounded = static_cast<std::uint64_t>(quotient);
    if (half > 0 || (half == 0 && (rounded & 1U) != 0)) ++rounded;
    if (rounded == kTenToThe17) {
      rounded = kTenToThe16;
      ++x;
    }
    digits = rounded;
    exponent = x;
    return rounded >= kTenToThe16;
  }
  return false;
}

// The room writeValue needs at its target: the longest text is 24 bytes, and the fixed-length
// copies of digits reach 36 bytes in.
constexpr std::size_t kValueTextRoom = 40;

// Writes value as %.17g writes it, for a finite value, at w (kValueTextRoom bytes of room) and
// returns the end: a sign, then the fixed form when -4 <= X < 17, else d.ddd...e(+|-)dd;
// trailing zeros of the fraction and a bare point dropped.
char* writePercent17g(char* w, double value) {
  const double magnitude = std::fabs(value);
  std::uint64_t digits = 0;
  int exponent = 0;
  if (magnitude == 0.0 || !seventeenDigits(magnitude, digits, exponent)) {
    // The general form with a precision is defined as %.*g in the classic locale; 32 bytes hold
    // its longest text, -d.dddddddddddddddde-ddd.
    const auto [end, error] = std::to_chars(w, w + 32, value, std::chars_format::general, 17);
    (void)error;  // cannot fail: the room is large enough for every double
    return end;
  }
  // The 17 digits, eight at a time in the bytes of a word. A run of them is copied as 17 bytes
  // from wherever it starts (the bytes past its end are overwritten or left out), so the copies
  // have a fixed length and need no library call; the padding gives every such copy its 17
  // bytes. The first digit is not a zero (digits >= 10^16), so fewer than 17 zeros end them.
  char digitText[34] = {};
  const int significant = 17 - decimal::writeSeventeenDigits(digitText, digits);
  if (std::signbit(value)) *w++ = '-';
  if (exponent >= -4 && exponent < 17) {
    if (exponent >= 0) {
      const int integerDigits = exponent + 1;
      std::memcpy(w, digitText, 17);
      w += integerDigits;
      if (significant > integerDigits) {
        *w++ = '.';
        std::memcpy(w, digitText + integerDigits, 17);
        w += significant - integerDigits;
      }
    } else {
      *w++ = '0';
      *w++ = '.';
      w = std::fill_n(w, -exponent - 1, '0');
      std::memcpy(w, digitText, 17);
      w += significant;
    }
  } else {
    *w++ = digitText[0];
    if (significant > 1) {
      *w++ = '.';
      std::memcpy(w, digitText + 1, 17);
      w += significant - 1;
    }
    *w++ = 'e';
    *w++ = exponent < 0 ? '-' : '+';
    const int magnitudeOfExponent = exponent < 0 ? -exponent : exponent;
    if (magnitudeOfExponent >= 100) *w++ = static_cast<char>('0' + magnitudeOfExponent / 100);
    *w++ = static_cast<char>('0' + magnitudeOfExponent / 10 % 10);
    *w++ = static_cast<char>('0' + magnitudeOfExponent % 10);
  }
  return w;
}

// Writes formatValue(value) at w (kValueTextRoom bytes of room) and returns the end.
char* writeValue(char* w, double value) {
  if (std::isnan(value)) return std::copy_n("NaN", 3, w);
  if (std::isinf(value)) return value > 0 ? std::copy_n("Infinity", 8, w) : std::copy_n("-Infinity", 9, w);
  return writePercent17g(w, value);
}

// Appends formatValue(value) to out.
void appendValue(std::string& out, double value) {
  char text[kValueTextRoom];
  out.append(text, writeValue(text, value));
}

using vantorel::text::copyShortText;
using vantorel::text::kShortName;

}  // namespace

std::string formatValue(double value) {
  std::string text;
  appendValue(text, value);
  return text;
}

std::string valueLines(const SolutionValues& values) {
  std::string lines;
  appendValueLines(lines, values);
  return lines;
}

char* writeValueLine(char* w, std::string_view name, double value) {
  static_assert(kValueLineRoom >= 1 + kValueTextRoom + 1);
  // A short name is copied without a library call.
  if (name.size() <= kShortName) {
    copyShortText(w, name);
  } else {
    std::memcpy(w, name.data(), name.size());
  }
  w += name.size();
  *w++ = ' ';
  w = writeValue(w, value);
  *w++ = '\n';
  return w;
}

void appendValueLine(std::string& out, std::string_view name, double value) {
  const std::size_t at = out.size();
  out.resize(at + name.size() + kValueLineRoom);
  out.resize(static_cast<std::size_t>(writeValueLine(out.data() + at, name, value) - out.data()));
}

bool isOrderFreeValueName(std::string_view name) {
  if (name.empty()) return false;
  for (const char c : name) {
    if (c <= ' ' || c > '~' || c == ';') return false;
  }
  return true;
}

void appendValueLines(std::string& out, const SolutionValues& values) {
  values.appendValueLines(out);
}

std::string_view firstLine(std::string_view text) {
  return text.substr(0, text.find('\n'));
}

std::string_view afterFirstLine(std::string_view text) {
  const std::size_t lineFeed = text.find('\n');
  return lineFeed == std::string_view::npos ? std::string_view() : text.substr(lineFeed + 1);
}

std::string_view firstWord(std::string_view header) {
  return header.substr(0, header.find(' '));
}

std::string valuesRequest(std::string_view header, const SolutionValues& values) {
  // The value lines make room for themselves at once: the text is allocated once.
  std::string request(header);
  request += '\n';
  appendValueLines(request, values);
  return request;
}

const char* writeValuesRequest(char* text, std::size_t room, std::string_view header,
                               const SolutionValues& values) {
  const std::optional<std::size_t> linesRoom = VantorelAccess::orderFreeLinesRoom(values);
  // The header, its line feed, the lines and the NUL.
  if (!linesRoom || header.size() + 2 > room || *linesRoom > room - header.size() - 2) return nullptr;
  std::memcpy(text, header.data(), header.size());
  char* w = text + header.size();
  *w++ = '\n';
  w = VantorelAccess::writeOrderFreeLines(values, w);
  *w = '\0';
  return text;
}

std::string rejectRequest(std::string_view header) {
  std::string request(header);
  request += '\n';
  return request;
}

std::string updateRequest(std::string_view header) {
  return std::string(header);
}

std::string addRequest(std::string_view header, bool evaluated, bool required, const SolutionValues& values) {
  std::string request(firstWord(header));
  request += evaluated ? " true" : " false";
  request += required ? " true" : " false";
  request += '\n';
  appendValueLines(request, values);
  return request;
}

std::string modelAndWordRequest(std::string_view modelId, std::string_view word) {
  std::string request(modelId);
  request += ' ';
  request += word;
  return request;
}

SolutionBody readSolutionBody(std::string_view text, const SolutionStatus& start,
                              std::shared_ptr<const VantorelValueNames> table) {
  SolutionBody body{start, SolutionValues(std::move(table))};
  SolutionStatus& status = body.status;
  TokenCursor cursor(text);
  // The engine's status line is read in one step; any other text item by item.
  const bool statusRead =
      cursor.nextPlainStatus(status) ||
      (readStatusInt(cursor, status.iteration) && readStatusInt(cursor, status.replication) &&
       readStatusInt(cursor, status.completedReplications) && readStatusFlag(cursor, status.complete) &&
       readStatusFlag(cursor, status.feasible) && readStatusFlag(cursor, status.metConfidence) &&
       readStatusFlag(cursor, status.evaluated));
  if (!statusRead) return body;
  // The engine writes the values in the table's order: each name is tried at the slot after the
  // one before it first. A line of the engine's shape whose number is a plain decimal is read at
  // once: for such a text readValueToken gives the exact reader's value too.
  std::uint32_t nextSlot = 0;
  while (true) {
    std::string_view name;
    std::string_view token;
    double value = 0.0;
    if (cursor.nextPlainDecimalPair(name, value)) {
      body.values.insertInOrder(name, value, nextSlot);
      continue;
    }
    if (cursor.nextPlainPair(name, token) &&
        decimal::readSignedPlainDecimal(token.data(), token.data() + token.size(), value)) {
      body.values.insertInOrder(name, value, nextSlot);
      continue;
    }
    if (token.empty()) {
      const std::optional<std::string_view> nextName = cursor.next();
      if (!nextName) break;
      const std::optional<std::string_view> nextToken = cursor.next();
      if (!nextToken) break;
      name = *nextName;
      token = *nextToken;
    }
    const std::optional<double> read = readValueToken(token);
    if (!read) break;
    body.values.insertInOrder(name, *read, nextSlot);
  }
  return body;
}

std::optional<SolutionBody> readEchoedSolution(std::string_view reply, std::string_view header,
                                               const SolutionStatus& start,
                                               std::shared_ptr<const VantorelValueNames> table) {
  if (firstLine(reply) != header) return std::nullopt;
  return readSolutionBody(afterFirstLine(reply), start, std::move(table));
}

RefreshOutcome readRefreshReply(const std::string& reply, std::string_view header,
                                const SolutionStatus& current,
                                std::shared_ptr<const VantorelValueNames> table) {
  RefreshOutcome outcome;
  if (isErrorReply(reply)) {
    outcome.error = reply;
  } else {
    outcome.body = readEchoedSolution(reply, header, current, std::move(table));
    if (!outcome.body) outcome.error = "ERROR solution id doesn't match!";
  }
  return outcome;
}

std::vector<std::string> splitListReply(std::string_view reply) {
  static constexpr std::string_view kBlockStart = "*\n";
  std::vector<std::string> blocks;
  std::string block(kBlockStart);
  const auto closeBlock = [&]() {
    if (block.size() > kBlockStart.size()) blocks.push_back(block);
    block = kBlockStart;
  };
  std::size_t at = 0;
  while (at < reply.size()) {
    const std::size_t lineFeed = reply.find('\n', at);
    const std::size_t end = lineFeed == std::string_view::npos ? reply.size() : lineFeed;
    const std::string_view line = reply.substr(at, end - at);
    at = lineFeed == std::string_view::npos ? reply.size() : lineFeed + 1;
    if (line.find("---") != std::string_view::npos) {
      closeBlock();
    } else {
      block += line;
      block += '\n';
    }
  }
  closeBlock();
  return blocks;
}

std::optional<int> readCount(std::string_view reply) {
  if (reply.empty() || !isDigit(reply[0])) return std::nullopt;
  return readInteger(reply);
}

}  // namespace vantorel::api
