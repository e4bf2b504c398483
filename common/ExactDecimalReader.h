// An exact reader of plain decimal texts, shared by the engine and the interface library.
//
// Both libraries read the numbers of the texts they exchange: mostly the 17-significant-digit
// and the shortest round-trip texts their own writers produce. readPlainDecimal reads such a
// text to the correctly rounded double (round to nearest, ties to even), the double that
// std::from_chars gives, with a few integer operations; for every text it does not take (one
// it cannot prove the rounding of, or one outside its grammar) it returns false, and the caller
// reads the text with std::from_chars as before. So a caller's acceptance rules and values stay
// exactly what from_chars gives them.
//
// This header depends on the standard library only (and its generated table), so both
// libraries may include it; it is a header because each library compiles its own copy.
//
// Mathematics. The text is w x 10^q with an integer significand w of at most 19 digits.
// - When w <= 2^53 and |q| <= 22, w and 10^|q| are exact doubles, and one multiplication or
//   division of the two is correctly rounded by the hardware.
// - Otherwise w is shifted left by l bits to wn (2^63 <= wn < 2^64), and 10^q = 5^q x 2^q with
//   5^q = M x 2^(k - 127), k = floor(log2(5^q)), 2^127 <= M < 2^128. The table holds
//   P = floor(M), so the 192-bit product Z = wn x P lies below the exact X = wn x M by
//   delta = wn x (M - P) with 0 <= delta < wn; delta is 0 exactly when P is exact
//   (0 <= q <= 55, 5^q < 2^128), and above 0 for every other q (M is then no integer).
//   The value is X x 2^(k - 127 + q - l). Its top 54 bits U (53 bits and the rounding bit)
//   are taken from Z at bit s (s = 138 or 137 by Z's top bit), R being the bits below.
//   When R + wn might reach 2^s, X's top bits might differ from Z's: the text is not taken.
//   Otherwise U is X's: a rounding bit of 0 rounds down; a rounding bit of 1 rounds up unless
//   the rest R + delta is 0, an exact half, which is possible only when delta is 0 and R is 0
//   and then rounds to even. (An exact half for any other q would leave Z just below a multiple
//   of 2^s, which the carry test refuses.) Results that are subnormal or overflow are not
//   taken.
// - For q outside 0..55 the top word of the first product A = wn x Ph (Ph the table's high
//   word) often decides alone: X = A x 2^64 + (wn x Pl + delta) with the added part below
//   2^128 + 2^64, so X's top word is A's top word or one more. When A's top word's bits below U
//   are not all ones, the one more cannot reach U, so U is X's; and X is no exact half (that
//   would need X = A's top word x 2^128 exactly, below Z = X - delta >= A x 2^64 with
//   delta > 0), so a rounding bit of 1 rounds up.
#pragma once

#include <emmintrin.h>

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#include "PowersOfFiveTable.h"

namespace vantorel::decimal {

// True when the eight bytes of word (in memory order) are all '0' to '9': every byte has the
// high nibble 3, and so has the byte plus 6. A carry between bytes starts only at a byte from
// 0xFA up, which fails the test itself.
inline bool isEightDigits(std::uint64_t word) {
  constexpr std::uint64_t kHighNibbles = 0xF0F0F0F0F0F0F0F0ULL;
  return ((word & kHighNibbles) | (((word + 0x0606060606060606ULL) & kHighNibbles) >> 4)) ==
         0x3333333333333333ULL;
}

// The number of the eight decimal digits of word, the first (lowest) byte the most significant.
// The digits d0..d7 become two-digit pairs p0..p3 (10 d0 + d1 in byte 0, and so on; no byte
// carries, as 99 < 256), and the pairs are weighted 10^6, 10^4, 10^2 and 1 in the upper halves
// of two 64-bit products (their lower halves stay below 2^32).
inline std::uint32_t eightDigitsValue(std::uint64_t word) {
  std::uint64_t v = word & 0x0F0F0F0F0F0F0F0FULL;
  v = v * 10U + (v >> 8);
  constexpr std::uint64_t kPairs = 0x000000FF000000FFULL;
  const std::uint64_t first = (v & kPairs) * (100U + (std::uint64_t{1000000} << 32));
  const std::uint64_t second = ((v >> 16) & kPairs) * (1U + (std::uint64_t{10000} << 32));
  return static_cast<std::uint32_t>((first + second) >> 32);
}

// Appends the decimal digits at [p, last) to w (w x 10 + digit, wrapping beyond 2^64) and
// returns the end of the run: eight at a time while eight are left, then one at a time.
inline const char* readDigitRun(const char* p, const char* last, std::uint64_t& w) {
  while (last - p >= 8) {
    std::uint64_t word = 0;
    std::memcpy(&word, p, sizeof word);
    if (!isEightDigits(word)) break;
    w = w * 100000000U + eightDigitsValue(word);
    p += 8;
  }
  while (p < last && static_cast<unsigned char>(*p - '0') <= 9) {
    w = w * 10U + static_cast<unsigned>(*p - '0');
    ++p;
  }
  return p;
}

// base^k for 0 <= k < N, for tables whose last power fits in 64 bits.
template <std::size_t N>
constexpr std::array<std::uint64_t, N> unsignedPowersOf(std::uint64_t base) {
  std::array<std::uint64_t, N> powers{};
  std::uint64_t power = 1;
  for (std::uint64_t& entry : powers) {
    entry = power;
    power *= base;
  }
  return powers;
}

// 10^k for 0 <= k <= 19.
inline constexpr std::array<std::uint64_t, 20> kUnsignedPowersOfTen = unsignedPowersOf<20>(10);

// The number of the sixteen digit values 0-9 in the bytes of digits, the first byte the most
// significant, weighted in three multiply-add steps (pairs, groups of four, groups of eight).
inline std::uint64_t sixteenDigitsValue(__m128i digits) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i tenAndOne = _mm_setr_epi16(10, 1, 10, 1, 10, 1, 10, 1);
  const __m128i pairs = _mm_packs_epi32(_mm_madd_epi16(_mm_unpacklo_epi8(digits, zero), tenAndOne),
                                        _mm_madd_epi16(_mm_unpackhi_epi8(digits, zero), tenAndOne));
  const __m128i fours = _mm_madd_epi16(pairs, _mm_setr_epi16(100, 1, 100, 1, 100, 1, 100, 1));
  const __m128i eights =
      _mm_madd_epi16(_mm_packs_epi32(fours, fours), _mm_setr_epi16(10000, 1, 10000, 1, 10000, 1, 10000, 1));
  const auto both = static_cast<std::uint64_t>(_mm_cvtsi128_si64(eights));
  return (both & 0xFFFFFFFFU) * 100000000U + (both >> 32);
}

// Appends the n = last - p digits at [p, last) to w when all of them are digits, with
// 0 < n <= 16 and at least 16 bytes of text before last: the 16 bytes that end at last are
// loaded at once, the n digits tested together, the bytes before p cleared (as leading zeros),
// and the 16 digit values weighted by sixteenDigitsValue. False, w unchanged, when one of the n
// bytes is no digit.
inline bool readDigitsToTheEnd(const char* p, const char* last, std::uint64_t& w) {
  const auto n = static_cast<int>(last - p);
  const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(last - 16));
  const __m128i values = _mm_sub_epi8(chunk, _mm_set1_epi8('0'));
  const __m128i isDigit = _mm_cmpeq_epi8(_mm_min_epu8(values, _mm_set1_epi8(9)), values);
  const auto digitBits = static_cast<unsigned>(_mm_movemask_epi8(isDigit));
  const unsigned wanted = (0xFFFFU << (16 - n)) & 0xFFFFU;
  if ((digitBits & wanted) != wanted) return false;
  // Byte i is kept when i >= 16 - n, that is i > 15 - n.
  const __m128i index = _mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
  const __m128i keep = _mm_cmpgt_epi8(index, _mm_set1_epi8(static_cast<char>(15 - n)));
  w = w * kUnsignedPowersOfTen[static_cast<std::size_t>(n)] + sixteenDigitsValue(_mm_and_si128(values, keep));
  return true;
}

// 10^k for 0 <= k <= 22, each an exact double (5^22 < 2^53).
inline constexpr std::array<double, 23> kExactPowersOfTen = [] {
  std::array<double, 23> powers{};
  double power = 1.0;
  for (double& entry : powers) {
    entry = power;
    power *= 10.0;
  }
  return powers;
}();

// The correctly rounded double of w x 10^q for 2^53 < w or 22 < |q| (w > 0), or false when the
// rounding is not proved here or the result is not a normal double.
inline bool scaleByPowerOfTen(std::uint64_t w, int q, double& value) {
  if (q < kMinPowerOfTen || q > kMaxPowerOfTen) return false;
  const int l = std::countl_zero(w);
  const std::uint64_t wn = w << l;
  const PowerOfFive128& power = kPowersOfFive128[static_cast<std::size_t>(q - kMinPowerOfTen)];
  const unsigned __int128 a = static_cast<unsigned __int128>(wn) * power.high;
  // floor(log2(5^q)), exact over the table's range (the generator checks it).
  const int k = (q * 152170) >> 16;
  if (q < 0 || q > 55) {
    const auto a2 = static_cast<std::uint64_t>(a >> 64);
    const int restBits = 9 + static_cast<int>(a2 >> 63);
    const std::uint64_t restMask = (std::uint64_t{1} << restBits) - 1U;
    if ((a2 & restMask) != restMask) {
      const std::uint64_t u = a2 >> restBits;  // 54 bits
      std::uint64_t mantissa = (u >> 1) + (u & 1U);
      int biased = 128 + restBits + k + q - l + 949;
      if (mantissa == (std::uint64_t{1} << 53)) {
        mantissa >>= 1;
        ++biased;
      }
      if (biased <= 0 || biased >= 2047) return false;
      value = std::bit_cast<double>((static_cast<std::uint64_t>(biased) << 52) |
                                    (mantissa & ((std::uint64_t{1} << 52) - 1U)));
      return true;
    }
  }
  const unsigned __int128 b = static_cast<unsigned __int128>(wn) * power.low;
  // Z = a x 2^64 + b in three words z2 z1 z0.
  const auto z0 = static_cast<std::uint64_t>(b);
  const unsigned __int128 middle = (a & ~std::uint64_t{0}) + (b >> 64);
  const auto z1 = static_cast<std::uint64_t>(middle);
  const auto z2 = static_cast<std::uint64_t>((a >> 64) + (middle >> 64));
  // U is bits s + 53 .. s of Z, all in z2: the top bit of Z is bit 191 or 190.
  const int top = static_cast<int>(z2 >> 63);  // 1: bit 191
  const int restBitsInHigh = 9 + top;          // s - 128
  const std::uint64_t restMaskInHigh = (std::uint64_t{1} << restBitsInHigh) - 1U;
  // X = Z + delta with delta < wn < 2^64 may carry into U only when the rest is all ones down
  // to bit 64.
  if ((z2 & restMaskInHigh) == restMaskInHigh && z1 == ~std::uint64_t{0}) return false;
  const std::uint64_t u = z2 >> restBitsInHigh;  // 54 bits
  std::uint64_t mantissa = u >> 1;
  if ((u & 1U) != 0) {
    const bool exactProduct = q >= 0 && q <= 55;
    const bool restIsZero = (z2 & restMaskInHigh) == 0 && z1 == 0 && z0 == 0;
    // Above one half rounds up; an exact half rounds to even.
    if (!(exactProduct && restIsZero) || (mantissa & 1U) != 0) ++mantissa;
  }
  int biased = 128 + restBitsInHigh + k + q - l + 949;
  if (mantissa == (std::uint64_t{1} << 53)) {
    mantissa >>= 1;
    ++biased;
  }
  if (biased <= 0 || biased >= 2047) return false;
  const std::uint64_t bits =
      (static_cast<std::uint64_t>(biased) << 52) | (mantissa & ((std::uint64_t{1} << 52) - 1U));
  value = std::bit_cast<double>(bits);
  return true;
}

// Reads the whole text [first, last) when it is a plain decimal without a sign: digits with an
// optional point (at least one digit in all), then optionally 'e' or 'E', an optional sign and
// at least one digit. Sets value to the correctly rounded double and returns true; returns
// false, value unchanged, for every other text, for more than 19 significant digits, and
// wherever the result is not provably the correctly rounded normal double (or zero).
inline bool readPlainDecimal(const char* first, const char* last, double& value) {
  const char* p = first;
  std::uint64_t w = 0;
  // The integer part is mostly one digit, read one at a time; a fraction that ends the text
  // (the common case) in one step.
  while (p < last && static_cast<unsigned char>(*p - '0') <= 9) {
    w = w * 10U + static_cast<unsigned>(*p - '0');
    ++p;
  }
  std::int64_t digitCount = p - first;
  int q = 0;
  if (p < last && *p == '.') {
    const char* const fractionStart = ++p;
    const std::ptrdiff_t rest = last - p;
    if (rest > 0 && rest <= 16 && last - first >= 16 && readDigitsToTheEnd(p, last, w)) {
      p = last;
    } else if (rest > 16 && rest <= 19) {
      // A longer fraction that ends the text (a value below 1 at 17 significant digits): its
      // first digits one at a time, the last 16 in one step.
      const char* const lastSixteen = last - 16;
      while (p < lastSixteen && static_cast<unsigned char>(*p - '0') <= 9) {
        w = w * 10U + static_cast<unsigned>(*p - '0');
        ++p;
      }
      if (p == lastSixteen && readDigitsToTheEnd(p, last, w)) {
        p = last;
      } else {
        p = readDigitRun(p, last, w);
      }
    } else {
      p = readDigitRun(p, last, w);
    }
    const std::int64_t fractionDigits = p - fractionStart;
    digitCount += fractionDigits;
    if (fractionDigits > 100000) return false;
    q = -static_cast<int>(fractionDigits);
  }
  if (digitCount == 0) return false;
  if (p < last && (*p == 'e' || *p == 'E')) {
    ++p;
    bool negative = false;
    if (p < last && (*p == '+' || *p == '-')) negative = *p++ == '-';
    const char* const exponentStart = p;
    int exponent = 0;
    while (p < last && static_cast<unsigned char>(*p - '0') <= 9) {
      if (exponent >= 100000) return false;
      exponent = exponent * 10 + (*p - '0');
      ++p;
    }
    if (p == exponentStart) return false;
    q += negative ? -exponent : exponent;
  }
  if (p != last) return false;
  if (digitCount > 19) {
    // Leading zeros (before and after the point) carry no digit of w.
    std::int64_t leadingZeros = 0;
    for (const char* c = first; c < last && (*c == '0' || *c == '.'); ++c) leadingZeros += *c == '0' ? 1 : 0;
    if (digitCount - leadingZeros > 19) return false;
  }
  if (w == 0) {
    value = 0.0;
    return true;
  }
  if (w <= (std::uint64_t{1} << 53) && q >= -22 && q <= 22) {
    const auto exact = static_cast<double>(w);
    value = q < 0 ? exact / kExactPowersOfTen[static_cast<std::size_t>(-q)]
                  : exact * kExactPowersOfTen[static_cast<std::size_t>(q)];
    return true;
  }
  return scaleByPowerOfTen(w, q, value);
}

// Reads the whole text [first, last) when it is an optional sign ('+' or '-') and a plain
// decimal that readPlainDecimal takes, the value negated after a '-'; false, value unchanged,
// for every other text.
inline bool readSignedPlainDecimal(const char* first, const char* last, double& value) {
  const bool negative = first < last && *first == '-';
  if (first < last && (*first == '-' || *first == '+')) ++first;
  double magnitude = 0.0;
  if (!readPlainDecimal(first, last, magnitude)) return false;
  value = negative ? -magnitude : magnitude;
  return true;
}

// The digit bytes ('0' to '9') and the points of 16 bytes, one bit a byte (bit i for byte i).
struct DigitAndPointBits {
  unsigned digits;
  unsigned points;
};
inline DigitAndPointBits digitAndPointBits(__m128i chunk) {
  const __m128i values = _mm_sub_epi8(chunk, _mm_set1_epi8('0'));
  const __m128i isDigit = _mm_cmpeq_epi8(_mm_min_epu8(values, _mm_set1_epi8(9)), values);
  return {static_cast<unsigned>(_mm_movemask_epi8(isDigit)),
          static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(chunk, _mm_set1_epi8('.'))))};
}

// Sixteen bytes 0xFF and sixteen zeros: the 16 bytes from 16 - m on mark the first m bytes.
inline constexpr std::array<unsigned char, 32> kLeadingBytes = {
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

// Reads the number at first when it has the shape of the exchanged values: an optional sign
// ('+' or '-'), 1 to 15 integer digits, optionally a point and fraction digits (24 bytes at most
// from the first digit to the last, at most 19 significant digits), and optionally 'e' or 'E',
// an optional sign and one to three digits. The number ends at the first byte that continues
// none of its parts (or at textEnd); the text [first, textEnd) is readable, and at least 16
// bytes of it follow the sign. Sets value to the correctly rounded
// double, as readSignedPlainDecimal reads the same bytes, and returns the end of the number,
// where the caller tests for the end of its token; returns null, value unchanged, for any other
// text (a point without fraction digits, a number without integer digits, longer numbers or
// exponents), where the rounding is not proved here or the result is not a normal double, and
// for a number too near the end of the text; the caller leaves those to its reader of whole
// tokens.
//
// The digits are read without a loop over the fraction: the digits and the points of the 32
// bytes from the first digit on (of the bytes up to textEnd) give the number of integer digits
// k, of fraction digits n and the length e = k + 1 + n of the digits and the point. For e <= 16
// the value of the first 16 bytes as digits, with the point and the bytes from e on as zeros, is
// G = I x 10^(16 - k) + F x 10^(16 - e) for the integer part I and the fraction digits F, and
// the digits are w x 10^(k - 15) with w = G - 9 x I x 10^(15 - k) (the number's digits followed
// by zeros, below 10^15). For e > 16 the value of the e bytes, the point as a zero digit, is
// G = I x 10^(n + 1) + F (the first 16 bytes as digits and the last e - 16), and the digits are
// w x 10^-n with w = G - 9 x I x 10^n. The operations are taken modulo 2^64, which leaves w
// exact, as w < 10^19 < 2^64.
[[gnu::always_inline]] inline const char* readPlainDecimalPrefix(const char* first, const char* textEnd,
                                                                 double& value) {
  const char* p = first;
  if (textEnd - p < 17) return nullptr;
  const bool negative = *p == '-';
  if (*p == '-' || *p == '+') ++p;
  // The first 16 bytes, and the next 16 (those past textEnd as no digit).
  const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  const char* const second = textEnd - p >= 32 ? p + 16 : textEnd - 16;
  const auto beforeSecond = static_cast<unsigned>(p + 16 - second);
  const DigitAndPointBits low = digitAndPointBits(chunk);
  const DigitAndPointBits high = digitAndPointBits(_mm_loadu_si128(reinterpret_cast<const __m128i*>(second)));
  const std::uint32_t digitBits = low.digits | ((high.digits >> beforeSecond) << 16);
  const int k = std::countr_one(digitBits);
  if (k == 0 || k > 15) return nullptr;
  std::uint64_t integerPart = static_cast<unsigned>(*p - '0');
  for (int i = 1; i < k; ++i) integerPart = integerPart * 10U + static_cast<unsigned>(p[i] - '0');
  std::uint64_t w = integerPart;
  int q = 0;
  int e = k;
  if (((low.points >> k) & 1U) != 0) {
    const int n = std::countr_one(digitBits >> (k + 1));
    e = k + 1 + n;
    if (n == 0 || e > 24) return nullptr;
    // The digits among the first min(e, 16) bytes: the byte mask of those bytes is loaded from
    // the run of 0xFF bytes before the zeros of kLeadingBytes.
    const __m128i values = _mm_sub_epi8(chunk, _mm_set1_epi8('0'));
    const __m128i isDigit = _mm_cmpeq_epi8(_mm_min_epu8(values, _mm_set1_epi8(9)), values);
    const __m128i inNumber =
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(kLeadingBytes.data() + 16 - (e < 16 ? e : 16)));
    const std::uint64_t firstSixteen =
        sixteenDigitsValue(_mm_and_si128(values, _mm_and_si128(isDigit, inNumber)));
    if (e <= 16) {
      w = firstSixteen - 9U * integerPart * kUnsignedPowersOfTen[static_cast<std::size_t>(15 - k)];
      q = k - 15;
    } else {
      // Bytes 16 to e - 1, all digits, as a group of eight with leading zeros: the word of the
      // number's last eight bytes with the bytes before 16 cleared.
      std::uint64_t word = 0;
      std::memcpy(&word, p + e - 8, sizeof word);
      word &= ~std::uint64_t{0} << (8 * (24 - e));
      const std::uint64_t lastDigits = eightDigitsValue(word);
      if (k + n > 19) {
        // Leading zeros (before and after the point) carry no digit of w.
        int zeros = 0;
        for (const char* c = p; c < p + e && (*c == '0' || *c == '.'); ++c) zeros += *c == '0' ? 1 : 0;
        if (k + n - zeros > 19) return nullptr;
      }
      // Past the test above, either n is at most 18 or the integer digits are all leading zeros
      // (a nonzero one would end the zeros with at least n + 1 > 19 digits still to come) and
      // the integer part is 0, which takes no power of ten: the table holds 10^0 .. 10^19 only.
      const std::uint64_t integerTerm =
          integerPart == 0 ? 0 : 9U * integerPart * kUnsignedPowersOfTen[static_cast<std::size_t>(n)];
      w = firstSixteen * kUnsignedPowersOfTen[static_cast<std::size_t>(e - 16)] + lastDigits - integerTerm;
      q = -n;
    }
  }
  const char* end = p + e;
  if (end < textEnd && (*end == 'e' || *end == 'E')) {
    ++end;
    bool negativeExponent = false;
    if (end < textEnd && (*end == '+' || *end == '-')) negativeExponent = *end++ == '-';
    int exponent = 0;
    const char* const exponentStart = end;
    while (end < textEnd && static_cast<unsigned char>(*end - '0') <= 9) {
      if (end - exponentStart == 3) return nullptr;
      exponent = exponent * 10 + (*end - '0');
      ++end;
    }
    if (end == exponentStart) return nullptr;
    q += negativeExponent ? -exponent : exponent;
  }
  double magnitude = 0.0;
  if (w != 0) {
    if (w <= (std::uint64_t{1} << 53) && q >= -22 && q <= 22) {
      magnitude = q < 0 ? static_cast<double>(w) / kExactPowersOfTen[static_cast<std::size_t>(-q)]
                        : static_cast<double>(w) * kExactPowersOfTen[static_cast<std::size_t>(q)];
    } else if (!scaleByPowerOfTen(w, q, magnitude)) {
      return nullptr;
    }
  }
  value = negative ? -magnitude : magnitude;
  return end;
}

}  // namespace vantorel::decimal
