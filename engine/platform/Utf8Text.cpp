// UTF-8 decoding by maximal subparts: a sequence that breaks off is replaced by one U+FFFD
// and decoding resumes at the byte that broke it.
#include "platform/Utf8Text.h"

#include <cstdint>

namespace vantorel {
namespace {

// Converts text between UTF-8 and UTF-16 and replaces malformed input with U+FFFD instead of
// reporting it. The two readers of UTF-8 loop over decodeOne, which moves the position forward by
// at least one byte per call, so the loops end on any input. Code points are written as UTF-8 by
// appendUtf8. No state is kept between calls.
constexpr char32_t kReplacement = 0xFFFD;

// Decodes the code point at text[pos] and moves pos past it (or past its maximal invalid
// subpart, giving U+FFFD).
char32_t decodeOne(std::string_view text, std::size_t& pos) {
  const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
  const std::uint8_t lead = byte(pos);
  if (lead < 0x80) {
    ++pos;
    return lead;
  }
  std::size_t length = 0;
  char32_t value = 0;
  // Narrowing the second byte for four lead bytes is enough to reject overlong forms, surrogates
  // and values above U+10FFFF, so the finished value needs no check. For example, E0 80 80 would
  // spell U+0000 in three bytes, and ED A0 80 would give the surrogate D800.
  std::uint8_t low = 0x80, high = 0xBF;  // range of the second byte
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    value = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    value = lead & 0x0F;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    value = lead & 0x07;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    // A stray continuation byte, C0, C1 or F5 to FF can start no sequence, so it alone is
    // consumed.
    ++pos;
    return kReplacement;
  }
  std::size_t i = pos + 1;
  for (std::size_t k = 1; k < length; ++k, ++i) {
    const std::uint8_t lo = k == 1 ? low : 0x80;
    const std::uint8_t hi = k == 1 ? high : 0xBF;
    if (i >= text.size() || byte(i) < lo || byte(i) > hi) {
      // The byte that broke the sequence is left unread because it may start a valid one: E2 82 41
      // gives one U+FFFD, then 'A'.
      pos = i;
      return kReplacement;
    }
    value = (value << 6) | (byte(i) & 0x3F);
  }
  pos = i;
  return value;
}

// The value is not checked here: callers must pass no surrogate and nothing above 0x10FFFF.
void appendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

}  // namespace

std::u16string utf8ToUtf16(std::string_view text) {
  std::u16string out;
  // Enough for any input, since a sequence never gives more units than it has bytes (four bytes
  // give two units).
  out.reserve(text.size());
  std::size_t pos = 0;
  while (pos < text.size()) {
    const char32_t c = decodeOne(text, pos);
    if (c < 0x10000) {
      out.push_back(static_cast<char16_t>(c));
    } else {
      // U+1F600 leaves v = 0xF600, whose upper ten bits 0x3D give D83D and lower ten bits 0x200
      // give DE00.
      const char32_t v = c - 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (v >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (v & 0x3FF)));
    }
  }
  return out;
}

std::string utf16ToUtf8(std::u16string_view units) {
  std::string out;
  // Only a lower bound: one unit can need three bytes, so the string may still grow.
  out.reserve(units.size());
  for (std::size_t i = 0; i < units.size(); ++i) {
    const char16_t u = units[i];
    if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
        units[i + 1] <= 0xDFFF) {
      appendUtf8(out, 0x10000 + ((static_cast<char32_t>(u) - 0xD800) << 10) + (units[i + 1] - 0xDC00));
      ++i;
    } else if (u >= 0xD800 && u <= 0xDFFF) {
      appendUtf8(out, kReplacement);
    } else {
      appendUtf8(out, u);
    }
  }
  return out;
}

std::string sanitizeUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t pos = 0;
  while (pos < text.size()) {
    // A run of ASCII bytes is valid as it stands and is copied whole.
    std::size_t asciiEnd = pos;
    while (asciiEnd < text.size() && static_cast<std::uint8_t>(text[asciiEnd]) < 0x80) ++asciiEnd;
    if (asciiEnd > pos) {
      out.append(text.substr(pos, asciiEnd - pos));
      pos = asciiEnd;
      continue;
    }
    const std::size_t start = pos;
    const char32_t c = decodeOne(text, pos);
    if (c == kReplacement && !(pos - start == 3 && text.substr(start, 3) == "\xEF\xBF\xBD")) {
      appendUtf8(out, kReplacement);
    } else {
      out.append(text.substr(start, pos - start));
    }
  }
  return out;
}

}  // namespace vantorel
