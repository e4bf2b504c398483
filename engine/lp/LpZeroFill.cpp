// The zero-fill of the solver's carved blocks: memset, or a loop of 32-byte vector stores for
// the sizes that memset fills with a slow string store.
#include "lp/LpZeroFill.h"

#include <cstdint>
#include <cstring>

#include "lp/LpRowUpdate.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace vantorel::lpfill {

#if defined(__x86_64__)

__attribute__((target("avx2"))) void zeroFillAvx2(void* at, std::size_t bytes) {
  if (bytes < 32) {
    std::memset(at, 0, bytes);
    return;
  }
  auto* p = static_cast<unsigned char*>(at);
  unsigned char* const end = p + bytes;
  const __m256i zero = _mm256_setzero_si256();
  // A start off a 32-byte boundary takes one unaligned store, and the loop goes on from the
  // next boundary (the bytes between are written twice, with the same zeros).
  if (const auto misalignment = reinterpret_cast<std::uintptr_t>(p) % 32; misalignment != 0) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), zero);
    p += 32 - misalignment;
  }
  while (end - p >= 128) {
    _mm256_store_si256(reinterpret_cast<__m256i*>(p), zero);
    _mm256_store_si256(reinterpret_cast<__m256i*>(p + 32), zero);
    _mm256_store_si256(reinterpret_cast<__m256i*>(p + 64), zero);
    _mm256_store_si256(reinterpret_cast<__m256i*>(p + 96), zero);
    p += 128;
  }
  while (end - p >= 32) {
    _mm256_store_si256(reinterpret_cast<__m256i*>(p), zero);
    p += 32;
  }
  // The last bytes take one unaligned store that ends at the end (it may write again some
  // bytes before them, which are zero already).
  if (p != end) _mm256_storeu_si256(reinterpret_cast<__m256i*>(end - 32), zero);
}

void zeroFillMidSize(void* at, std::size_t bytes) {
  if (lprowupdate::avx2Supported())
    zeroFillAvx2(at, bytes);
  else
    std::memset(at, 0, bytes);
}

#else

void zeroFillAvx2(void* at, std::size_t bytes) {
  std::memset(at, 0, bytes);
}

void zeroFillMidSize(void* at, std::size_t bytes) {
  std::memset(at, 0, bytes);
}

#endif

}  // namespace vantorel::lpfill
