// The zero-fill of the solver's carved blocks (the work block, the user arrays, the quiet
// block), built for the baseline instruction set and for AVX2 and chosen once at run time by
// the processor.
//
// The blocks of a small solve take a few KB, and the C library's memset fills from 2 KB on
// with a string store whose start-up cost on this kind of processor is about as large as the
// fill itself; a loop of 32-byte vector stores fills such sizes in about half the time. Above
// kVectorFillLimit bytes, and at or below kVectorFillFrom, memset is as fast or faster and
// fills them. Every variant writes exactly the bytes at..at + bytes - 1, all zero, and no other.
#pragma once

#include <cstddef>
#include <cstring>

namespace vantorel::lpfill {

// Sizes the vector loop fills; memset fills the others.
inline constexpr std::size_t kVectorFillFrom = 2048;
inline constexpr std::size_t kVectorFillLimit = 16384;

// The sizes the vector loop may fill, on a processor with AVX2 (memset otherwise).
void zeroFillMidSize(void* at, std::size_t bytes);

// Zero-fills bytes bytes at at (nothing for 0). Inline, so that the small fills call memset
// directly.
inline void zeroFill(void* at, std::size_t bytes) {
  if (bytes > kVectorFillFrom && bytes <= kVectorFillLimit)
    zeroFillMidSize(at, bytes);
  else
    std::memset(at, 0, bytes);
}

// The vector loop itself, for the test that compares it with memset over every size: any size
// and alignment (below 32 bytes it hands over to memset). It may only be called when the
// processor supports AVX2 (lprowupdate::avx2Supported()).
void zeroFillAvx2(void* at, std::size_t bytes);

}  // namespace vantorel::lpfill
