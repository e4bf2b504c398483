// DorvatInit: the feasibility test of the linear constraints and the bound tightening.
//
// Tightening solves, for every variable v of varList, max v and then min v over the linear
// constraints and the original bounds. A solved point in which another variable w sits at one
// of its bounds proves that bound tight; it is recorded at once and spares w's own solve of it.
// A solve that fails or is unbounded keeps the variable's bound. The found bounds are then
// moved out of the exclusive ranges (a lower bound inside a range goes up to its end, an upper
// bound down to its start) and written as plain field changes.
#include "mapping/DorvatInit.h"

#include <cstddef>
#include <limits>
#include <memory>
#include <mutex>
#include <typeinfo>

#include "model/CVantorelEnumerationVariable.h"
#include "model/CVantorelException.h"
#include "model/CVantorelVariable.h"
#include "platform/Numbers.h"
#include "search/TerminationReason.h"
#include "search/VantorelDefinition.h"
#include "solution/Solution.h"

namespace vantorel {

namespace {

constexpr std::int32_t kInfeasibleConstraints = -1201;
constexpr std::int32_t kExclusiveRangesInfeasible = -1202;
constexpr double kTolerance = CVantorelVariable::kTolerance;

bool within(double value, double c) {
  return CVantorelVariable::isWithinTolerance(value, c);
}

std::size_t columnOf(const CVantorelVariable& v) {
  return static_cast<std::size_t>(v.dorvatID);
}

}  // namespace

void DorvatInit::Init() {
  std::scoped_lock lock(vantorelDef.mappingLock);
  checkColumns();
  for (const auto& variable : varList) {
    variable->SetLowerBound(variable->getOriginalLowerBound());
    variable->SetUpperBound(variable->getOriginalUpperBound());
    variable->isChanged = false;
  }
  SolutionMapper::Init();
}

bool DorvatInit::IsConstraintFeasible() {
  std::scoped_lock lock(vantorelDef.mappingLock);
  if (vantorelDef.currentConstraints.empty() && vantorelDef.orConstraints.empty()) return true;
  m_Minimize = true;
  for (const auto& variable : varList) SetObjectiveCoefficient(variable->dorvatID, 1.0);
  solveLoaded("Dorvat Init Is Constraint Feasible", true);
  return lastSolveSucceeded();
}

void DorvatInit::tightenVariableBounds() {
  std::scoped_lock lock(vantorelDef.mappingLock);
  const VariableList list = varList;
  const std::size_t n = list.size();
  std::vector<double> lowerFound(n + 1, std::numeric_limits<double>::quiet_NaN());
  std::vector<double> upperFound(n + 1, std::numeric_limits<double>::quiet_NaN());
  for (const auto& v : list) {
    Init();
    m_Minimize = false;
    solveAndUpdateBounds(v->dorvatID, *v, list, lowerFound, upperFound, MODE::UPPER_BOUND,
                         v->GetUpperBound());
  }
  for (const auto& v : list) {
    Init();
    m_Minimize = true;
    solveAndUpdateBounds(v->dorvatID, *v, list, lowerFound, upperFound, MODE::LOWER_BOUND,
                         v->GetLowerBound());
  }
  updateLowerAndUpperBounds(list, lowerFound, upperFound);
  checkPinnedPoint(lowerFound, upperFound);
}

void DorvatInit::checkPinnedPoint(const std::vector<double>& lowerFound,
                                  const std::vector<double>& upperFound) {
  for (const auto& v : varList) {
    const std::size_t c = columnOf(*v);
    if (!(upperFound[c] - kTolerance < lowerFound[c] && lowerFound[c] < upperFound[c] + kTolerance)) return;
  }
  // The constraints leave one point: it must meet them (the or-constraints included).
  Solution point(vantorelDef);
  for (const auto& v : varList) point.setVariableValue(v->id, lowerFound[columnOf(*v)]);
  if (point.areConstraintsValid(false)) return;
  storeTerminationReason(vantorelDef.terminationReason, TerminationReason::Infeasible);
  throw CVantorelException(kInfeasibleConstraints);
}

void DorvatInit::solveAndUpdateBounds(std::int32_t column, const CVantorelVariable& v,
                                      const VariableList& list, std::vector<double>& lowerFound,
                                      std::vector<double>& upperFound, MODE mode, double currentBound) {
  const auto c = static_cast<std::size_t>(column);
  std::vector<double>& found = mode == MODE::UPPER_BOUND ? upperFound : lowerFound;
  // An enumeration variable keeps its bounds: its values are fixed points.
  if (typeid(v) == typeid(CVantorelEnumerationVariable)) {
    found[c] = currentBound;
    return;
  }
  // An earlier solve may already have shown the bound tight.
  if (within(found[c], currentBound)) return;
  for (std::int32_t j = 1; j <= columnCount(); ++j) SetObjectiveCoefficient(j, 0.0);
  SetObjectiveCoefficient(column, 1.0);
  solveLoaded("Dorvat Init Check Variable Bounds Upper", false);
  if (!lastSolveSucceeded()) {
    // Unbounded, stopped, infeasible or failed: the bound stays.
    found[c] = currentBound;
    return;
  }
  const double x = BestSolution[column];
  for (const auto& w : list) {
    if (w.get() == &v) continue;
    const std::size_t wc = columnOf(*w);
    double y = BestSolution[w->dorvatID];
    if (isDiscreteKind(*w)) y = y * w->GetStepSize() + w->lowerBound;
    if (within(y, w->GetLowerBound())) lowerFound[wc] = w->GetLowerBound();
    if (within(y, w->GetUpperBound())) upperFound[wc] = w->GetUpperBound();
  }
  found[c] = mode == MODE::UPPER_BOUND ? getAdjustedUpperBound(v, x) : getAdjustedLowerBound(v, x);
}

double DorvatInit::getAdjustedLowerBound(const CVantorelVariable& v, double x) {
  if (isDiscreteKind(v)) x = x * v.GetStepSize() + v.lowerBound;
  const double bound = v.GetLowerBound();
  if (within(x, bound)) x = bound;
  return nanMax(bound, x);
}

double DorvatInit::getAdjustedUpperBound(const CVantorelVariable& v, double x) {
  if (isDiscreteKind(v)) x = x * v.GetStepSize() + v.lowerBound;
  const double bound = v.GetUpperBound();
  if (within(x, bound)) x = bound;
  return nanMin(bound, x);
}

void DorvatInit::updateLowerAndUpperBounds(const VariableList& list, const std::vector<double>& lowerFound,
                                           const std::vector<double>& upperFound) {
  for (const auto& v : list) {
    const std::size_t c = columnOf(*v);
    double L = lowerFound[c];
    double U = upperFound[c];
    if (U < L) continue;
    const std::size_t ranges = v->getNumberOfExclusiveRanges();
    if (ranges > 0) {
      for (std::size_t i = 0; i < ranges; ++i) {
        const double lo = v->GetExclusiveLowerBoundAt(i);
        const double hi = v->GetExclusiveUpperBoundAt(i);
        if (within(L, lo)) L = lo;
        if (within(L, hi)) L = hi;
        if (within(U, lo)) U = lo;
        if (within(U, hi)) U = hi;
        if (lo + kTolerance < L && L < hi - kTolerance) L = hi;
        if (lo + kTolerance < U && U < hi - kTolerance) U = lo;
      }
      if (U + kTolerance < L) throw CVantorelException(kExclusiveRangesInfeasible);
    }
    v->lowerBound = L;
    v->setVarRange();
    v->upperBound = U;
    v->setVarRange();
  }
}

}  // namespace vantorel
