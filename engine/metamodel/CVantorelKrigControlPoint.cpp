// Replicate measurements of an observed kriging point and their statistics.
#include "metamodel/CVantorelKrigControlPoint.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>

namespace vantorel {

CVantorelKrigControlPoint::CVantorelKrigControlPoint(std::span<const double> point)
    : KrigPoint(point), measurementID(0) {
  // Without measurements this sets the mean to 0 and the standard error to NaN, replacing the 0.0
  // of the field's initializer.
  computeStats();
}

CVantorelKrigControlPoint::CVantorelKrigControlPoint(std::span<const double> point, double mu, double std)
    : KrigPoint(point), measurementID(0) {
  add(0, mu, std);
}

CVantorelKrigControlPoint::CVantorelKrigControlPoint(std::span<const double> point, std::int32_t id,
                                                     double mu, double std)
    : KrigPoint(point), measurementID(id) {
  add(id, mu, std);
}

CVantorelKrigControlPoint& CVantorelKrigControlPoint::add(std::int32_t id, double value, double deviation) {
  const KrigMeasurement measurement{value, deviation};
  if (id >= 1) {
    auto found = std::find_if(y.begin(), y.end(), [id](const auto& entry) { return entry.first == id; });
    if (found != y.end()) {
      found->second = measurement;
    } else {
      y.emplace_back(id, measurement);
    }
  } else {
    // Automatic keys only count down and are not reused after a remove, so they stay distinct from
    // each other and from ids of 1 and above.
    autoID -= 1;
    y.emplace_back(autoID, measurement);
  }
  computeStats();
  return *this;
}

CVantorelKrigControlPoint& CVantorelKrigControlPoint::add(const CVantorelKrigControlPoint& other) {
  if (equals(&other)) {
    // The other point's replicates collapse into one: a point with five measurements adds 1 to n
    // here, not 5.
    add(other.measurementID, other.getMu(), other.getStd());
  }
  return *this;
}

bool CVantorelKrigControlPoint::remove(std::int32_t key) {
  auto found = std::find_if(y.begin(), y.end(), [key](const auto& entry) { return entry.first == key; });
  if (found == y.end()) {
    return false;
  }
  y.erase(found);
  computeStats();
  return true;
}

bool CVantorelKrigControlPoint::equals(const KrigPoint* other) const {
  if (other == this) {
    return true;
  }
  if (other == nullptr || typeid(*other) != typeid(CVantorelKrigControlPoint)) {
    return false;
  }
  return sameCoordinates(x, other->x);
}

// Values 1 and 3, each with deviation 1, give M = 2, M2 = 2 and V = 1, so the standard error is
// sqrt((2/2 + 1)/2) = 1. A single measurement gives back its own deviation.
void CVantorelKrigControlPoint::computeStats() {
  std::int32_t c = 0;
  double M = 0.0;
  double M2 = 0.0;
  double V = 0.0;
  for (const auto& [key, measurement] : y) {
    c += 1;
    const double dM = measurement.mu - M;
    M += dM / c;
    // Uses M after its update but dM from before it; Welford's recurrence needs exactly this mix,
    // so the two lines cannot be swapped.
    M2 += (measurement.mu - M) * dM;
    const double s = measurement.std * measurement.std;
    V += (s - V) / c;
  }
  n = c;
  mu = M;
  std = std::sqrt((M2 / c + V) / c);
}

}  // namespace vantorel
