// A histogram over the bins of a target distribution: makeBins cuts the distribution into
// bins of equal probability, and a histogram counts how sampled values fall into them.
//
// Threads: not synchronised; a histogram belongs to the sampling generator, which uses it on
// the thread that drives the run.
#pragma once

#include <cstdint>
#include <vector>

#include "numeric/IProbabilityDistribution.h"

namespace vantorel {

class CVantorelRDSHistogram {
 public:
  // The most bins makeBins makes: more would take minutes and gigabytes for nothing.
  static constexpr std::int32_t kMaxBins = 10000000;

  // The nbins - 1 interior edges ppf(k / nbins), k = 1..nbins - 1, so that the nbins bins
  // have equal probability; the edges are whatever the distribution returns (repeated edges,
  // infinities). nbins below 1 or above kMaxBins raises -10000 "Number of bins must be
  // between 1 and 10000000".
  static std::vector<double> makeBins(const IProbabilityDistribution& distribution, std::int32_t nbins);

  // A histogram of edges.size() + 1 bins, all counts 0.
  explicit CVantorelRDSHistogram(std::vector<double> edges);

  // Counts the value in the bin that holds it and returns that bin: the number of edges below
  // it, found by a binary search over the edges in the total order of doubles (-0.0 below
  // 0.0, NaN above everything); a value equal to the edge the search meets belongs to the bin
  // above that edge.
  std::int32_t add(double value);
  // The bin add would count the value in, without counting it.
  std::int32_t findBin(double value) const;
  // All counts and the total back to 0.
  void reset();

  // binCount[i] / totalCount for every bin; NaN everywhere before anything is counted.
  std::vector<double> getBinFraction() const;

  std::vector<double> binEdge;
  std::vector<std::int32_t> binCount;
  double totalCount = 0.0;
};

}  // namespace vantorel
