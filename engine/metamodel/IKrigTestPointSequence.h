// A source of candidate points for the sampling mode's candidate set.
//
// Threads: a sequence belongs to one candidate set and takes no lock.
#pragma once

#include <optional>

#include "metamodel/CVantorelKrigTestPoint.h"

namespace vantorel {

class IKrigTestPointSequence {
 public:
  virtual ~IKrigTestPointSequence() = default;

  // Whether next() has a point to give.
  virtual bool hasNext() = 0;
  // The next point (a new candidate: y one 0.0, rank NaN, n and bin 0, not rejected, mappable,
  // mask 0), or none when the sequence has no more points.
  virtual std::optional<CVantorelKrigTestPoint> next() = 0;
};

}  // namespace vantorel
