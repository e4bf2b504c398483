// The zero-fill of the carved blocks: every variant writes zeros over exactly the bytes asked
// for, whatever the size and the alignment of the start, and leaves every byte around them as
// it was.
#include "lp/LpZeroFill.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "lp/LpRowUpdate.h"

namespace vantorel {
namespace {

using Fill = void (*)(void*, std::size_t);

// Poisoned bytes checked on each side of a fill.
constexpr std::size_t kGuard = 96;

// Poisons a buffer, fills `bytes` bytes from `offset` bytes past a 64-byte boundary and checks
// every byte of the buffer: zero inside the range, the poison outside it. Returns the number of
// wrong bytes (0 for a correct fill).
std::size_t wrongBytes(Fill fill, std::vector<unsigned char>& buffer, std::size_t offset, std::size_t bytes) {
  constexpr unsigned char kPoison = 0xA5;
  auto* base = buffer.data() + (64 - reinterpret_cast<std::uintptr_t>(buffer.data()) % 64) % 64;
  const std::size_t span = kGuard + offset + bytes + kGuard;
  // The checked span must lie inside the buffer whatever the allocator's alignment of it.
  if (static_cast<std::size_t>(base - buffer.data()) + span > buffer.size()) {
    ADD_FAILURE() << "the buffer is too small for " << bytes << " bytes at offset " << offset;
    return bytes;
  }
  std::fill_n(base, span, kPoison);
  fill(base + kGuard + offset, bytes);
  std::size_t wrong = 0;
  for (std::size_t i = 0; i < span; ++i) {
    const bool inside = i >= kGuard + offset && i < kGuard + offset + bytes;
    wrong += base[i] != (inside ? 0 : kPoison);
  }
  return wrong;
}

// Every size up to 640 bytes, then the sizes around every multiple of 32 bytes near the
// thresholds of the variants and a spread of odd sizes up to 64 KB.
std::vector<std::size_t> testedSizes() {
  std::vector<std::size_t> sizes;
  for (std::size_t n = 0; n <= 640; ++n) sizes.push_back(n);
  for (std::size_t around : {std::size_t{1024}, lpfill::kVectorFillFrom, std::size_t{4096}, std::size_t{8192},
                             lpfill::kVectorFillLimit, std::size_t{32768}, std::size_t{65536}})
    for (std::size_t d = 0; d <= 66; ++d) {
      sizes.push_back(around - 33 + d);
    }
  for (std::size_t n = 641; n < 65536; n = n * 5 / 4 + 7) sizes.push_back(n);
  return sizes;
}

TEST(LpZeroFill, EveryVariantFillsExactlyTheRangeOverAnySizeAndAlignment) {
  std::vector<Fill> fills = {&lpfill::zeroFill, &lpfill::zeroFillMidSize};
  if (lprowupdate::avx2Supported()) fills.push_back(&lpfill::zeroFillAvx2);
  const std::vector<std::size_t> sizes = testedSizes();
  // Room for the largest size at the largest offset, both guards and a start moved up to the
  // next 64-byte boundary.
  const std::size_t largest = *std::max_element(sizes.begin(), sizes.end());
  std::vector<unsigned char> buffer(63 + kGuard + 63 + largest + kGuard);
  for (std::size_t variant = 0; variant < fills.size(); ++variant)
    for (std::size_t bytes : sizes)
      for (std::size_t offset = 0; offset < 64; ++offset) {
        // The large sizes take every fourth alignment (each check walks the whole buffer).
        if (bytes > 4096 && offset % 4 != 1 && offset != 0) continue;
        ASSERT_EQ(wrongBytes(fills[variant], buffer, offset, bytes), 0u)
            << "variant " << variant << ", " << bytes << " bytes at offset " << offset;
      }
}

}  // namespace
}  // namespace vantorel
