// The bit pattern of a double, for tests that compare doubles bit-exactly (signed zeros, NaN
// payloads and last-place differences all show).
#pragma once

#include <bit>
#include <cstdint>

namespace vantorel::test {

inline std::uint64_t bitsOf(double value) {
  return std::bit_cast<std::uint64_t>(value);
}

}  // namespace vantorel::test
