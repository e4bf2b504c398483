// The interface of everything that predicts one output by kriging (the kriging evaluator and
// its co-evaluators), and the snapshot of a control point that its iterators hand out.
//
// Threads: the implementations lock themselves for every operation; see their headers.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "metamodel/CVantorelKrigEvalPoint.h"
#include "metamodel/CVantorelKrigFactory.h"

namespace vantorel {

// A control point as it was when the iterator was taken: its coordinates, the mean and the
// standard error of its measurements (getMu, getStd), their count and its measurement id.
// A snapshot is a plain copy, so it may be read on any thread without a lock while the
// co-evaluator goes on filing measurements or a background build reads the live points.
struct KrigControlPointSnapshot {
  std::vector<double> x;
  double mu = 0.0;
  double std = 0.0;
  std::int32_t n = 0;
  std::int32_t measurementID = 0;

  double getMu() const noexcept { return mu; }
  double getStd() const noexcept { return std; }
  std::int32_t getN() const noexcept { return n; }
};

// The points of one iterator, in the order of the map they were taken from.
using KrigControlPointSnapshots = std::vector<KrigControlPointSnapshot>;

class IKrigEvaluator {
 public:
  virtual ~IKrigEvaluator() = default;

  // Predicts at p.x and writes the results into the leading slots of p.y; true when p
  // received a prediction, false (p unchanged) when none could be made.
  virtual bool evaluate(CVantorelKrigEvalPoint& p) = 0;

  // The factory that builds this evaluator's kriging systems; never none.
  virtual std::shared_ptr<const CVantorelKrigFactory> getKrigFactory() const = 0;

  // Snapshots of the evaluated control points, taken under the evaluator's lock.
  virtual KrigControlPointSnapshots iterator() const = 0;
  // Snapshots of the pending (handed out, not yet evaluated) control points.
  virtual KrigControlPointSnapshots unevaluatedIterator() const = 0;
};

}  // namespace vantorel
