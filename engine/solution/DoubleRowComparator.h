// The lexicographic order of two rows of doubles in the total order of doubles (-0.0 before
// +0.0, NaN after +infinity, NaN equal to NaN); used to sort the rows of a selection group.
//
// Threads: stateless.
#pragma once

#include <cstdint>
#include <vector>

namespace vantorel {

class DoubleRowComparator {
 public:
  // -1, 0 or 1 by the first differing element, walking the length of a; 0 when a is empty or
  // every compared element is equal. A second row shorter than the first compares as if it
  // ended with values below every double: the shorter row comes first.
  static std::int32_t compare(const std::vector<double>& a, const std::vector<double>& b);
};

}  // namespace vantorel
