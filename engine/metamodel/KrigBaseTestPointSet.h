// A candidate set that grows slowly from a point sequence: every refillFrequency-th refill
// raises its target size by growthRate (up to maxSize) and tops the set up to the target, so
// points removed since the last refill are replaced.
//
// Threads: no lock of its own. A set belongs to the sampling generator, which uses it only on
// the thread that drives the run, under the global command lock and the model's lock.
#pragma once

#include <cstdint>
#include <memory>

#include "metamodel/AbstractKrigTestPointSet.h"
#include "metamodel/IKrigTestPointSequence.h"

namespace vantorel {

class KrigBaseTestPointSet : public AbstractKrigTestPointSet {
 public:
  // An empty set with room for minSize points (when that is a plausible count); the target
  // starts at minSize; growthRate is kept when above 1.0, else 1.0 (also for NaN);
  // refillFrequency is kept when at least 1, else 1; refillCounter and maxRevisits are 1.
  // The sequence may be null: refills then add nothing.
  KrigBaseTestPointSet(std::unique_ptr<IKrigTestPointSequence> sequence, std::int32_t minSize,
                       std::int32_t maxSize, double growthRate, std::int32_t refillFrequency,
                       std::int32_t mask, bool mappable);

  // Counts a refill request and returns the number of points added: 0 unless this request is
  // due (the counter stood at 1; it restarts at refillFrequency). A due request raises the
  // target to min(target * growthRate, maxSize) and appends copies of the sequence's next
  // points, made with the set's mask, while the sequence has points and the target, truncated
  // toward zero, is above the number of points.
  std::int32_t refill();

  std::int32_t revisitLimit() const override { return maxRevisits; }

  // Where new points come from.
  std::unique_ptr<IKrigTestPointSequence> sequence;
  // The current target size.
  double minSize;
  // The factor applied to the target at every due refill, at least 1.
  double growthRate;
  // The target never exceeds it.
  std::int32_t maxSize;
  // A refill happens on every refillFrequency-th request, at least 1.
  std::int32_t refillFrequency;
  // Requests left until the next due refill; 1 at construction, so the first request refills.
  std::int32_t refillCounter = 1;
  // Prediction mask of every new point.
  std::int32_t mask;
  // Visits a point may have before an iterator drops it.
  std::int32_t maxRevisits = 1;
};

}  // namespace vantorel
