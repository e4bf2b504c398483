// A candidate point of the sampling mode: an evaluation point with its histogram bin, visit
// count, score and the flags the candidate set keeps for it.
//
// Threads: no lock; the candidate set and the sampling generator that own test points run
// under the model's lock.
#pragma once

#include <cstdint>
#include <limits>
#include <span>

#include "metamodel/CVantorelKrigEvalPoint.h"

namespace vantorel {

class CVantorelKrigTestPoint final : public CVantorelKrigEvalPoint {
 public:
  // An evaluation point with mask 0 and the values of a new candidate.
  explicit CVantorelKrigTestPoint(std::span<const double> point);
  // The evaluation point's copy with the new mask; rank, n, bin and rejected come from the
  // other, and the copy is mappable.
  CVantorelKrigTestPoint(const CVantorelKrigTestPoint& other, std::int32_t mask);

  std::int32_t bin = 0;
  std::int32_t n = 0;
  double rank = std::numeric_limits<double>::quiet_NaN();
  bool rejected = false;
  bool mappable = true;
};

}  // namespace vantorel
