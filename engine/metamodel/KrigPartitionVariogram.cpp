// The random-forest partition variogram.
#include "metamodel/KrigPartitionVariogram.h"

#include <algorithm>
#include <cmath>

#include "model/CVantorelException.h"
#include "platform/Numbers.h"

namespace vantorel {

namespace {

// Measures how unlike two points are by how seldom a random forest puts them in the same leaf. On
// construction checkedPoints compares the lengths inside the forest's own initialiser, so
// mismatched input throws before a tree is grown, and partitionScale turns the values into a fixed
// weight. getCovariance then only multiplies that weight by the share of trees that separate the
// points.
const KrigPoints& checkedPoints(const KrigPoints& x, const std::vector<double>& y) {
  if (x.size() != y.size()) {
    throw CVantorelException(-10000, "Parameter x and y need to be the same length");
  }
  return x;
}

// Welford's squared deviations from the mean, in order, divided by n twice.
double partitionScale(const std::vector<double>& y) {
  double mean = 0.0;
  double M2 = 0.0;
  for (std::size_t k = 0; k < y.size(); ++k) {
    if (k == 0) {
      mean = y[0];
      continue;
    }
    const double delta = y[k] - mean;
    mean += delta / static_cast<double>(k + 1);
    M2 += (y[k] - mean) * delta;
  }
  const auto n = static_cast<double>(y.size());
  // For y = {1, 3} the mean ends at 2 and M2 at 2, giving 2 / 2 / 2 = 0.5.
  return M2 / n / n;
}

}  // namespace

std::int32_t KrigPartitionVariogram::treeCount(std::size_t n) {
  // For n = 400 the root is 20 and the floor of 100 applies; for n = 14,400 it is 120, so 120
  // trees are grown.
  return toInt32(std::max(100.0, std::sqrt(static_cast<double>(n))));
}

KrigPartitionVariogram::KrigPartitionVariogram(const KrigPoints& x, const std::vector<double>& y,
                                               const CVantorelKrigVarInfo* /*varInfo*/)
    : forest(checkedPoints(x, y), y, treeCount(y.size())), scale(partitionScale(y)) {}

double KrigPartitionVariogram::getCovariance(std::span<const double> x1, std::span<const double> x2) const {
  const std::vector<double> a(x1.begin(), x1.end());
  const std::vector<double> b(x2.begin(), x2.end());
  // Points sharing a leaf in 80 of 100 trees get 0.2 times scale; points sharing a leaf in every
  // tree get 0.
  return scale * (1.0 - forest.getCovariance(a, b));
}

std::vector<double> KrigPartitionVariogram::getGradient(std::span<const double> /*x1*/,
                                                        std::span<const double> /*x2*/) const {
  return {};
}

}  // namespace vantorel
