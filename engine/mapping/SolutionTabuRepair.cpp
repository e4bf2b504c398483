// The tabu repair of Solution: a local search on a copy of the candidate that always attacks
// the most violated linear constraint, changing one of its variables at a time (two-valued
// variables flip, stepped variables move along their grid, enumeration variables along their
// value list). A move that lowers the largest violation is kept; otherwise the best move of a
// full sweep is applied when the sweep ends. Success as soon as nothing is violated; failure
// after a sweep without any move or after 100 sweeps. No list of moves is kept: setTabu only
// advances the run's random engine by one draw per move. Holds the definition's mappingLock.
#include <cmath>
#include <cstdint>
#include <mutex>
#include <optional>
#include <vector>

#include "mapping/MappingSupport.h"
#include "model/CVantorelConstraint.h"
#include "model/CVantorelDiscreteVariable.h"
#include "model/CVantorelEnumerationVariable.h"
#include "model/CVantorelVariable.h"
#include "platform/Numbers.h"
#include "search/VantorelDefinition.h"
#include "solution/Solution.h"

namespace vantorel {

using mapping::kMapTolerance;
using mapping::near;

namespace {

// Unscoped with a 32-bit base, so the constants compare directly with the integer that
// getConstraintType() returns.
enum ConstraintKind : std::int32_t { kLE = 0, kEQ = 1, kGE = 2 };

// The sweep counter starts at 1 and must stay below this, so the search gives up once 99 sweeps
// have ended in a forced move. Moves that lower the violation do not advance the counter.
constexpr std::int32_t kSweepLimit = 100;

// How far the constraint is from holding at the left-hand side lhs.
double distanceFromFeasible(const CVantorelConstraint& constraint, double lhs) {
  const double rhs = constraint.rhs;
  switch (constraint.getConstraintType()) {
    case kLE:
      // Inside the tolerance the distance is exactly 0; outside it is the full gap to rhs, not the
      // part beyond the tolerance. With rhs 10, a left-hand side of 10.5 gives 0.5.
      return lhs > rhs + kMapTolerance ? lhs - rhs : 0.0;
    case kGE:
      return lhs < rhs - kMapTolerance ? rhs - lhs : 0.0;
    default:
      return (lhs <= rhs - kMapTolerance || lhs >= rhs + kMapTolerance) ? std::abs(lhs - rhs) : 0.0;
  }
}

// The order of variable indexes of one sweep, read cyclically.
OrderedNumberEngine sweepOrder(std::int32_t a, std::int32_t b, std::int32_t count) {
  // The range ends at count - 1, so count must be at least 1; the repair checks this before it
  // asks for an order.
  OrderedNumberEngine engine = mapping::orderEngine(a, b);
  engine.setRangeCircular(0, count - 1);
  return engine;
}

}  // namespace

// Judges the values of s, not those of this object. Starting at -1 lets a constraint at distance 0
// be recorded, so a solution that violates nothing still gets a constraint and distance 0. Ties
// keep the earlier constraint. The repair calls this while it already holds mappingLock, so that
// lock has to be re-entrant.
Solution::InfeasConstInfo Solution::getMostInfeasibleConstInfo(const Solution& s) const {
  std::scoped_lock lock(vantorelDef->mappingLock);
  InfeasConstInfo info;
  double largest = -1.0;
  for (const auto& constraint : vantorelDef->currentConstraints) {
    const double lhs = constraint->getLHSValue(s);
    const double distance = distanceFromFeasible(*constraint, lhs);
    if (distance > largest) {
      largest = distance;
      info = InfeasConstInfo{constraint, distance, lhs};
    }
  }
  return info;
}

// Tries one value of variable and records it in best when it is better. The result says whether
// the value was tried at all: false means it equals current within the tolerance and trial was not
// touched. Otherwise value stays written in trial and out describes trial with it.
bool Solution::updateBestInfo(double value, double current, double threshold, BestInfo& best,
                              const CVantorelVariable& variable, InfeasConstInfo& out,
                              Solution& trial) const {
  std::scoped_lock lock(vantorelDef->mappingLock);
  if (std::abs(value - current) < kMapTolerance) return false;
  trial.varValues[static_cast<std::size_t>(variable.id)] = value;
  out = getMostInfeasibleConstInfo(trial);
  const double d = out.distFromFeas;
  // The threshold is the violation accepted by the last forced move. A value that only reproduces
  // it counts as tried but is not recorded, which keeps the scan from proposing the same level
  // again. It is -1 in the first sweep, which turns the test off.
  if (threshold >= 0.0 && near(d, threshold)) return true;
  if (best.distFromInfeas < 0.0 || best.distFromInfeas > d) {
    best.bestVarValue = value;
    best.distFromInfeas = d;
  } else if (near(d, best.distFromInfeas) &&
             std::abs(best.bestVarValue - current) > std::abs(value - current)) {
    best.bestVarValue = value;
    best.distFromInfeas = d;
  }
  return true;
}

// Decides whether a scan must go on after a try; once true, it stays true. If another constraint
// holding the same variable has become the worst, an intermediate value may balance the two, so
// one try does not settle the matter.
bool Solution::setSearchAllValues(bool flag, const BestInfo& /*best*/, const InfeasConstInfo& target,
                                  const InfeasConstInfo& tried, const CVantorelVariable& variable) {
  if (flag) return true;
  if (tried.constraint && tried.constraint != target.constraint &&
      tried.constraint->containsVariable(variable)) {
    return true;
  }
  // For an equality the distance can fall and rise again along the scan. With coefficient 1,
  // right-hand side 3 and x = 5, the points 0 to 4 give 3, 2, 1, 0, 1, so stopping at the first
  // would miss the best.
  return target.constraint && target.constraint->getConstraintType() == kEQ;
}

// The drawn number is dropped, but the draw moves numberEngine on, so leaving it out would change
// what later users of that engine receive.
Solution::Tabu Solution::setTabu(double value, const std::shared_ptr<CVantorelVariable>& variable,
                                 std::int32_t /*sweep*/) {
  std::scoped_lock lock(vantorelDef->mappingLock);
  vantorelDef->numberEngine.getNextDouble();
  return Tabu{variable, value};
}

// Outside the MIP branch, which alone uses precision, the search works on trial and this object is
// written only once trial violates nothing. Each failing return of the search therefore leaves the
// caller's values as they were.
bool Solution::mapToFeasibleWithTabu(double precision) {
  std::scoped_lock lock(vantorelDef->mappingLock);
  if (vantorelDef->isCanMIP) return mapToFeasibleWithMIP(precision);
  Solution trial(*vantorelDef);
  trial.copyValuesFrom(*this);
  InfeasConstInfo target = getMostInfeasibleConstInfo(*this);
  const auto count = static_cast<std::int32_t>(vantorelDef->decVarsList.size());
  if (count < 1 || count > static_cast<std::int32_t>(vantorelDef->allVariables.size())) return false;
  const std::int32_t iteration = vantorelDef->currentIteration;

  std::int32_t sweep = 1;
  double threshold = -1.0;
  double sweepBestDistance = -1.0;
  std::shared_ptr<CVantorelVariable> sweepBestVariable;
  double sweepBestValue = 0.0;
  std::optional<std::int32_t> firstIndex;
  OrderedNumberEngine order = sweepOrder(iteration, 3489, count);

  while (sweep < kSweepLimit) {
    const std::int32_t j = order.getNextCircular();
    if (firstIndex && j == *firstIndex) {
      // The sweep is complete: apply its best move, or fail without one.
      if (sweepBestDistance < 0.0 || !sweepBestVariable) return false;
      trial.varValues[static_cast<std::size_t>(sweepBestVariable->id)] = sweepBestValue;
      target.distFromFeas = sweepBestDistance;
      setTabu(sweepBestValue, sweepBestVariable, sweep);
      order = sweepOrder(wrapAdd(sweep, 3490), iteration, count);
      sweep += 1;
      firstIndex.reset();
      threshold = sweepBestDistance;
      sweepBestDistance = -1.0;
      continue;
    }
    // Set before any variable is skipped, so skipped variables count towards the sweep too.
    // Otherwise a target with no movable variable would never close a sweep and the loop would not
    // end.
    if (!firstIndex) firstIndex = j;
    const std::shared_ptr<CVantorelVariable>& v = vantorelDef->getVariable(j);
    if (!target.constraint || !target.constraint->containsVariable(*v)) continue;
    const double a = target.constraint->getCoefficientOf(*v);
    const auto at = static_cast<std::size_t>(v->id);
    const double x = trial.varValues[at];
    const std::int32_t kind = target.constraint->getConstraintType();
    const bool overRhs = target.solutionRhs > target.constraint->rhs;

    double move = 0.0;
    InfeasConstInfo tried;
    if (v->isZeroOne() || v->isRestrictedToBounds()) {
      // A value that is not near the lower bound goes to the lower bound, even if it lies between
      // the two.
      move = near(x, v->GetLowerBound()) ? v->GetUpperBound() : v->GetLowerBound();
      trial.varValues[at] = move;
      tried = getMostInfeasibleConstInfo(trial);
    } else if (const auto* stepped = variableCast<CVantorelDiscreteVariable>(v.get())) {
      const double lb = stepped->lowerBound;
      const double step = stepped->stepSize;
      // Adding 0.5 before floor rounds to the nearest step count, so a quotient just under a whole
      // number loses no point: range 10 with step 2.5 gives 4 steps and 5 points. Equal bounds
      // skip the division. The 64-bit type keeps the final + 1 from overflowing.
      const std::int64_t points =
          near(lb, stepped->upperBound)
              ? 1
              : static_cast<std::int64_t>(toInt32(std::floor(stepped->varRange / step + 0.5))) + 1;
      const bool downward =
          (kind == kLE && a > 0.0) || (kind == kGE && a < 0.0) || (kind == kEQ && a > 0.0 && overRhs);
      BestInfo best;
      InfeasConstInfo scanned;
      bool flag = false;
      auto tryPoint = [&](double g) {
        if (!updateBestInfo(g, x, threshold, best, *v, scanned, trial)) return true;
        flag = setSearchAllValues(flag, best, target, scanned, *v);
        return flag;
      };
      // The scan starts at the bound and walks towards x, stopping before it: lower bound 0, step
      // 1 and x = 3 offer 0, 1, 2. For an inequality the bound helps the target most, so if the
      // target is still the worst there, no nearer point can do better and one try is enough.
      if (downward) {
        for (std::int64_t k = 0; k < points; ++k) {
          const double g = lb + static_cast<double>(k) * step;
          if (!(g < x) || !tryPoint(g)) break;
        }
      } else {
        for (std::int64_t k = points - 1; k >= 0; --k) {
          const double g = lb + static_cast<double>(k) * step;
          if (!(g > x) || !tryPoint(g)) break;
        }
      }
      if (std::isnan(best.bestVarValue)) continue;
      move = best.bestVarValue;
      // The scan left its last try in trial, and scanned describes that try, so the chosen value
      // is written and measured afresh.
      trial.varValues[at] = move;
      tried = getMostInfeasibleConstInfo(trial);
    } else if (const auto* listed = variableCast<CVantorelEnumerationVariable>(v.get())) {
      const std::int32_t i0 = listed->GetEnumerationIndex(x);
      const std::int32_t last = listed->getNumberOfValues() - 1;
      const bool downward =
          (kind == kLE && a > 0.0) || (kind == kGE && a < 0.0) || (kind == kEQ && a < 0.0 && overRhs);
      BestInfo best;
      InfeasConstInfo scanned;
      bool flag = false;
      auto tryValue = [&](std::int32_t i) {
        if (!updateBestInfo(listed->GetValueAt(i), x, threshold, best, *v, scanned, trial)) return true;
        flag = setSearchAllValues(flag, best, target, scanned, *v);
        return flag;
      };
      // Unlike the grid scan, this one starts beside the current value and walks outwards, so when
      // the flag stays false only the neighbour is tried. With i0 = 1 of three values, downward
      // tries index 0 and upward index 2.
      if (downward) {
        for (std::int32_t i = i0 - 1; i >= 0; --i) {
          if (!tryValue(i)) break;
        }
      } else {
        for (std::int32_t i = i0 + 1; i <= last; ++i) {
          if (!tryValue(i)) break;
        }
      }
      if (std::isnan(best.bestVarValue)) continue;
      move = best.bestVarValue;
      trial.varValues[at] = move;
      tried = getMostInfeasibleConstInfo(trial);
    } else {
      // Variables of other kinds are never moved here.
      continue;
    }

    const double d = tried.distFromFeas;
    if (-kMapTolerance < d && d < kMapTolerance) {
      // The follow-up mapping may still change the values, so the result comes from
      // isValidSolution and can be false even though trial violated nothing.
      copyValuesFrom(trial);
      mapToFeasibleWithoutMIP(false);
      return isValidSolution();
    }
    // The move is already in trial and simply stays. The new target may be another constraint, so
    // the sweep starts over from the next index.
    if (d < target.distFromFeas) {
      setTabu(move, v, sweep);
      target = tried;
      firstIndex.reset();
    } else {
      // Undone so that the next variable is judged from the same starting values; the move is only
      // remembered, and the first of equal ones is kept.
      trial.varValues[at] = x;
      if (sweepBestDistance < 0.0 || sweepBestDistance > d) {
        sweepBestVariable = v;
        sweepBestValue = move;
        sweepBestDistance = d;
      }
    }
  }
  return false;
}

}  // namespace vantorel
