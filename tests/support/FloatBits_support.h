// The bit pattern of a double, for tests that compare doubles bit-exactly (signed zeros, NaN
// payloads and last-place differences all show).
#pragma once

#include <bit>
#include <cstdint>

namespace vantorel::test {

inline std::uint64_t bitsOf(double value) {
  return std::bit_cast<std::uint64_t>(value);
}

// The next value of a SplitMix64 stream: a fixed sequence of bit patterns that spreads over
// the whole range of doubles, for tests that sweep many values reproducibly.
inline std::uint64_t nextSplitMix64(std::uint64_t& state) {
  state += 0x9E3779B97F4A7C15ULL;
  std::uint64_t z = state;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return z ^ (z >> 31);
}

}  // namespace vantorel::test
