// The shared construction steps of the distance-based variograms.
#include "metamodel/KrigVariogramCloud.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>

#include "metamodel/CVantorelKrigEuclideanDistance.h"
#include "metamodel/CVantorelKrigMahalanobisDistance.h"
#include "model/CVantorelException.h"

namespace vantorel {

// Prepares the input of a variogram fit from two point sets and their values. The length check
// comes first, since the cloud loop takes its bounds from the point counts and indexes the values
// without testing them. The distance comes next because it measures each pair, and the start
// values are then read off the finished cloud. The functions keep no state between calls.
void checkVariogramSets(const KrigPoints& x1, const std::vector<double>& y1, const KrigPoints& x2,
                        const std::vector<double>& y2) {
  if (x1.size() != y1.size()) {
    throw CVantorelException(-10000, "Parameter x1 and y1 need to be the same length");
  }
  if (x2.size() != y2.size()) {
    throw CVantorelException(-10000, "Parameter x2 and y2 need to be the same length");
  }
}

std::unique_ptr<IKrigDistance> makeVariogramDistance(const CVantorelKrigVarInfo* varInfo,
                                                     const KrigPoints& x1) {
  if (varInfo == nullptr) {
    return std::make_unique<CVantorelKrigEuclideanDistance>();
  }
  auto mixed = std::make_unique<CVantorelKrigMahalanobisDistance>(*varInfo);
  mixed->updateState(x1);
  return mixed;
}

std::unique_ptr<IKrigDistance> makeCheckedVariogramDistance(const KrigPoints& x1,
                                                            const std::vector<double>& y1,
                                                            const KrigPoints& x2,
                                                            const std::vector<double>& y2,
                                                            const CVantorelKrigVarInfo* varInfo) {
  checkVariogramSets(x1, y1, x2, y2);
  return makeVariogramDistance(varInfo, x1);
}

std::vector<double> scaledDistanceGradient(const IKrigDistance& dist, std::span<const double> x1,
                                           std::span<const double> x2, double h, double factor) {
  std::vector<double> v = dist.getGradient(x1, x2, h);
  // By the chain rule, the gradient of gamma(h(x)) is dgamma/dh times the gradient of h, so one
  // factor serves all coordinates.
  for (double& entry : v) {
    entry *= factor;
  }
  return v;
}

KrigVariogramCloud buildVariogramCloud(const IKrigDistance& dist, const KrigPoints& x1,
                                       const std::vector<double>& y1, const KrigPoints& x2,
                                       const std::vector<double>& y2, double nugget) {
  const std::uint64_t p = x1.size();
  const std::uint64_t q = x2.size();
  // The test divides because p * q could itself wrap round and pass for a small size. An empty
  // second set skips the division and gives an empty cloud.
  if (q != 0 && p > std::numeric_limits<std::uint64_t>::max() / q) {
    throw std::length_error("variogram cloud too large");
  }
  const std::uint64_t pairs = p * q;
  KrigVariogramCloud cloud;
  cloud.h.reserve(pairs);
  cloud.g.reserve(pairs);
  for (std::size_t i = 0; i < p; ++i) {
    for (std::size_t j = 0; j < q; ++j) {
      cloud.h.push_back(dist.getDistance(x1[i], x2[j]));
      const double d = y1[i] - y2[j];
      // Values 3 and 1 with a nugget of 0.5 give 0.5 * 4 - 0.5 = 1.5; equal values give -0.5, so
      // entries can be negative.
      cloud.g.push_back(0.5 * (d * d) - nugget);
    }
  }
  return cloud;
}

double startSill(std::span<const double> g) {
  if (g.empty()) {
    return 1.0;
  }
  double largest = g[0];
  for (const double value : g) {
    // Comparisons with NaN are false, so without this test a NaN after the first entry would be
    // passed over.
    if (std::isnan(value)) {
      return value;
    }
    if (value > largest) {
      largest = value;
    }
  }
  return largest;
}

double meanStartRange(std::span<const double> h) {
  if (h.empty()) {
    return 1.0;
  }
  double s = 0.0;
  double e = 0.0;
  double plain = 0.0;
  for (const double v : h) {
    const double y = v - e;
    const double t = s + y;
    // e is the rounding surplus now in s; the next term is reduced by it, and the last one comes
    // off in the result.
    e = (t - s) - y;
    s = t;
    plain += v;
  }
  const auto n = static_cast<double>(h.size());
  // An infinite sum turns the compensation into inf - inf, which is NaN; the plain sum still holds
  // the infinity. A NaN distance makes both sums NaN and is returned as NaN.
  if (std::isnan(s - e) && std::isinf(plain)) {
    return plain / n;
  }
  return (s - e) / n;
}

double largestStartRange(std::span<const double> h) {
  return h.empty() ? 1.0 : startSill(h);
}

}  // namespace vantorel
