// The or-selector variable.
#include "model/OrVariable.h"

#include <limits>

#include "model/CVantorelOrConstraint.h"
#include "platform/Numbers.h"

namespace vantorel {

// Counts the selector's values, checks candidate values and finds the member closest to feasible.
// Counting uses the upper bound alone, so bounds 0 and 2 give 3 values, but coinciding bounds are
// tested first because 2 and 2 would otherwise also give 3. The member lookups go through
// orConstraint and return a fallback when it has no members.
std::int32_t OrVariable::countValues() const {
  const double lb = GetLowerBound();
  const double ub = GetUpperBound();
  if (lb > ub - kTolerance && lb < ub + kTolerance) return 1;
  constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();
  constexpr std::int64_t kMin = std::numeric_limits<std::int32_t>::min();
  const std::int64_t k = toInt64(ub);
  // Compared before adding, so a saturated value cannot overflow.
  if (k >= kMax) return static_cast<std::int32_t>(kMax);
  if (k < kMin) return static_cast<std::int32_t>(kMin);
  return static_cast<std::int32_t>(k + 1);
}

bool OrVariable::isValidValue(double x, double tolerance) const {
  if (!CVantorelVariable::isValidValue(x, tolerance)) return false;
  const double lb = GetLowerBound();
  // A fixed selector has one value, so the base test is enough.
  if (lb == GetUpperBound()) return true;
  // Rounds to the nearest step and compares exactly: with lower bound 0, x = 1.9 gives k = 2 and
  // is rejected.
  const std::int32_t k = toInt32(x - lb + 0.5);
  return static_cast<double>(k) + lb == x;
}

std::int32_t OrVariable::GetConstraintDorvatID() const {
  if (!orConstraint || orConstraint->constraints.empty()) return -1;
  return orConstraint->constraints.front()->dorvatID;
}

std::int32_t OrVariable::getFeasibleOrClosestToFeasibleConst(const Solution& solution) const {
  if (!orConstraint || orConstraint->constraints.empty()) return 0;
  const auto& members = orConstraint->constraints;
  double best = members[0]->getInfeasibilityDelta(solution);
  if (best == 0.0) return 0;
  std::size_t index = 0;
  for (std::size_t i = 1; i < members.size(); ++i) {
    const double delta = members[i]->getInfeasibilityDelta(solution);
    if (delta == 0.0) return static_cast<std::int32_t>(i);
    // Strict comparison keeps the earlier member on a tie: distances 3, 1, 1 give index 1.
    if (best > delta) {
      best = delta;
      index = i;
    }
  }
  return static_cast<std::int32_t>(index);
}

}  // namespace vantorel
