// The less-or-equal constraint.
#include "model/CVantorelLEConstraint.h"

namespace vantorel {

bool CVantorelLEConstraint::isFeasible(double r, const Solution& solution, bool exact) const {
  const double t = testTolerance(exact);
  const double lhs = testLHS(solution);
  return r >= lhs - t;  // infeasible when r < lhs - t, or when anything is NaN
}

std::shared_ptr<CVantorelConstraint> CVantorelLEConstraint::clone() const {
  return std::make_shared<CVantorelLEConstraint>(*this);
}

}  // namespace vantorel
