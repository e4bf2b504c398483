// Step geometry: the direction between two solutions, the step to the nearest bound, the
// locks at bounds and tight constraints, and the move of a solution along the direction.
#include "search/Distance.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <string>

#include "model/CVantorelConstraint.h"
#include "model/CVantorelException.h"
#include "model/CVantorelTupleVariable.h"
#include "model/CVantorelVariable.h"
#include "model/VariablesByType.h"
#include "platform/Numbers.h"
#include "search/VantorelDefinition.h"
#include "solution/Solution.h"

namespace vantorel {

namespace {

// Keeps the state of a line move between two solutions in flat arrays with one position per plain
// variable and one per tuple component. The constructor lays out the positions, picks the moving
// blocks and stores the direction b - a. A caller can then ask for the step to the nearest bound,
// lock what that step brings to a bound or a tight constraint, and apply it with updateSolution.
// The locking methods compute positions after the step from the solution they are given, so they
// must see it before updateSolution moves it. Locks accumulate: no method here clears one.
const CVantorelTupleVariable* asTuple(const CVantorelVariable& variable) {
  return variableCast<CVantorelTupleVariable>(&variable);
}

std::size_t blockSize(const CVantorelVariable& variable) {
  const CVantorelTupleVariable* tuple = asTuple(variable);
  return tuple != nullptr ? static_cast<std::size_t>(tuple->nDim) : 1;
}

// A step no larger than this, or no smaller than its stand-in for "nothing qualifies", moves
// nowhere.
constexpr double kNoRatio = 1e25;
// Lies below kNoRatio on purpose: when no ratio qualifies, the best value is still 1e25, exceeds
// this limit and is turned into a step of 0.
constexpr double kLargestStep = 1e24;

// The ratio qualifies as the new best when it is positive and smaller than the best so far
// (NaN and infinities never qualify).
void takeRatio(double ratio, double& best) {
  if (ratio > 0.0 && ratio < best) best = ratio;
}

}  // namespace

// Positions follow the order of allVariables, not the ids. A plain variable, a tuple of dimension
// 3 and another plain variable start at 0, 1 and 4, giving five positions. The arrays must be
// sized before classifyMovingVariables, which tests blocks against them, and the blocks must exist
// before calculateGradient walks them. Variables outside varList have positions too, but their
// direction stays 0.
Distance::Distance(VantorelDefinition& definition, const Solution& a, const Solution& b)
    : variableKinds(definition.variablesByKind()),
      varList(variableKinds->getVarsByType(VariablesByType::ConDis)),
      vantorelDef(definition) {
  varIDmap.assign(definition.allVariables.size() + 1, 0);
  std::size_t counter = 0;
  for (const auto& variable : definition.allVariables) {
    varIDmap[checkIndex("Variable", variable->id, varIDmap.size())] = static_cast<std::int32_t>(counter);
    counter += blockSize(*variable);
  }
  gradient.assign(counter, 0.0);
  fixedValue.assign(counter, 0.0);
  varFixed.assign(counter, false);
  constFixed.assign(definition.currentConstraints.size() + 1, false);
  classifyMovingVariables();
  calculateGradient(a, b);
}

void Distance::classifyMovingVariables() {
  moving.reserve(varList.size());
  plainBlocksOnly = true;
  for (const auto& variable : varList) {
    MovingBlock block{variable.get(), asTuple(*variable), blockSize(*variable), 0, false, variable->id};
    // The two tests of firstPosition, made without raising.
    const std::int64_t id = variable->id;
    // The negative test has to come before the unsigned cast, which would turn -1 into a huge
    // number.
    if (id >= 0 && static_cast<std::uint64_t>(id) < varIDmap.size()) {
      const auto p = static_cast<std::size_t>(varIDmap[static_cast<std::size_t>(id)]);
      const auto last = static_cast<std::int64_t>(p + block.size - 1);
      // An empty block is accepted first because p + 0 - 1 wraps round when p is 0. Otherwise the
      // last position decides: p = 3 with size 3 ends at 5 and needs at least six positions.
      if (block.size == 0 || (last >= 0 && static_cast<std::uint64_t>(last) < gradient.size())) {
        block.position = p;
        block.checked = true;
      }
    }
    // A single tuple or unchecked block sends the whole list through the general walks. The fast
    // walks read block.position directly, which is valid only for checked blocks of size 1.
    if (block.tuple != nullptr || !block.checked) plainBlocksOnly = false;
    moving.push_back(block);
  }
}

std::size_t Distance::firstPosition(const CVantorelVariable& variable) const {
  const auto p = static_cast<std::size_t>(varIDmap[checkIndex("Variable", variable.id, varIDmap.size())]);
  const std::size_t n = blockSize(variable);
  // Checking the last position covers the whole block, so callers may index from p to p + n - 1
  // without further tests. A block of dimension 0 has no last position and skips the check.
  if (n > 0) checkIndex("Position", static_cast<std::int64_t>(p + n - 1), gradient.size());
  return p;
}

double Distance::valueOf(const Solution& s, const CVantorelVariable& variable) {
  return s.varValues[checkIndex("Variable", variable.id, s.varValues.size())];
}

const std::vector<double>& Distance::componentsOf(const Solution& s, const CVantorelTupleVariable& tuple) {
  // A tuple variable's value is the 1-based number of its point: 3 selects tuples[2], and 0 gives
  // index -1, which is outside the list.
  const std::int64_t index = static_cast<std::int64_t>(toInt32(valueOf(s, tuple))) - 1;
  const std::vector<double>& components = tuple.tuples[checkIndex("Tuple", index, tuple.tuples.size())];
  if (components.size() < static_cast<std::size_t>(tuple.nDim)) {
    throw CVantorelException(-10000,
                             "Tuple point has fewer than " + std::to_string(tuple.nDim) + " components.");
  }
  // The reference points into the tuple variable's own list, so it must not be used after that
  // list changes. A point may have more than nDim components; the extra ones are ignored.
  return components;
}

void Distance::calculateGradient(const Solution& a, const Solution& b) {
  for (const MovingBlock& block : moving) {
    if (const CVantorelTupleVariable* tuple = block.tuple) {
      if (tuple->nDim <= 0) continue;
      const std::size_t p = positionOf(block);
      const std::vector<double>& ca = componentsOf(a, *tuple);
      const std::vector<double>& cb = componentsOf(b, *tuple);
      // The direction is taken between the points, not between their index values. From (1, 5) to
      // (4, 3) it is (3, -2), and a step of 1 leads from a to b.
      for (std::size_t k = 0; k < static_cast<std::size_t>(tuple->nDim); ++k) gradient[p + k] = cb[k] - ca[k];
    } else {
      gradient[positionOf(block)] = valueOf(b, *block.variable) - valueOf(a, *block.variable);
    }
  }
}

// Looks at moving blocks only, so an empty list counts as a zero direction. In a tuple, one
// component above the tolerance is enough to make the direction nonzero.
bool Distance::gradientZero() const {
  if (plainBlocksOnly) {
    for (const MovingBlock& block : moving) {
      if (std::abs(gradient[block.position]) > kTolerance) return false;
    }
    return true;
  }
  for (const MovingBlock& block : moving) {
    const std::size_t p = positionOf(block);
    const std::size_t n = block.size;
    for (std::size_t k = 0; k < n; ++k) {
      if (std::abs(gradient[p + k]) > kTolerance) return false;
    }
  }
  return true;
}

// Gives the visitor the position, the current value, both bounds and whether it is a tuple
// component. For tuples these are the coordinates of the selected point and the bounds of that
// coordinate, not the index and its range.
template <class Visit>
void Distance::forEachMovingPosition(const Solution& s, Visit&& visit) const {
  for (const MovingBlock& block : moving) {
    if (const CVantorelTupleVariable* tuple = block.tuple) {
      if (tuple->nDim <= 0) continue;
      const std::size_t p = positionOf(block);
      const std::vector<double>& c = componentsOf(s, *tuple);
      for (std::size_t k = 0; k < static_cast<std::size_t>(tuple->nDim); ++k)
        visit(p + k, c[k], tuple->tupleLowerBound[k], tuple->tupleUpperBound[k], true);
    } else {
      const CVantorelVariable& variable = *block.variable;
      visit(positionOf(block), valueOf(s, variable), variable.lowerBoundOfKind(), variable.upperBoundOfKind(),
            false);
    }
  }
}

// Valid only while plainBlocksOnly holds, because it uses block.position without a test. The value
// pointer is read once, so a visitor must not resize the solution's values.
template <class Visit>
void Distance::forEachPlainPosition(const Solution& s, Visit&& visit) const {
  const double* values = s.varValues.data();
  const std::size_t count = s.varValues.size();
  for (const MovingBlock& block : moving)
    visit(*block.variable, block.position, values[checkIndex("Variable", block.id, count)]);
}

// Finds the largest step that keeps the limiting free variable within its bounds. With x = 4 in
// [0, 10] and direction 2 the ratios are 3 and -2, so 3 counts; a second variable at 1 with
// direction -0.5 gives -18 and 2, so the result is 2. A variable already on its bound and heading
// outward gives 0 and a negative ratio, neither of which qualifies, so it does not limit the step
// unless another variable does. Locking takes such variables out of the move.
double Distance::calculateDistanceToBounds(const Solution& s) const {
  if (gradientZero()) return 0.0;
  double best = kNoRatio;
  if (plainBlocksOnly) {
    // The bounds are read only at the positions that are tested.
    forEachPlainPosition(s, [&](const CVantorelVariable& variable, std::size_t p, double x) {
      // A locked position no longer moves, so its direction must not shorten the step of the
      // others.
      if (varFixed[p]) return;
      const double g = gradient[p];
      if (-kTolerance < g && g < kTolerance) return;
      takeRatio((variable.upperBoundOfKind() - x) / g, best);
      takeRatio((variable.lowerBoundOfKind() - x) / g, best);
    });
  } else {
    forEachMovingPosition(s, [&](std::size_t p, double x, double lower, double upper, bool component) {
      const double g = gradient[p];
      if (varFixed[p]) return;
      // A tuple component's direction is not tested for size: a zero gives a ratio that never
      // qualifies.
      if (!component && -kTolerance < g && g < kTolerance) return;
      takeRatio((upper - x) / g, best);
      takeRatio((lower - x) / g, best);
    });
  }
  if (best < kTolerance || best > kLargestStep) return 0.0;
  return best;
}

inline bool Distance::lockAtBound(std::size_t position, double x, double lower, double upper) {
  double bound;
  // The upper bound is tested first and wins when both bounds are within tolerance. The exact
  // bound is stored, not the computed x, so small rounding errors do not carry over into the
  // solution.
  if (CVantorelVariable::isWithinTolerance(x, upper)) {
    bound = upper;
  } else if (CVantorelVariable::isWithinTolerance(x, lower)) {
    bound = lower;
  } else {
    return false;
  }
  // Reports a new lock or a different stored value, so repeating the same lock returns false.
  // Comparing bits makes 0.0 and -0.0 different and a NaN equal to an identical NaN.
  const bool changed = !varFixed[position] || std::bit_cast<std::uint64_t>(fixedValue[position]) !=
                                                  std::bit_cast<std::uint64_t>(bound);
  fixedValue[position] = bound;
  varFixed[position] = true;
  return changed;
}

// Tests where each moving position will be after the step, without changing s. A step of 0 is
// allowed and locks what is already at a bound. The walk goes on after the first change, because
// all positions at a bound have to be locked.
bool Distance::lockVariablesAtBound(double step, const Solution& s) {
  bool changed = false;
  if (plainBlocksOnly) {
    forEachPlainPosition(s, [&](const CVantorelVariable& variable, std::size_t p, double x) {
      if (lockAtBound(p, x + step * gradient[p], variable.lowerBoundOfKind(), variable.upperBoundOfKind()))
        changed = true;
    });
  } else {
    forEachMovingPosition(s, [&](std::size_t p, double x, double lower, double upper, bool) {
      if (lockAtBound(p, x + step * gradient[p], lower, upper)) changed = true;
    });
  }
  return changed;
}

bool Distance::lockVariablesAtConstraints(double step, const Solution& s) {
  if (!std::isfinite(step) || step < kTolerance) return false;
  bool locked = false;
  const auto count = static_cast<std::int32_t>(vantorelDef.currentConstraints.size());
  for (std::int32_t i = 0; i < count; ++i) {
    const CVantorelConstraint& constraint = *vantorelDef.getConstraint(i);
    const auto terms = static_cast<std::int32_t>(constraint.variables.size());
    double lhs = 0.0;
    double slope = 0.0;
    for (std::int32_t t = 0; t < terms; ++t) {
      const CVantorelVariable& variable = *constraint.GetVariableAt(t);
      const double coefficient = constraint.GetCoefficientAt(t);
      const std::size_t p = firstPosition(variable);
      lhs += coefficient * valueOf(s, variable);
      slope += coefficient * gradient[p];
    }
    // The left-hand side is linear along the direction, so its value after the step needs no
    // second evaluation. For 2a + b <= 10 with a = 2, b = 2 and direction (1, 2), lhs is 6 and
    // slope 4; a step of 1 gives 10, the constraint is tight, and a is fixed at 3 and b at 4.
    const double x = lhs + step * slope;
    if (!CVantorelVariable::isWithinTolerance(x, constraint.rhs)) continue;
    for (std::int32_t t = 0; t < terms; ++t) {
      const CVantorelVariable& variable = *constraint.GetVariableAt(t);
      const std::size_t p = firstPosition(variable);
      fixedValue[p] = valueOf(s, variable) + step * gradient[p];
      varFixed[p] = true;
    }
    constFixed[checkIndex("Constraint", i, constFixed.size())] = true;
    // Set for each tight constraint, whether or not its variables were locked before, so unlike
    // lockVariablesAtBound the result does not tell whether anything changed.
    locked = true;
  }
  return locked;
}

void Distance::updateSolution(double step, Solution& target) const {
  // Walks all variables, not just the moving ones; the others have direction 0 and keep their
  // value for a finite step unless a constraint locked them.
  for (const auto& variable : vantorelDef.allVariables) {
    if (const CVantorelTupleVariable* tuple = asTuple(*variable)) {
      if (tuple->nDim <= 0) continue;
      const std::size_t p = firstPosition(*tuple);
      const std::vector<double>& c = componentsOf(target, *tuple);
      std::vector<double> moved(static_cast<std::size_t>(tuple->nDim));
      for (std::size_t k = 0; k < moved.size(); ++k) {
        // Locks are per component, so one coordinate can stay on its bound while the rest of the
        // point moves on.
        moved[k] = varFixed[p + k] ? fixedValue[p + k] : c[k] + step * gradient[p + k];
      }
      // The solution stores the index that getTupleIndex returns for the moved point, not the
      // coordinates themselves.
      target.setVariableValue(tuple->id, static_cast<double>(tuple->getTupleIndex(moved)));
    } else {
      const std::size_t p = firstPosition(*variable);
      const double value = varFixed[p] ? fixedValue[p] : valueOf(target, *variable) + step * gradient[p];
      target.setVariableValue(variable->id, value);
    }
  }
}

// Considers moving blocks only and is true when there are none. A tuple counts as fixed when all
// its components are.
bool Distance::areAllFixed() const {
  if (plainBlocksOnly) {
    for (const MovingBlock& block : moving) {
      if (!varFixed[block.position]) return false;
    }
    return true;
  }
  for (const MovingBlock& block : moving) {
    const std::size_t p = positionOf(block);
    const std::size_t n = block.size;
    for (std::size_t k = 0; k < n; ++k) {
      if (!varFixed[p + k]) return false;
    }
  }
  return true;
}

// The overload follows the static type: a tuple variable passed as a CVantorelVariable reference
// lands here and reports its first component alone.
bool Distance::isVarFixed(const CVantorelVariable& variable) const {
  return varFixed[firstPosition(variable)];
}

// Returns 0.0 for a variable that was not locked, which can also be a genuine locked value, so ask
// isVarFixed first.
double Distance::getFixedValue(const CVantorelVariable& variable) const {
  return fixedValue[firstPosition(variable)];
}

double Distance::getGradientVal(const CVantorelVariable& variable) const {
  return gradient[firstPosition(variable)];
}

// Returns a copy with one entry per component; locks set later do not show in it.
std::vector<bool> Distance::isVarFixed(const CVantorelTupleVariable& variable) const {
  const std::size_t p = firstPosition(variable);
  return std::vector<bool>(
      varFixed.begin() + static_cast<std::ptrdiff_t>(p),
      varFixed.begin() + static_cast<std::ptrdiff_t>(p + static_cast<std::size_t>(variable.nDim)));
}

std::vector<double> Distance::getFixedValue(const CVantorelTupleVariable& variable) const {
  const std::size_t p = firstPosition(variable);
  return std::vector<double>(
      fixedValue.begin() + static_cast<std::ptrdiff_t>(p),
      fixedValue.begin() + static_cast<std::ptrdiff_t>(p + static_cast<std::size_t>(variable.nDim)));
}

std::vector<double> Distance::getGradientVal(const CVantorelTupleVariable& variable) const {
  const std::size_t p = firstPosition(variable);
  return std::vector<double>(
      gradient.begin() + static_cast<std::ptrdiff_t>(p),
      gradient.begin() + static_cast<std::ptrdiff_t>(p + static_cast<std::size_t>(variable.nDim)));
}

}  // namespace vantorel
