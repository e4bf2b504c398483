// The tuple variable kind: construction, tuple distance and nearest tuple.
#include "model/CVantorelTupleVariable.h"

#include <cmath>
#include <limits>
#include <utility>

#include "model/CVantorelException.h"
#include "numeric/VTFMA.h"
#include "platform/Numbers.h"

namespace vantorel {

namespace {
// Widens the count to double because the base constructor takes its bounds as doubles.
double tupleCount(const std::vector<std::vector<double>>& tuples) {
  return static_cast<double>(tuples.size());
}
}  // namespace

// The base class is initialised before the member tuples, so tupleCount reads the given list while
// it is still full; the move comes afterwards.
CVantorelTupleVariable::CVantorelTupleVariable(std::string varName, std::vector<std::vector<double>> given)
    : CVantorelDiscreteVariable(std::move(varName), 1.0, tupleCount(given), 1.0), tuples(std::move(given)) {
  addKindBits(kKindBit);
  if (tuples.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
    throw CVantorelException(-10000, "Too many tuples.");
  }
  nTuples = static_cast<std::int32_t>(tuples.size());
  // An empty list leaves nDim at 0 and the per-component vectors empty.
  if (tuples.empty()) return;
  const std::size_t dim = tuples[0].size();
  if (dim > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
    throw CVantorelException(-10000, "Too many tuple components.");
  }
  nDim = static_cast<std::int32_t>(dim);
  // The first tuple seeds both bounds and the loop widens them component by component: (1, 5) and
  // (3, 2) give lower (1, 2), upper (3, 5) and range (2, 3).
  tupleLowerBound = tuples[0];
  tupleUpperBound = tuples[0];
  for (std::size_t i = 1; i < tuples.size(); ++i) {
    // This must precede the inner loop, which indexes every tuple up to dim.
    if (tuples[i].size() != dim) throw CVantorelException(-11095);
    for (std::size_t j = 0; j < dim; ++j) {
      tupleLowerBound[j] = nanMin(tupleLowerBound[j], tuples[i][j]);
      tupleUpperBound[j] = nanMax(tupleUpperBound[j], tuples[i][j]);
    }
  }
  tupleRange.resize(dim);
  for (std::size_t j = 0; j < dim; ++j) tupleRange[j] = tupleUpperBound[j] - tupleLowerBound[j];
}

// Longer arrays pass, and their surplus components are ignored.
void CVantorelTupleVariable::checkDimensions(const std::vector<double>& a,
                                             const std::vector<double>& b) const {
  const auto dim = static_cast<std::size_t>(nDim);
  if (a.size() < dim || b.size() < dim) {
    throw CVantorelException(-10000, "Tuple point has fewer than " + std::to_string(nDim) + " components.");
  }
}

double CVantorelTupleVariable::getTupleDistance(const std::vector<double>& a,
                                                const std::vector<double>& b) const {
  checkDimensions(a, b);
  // Sums the squared differences before the root: (0, 0) and (3, 4) give 9, then 25, so the
  // distance is 5.
  double s = 0.0;
  for (std::size_t i = 0; i < static_cast<std::size_t>(nDim); ++i) {
    const double d = a[i] - b[i];
    s = VTFMA::FMA(d, d, s);
  }
  return std::sqrt(s);
}

std::int32_t CVantorelTupleVariable::getTupleIndex(const std::vector<double>& point) const {
  if (tuples.empty()) return 1;
  double best = getTupleDistance(point, tuples[0]);
  std::size_t index = 0;
  for (std::size_t i = 1; i < tuples.size(); ++i) {
    const double d = getTupleDistance(point, tuples[i]);
    // The strict comparison keeps the earlier tuple on a tie: with tuples (0, 0) and (4, 0), the
    // point (2, 0) is 2 away from both and yields 1.
    if (best > d) {
      best = d;
      index = i;
    }
  }
  return static_cast<std::int32_t>(index + 1);
}

}  // namespace vantorel
