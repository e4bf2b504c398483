// UTF-8 and UTF-16 conversions of the engine's texts. Texts are UTF-8 inside the engine; a
// text that arrives from outside is decoded with every malformed sequence replaced by one
// U+FFFD per maximal invalid subsequence, so the engine never holds malformed UTF-8.
#pragma once

#include <string>
#include <string_view>

namespace vantorel {

// The UTF-16 code units of the text; malformed sequences become U+FFFD.
std::u16string utf8ToUtf16(std::string_view text);

// The UTF-8 form of the code units; an unpaired surrogate becomes U+FFFD.
std::string utf16ToUtf8(std::u16string_view units);

// The text with every malformed sequence replaced by U+FFFD (valid UTF-8 is unchanged).
std::string sanitizeUtf8(std::string_view text);

// Whether every byte is ASCII (below 0x80): such a text is valid UTF-8 as it stands, and each
// byte is its own UTF-16 unit.
inline bool isAsciiText(std::string_view text) noexcept {
  unsigned char any = 0;
  for (const char c : text) any |= static_cast<unsigned char>(c);
  return any < 0x80;
}

}  // namespace vantorel
