// The coordinate comparison of the kriging point records.
#include "metamodel/KrigPoint.h"

namespace vantorel {

bool KrigPoint::sameCoordinates(std::span<const double> a, std::span<const double> b) {
  if (a.size() != b.size()) {
    return false;
  }
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (!(a[i] == b[i])) {
      return false;
    }
  }
  return true;
}

}  // namespace vantorel
