// The row comparator of the selection-group mapping.
#include "solution/DoubleRowComparator.h"

#include "platform/Numbers.h"

namespace vantorel {

std::int32_t DoubleRowComparator::compare(const std::vector<double>& a, const std::vector<double>& b) {
  for (std::size_t i = 0; i < a.size(); ++i) {
    // b has ended: it is the prefix, so it comes first.
    if (i >= b.size()) return 1;
    const int c = totalCompare(a[i], b[i]);
    if (c != 0) return c;
  }
  return 0;
}

}  // namespace vantorel
