// Candidate points scaled to the box of the sampled variables.
#include "metamodel/KrigRangeScaledTestPointSequence.h"

#include <algorithm>
#include <utility>

#include "model/CVantorelException.h"

namespace vantorel {

// Maps the points of a unit-cube source into a box by stretching and shifting each coordinate. The
// source alone decides how many points there are; next takes one from it and returns a rescaled
// copy.
KrigRangeScaledTestPointSequence::KrigRangeScaledTestPointSequence(
    std::unique_ptr<KrigQuasiRandomTestPointSequence> source, std::vector<double> rangeIn,
    std::vector<double> offsetIn)
    : range(std::move(rangeIn)), offset(std::move(offsetIn)), src(std::move(source)) {
  if (!src) throw CVantorelException(-10000, "Parameter src must not be null.");
}

bool KrigRangeScaledTestPointSequence::hasNext() {
  return src->hasNext();
}

std::optional<CVantorelKrigTestPoint> KrigRangeScaledTestPointSequence::next() {
  std::optional<CVantorelKrigTestPoint> unit = src->next();
  if (!unit) return std::nullopt;
  std::vector<double> x = unit->x;
  // The shortest length bounds the loop: with two ranges, a point's third coordinate passes
  // unchanged.
  const std::size_t scaled = std::min({x.size(), range.size(), offset.size()});
  for (std::size_t i = 0; i < scaled; ++i) {
    // For u = 0.25, range 8 and offset 10 the coordinate becomes 2 + 10 = 12.
    const double stretched = x[i] * range[i];
    x[i] = stretched + offset[i];
  }
  return CVantorelKrigTestPoint(x);
}

}  // namespace vantorel
