// Dorvat::DualB and its artificial objective: the dual simplex for a start that is neither
// dual nor primal feasible.
#include "lp/Dorvat.h"

namespace vantorel {

void Dorvat::replaceLargeCost(int j) {
  // A column whose true cost (carried in the spare row) has grown past 2^31 - 1 gets that
  // cost, staggered by the next offset of the sequence, as its artificial cost.
  const std::int64_t spare = std::int64_t{MM} + 1;
  if (t(spare, j) > lptol::BIG_INT) {
    t(1, j) = t(spare, j) + artificialOffset_;
    if (++artificialPosition_ > 30) {
      artificialStep_ += 0.002;
      if (artificialStep_ > 0.014) artificialStep_ = 0.005;
      artificialOffset_ = artificialStep_;
      artificialPosition_ = 1;
    } else {
      artificialOffset_ += artificialStep_;
    }
  }
}

}  // namespace vantorel
