// The runs of plain bytes in the texts the two libraries exchange, shared by the readers of
// the engine and the interface library (standard library and SSE2 only, so both libraries may
// include it). A plain byte is one from '!' to 0x7F: no white space, no control byte, and no
// byte of a multi-byte UTF-8 character, so a run of them is cut by no rule of either reader.
#pragma once

#include <emmintrin.h>

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace vantorel::text {

// The end of the run of plain bytes at or after i: the position of the first byte that is the
// blank or below it, or 0x80 or above, or the size of s. Sixteen bytes at a time while sixteen
// are left: read as signed bytes, the plain ones are exactly those above the blank. Then eight
// at a time, marking the bytes below '!' by a borrow (exact at the lowest mark, since bytes
// from 0x80 up never borrow) and the bytes from 0x80 up by their high bit, then one at a time.
inline std::size_t plainRunEnd(std::string_view s, std::size_t i) {
  while (i + 16 <= s.size()) {
    const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s.data() + i));
    const auto plain = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpgt_epi8(chunk, _mm_set1_epi8(' '))));
    if (plain != 0xFFFFU) return i + static_cast<std::size_t>(std::countr_zero(~plain));
    i += 16;
  }
  constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;
  while (i + 8 <= s.size()) {
    std::uint64_t word = 0;
    std::memcpy(&word, s.data() + i, sizeof word);
    const std::uint64_t bits = ((word - 0x2121212121212121ULL) & ~word & kHighBits) | (word & kHighBits);
    // The word was loaded in memory order, so its lowest byte is the first character.
    static_assert(std::endian::native == std::endian::little);
    if (bits != 0) return i + static_cast<std::size_t>(std::countr_zero(bits)) / 8;
    i += 8;
  }
  while (i < s.size()) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c <= ' ' || c >= 0x80) break;
    ++i;
  }
  return i;
}

}  // namespace vantorel::text
