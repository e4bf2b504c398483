// The linear constraint left-hand side = rhs.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "model/CVantorelConstraint.h"

namespace vantorel {

// Gives the linear constraint its equality relation under type code 1; the feasibility test
// compares the left-hand side with the right-hand side passed as argument, not with the rhs field,
// and clone goes through the copy constructor.
class CVantorelEQConstraint : public CVantorelConstraint {
 public:
  CVantorelEQConstraint() = default;
  explicit CVantorelEQConstraint(double rightHandSide) : CVantorelConstraint(rightHandSide) {}
  CVantorelEQConstraint(const CVantorelEQConstraint&) = default;

  std::string getClassName() const override { return "CVantorelEQConstraint"; }
  std::int32_t getConstraintType() const override { return 1; }
  bool isFeasible(double rhs, const Solution& solution, bool exact) const override;
  std::shared_ptr<CVantorelConstraint> clone() const override;
};

}  // namespace vantorel
