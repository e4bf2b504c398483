// Heap sort of an index range in descending order of the values it refers to. The heap keeps
// the smallest key at its top, so repeatedly moving the top behind the shrinking heap leaves
// the range in descending order. Every comparison is a plain less-than on doubles.
#include "numeric/Sort.h"

#include <string>

#include "model/CVantorelException.h"

namespace vantorel {

void Sort::indexDescending(std::int32_t lo, std::int32_t hi, std::vector<std::int32_t>& index,
                           const std::vector<double>& values) {
  const std::int64_t n = static_cast<std::int64_t>(hi) - lo + 1;
  if (n < 2) return;
  if (lo < 0 || static_cast<std::size_t>(hi) >= index.size()) {
    throw CVantorelException(-10000, "Index range " + std::to_string(lo) + ".." + std::to_string(hi) +
                                         " out of bounds for length " + std::to_string(index.size()));
  }
  for (std::int64_t k = lo; k <= hi; ++k) {
    const std::int32_t e = index[static_cast<std::size_t>(k)];
    if (e < 0 || static_cast<std::size_t>(e) >= values.size()) {
      throw CVantorelException(-10000, "Index " + std::to_string(e) + " out of bounds for length " +
                                           std::to_string(values.size()));
    }
  }
  // Heap position k (1-based) is index[lo - 1 + k].
  auto at = [&](std::int64_t k) -> std::int32_t& { return index[static_cast<std::size_t>(lo - 1 + k)]; };
  auto key = [&](std::int32_t e) { return values[static_cast<std::size_t>(e)]; };
  std::int64_t l = n / 2 + 1;
  std::int64_t r = n;
  while (true) {
    std::int32_t e;
    if (l > 1) {
      --l;
      e = at(l);
    } else {
      e = at(r);
      at(r) = at(1);
      --r;
      if (r == 1) {
        at(1) = e;
        return;
      }
    }
    std::int64_t i = l;
    std::int64_t j = 2 * l;
    while (j <= r) {
      if (j < r && key(at(j + 1)) < key(at(j))) ++j;
      if (key(at(j)) < key(e)) {
        at(i) = at(j);
        i = j;
        j = 2 * j;
      } else {
        break;
      }
    }
    at(i) = e;
  }
}

}  // namespace vantorel
