// Builds one kriging evaluator whose control points are weighted averages of the lined-up
// points of the evaluators collected: equal weights, or weights from the principal eigenvector
// of the evaluators' values (normalised to sum 1, which also cancels its arbitrary sign).
//
// Mathematics: with n evaluators and m lined-up points, D is the n x m matrix of their means;
// for PCA and 1 < n < m the weights are w_i = v_i / sum_k v_k with v the eigenvector of the
// largest eigenvalue of D's population row covariance, otherwise w_i = 1/n. An averaged point
// has mean sum_i w_i mu_i and standard error sqrt(sum_i w_i se_i^2), each sum from 0 in
// evaluator order.
//
// Threads: as its base, no lock of its own.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "metamodel/CVantorelKrigAggregator.h"
#include "metamodel/CVantorelKrigEvaluator.h"

namespace vantorel {

class CVantorelKrigAverageAggregator final : public CVantorelKrigAggregator {
 public:
  enum class Type : std::int32_t { MEAN = 0, PCA = 1 };

  explicit CVantorelKrigAverageAggregator(Type averageType) : averageType(averageType) {}

  // A new synchronous evaluator holding the averaged points. Without any evaluator the
  // missing factory raises CVantorelException -10000 "Parameter krigFactory must not be
  // null."; a principal component analysis that fails passes its failure on.
  std::shared_ptr<CVantorelKrigEvaluator> getAggregatedEvaluator() const;

  // The weights for lined-up points (one per evaluator), as getAggregatedEvaluator uses them.
  std::vector<double> getWeights(const KrigLinedUpPoints& points) const;

  const Type averageType;
};

}  // namespace vantorel
