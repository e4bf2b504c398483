// Decimal digits of integers as text, shared by the number writers of the engine and the
// interface library (standard library only, so both libraries may include it).
//
// The digits of a number below 10^8 are found side by side in the bytes of one 64-bit word:
// the number is split into two halves below 10^4 (one per 32-bit lane), each lane into two
// pairs below 100 (one per 16-bit lane), and each pair into two digits (one per byte), every
// split a multiplication by a reciprocal and a shift that is exact over its range. The first
// digit lands in the lowest byte, which is the first in memory.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

namespace vantorel::decimal {

// The eight decimal digits of n < 10^8 (leading zeros included), one digit value 0-9 a byte,
// the most significant in the lowest byte.
inline std::uint64_t eightDigitBytes(std::uint32_t n) {
  // x / 100 = (x * 5243) >> 19 for x < 43699; x / 10 = (x * 103) >> 10 for x < 179. The lanes'
  // products stay within their lanes, and the bits a shift brings down from the next lane lie
  // above the mask.
  const std::uint64_t halves = (n / 10000U) | (static_cast<std::uint64_t>(n % 10000U) << 32);
  const std::uint64_t hundreds = ((halves * 5243U) >> 19) & 0x0000007F0000007FULL;
  const std::uint64_t pairs = hundreds | ((halves - hundreds * 100U) << 16);
  const std::uint64_t tens = ((pairs * 103U) >> 10) & 0x000F000F000F000FULL;
  return tens | ((pairs - tens * 10U) << 8);
}

// Writes the 17 decimal digits of n < 10^17 (leading zeros included) at out[0..16] and returns
// how many zeros end them (17 for n = 0).
inline int writeSeventeenDigits(char* out, std::uint64_t n) {
  constexpr std::uint64_t kZeros = 0x3030303030303030ULL;
  const auto high = static_cast<std::uint32_t>(n / 100000000U);  // below 10^9
  const auto low = static_cast<std::uint32_t>(n % 100000000U);
  const std::uint32_t first = high / 100000000U;
  const std::uint64_t middleDigits = eightDigitBytes(high % 100000000U);
  const std::uint64_t lowDigits = eightDigitBytes(low);
  out[0] = static_cast<char>('0' + first);
  const std::uint64_t middleText = middleDigits + kZeros;
  const std::uint64_t lowText = lowDigits + kZeros;
  std::memcpy(out + 1, &middleText, 8);
  std::memcpy(out + 9, &lowText, 8);
  // The last digits are the highest bytes: their zero bytes are the word's leading zero bits.
  static_assert(std::endian::native == std::endian::little);
  if (lowDigits != 0) return std::countl_zero(lowDigits) / 8;
  if (middleDigits != 0) return 8 + std::countl_zero(middleDigits) / 8;
  return first != 0 ? 16 : 17;
}

}  // namespace vantorel::decimal
