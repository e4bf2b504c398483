// Index sorts of the numerical library.
#pragma once

#include <cstdint>
#include <vector>

namespace vantorel {

class Sort {
 public:
  Sort() = delete;
  // Heap sort of index[lo..hi] so that values[index[lo]] >= ... >= values[index[hi]]
  // (for keys without NaN); not stable; elements outside lo..hi are untouched. An index range
  // outside the arrays raises CVantorelException -10000.
  static void indexDescending(std::int32_t lo, std::int32_t hi, std::vector<std::int32_t>& index,
                              const std::vector<double>& values);
};

}  // namespace vantorel
