// Short texts copied without a library call, shared by the value-line writers of the engine
// and the interface library (standard library only, so both libraries may include it).
#pragma once

#include <cstddef>
#include <cstring>
#include <string_view>

namespace vantorel::text {

// The longest name whose value line is composed on the stack.
inline constexpr std::size_t kShortName = 16;

// Copies a text of at most 16 bytes to out as two fixed-length copies that may overlap, which
// need no library call.
inline void copyShortText(char* out, std::string_view text) {
  const std::size_t n = text.size();
  const char* in = text.data();
  if (n >= 8) {
    std::memcpy(out, in, 8);
    std::memcpy(out + n - 8, in + n - 8, 8);
  } else if (n >= 4) {
    std::memcpy(out, in, 4);
    std::memcpy(out + n - 4, in + n - 4, 4);
  } else if (n >= 2) {
    std::memcpy(out, in, 2);
    std::memcpy(out + n - 2, in + n - 2, 2);
  } else if (n == 1) {
    *out = *in;
  }
}

}  // namespace vantorel::text
