// Candidate points of the sampling mode.
#include "metamodel/CVantorelKrigTestPoint.h"

namespace vantorel {

// Builds candidates from bare coordinates with the in-class defaults, or copies one under a new
// mask; a copy becomes mappable even if its source was not.
CVantorelKrigTestPoint::CVantorelKrigTestPoint(std::span<const double> point)
    : CVantorelKrigEvalPoint(point, 0) {}

CVantorelKrigTestPoint::CVantorelKrigTestPoint(const CVantorelKrigTestPoint& other, std::int32_t requestMask)
    : CVantorelKrigEvalPoint(other, requestMask),
      bin(other.bin),
      n(other.n),
      rank(other.rank),
      rejected(other.rejected),
      mappable(true) {}

}  // namespace vantorel
