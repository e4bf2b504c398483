// The candidate set's shuffle and iterator.
#include "metamodel/AbstractKrigTestPointSet.h"

#include <chrono>
#include <cmath>
#include <utility>

#include "model/CVantorelException.h"
#include "platform/Numbers.h"
#include "search/Lcg48Engine.h"
#include "search/NumberEngine.h"

namespace vantorel {

std::uint64_t AbstractKrigTestPointSet::clockSeed() {
  const auto ticks = std::chrono::high_resolution_clock::now().time_since_epoch().count();
  return NumberEngine::mix(static_cast<std::uint64_t>(ticks));
}

void AbstractKrigTestPointSet::shuffle(const Scorer& scorer) {
  const std::size_t count = points.size();
  // Leaves before score[0] is read and before a seed is taken.
  if (count == 0) return;
  std::vector<double> score(count);
  for (std::size_t i = 0; i < count; ++i) score[i] = scorer(*points[i]);
  double lo = score[0];
  double hi = score[0];
  for (const double s : score) {
    lo = nanMin(lo, s);
    hi = nanMax(hi, s);
  }
  Lcg48Engine random(seedSource ? seedSource() : clockSeed());
  const std::int32_t n = saturateToInt32(static_cast<std::int64_t>(count));
  // Equal scores need their own path: the scaling below would divide 0 by 0. A NaN score makes
  // this test false and then fails the total > 0 test, so no point moves.
  if (lo == hi) {
    for (std::int32_t i = 0; i < n; ++i) {
      const std::int32_t j = i + random.nextInt(n - i);
      std::swap(points[static_cast<std::size_t>(i)], points[static_cast<std::size_t>(j)]);
    }
    return;
  }
  const double share = 1.0 / static_cast<double>(count);
  std::vector<double> weight(count);
  double total = 0.0;
  for (std::size_t i = 0; i < count; ++i) {
    const double scaled = (score[i] - lo) / (hi - lo);
    // The share keeps the lowest score drawable. Scores 2, 4, 6 give weights 1/3, 5/6 and 4/3 with
    // total 2.5; a target of 1.0 passes the first and picks the second, where the running sum is
    // 7/6.
    weight[i] = scaled + share;
    total += weight[i];
  }
  for (std::size_t k = 0; k < count && total > 0.0; ++k) {
    const double target = random.nextDouble() * total;
    double running = 0.0;
    for (std::size_t j = k; j < count; ++j) {
      running += weight[j];
      if (running > target) {
        std::swap(points[k], points[j]);
        // Weights move with their points, so weight[j] still belongs to points[j] in later draws.
        std::swap(weight[k], weight[j]);
        break;
      }
    }
    // The point now at k leaves the draw, whether the walk chose it or rounding left it.
    total -= weight[k];
  }
}

bool AbstractKrigTestPointSet::CandiatePointSetIterator::hasNext() const {
  return iterator < pointSet->points.size();
}

CVantorelKrigTestPoint& AbstractKrigTestPointSet::CandiatePointSetIterator::next() {
  if (!hasNext()) throw CVantorelException(-10000, "No candidate point left to iterate");
  cursor = iterator;
  ++iterator;
  CVantorelKrigTestPoint& point = *pointSet->points[cursor];
  point.mappable = pointSet->mappable;
  return point;
}

void AbstractKrigTestPointSet::CandiatePointSetIterator::remove() {
  if (cursor == kNoCursor || cursor >= pointSet->points.size()) return;
  const CVantorelKrigTestPoint& point = *pointSet->points[cursor];
  if (!point.rejected && point.n < pointSet->revisitLimit()) return;
  // Destroys the point, so a reference obtained from next() must not be used after this.
  pointSet->points.erase(pointSet->points.begin() + static_cast<std::ptrdiff_t>(cursor));
  // The points behind the erased one move down by one. After index 2 was handed out and erased,
  // the former index 3 sits at 2 and is next; leaving iterator at 3 would skip it.
  iterator = cursor;
  cursor = kNoCursor;
}

}  // namespace vantorel
