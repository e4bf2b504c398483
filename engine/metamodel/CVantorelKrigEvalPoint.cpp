// Evaluation points of the kriging metamodel: slot layout and the two set forms.
#include "metamodel/CVantorelKrigEvalPoint.h"

#include <algorithm>
#include <array>

namespace vantorel {

// The highest flag decides, and the slots below it come along: mask 4 alone gives 5 slots, mask 3
// gives 4 and mask 0 gives 1.
std::size_t CVantorelKrigEvalPoint::slotCount(std::int32_t mask) noexcept {
  if ((mask & MASK_CURVATURE) != 0) {
    return 5;
  }
  if ((mask & MASK_GRADIENT) != 0) {
    return 4;
  }
  if ((mask & MASK_STANDARD_ERROR) != 0) {
    return 3;
  }
  return 1;
}

CVantorelKrigEvalPoint::CVantorelKrigEvalPoint(std::span<const double> point, std::int32_t requestMask)
    : KrigPoint(point), y(slotCount(requestMask), 0.0), mask(requestMask) {}

// From mask 0 to mask 4 only y[0] is carried over and four zeros follow; from mask 4 to mask 0
// only the value survives.
CVantorelKrigEvalPoint::CVantorelKrigEvalPoint(const CVantorelKrigEvalPoint& other, std::int32_t requestMask)
    : KrigPoint(other), y(slotCount(requestMask), 0.0), mask(requestMask) {
  setLeading(other.y);
}

void CVantorelKrigEvalPoint::set(double a, double b, double c) {
  const std::array<double, 3> values{a, b, c};
  setLeading(values);
}

void CVantorelKrigEvalPoint::set(double a, double b, double c, double d, double e) {
  const std::array<double, 5> values{a, b, c, d, e};
  setLeading(values);
}

void CVantorelKrigEvalPoint::setLeading(std::span<const double> values) {
  // The smaller length bounds the copy, so five values set on a point with three slots write only
  // the first three.
  const std::size_t count = std::min(values.size(), y.size());
  std::copy_n(values.begin(), count, y.begin());
}

bool CVantorelKrigEvalPoint::equals(const KrigPoint* other) const {
  if (other == this) {
    return true;
  }
  // The cast also yields null for a null argument, so other can be dereferenced below. Unlike a
  // typeid comparison it accepts derived classes.
  if (dynamic_cast<const CVantorelKrigEvalPoint*>(other) == nullptr) {
    return false;
  }
  return sameCoordinates(x, other->x);
}

}  // namespace vantorel
