// An observed point of the kriging metamodel with its replicate measurements, and the mean,
// count and standard error of the mean that the kriging system is fed with.
//
// Measurements are kept in insertion order (a replaced key keeps its place), so the statistics,
// whose rounding depends on the order of the sum, come out bit-equal for equal histories. The
// statistics are recomputed by every add and remove, so the getters change nothing and several
// threads may read one point at once. A point takes no lock: its owner (an evaluator or
// aggregator) locks around every add and remove.
#pragma once

#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "metamodel/KrigPoint.h"

namespace vantorel {

// One replicate measurement: the measured value and its standard deviation.
struct KrigMeasurement {
  double mu = 0.0;
  double std = 0.0;
};

class CVantorelKrigControlPoint final : public KrigPoint {
 public:
  // The point without measurements; measurementID 0.
  explicit CVantorelKrigControlPoint(std::span<const double> point);
  // The point with one measurement under the automatic key -1.
  CVantorelKrigControlPoint(std::span<const double> point, double mu, double std);
  // The point with measurementID = id and add(id, mu, std).
  CVantorelKrigControlPoint(std::span<const double> point, std::int32_t id, double mu, double std);

  // An id >= 1 stores (mu, std) under that key, replacing a measurement with the same key in
  // its place; any other id stores it under the next automatic key -1, -2, -3, ...
  CVantorelKrigControlPoint& add(std::int32_t id, double mu, double std);
  // When the other point is at the same coordinates, adds (other's measurementID, getMu,
  // getStd) as one measurement; otherwise nothing.
  CVantorelKrigControlPoint& add(const CVantorelKrigControlPoint& other);
  // Removes the measurement stored under the key; false when there is none.
  bool remove(std::int32_t key);

  std::int32_t getN() const noexcept { return n; }
  double getMu() const noexcept { return mu; }
  // The standard error of the mean of the replicates; NaN without measurements.
  double getStd() const noexcept { return std; }

  // True for a control point (exactly this class) at the same coordinates.
  bool equals(const KrigPoint* other) const override;

  // The measurements by key, in the order they were first stored.
  const std::vector<std::pair<std::int32_t, KrigMeasurement>>& measurements() const noexcept { return y; }

  const std::int32_t measurementID;

 private:
  // One pass over the measurements in order: Welford's mean and squared deviations of the
  // values, the running mean of the squared deviations; std = sqrt((M2/c + V)/c).
  void computeStats();

  std::int32_t autoID = 0;
  std::vector<std::pair<std::int32_t, KrigMeasurement>> y;
  std::int32_t n = 0;
  double mu = 0.0;
  double std = 0.0;
};

}  // namespace vantorel
