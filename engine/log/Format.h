// Fixed number formats of the solver printouts.
#pragma once

#include <cstdint>
#include <string>

namespace vantorel {

class Format {
 public:
  Format() = delete;
  // The value with exactly two decimals (rounded half to even on its exact binary value), at
  // least one integer digit, no grouping, right-aligned with blanks in a field of `width`
  // characters; a longer text is returned whole. NaN is "NaN", infinities "∞" and "-∞".
  // Safe to call from several threads at once: it keeps no state.
  static std::string formatSmallDouble(std::int32_t width, double value);
};

}  // namespace vantorel
