// The linear constraint left-hand side <= rhs.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "model/CVantorelConstraint.h"

namespace vantorel {

// Tests a left-hand side against an upper limit that arrives as an argument; the stored rhs counts
// only if the caller passes it.
class CVantorelLEConstraint : public CVantorelConstraint {
 public:
  CVantorelLEConstraint() = default;
  explicit CVantorelLEConstraint(double rightHandSide) : CVantorelConstraint(rightHandSide) {}
  CVantorelLEConstraint(const CVantorelLEConstraint&) = default;

  std::string getClassName() const override { return "CVantorelLEConstraint"; }
  std::int32_t getConstraintType() const override { return 0; }
  // The tolerance loosens the limit: with rhs 10 and tolerance 0.5, 10.5 passes and 10.6 fails.
  bool isFeasible(double rhs, const Solution& solution, bool exact) const override;
  std::shared_ptr<CVantorelConstraint> clone() const override;
};

}  // namespace vantorel
