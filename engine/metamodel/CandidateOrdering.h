// How a sampling step orders its candidate pool for one mode. The evaluators first predict
// every candidate (mode 64 also ranks each candidate by the fill of its predicted value's bin
// of the target distribution); then the evaluator whose turn it is orders the pool, by a
// stable sort with the mode's comparator or by the pool's weighted shuffle on the mode's score.
//
// Keys per mode, with y0..y3 a candidate's prediction entries (an entry the vector lacks counts
// as 0.0) and r its rank:
//   mode             comparator key, order          score
//   1 (and others)   y2, descending                 y2 * y2
//   4                |y0 / (1 + y2)|, ascending     (1 + y2) / |y0 + 0.000001|
//   8                |y3 * (1 + y2)|, descending    |y3|
//   16               (1 + y2) * y0, ascending       -y0
//   32               (1 + y2) * y0, descending      y0
//   64               r, ascending                   1 - r
// Keys compare in the total order of doubles (-0.0 before +0.0, NaN after +infinity); a tie
// falls to mode 1's key, then to the visit count n ascending, then to y1 descending.
//
// Threads: no lock of its own; it runs inside a step of the sampling generator under the
// global command lock and the model's lock. The evaluators lock themselves for each prediction.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "metamodel/AbstractKrigTestPointSet.h"
#include "metamodel/CVantorelKrigTestPoint.h"
#include "metamodel/CVantorelRDSHistogram.h"
#include "metamodel/IKrigEvaluator.h"

namespace vantorel {

// The order of two candidates for one mode.
class CandidateComparator {
 public:
  explicit CandidateComparator(std::int32_t mode) noexcept : curSampleMethod(mode) {}

  // Negative when a goes first, positive when b goes first, 0 when the order is free.
  int compare(const CVantorelKrigTestPoint& a, const CVantorelKrigTestPoint& b) const noexcept;
  // The mode's primary key of p.
  double primaryKey(const CVantorelKrigTestPoint& p) const noexcept;
  // Whether the smaller primary key goes first.
  bool isAscending() const noexcept;

  // As a strict weak ordering for the standard sorts of the pool's list.
  bool operator()(const std::unique_ptr<CVantorelKrigTestPoint>& a,
                  const std::unique_ptr<CVantorelKrigTestPoint>& b) const noexcept {
    return compare(*a, *b) < 0;
  }

  std::int32_t curSampleMethod;
};

// The shuffle score of a candidate for one mode.
class CandidateScorer {
 public:
  explicit CandidateScorer(std::int32_t mode) noexcept : curSampleMethod(mode) {}

  double apply(const CVantorelKrigTestPoint& p) const noexcept;
  double operator()(const CVantorelKrigTestPoint& p) const noexcept { return apply(p); }

  std::int32_t curSampleMethod;
};

class CandidateOrdering {
 public:
  // Prediction entry i of p, 0.0 beyond the vector's length.
  static double entry(const CVantorelKrigTestPoint& p, std::size_t i) noexcept;

  // Whether included evaluator e (of count) orders the pool at the definition's current
  // iteration: always when it is the only one, else when e = (iteration - 1) mod count with
  // the remainder signed like the dividend. A negative remainder matches no evaluator, so at
  // iteration 0 none orders (at -1 with two evaluators the remainder is 0 and the first does).
  static bool isOrderingEvaluator(std::size_t e, std::size_t count, std::int32_t currentIteration) noexcept;

  // Orders the pool for mode: the weighted shuffle on a new CandidateScorer when shuffle is
  // set, else a stable sort with a new CandidateComparator.
  static void order(AbstractKrigTestPointSet& pool, std::int32_t mode, bool shuffle);

  // The prediction pass of a mode other than 2 and 64: every included evaluator in turn
  // predicts every candidate in pool order (a prediction overwrites the candidate's entries;
  // one that cannot be made leaves them), and the evaluator whose turn it is orders the pool
  // right after its predictions. Without evaluators nothing happens. Failures of a
  // prediction pass on.
  static void predictAndOrder(AbstractKrigTestPointSet& pool, std::span<IKrigEvaluator* const> included,
                              std::int32_t mode, bool shuffle, std::int32_t currentIteration);

  // The rank pass of mode 64: for every included evaluator e in turn, each candidate in pool
  // order is predicted and gets as rank the fraction of histograms[e] in the bin of its
  // predicted value (a value equal to an edge lies in the bin above it); the evaluator whose
  // turn it is then orders the pool for mode 64. A missing histogram (none, or fewer
  // histograms than evaluators) gives NaN ranks, as does a histogram that has counted nothing.
  static void rankAndOrder(AbstractKrigTestPointSet& pool, std::span<IKrigEvaluator* const> included,
                           std::span<const CVantorelRDSHistogram* const> histograms, bool shuffle,
                           std::int32_t currentIteration);

  // The same over the generator's own lists (shared or unique pointers, or plain ones).
  template <class EvaluatorPtr>
  static void predictAndOrder(AbstractKrigTestPointSet& pool, const std::vector<EvaluatorPtr>& included,
                              std::int32_t mode, bool shuffle, std::int32_t currentIteration) {
    const std::vector<IKrigEvaluator*> raw = plain<IKrigEvaluator>(included);
    predictAndOrder(pool, std::span<IKrigEvaluator* const>(raw), mode, shuffle, currentIteration);
  }
  template <class EvaluatorPtr, class HistogramPtr>
  static void rankAndOrder(AbstractKrigTestPointSet& pool, const std::vector<EvaluatorPtr>& included,
                           const std::vector<HistogramPtr>& histograms, bool shuffle,
                           std::int32_t currentIteration) {
    const std::vector<IKrigEvaluator*> raw = plain<IKrigEvaluator>(included);
    const std::vector<const CVantorelRDSHistogram*> bins = plain<const CVantorelRDSHistogram>(histograms);
    rankAndOrder(pool, std::span<IKrigEvaluator* const>(raw),
                 std::span<const CVantorelRDSHistogram* const>(bins), shuffle, currentIteration);
  }

 private:
  template <class T, class Ptr>
  static std::vector<T*> plain(const std::vector<Ptr>& pointers) {
    std::vector<T*> out;
    out.reserve(pointers.size());
    for (const Ptr& p : pointers) out.push_back(p == nullptr ? nullptr : &*p);
    return out;
  }
};

}  // namespace vantorel
