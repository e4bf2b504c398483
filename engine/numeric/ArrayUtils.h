// Array helpers of the numerical library.
#pragma once

#include <cstdint>
#include <vector>

namespace vantorel {

class ArrayUtils {
 public:
  ArrayUtils() = delete;
  // The largest element in signed 32-bit comparison; an empty array raises
  // CVantorelException -10000 (an index-out-of-range error).
  static std::int32_t getMaximum(const std::vector<std::int32_t>& values);
};

}  // namespace vantorel
