// Reading request texts.
#include "command/CommandText.h"

#include <bit>
#include <cstdint>
#include <cstring>

#include "ExactDecimalReader.h"
#include "PlainRun.h"
#include "model/CVantorelException.h"
#include "platform/AsciiText.h"
#include "platform/NumberText.h"

namespace vantorel {

namespace {
constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;

// One high bit per byte of the word below the bound (at most 0x80). The lowest bit set is
// exact: a byte at or above the bound never borrows, so no false bit lies below a true one
// (bytes from 0x80 up are never marked).
std::uint64_t bytesBelowBits(std::uint64_t word, std::uint64_t bound) {
  return (word - 0x0101010101010101ULL * bound) & ~word & kHighBits;
}

// One high bit per byte of the word that can start a line break: a byte below 0x0E (LF, VT,
// FF and CR among them) or a byte of 0x80 and above (the lead bytes of the UTF-8 breaks).
std::uint64_t breakStartBits(std::uint64_t word) {
  return bytesBelowBits(word, 0x0E) | (word & kHighBits);
}
}  // namespace

std::vector<std::string_view> splitCommandLineViews(std::string_view s) {
  std::vector<std::string_view> lines;
  // A request seldom has more lines than this; one allocation serves it.
  lines.reserve(16);
  splitCommandLineViews(s, lines);
  return lines;
}

namespace {
// The position of the first line break at or after i, its length stored in breakLength; the
// size of s (and a length of 0) when no break follows.
std::size_t findLineBreak(std::string_view s, std::size_t i, std::size_t& breakLength) {
  while (i < s.size()) {
    // Eight bytes at a time up to the first byte that can start a break.
    if (i + 8 <= s.size()) {
      std::uint64_t word = 0;
      std::memcpy(&word, s.data() + i, sizeof word);
      const std::uint64_t bits = breakStartBits(word);
      if (bits == 0) {
        i += 8;
        continue;
      }
      // The word was loaded in memory order, so its lowest byte is the first character.
      static_assert(std::endian::native == std::endian::little);
      i += static_cast<std::size_t>(__builtin_ctzll(bits)) / 8;
    }
    // Every break starts with LF, VT, FF, CR or the lead byte 0xC2 or 0xE2; other bytes are
    // passed over without the full test.
    const auto c = static_cast<unsigned char>(s[i]);
    breakLength = (c > '\r' && c != 0xC2 && c != 0xE2) ? 0 : lineBreakLength(s, i, true);
    if (breakLength) return i;
    ++i;
  }
  breakLength = 0;
  return s.size();
}
}  // namespace

void splitCommandLineViews(std::string_view s, std::vector<std::string_view>& lines) {
  lines.clear();
  std::size_t start = 0;
  std::size_t breakLength = 0;
  for (std::size_t at = findLineBreak(s, 0, breakLength); breakLength != 0;
       at = findLineBreak(s, start, breakLength)) {
    lines.push_back(s.substr(start, at - start));
    start = at + breakLength;
  }
  lines.push_back(s.substr(start));
  if (s.empty()) return;
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
}

RequestHead splitRequestHead(std::string_view s) {
  std::size_t breakLength = 0;
  const std::size_t at = findLineBreak(s, 0, breakLength);
  RequestHead head{s.substr(0, at), s.substr(at + breakLength)};
  // A text of line breaks alone has no line at all; its header is refused as the first element
  // of its empty list of lines is.
  if (head.header.empty()) static_cast<void>(splitCommandLineViews(s).at(0));
  return head;
}

std::vector<std::string> splitCommandLines(std::string_view s) {
  const std::vector<std::string_view> views = splitCommandLineViews(s);
  return std::vector<std::string>(views.begin(), views.end());
}

namespace {
bool isTokenSeparator(char c) {
  // One bit per separator byte: blank (32), tab (9), LF (10), VT (11), FF (12), CR (13).
  constexpr std::uint64_t kSeparators = (std::uint64_t{1} << ' ') | (std::uint64_t{1} << '\t') |
                                        (std::uint64_t{1} << '\n') | (std::uint64_t{1} << '\v') |
                                        (std::uint64_t{1} << '\f') | (std::uint64_t{1} << '\r');
  const auto byte = static_cast<unsigned char>(c);
  return byte <= ' ' && ((kSeparators >> byte) & 1U) != 0;
}

// The position of the first separator at or after i, or the size of s: eight bytes at a time
// up to the first byte that can be one (a control byte that is not belongs to the token).
std::size_t tokenEnd(std::string_view s, std::size_t i) {
  while (i + 8 <= s.size()) {
    std::uint64_t word = 0;
    std::memcpy(&word, s.data() + i, sizeof word);
    // The separators are among the bytes up to the blank.
    const std::uint64_t bits = bytesBelowBits(word, 0x21);
    if (bits == 0) {
      i += 8;
      continue;
    }
    // The word was loaded in memory order, so its lowest byte is the first character.
    i += static_cast<std::size_t>(__builtin_ctzll(bits)) / 8;
    if (isTokenSeparator(s[i])) return i;
    ++i;
  }
  while (i < s.size() && !isTokenSeparator(s[i])) ++i;
  return i;
}
}  // namespace

namespace {
// The cut at separator runs, with the separator test inlined for the command tokens.
template <typename IsSeparator>
std::vector<std::string_view> separatorRunViews(std::string_view s, IsSeparator isSeparator) {
  if (s.empty()) return {std::string_view()};
  std::vector<std::string_view> tokens;
  std::size_t i = 0;
  while (true) {
    const std::size_t start = i;
    while (i < s.size() && !isSeparator(s[i])) ++i;
    tokens.push_back(s.substr(start, i - start));
    if (i >= s.size()) break;
    while (i < s.size() && isSeparator(s[i])) ++i;
    if (i >= s.size()) break;
  }
  while (!tokens.empty() && tokens.back().empty()) tokens.pop_back();
  return tokens;
}
}  // namespace

std::vector<std::string_view> splitAtSeparatorRunViews(std::string_view s, bool (*isSeparator)(char)) {
  return separatorRunViews(s, isSeparator);
}

std::vector<std::string> splitAtSeparatorRuns(std::string_view s, bool (*isSeparator)(char)) {
  const std::vector<std::string_view> views = splitAtSeparatorRunViews(s, isSeparator);
  return std::vector<std::string>(views.begin(), views.end());
}

std::vector<std::string_view> splitCommandTokenViews(std::string_view s) {
  return separatorRunViews(s, [](char c) { return isTokenSeparator(c); });
}

std::vector<std::string> splitCommandTokens(std::string_view s) {
  const std::vector<std::string_view> views = splitCommandTokenViews(s);
  return std::vector<std::string>(views.begin(), views.end());
}

bool readPlainValueLine(std::string_view s, std::size_t& pos, std::string_view& name,
                        std::string_view& value) {
  using text::plainRunEnd;
  const std::size_t nameEnd = plainRunEnd(s, pos);
  if (nameEnd == pos || nameEnd >= s.size() || s[nameEnd] != ' ') return false;
  const std::size_t valueStart = nameEnd + 1;
  const std::size_t valueEnd = plainRunEnd(s, valueStart);
  if (valueEnd == valueStart || (valueEnd < s.size() && s[valueEnd] != '\n')) return false;
  // Views made directly: the positions are checked, and substr's check is compiled as a call.
  name = std::string_view(s.data() + pos, nameEnd - pos);
  value = std::string_view(s.data() + valueStart, valueEnd - valueStart);
  pos = valueEnd < s.size() ? valueEnd + 1 : valueEnd;
  return true;
}

bool readPlainDecimalLine(std::string_view s, std::size_t& pos, std::string_view& name, double& value) {
  const std::size_t nameEnd = text::plainRunEnd(s, pos);
  if (nameEnd == pos || nameEnd >= s.size() || s[nameEnd] != ' ') return false;
  // The number's bytes are plain, so when a line feed or the end of the text follows them they
  // are the whole value run, which readCommandReal reads to the same double.
  const char* const end = s.data() + s.size();
  double read = 0.0;
  const char* const numberEnd = decimal::readPlainDecimalPrefix(s.data() + nameEnd + 1, end, read);
  if (numberEnd == nullptr || (numberEnd < end && *numberEnd != '\n')) return false;
  name = std::string_view(s.data() + pos, nameEnd - pos);
  value = read;
  pos = static_cast<std::size_t>(numberEnd - s.data()) + (numberEnd < end ? 1 : 0);
  return true;
}

LeadingTokens leadingCommandTokens(std::string_view s) {
  LeadingTokens tokens;
  // The empty text is one empty token.
  tokens.count = 1;
  if (s.empty()) return tokens;
  std::size_t i = tokenEnd(s, 0);
  tokens.token[0] = s.substr(0, i);
  while (i < s.size() && isTokenSeparator(s[i])) ++i;
  if (i < s.size()) {
    // A token after a separator run is never empty, so no trailing token is dropped.
    const std::size_t start = i;
    i = tokenEnd(s, start);
    tokens.token[1] = s.substr(start, i - start);
    tokens.count = 2;
  } else if (tokens.token[0].empty()) {
    tokens.count = 0;  // white space alone gives no token
  }
  return tokens;
}

std::int32_t readCommandInt(std::string_view token) {
  // One to nine digits, the ids and indexes of the requests, are read at once: parseInt32 gives
  // them the same value, always within range.
  if (!token.empty() && token.size() <= 9) {
    std::int32_t digits = 0;
    std::size_t i = 0;
    for (; i < token.size() && static_cast<unsigned char>(token[i] - '0') <= 9; ++i)
      digits = digits * 10 + (token[i] - '0');
    if (i == token.size()) return digits;
  }
  const auto v = parseInt32(token);
  if (!v) throw CVantorelException(-10000, "\"" + std::string(token) + "\" is not an integer");
  return *v;
}

double readCommandReal(std::string_view token) {
  // A sign and a plain decimal, which the values of the interface library always are, are read
  // at once by the exact reader; parseRealText takes such a text by the same reader, as it has
  // no type letter, is no word and no hexadecimal number. Every other text goes through it.
  double plain = 0.0;
  if (decimal::readSignedPlainDecimal(token.data(), token.data() + token.size(), plain)) return plain;
  const auto v = parseRealText(token);
  if (!v) throw CVantorelException(-10000, "\"" + std::string(token) + "\" is not a number");
  return *v;
}

namespace {
[[noreturn]] void throwMissingToken(std::size_t index) {
  throw CVantorelException(-10000, "the request has no token " + std::to_string(index + 1));
}
}  // namespace

const std::string& commandToken(const std::vector<std::string>& tokens, std::size_t index) {
  if (index >= tokens.size()) throwMissingToken(index);
  return tokens[index];
}

std::string_view commandToken(const std::vector<std::string_view>& tokens, std::size_t index) {
  if (index >= tokens.size()) throwMissingToken(index);
  return tokens[index];
}

std::string_view commandToken(const LeadingTokens& tokens, std::size_t index) {
  if (index >= tokens.count) throwMissingToken(index);
  return tokens.token[index];
}

}  // namespace vantorel
