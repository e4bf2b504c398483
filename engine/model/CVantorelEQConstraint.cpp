// The equality constraint.
#include "model/CVantorelEQConstraint.h"

namespace vantorel {

bool CVantorelEQConstraint::isFeasible(double r, const Solution& solution, bool exact) const {
  const double t = testTolerance(exact);
  const double lhs = testLHS(solution);
  // Infeasible when lhs + t < r or r < lhs - t, or when anything is NaN.
  return lhs + t >= r && r >= lhs - t;
}

std::shared_ptr<CVantorelConstraint> CVantorelEQConstraint::clone() const {
  return std::make_shared<CVantorelEQConstraint>(*this);
}

}  // namespace vantorel
