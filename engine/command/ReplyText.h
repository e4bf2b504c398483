// The conversion of a reply text into the buffer a C caller receives.
#pragma once

#include <string_view>

namespace vantorel {

// A new malloc block holding the low byte of each UTF-16 unit of the UTF-8 text and a final
// NUL. A unit above U+00FF whose low byte is 0 (U+0100, U+0200, ..., and high surrogates such
// as U+D800) would put a NUL inside the reply and cut it short for C readers: it is written
// '?'. Null when the block cannot be allocated.
char* makeUnmanagedCString(std::string_view text) noexcept;

}  // namespace vantorel
