// Reply buffers.
#include "command/ReplyText.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/Utf8Text.h"

namespace vantorel {

char* makeUnmanagedCString(std::string_view text) noexcept {
  // An ASCII text is its own UTF-16 low bytes: it is copied as it stands.
  if (isAsciiText(text)) {
    char* block = static_cast<char*>(std::malloc(text.size() + 1));
    if (!block) return nullptr;
    std::memcpy(block, text.data(), text.size());
    block[text.size()] = '\0';
    return block;
  }
  try {
    const std::u16string units = utf8ToUtf16(text);
    char* block = static_cast<char*>(std::malloc(units.size() + 1));
    if (!block) return nullptr;
    for (std::size_t i = 0; i < units.size(); ++i) {
      const char16_t u = units[i];
      const unsigned char low = static_cast<unsigned char>(u & 0xFF);
      block[i] = (low == 0 && u > 0xFF) ? '?' : static_cast<char>(low);
    }
    block[units.size()] = '\0';
    return block;
  } catch (...) {
    return nullptr;
  }
}

}  // namespace vantorel
