// Array helpers of the numerical library.
#include "numeric/ArrayUtils.h"

#include "model/CVantorelException.h"

namespace vantorel {

// Finds the largest element in one scan seeded with values[0], so {-5, -2} gives -2, where a zero
// seed would give 0.
std::int32_t ArrayUtils::getMaximum(const std::vector<std::int32_t>& values) {
  if (values.empty()) throw CVantorelException(-10000, "Index 0 out of bounds for length 0");
  std::int32_t best = values[0];
  for (std::size_t i = 1; i < values.size(); ++i) {
    if (values[i] > best) best = values[i];
  }
  return best;
}

}  // namespace vantorel
