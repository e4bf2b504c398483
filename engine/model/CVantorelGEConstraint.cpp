// The greater-or-equal constraint.
#include "model/CVantorelGEConstraint.h"

namespace vantorel {

bool CVantorelGEConstraint::isFeasible(double r, const Solution& solution, bool exact) const {
  const double t = testTolerance(exact);
  const double lhs = testLHS(solution);
  return lhs + t >= r;  // infeasible when lhs + t < r, or when anything is NaN
}

std::shared_ptr<CVantorelConstraint> CVantorelGEConstraint::clone() const {
  return std::make_shared<CVantorelGEConstraint>(*this);
}

}  // namespace vantorel
