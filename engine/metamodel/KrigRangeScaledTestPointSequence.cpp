// Candidate points scaled to the box of the sampled variables.
#include "metamodel/KrigRangeScaledTestPointSequence.h"

#include <algorithm>
#include <utility>

namespace vantorel {

KrigRangeScaledTestPointSequence::KrigRangeScaledTestPointSequence(KrigQuasiRandomTestPointSequence source,
                                                                   std::vector<double> rangeIn,
                                                                   std::vector<double> offsetIn)
    : range(std::move(rangeIn)), offset(std::move(offsetIn)), src(std::move(source)) {}

bool KrigRangeScaledTestPointSequence::hasNext() {
  return src.hasNext();
}

std::optional<CVantorelKrigTestPoint> KrigRangeScaledTestPointSequence::next() {
  std::optional<CVantorelKrigTestPoint> unit = src.next();
  if (!unit) return std::nullopt;
  std::vector<double> x = unit->x;
  const std::size_t scaled = std::min({x.size(), range.size(), offset.size()});
  for (std::size_t i = 0; i < scaled; ++i) {
    const double stretched = x[i] * range[i];
    x[i] = stretched + offset[i];
  }
  return CVantorelKrigTestPoint(x);
}

}  // namespace vantorel
