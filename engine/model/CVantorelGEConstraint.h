// The linear constraint left-hand side >= rhs.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "model/CVantorelConstraint.h"

namespace vantorel {

// Tests a left-hand side against a lower limit that arrives as an argument, so a caller such as
// the or-constraint passes the rhs itself.
class CVantorelGEConstraint : public CVantorelConstraint {
 public:
  CVantorelGEConstraint() = default;
  explicit CVantorelGEConstraint(double rightHandSide) : CVantorelConstraint(rightHandSide) {}
  CVantorelGEConstraint(const CVantorelGEConstraint&) = default;

  std::string getClassName() const override { return "CVantorelGEConstraint"; }
  std::int32_t getConstraintType() const override { return 2; }
  // The tolerance loosens the limit: with rhs 10 and tolerance 0.5, 9.5 passes and 9.4 fails.
  bool isFeasible(double rhs, const Solution& solution, bool exact) const override;
  std::shared_ptr<CVantorelConstraint> clone() const override;
};

}  // namespace vantorel
