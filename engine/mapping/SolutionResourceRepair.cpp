// The resource repair of Solution: every violated linear constraint is scaled onto its
// right-hand side, each variable moving in proportion to its room (or, without room, to its
// range), and stepped values are moved back onto their grids in a random term order without
// breaking the constraint where that can be avoided. What is still invalid goes to the LP
// projection. Holds the definition's mappingLock for its whole duration.
#include <cmath>
#include <cstdint>
#include <mutex>
#include <vector>

#include "mapping/MappingSupport.h"
#include "model/CVantorelConstraint.h"
#include "model/CVantorelVariable.h"
#include "search/VantorelDefinition.h"
#include "solution/Solution.h"

namespace vantorel {

using mapping::kMapTolerance;

namespace {

enum ConstraintKind : std::int32_t { kLE = 0, kEQ = 1, kGE = 2 };

// a > b + tolerance, a NaN counting as exceeding.
bool exceeds(double a, double b) {
  return !(a <= b + kMapTolerance);
}
// a < b - tolerance, a NaN counting as falling short.
bool fallsShort(double a, double b) {
  return !(a >= b - kMapTolerance);
}

}  // namespace

bool Solution::mapToFeasibleWithResources(double precision) {
  std::scoped_lock lock(vantorelDef->mappingLock);
  for (const auto& constraint : vantorelDef->currentConstraints) {
    for (const auto& term : constraint->variables) {
      const auto at = static_cast<std::size_t>(term.variable->id);
      if (varValues[at] < term.variable->lowerBound) varValues[at] = term.variable->lowerBound;
      if (varValues[at] > term.variable->upperBound) varValues[at] = term.variable->upperBound;
    }
    if (!constraint->isFeasible(constraint->rhs, *this, false)) scaleToRHSByCurrentValue(*constraint);
    scaleToDiscrete(*constraint);
  }
  if (areConstraintsValid(false)) mapToFeasibleWithoutMIP(false);
  if (isValidSolution()) return true;
  return mapToFeasibleWithMIP(precision);
}

void Solution::scaleToRHSByCurrentValue(const CVantorelConstraint& constraint) {
  std::scoped_lock lock(vantorelDef->mappingLock);
  const std::int32_t kind = constraint.getConstraintType();
  const double d = constraint.getLHSValue(*this) - constraint.rhs;
  std::vector<double> weight(varValues.size(), 0.0);
  double room = 0.0;
  for (const auto& term : constraint.variables) {
    if (!(std::abs(term.coefficient) >= kMapTolerance)) continue;
    const CVantorelVariable& v = *term.variable;
    const auto at = static_cast<std::size_t>(v.id);
    if (kind == kLE) {
      weight[at] = (varValues[at] - v.lowerBound) * term.coefficient;
    } else if (kind == kGE) {
      weight[at] = (v.upperBound - varValues[at]) * term.coefficient;
    } else {
      weight[at] = 0.0;
    }
    room += weight[at];
  }
  double sum = 0.0;
  if (room >= kMapTolerance) {
    sum = room;
  } else {
    for (const auto& term : constraint.variables) {
      if (!(std::abs(term.coefficient) >= kMapTolerance)) continue;
      const auto at = static_cast<std::size_t>(term.variable->id);
      weight[at] = term.coefficient * term.variable->varRange;
      sum += weight[at];
    }
    if (sum < kMapTolerance) return;
  }
  for (const auto& term : constraint.variables) {
    if (!(std::abs(term.coefficient) >= kMapTolerance)) continue;
    const auto at = static_cast<std::size_t>(term.variable->id);
    varValues[at] = varValues[at] - (weight[at] / sum) * d / term.coefficient;
  }
}

void Solution::scaleToDiscrete(const CVantorelConstraint& constraint) {
  std::scoped_lock lock(vantorelDef->mappingLock);
  const auto m = static_cast<std::int32_t>(constraint.variables.size());
  if (m == 0) return;
  OrderedNumberEngine engine = mapping::orderEngine(vantorelDef->currentIteration, 3489);
  engine.setRange(0, m - 1);
  const std::int32_t kind = constraint.getConstraintType();
  for (std::int32_t k = engine.getNext(); k >= 0; k = engine.getNext()) {
    const auto& term = constraint.variables[static_cast<std::size_t>(k)];
    const double a = term.coefficient;
    const CVantorelVariable& v = *term.variable;
    const auto at = static_cast<std::size_t>(v.id);
    double x = varValues[at];
    if (!(std::abs(a) >= kMapTolerance) || v.isOkayStepSize(x)) continue;
    const double up = v.mapUpToStepSize(x);
    const double down = v.mapDownToStepSize(x);
    const double lhs = constraint.getLHSValue(*this);
    if (kind == kEQ) {
      x = exceeds(lhs + (up - x) * a, constraint.rhs) ? down : up;
    } else if (kind == kLE) {
      if (std::abs(x - down) > std::abs(x - up)) {
        x = exceeds(lhs + (up - x) * a, constraint.rhs) ? down : up;
      } else {
        x = down;
      }
    } else {
      if (std::abs(x - up) > std::abs(x - down)) {
        x = fallsShort(lhs - (x - down) * a, constraint.rhs) ? up : down;
      } else {
        x = up;
      }
    }
    varValues[at] = x;
  }
}

}  // namespace vantorel
