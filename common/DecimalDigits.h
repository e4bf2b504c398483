// Decimal digits of integers as text, shared by the number writers of the engine and the
// interface library (standard library and SSE2 only, so both libraries may include it).
//
// The digits of two numbers below 10^8 are found side by side in the bytes of one SSE2
// register, one number a 64-bit lane: each number is split into two halves below 10^4 (one per
// 32-bit lane), each half into two pairs below 100 (one per 16-bit lane), and each pair into two
// digits (one per byte), every split a multiplication by a reciprocal and a shift that is exact
// over its range. The first digit lands in the lowest byte, which is the first in memory.
#pragma once

#include <emmintrin.h>

#include <bit>
#include <cstdint>

namespace vantorel::decimal {

// The sixteen decimal digits of high and low (each below 10^8, leading zeros included), one
// digit value 0-9 a byte, high's first digit in the lowest byte. x / 10^4 = (x * 3518437209) >>
// 45 for x < 10^8, y / 100 = ((y * 5243) >> 16) >> 3 for y < 10^4 and z / 10 = (z * 6554) >> 16
// for z < 100 (each checked over its whole range by the tests); every product stays in its lane.
inline __m128i sixteenDigitBytes(std::uint32_t high, std::uint32_t low) {
  const __m128i numbers = _mm_set_epi64x(low, high);
  const __m128i halves = _mm_srli_epi64(_mm_mul_epu32(numbers, _mm_set1_epi64x(3518437209)), 45);
  const __m128i halvesRest = _mm_sub_epi32(numbers, _mm_mul_epu32(halves, _mm_set1_epi64x(10000)));
  const __m128i fours = _mm_or_si128(halves, _mm_slli_epi64(halvesRest, 32));
  const __m128i hundreds = _mm_srli_epi16(_mm_mulhi_epu16(fours, _mm_set1_epi32(5243)), 3);
  const __m128i hundredsRest = _mm_sub_epi16(fours, _mm_mullo_epi16(hundreds, _mm_set1_epi32(100)));
  const __m128i pairs = _mm_or_si128(hundreds, _mm_slli_epi32(hundredsRest, 16));
  const __m128i tens = _mm_mulhi_epu16(pairs, _mm_set1_epi16(6554));
  const __m128i tensRest = _mm_sub_epi16(pairs, _mm_mullo_epi16(tens, _mm_set1_epi16(10)));
  return _mm_or_si128(tens, _mm_slli_epi16(tensRest, 8));
}

// Writes the 17 decimal digits of n < 10^17 (leading zeros included) at out[0..16] and returns
// how many zeros end them (17 for n = 0).
inline int writeSeventeenDigits(char* out, std::uint64_t n) {
  const auto high = static_cast<std::uint32_t>(n / 100000000U);  // below 10^9
  const auto low = static_cast<std::uint32_t>(n % 100000000U);
  const std::uint32_t first = high / 100000000U;
  const __m128i digits = sixteenDigitBytes(high % 100000000U, low);
  out[0] = static_cast<char>('0' + first);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 1), _mm_add_epi8(digits, _mm_set1_epi8('0')));
  // Bit i of the mask is set when digit i + 1 is a zero; the zeros that end the digits are the
  // mask's leading ones.
  const auto zeroDigits =
      static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(digits, _mm_setzero_si128())));
  const int trailing = std::countl_one(zeroDigits << 16);
  return trailing < 16 ? trailing : (first != 0 ? 16 : 17);
}

}  // namespace vantorel::decimal
