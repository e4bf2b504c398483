// Equal-probability bins of a target distribution and the counting of values into them.
#include "metamodel/CVantorelRDSHistogram.h"

#include <utility>

#include "model/CVantorelException.h"
#include "platform/Numbers.h"

namespace vantorel {

// Cuts a distribution into equally likely bins and counts values into them. Edges from makeBins go
// to the constructor, add finds a bin through findBin and raises its count and the total, and
// getBinFraction divides the two. There is always one more bin than edges, and the search needs
// the edges in ascending order, which the constructor does not check.
std::vector<double> CVantorelRDSHistogram::makeBins(const IProbabilityDistribution& distribution,
                                                    std::int32_t nbins) {
  // Must precede the allocation, since nbins 0 would turn the size -1 into a huge unsigned number.
  if (nbins < 1 || nbins > kMaxBins) {
    throw CVantorelException(-10000, "Number of bins must be between 1 and 10000000");
  }
  std::vector<double> edges(static_cast<std::size_t>(nbins - 1));
  for (std::int32_t k = 1; k < nbins; ++k) {
    edges[static_cast<std::size_t>(k - 1)] =
        distribution.ppf(static_cast<double>(k) / static_cast<double>(nbins));
  }
  return edges;
}

CVantorelRDSHistogram::CVantorelRDSHistogram(std::vector<double> edges)
    : binEdge(std::move(edges)), binCount(binEdge.size() + 1, 0) {}

std::int32_t CVantorelRDSHistogram::findBin(double value) const {
  // The edges hold at most kMaxBins entries, so their indexes fit in 32 bits.
  std::int64_t low = 0;
  std::int64_t high = static_cast<std::int64_t>(binEdge.size()) - 1;
  while (low <= high) {
    const std::int64_t mid = (low + high) / 2;
    const int order = totalCompare(binEdge[static_cast<std::size_t>(mid)], value);
    if (order < 0) {
      low = mid + 1;
    } else if (order > 0) {
      high = mid - 1;
    } else {
      // With edges 1, 2, 3 the value 2 meets the middle edge at index 1 and goes to bin 2.
      return static_cast<std::int32_t>(mid + 1);
    }
  }
  return static_cast<std::int32_t>(low);
}

std::int32_t CVantorelRDSHistogram::add(double value) {
  const std::int32_t bin = findBin(value);
  std::int32_t& count = binCount[static_cast<std::size_t>(bin)];
  count = wrapAdd(count, 1);
  totalCount += 1.0;
  return bin;
}

void CVantorelRDSHistogram::reset() {
  // Keeps the number of bins and the edges, so counting can restart at once.
  binCount.assign(binCount.size(), 0);
  totalCount = 0.0;
}

std::vector<double> CVantorelRDSHistogram::getBinFraction() const {
  std::vector<double> fractions(binCount.size());
  for (std::size_t i = 0; i < binCount.size(); ++i) fractions[i] = binCount[i] / totalCount;
  return fractions;
}

}  // namespace vantorel
