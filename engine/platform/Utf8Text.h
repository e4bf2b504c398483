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

}  // namespace vantorel
