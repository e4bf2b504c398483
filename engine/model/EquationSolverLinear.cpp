// The expression solver's linear coefficients: the numerical probe that decides whether an
// expression is linear in the model's variables and, when it is, finds its coefficients and
// constant term.
#include <algorithm>

#include "model/CVantorelVariable.h"
#include "model/EquationSolver.h"
#include "search/VantorelDefinition.h"
#include "solution/Solution.h"

namespace vantorel {
namespace {

// Absolute, not relative: the same margin serves for range widths, slopes and changes in the
// expression's value.
constexpr double kTolerance = 1e-5;

}  // namespace

// Measures slopes over three sets of probe points and accepts the expression only if all three
// agree. Once probing has begun, a false return leaves m_bLinear false, but m_pCoefficients may
// already hold slopes from the first pass.
bool EquationSolver::EquationLinearCoefficients(std::string_view text) {
  m_bTokenRetrieval = false;
  // Must run first, because the variable check below walks the execute stack.
  if (!evaluateEquation(text)) return false;
  if (EquationContainsFunctions()) return false;
  if (HasNonLinearVariables()) return false;
  // The probe needs solutions of a definition; a solver without one cannot probe.
  if (m_Definition == nullptr) return false;
  m_bLinear = false;
  const std::size_t n = m_vAllVariables->size();
  Solution low(*m_Definition);
  Solution high(*m_Definition);
  m_pCoefficients.assign(n, 0.0);

  SetLowerAndUpper(low, high, 1);
  Solution work(*m_Definition);
  work.copyValuesFrom(low);
  if (!calculateCoefficients(low, high, work, m_pCoefficients, 2.0)) return false;

  std::vector<double> confirm(n, 0.0);
  SetLowerAndUpper(low, high, 2);
  // The other variables now rest at their high values instead of their low ones, which exposes
  // products. For x*y with both in 0..10, the first pass finds slopes of 0 and this one finds 9,
  // so the comparison fails.
  work.copyValuesFrom(high);
  if (!calculateCoefficients(low, high, work, confirm, 3.0) ||
      !equivalentCoefficients(m_pCoefficients, confirm)) {
    return false;
  }
  SetLowerAndUpper(low, high, 3);
  work.copyValuesFrom(high);
  if (!calculateCoefficients(low, high, work, confirm, 3.0) ||
      !equivalentCoefficients(m_pCoefficients, confirm)) {
    return false;
  }

  // The third pass overwrote both solutions, so the first probe points are restored before the
  // constant is derived.
  SetLowerAndUpper(low, high, 1);
  work.copyValuesFrom(low);
  double constant = EquationSolve(&work);
  // For 3x + 5 with x at 2, the value 11 less 3 * 2 leaves 5.
  for (std::size_t i = 0; i < n; ++i) constant = constant - m_pCoefficients[i] * low.varValues[i];
  // The constant moves to the bounds, so they apply to the variable terms alone: 3x + 5 <= 20
  // becomes 3x <= 15.
  m_dConstraintLBound = m_dLBound - constant;
  m_dConstraintUBound = m_dUBound - constant;
  m_dConstantTerm = constant;
  m_bLinear = true;
  return true;
}

void EquationSolver::SetLowerAndUpper(Solution& low, Solution& high, std::int32_t mode) const {
  const VariableList& list = *m_vAllVariables;
  for (std::size_t i = 0; i < list.size(); ++i) {
    const double lower = list[i]->GetLowerBound();
    const double upper = list[i]->GetUpperBound();
    double h = upper;
    if (mode == 2) {
      h = (upper - lower) * 0.9 + lower;
    } else if (mode == 3) {
      // A negative lower bound of -10 gives a high point of -5; otherwise this matches mode 1.
      h = lower < 0.0 ? lower / 2 : upper;
    }
    double l = lower;
    if (l < -1000.0 && h > -1000.0) l = -1000.0;
    // Keeps the two points apart, since calculateCoefficients divides by their distance. A
    // variable fixed at 5 is probed at 5 and 5.5; one fixed at 0 still has equal points here and
    // gets 0.1 from the next line. Probe points can therefore lie outside the variable's bounds.
    if (l - kTolerance < h && h < l + kTolerance) h = l * 0.1 + l;
    if (l - kTolerance < h && h < l + kTolerance) h = l + 0.1;
    // Limits huge ranges: 0 to 1e30 is probed from 0 to 1000.
    if (h > 1000.0) h = l + 1000.0;
    high.setVariableValue(static_cast<std::int32_t>(i), h);
    low.setVariableValue(static_cast<std::int32_t>(i), l);
  }
}

// Varies one variable at a time while work holds the others at the caller's base point, so each
// entry is put back before the next is probed. A false return leaves work at the failing probe
// point.
bool EquationSolver::calculateCoefficients(Solution& low, Solution& high, Solution& work,
                                           std::vector<double>& coefficients, double divisor) {
  const std::size_t n = m_vAllVariables->size();
  if (coefficients.size() < n) coefficients.resize(n, 0.0);
  for (std::size_t i = 0; i < n; ++i) {
    const auto index = static_cast<std::int32_t>(i);
    const double w = work.varValues[i];
    const double b = high.varValues[i];
    const double a = low.varValues[i];
    work.setVariableValue(index, b);
    const double fB = EquationSolve(&work);
    work.setVariableValue(index, a);
    const double fA = EquationSolve(&work);
    coefficients[i] = (fB - fA) / (b - a);
    // A slope this close to zero is kept as measured and skips the intermediate-point test.
    if (-kTolerance < coefficients[i] && coefficients[i] < kTolerance) {
      work.setVariableValue(index, w);
      continue;
    }
    const double m = (b - a) / divisor + a;
    work.setVariableValue(index, m);
    const double fM = EquationSolve(&work);
    const double e = (m - a) * coefficients[i];
    const double change = fM - fA;
    // A straight line must also pass through the point between. For x*x on 0..10 with divisor 2,
    // the slope is 10 and predicts 50 at x = 5, but the change is 25. The negated form also
    // rejects NaN.
    if (!(e - kTolerance < change && change < e + kTolerance)) return false;
    work.setVariableValue(index, w);
  }
  return true;
}

bool EquationSolver::equivalentCoefficients(const std::vector<double>& first,
                                            const std::vector<double>& second) const {
  const std::size_t n = std::min({m_vAllVariables->size(), first.size(), second.size()});
  for (std::size_t i = 0; i < n; ++i) {
    if (!(second[i] - kTolerance < first[i] && first[i] < second[i] + kTolerance)) return false;
  }
  return true;
}

namespace {

// The kinds whose values the client or an expression supplies.
bool isUserKind(const std::string& className) {
  return className == "CVantorelUserControlledVariable" || className == "CVantorelStringVariable";
}

// The kinds that keep an expression from being linear: the user kinds, design and permutation.
bool isNonLinearKind(const std::string& className) {
  return isUserKind(className) || className == "CVantorelDesignVariable" ||
         className == "CVantorelPermutationVariable";
}

}  // namespace

// Each entry combines flag bits with an index into m_vAllVariables. Operators and constants are
// passed over, as are indexes with no variable behind them; an execute index of -1 yields false.
bool EquationSolver::usesVariableOfKind(bool (*isKind)(const std::string& className)) const {
  for (std::int32_t i = 0; i <= m_lExecuteIndex; ++i) {
    const std::int32_t entry = m_pExecuteStack[static_cast<std::size_t>(i)];
    if ((entry & kConstantEntry) != 0 || (entry & kVariableEntry) == 0) continue;
    const auto k = static_cast<std::size_t>(entry & ~kVariableEntry);
    if (k >= m_vAllVariables->size() || !(*m_vAllVariables)[k]) continue;
    if (isKind((*m_vAllVariables)[k]->getClassName())) return true;
  }
  return false;
}

bool EquationSolver::HasNonLinearVariables() const {
  return usesVariableOfKind(isNonLinearKind);
}

bool EquationSolver::HasUserVariables() const {
  return usesVariableOfKind(isUserKind);
}

}  // namespace vantorel
