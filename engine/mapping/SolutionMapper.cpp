// SolutionMapper, BoundaryMapper and BinarySolutionMapper: loading a definition's variables
// and linear constraints into the LP/MIP solver, the projection of a solution, the random
// boundary objective and the fixing of discrete columns at an end of their range.
#include "mapping/SolutionMapper.h"

#include <cmath>
#include <mutex>
#include <string>
#include <utility>

#include "lp/LpResultCode.h"
#include "model/CVantorelConstraint.h"
#include "model/CVantorelDiscreteVariable.h"
#include "model/CVantorelException.h"
#include "model/CVantorelObjective.h"
#include "model/CVantorelOrConstraint.h"
#include "model/CVantorelVariable.h"
#include "model/OrVariable.h"
#include "model/VariablesByType.h"
#include "platform/Numbers.h"
#include "search/CVantorelSearchParameters.h"
#include "search/VantorelDefinition.h"
#include "solution/Solution.h"

namespace vantorel {

namespace {

constexpr std::int32_t kInternalError = -10000;
constexpr double kWeightScale = 40.0;

const VariablesByType& builtLists(const VantorelDefinition& definition) {
  // The constructor calls this in its initialiser list, so a definition whose lists are not built
  // yet fails at construction instead of dereferencing null.
  if (!definition.varsByType)
    throw CVantorelException(kInternalError, "The variable lists must be built before an LP mapper.");
  return *definition.varsByType;
}

}  // namespace

SolutionMapper::SolutionMapper(VantorelDefinition& definition, std::string mapperName)
    : Dorvat(definition),
      vantorelDef(definition),
      varList(builtLists(definition).getVarsByType(VariablesByType::ConDis)),
      m_MapperName(std::move(mapperName)) {
  m_from = "SolutionMapper";
  // Without or-constraints orVars stays empty, and buildConstraints uses that to skip the or-rows.
  if (!definition.orConstraints.empty()) orVars = builtLists(definition).getVarsByType(VariablesByType::Or);
}

bool SolutionMapper::lastSolveSucceeded() const {
  return m_Result == static_cast<int>(LpResultCode::Solved) ||
         m_Result == static_cast<int>(LpResultCode::SolvedPastLimit);
}

bool SolutionMapper::isDiscreteKind(const CVantorelVariable& variable) {
  return variableCast<CVantorelDiscreteVariable>(&variable) != nullptr;
}

std::int32_t SolutionMapper::topStep(const CVantorelVariable& variable) {
  // The highest step number that fits into the range. Floating-point division can land just below
  // a whole number: 0.3 / 0.1 gives slightly under 3, and cutting it off would lose the last step.
  // A quotient within tolerance of its ceiling therefore takes the ceiling, while range 10 with
  // step 3 gives 3.
  const double r = variable.varRange / variable.GetStepSize();
  const double c = std::ceil(r);
  return toInt32(CVantorelVariable::isWithinTolerance(r, c) ? c : r);
}

double SolutionMapper::columnToValue(const CVantorelVariable& variable, double x) {
  if (!isDiscreteKind(variable)) return x;
  const double step = variable.GetStepSize();
  const double lower = variable.lowerBound;
  // Turns a step count back into a value and removes solver noise by rounding to the nearest step.
  // With lower bound 1 and step 0.5, x = 2.9999 gives 2.49995, which rounds to 3 steps and returns
  // 2.5. Continuous columns are returned unchanged.
  const double value = x * step + lower;
  const double steps = static_cast<double>(toInt32((value - lower) / step + 0.5));
  return lower + step * steps;
}

void SolutionMapper::solveLoaded(const std::string& label, bool firstIntegerFeasible) {
  dorvatSolve(label, 0, firstIntegerFeasible);
}

void SolutionMapper::checkColumns() const {
  for (std::size_t k = 0; k < varList.size(); ++k) {
    // Columns are numbered from 1 in the order of varList. Bounds, coefficients and BestSolution
    // are addressed by dorvatID, while the clearing loops run from 1 to columnCount, so a gap or a
    // different order would mix up variables.
    if (varList[k]->dorvatID != static_cast<std::int32_t>(k) + 1)
      throw CVantorelException(kInternalError, "LP column of variable " + varList[k]->name + " is " +
                                                   std::to_string(varList[k]->dorvatID) + ", not " +
                                                   std::to_string(k + 1) + ".");
  }
}

void SolutionMapper::Init() {
  std::scoped_lock lock(vantorelDef.mappingLock);
  // The numbering is checked before anything is loaded, and both sizes are set before columns and
  // rows are filled.
  checkColumns();
  initVariables(0);
  initConstraints(0);
  addVariables();
  addConstraints();
}

void SolutionMapper::initVariables(std::int32_t extra) {
  const std::int32_t n = columnCount();
  SetNumberOfVariables(extra + n);
  // The whole-problem LP of a run that stops on it takes the client's gap.
  if (vantorelDef.stopOnSuccessfulLP && vantorelDef.isProblemLinear())
    SetIPPercentageGap(vantorelDef.searchParams->IP_GAP * n);
  else
    SetIPPercentageGap(IPGAP * n);
}

void SolutionMapper::initConstraints(std::int32_t extra) {
  for (const auto& constraint : vantorelDef.currentConstraints) constraint->calculateDorvatScale();
  for (const auto& orConstraint : vantorelDef.orConstraints) {
    // Or-constraint members need their scale now: buildConstraints later loads the chosen member
    // through addOneConstraint, which divides by the scale without calculating it.
    for (const auto& member : orConstraint->constraints) member->calculateDorvatScale();
  }
  // Each or-constraint takes a single row however many members it has, so 3 constraints and 2
  // or-constraints need 5 rows.
  const auto rows =
      static_cast<std::int32_t>(vantorelDef.currentConstraints.size() + vantorelDef.orConstraints.size());
  SetNumberOfConstraints(extra + rows);
}

void SolutionMapper::addVariables() {
  const bool zeroOneInteger = vantorelDef.searchParams->bZEROONEDISCRETE;
  for (const auto& variable : varList) {
    const std::int32_t column = variable->dorvatID;
    if (isDiscreteKind(*variable)) {
      // Discrete columns are integers counting steps from 0, not values: a range of 3 with step
      // 0.5 gives bounds 0 and 6. columnToValue is the way back.
      SetInteger(column, true);
      SetLowerBound(column, 0.0);
      SetUpperBound(column, static_cast<double>(topStep(*variable)));
    } else {
      SetInteger(column, zeroOneInteger && variable->isZeroOne());
      SetLowerBound(column, variable->GetLowerBound());
      SetUpperBound(column, variable->GetUpperBound());
    }
  }
}

void SolutionMapper::addConstraints() {
  // Only the ordinary constraints are loaded here. The or-rows stay empty until buildConstraints
  // picks a member for the solution being mapped.
  for (const auto& constraint : vantorelDef.currentConstraints) {
    constraint->calculateDorvatScale();
    addOneConstraint(*constraint);
  }
}

void SolutionMapper::addOneConstraint(const CVantorelConstraint& constraint) {
  const std::int32_t row = constraint.dorvatID;
  const std::int32_t type = constraint.getConstraintType();
  // Types 0 and 1 pass through, and every other type is loaded as 2.
  SetConstraintType(row, type == 0 || type == 1 ? type : 2);
  SetConstraintRHS(row, constraint.dorvatRHS / constraint.dorvatScale);
  for (const auto& term : constraint.variables) {
    double a = term.coefficient;
    // The column counts steps, so the coefficient must be per step. Both sides of the row are
    // divided by the same scale: coefficient 4 with step 0.5 and scale 2 is loaded as 1.
    if (isDiscreteKind(*term.variable)) a = a * term.variable->GetStepSize();
    SetConstraintCoefficient(row, term.variable->dorvatID, a / constraint.dorvatScale);
  }
}

bool SolutionMapper::mapSolution(Solution& s, std::span<const double> objective) {
  std::scoped_lock lock(vantorelDef.mappingLock);
  // Entry 0 is not used, because coefficients are read by column number from 1; 3 variables need
  // at least 4 entries. An empty span selects the mapping towards the solution's own values.
  if (!objective.empty() && objective.size() < varList.size() + 1)
    throw CVantorelException(kInternalError, "The mapping objective has " + std::to_string(objective.size()) +
                                                 " coefficients for " + std::to_string(varList.size()) +
                                                 " variables.");
  buildConstraints(s, objective);
  return buildSolution(s);
}

void SolutionMapper::buildConstraints(Solution& s, std::span<const double> objective) {
  if (vantorelDef.objective) m_Minimize = vantorelDef.objective->isMinimize;
  if (orVars) {
    for (const auto& selector : *orVars) {
      const auto& orVariable = static_cast<const OrVariable&>(*selector);
      // The row is cleared first because the member loaded last time may have used columns the new
      // one does not. With an objective given, no member is added and the row stays empty, so
      // or-constraints do not restrict that solve.
      clearConstraint(orVariable.GetConstraintDorvatID());
      if (objective.empty()) {
        // The selector's value in the solution is the index of the member that applies.
        const std::int32_t k = toInt32(s.varValues[static_cast<std::size_t>(orVariable.id)]);
        addOneConstraint(*orVariable.orConstraint->GetConstraintAt(k));
      }
    }
  }
  if (varList.empty()) return;
  if (!objective.empty()) {
    for (std::size_t k = 1; k <= varList.size(); ++k) {
      const CVantorelVariable& variable = *varList[k - 1];
      double c = objective[k];
      if (isDiscreteKind(variable)) c = c * variable.GetStepSize();
      SetObjectiveCoefficient(variable.dorvatID, c);
    }
    return;
  }
  for (const auto& variable : varList) {
    SetTargetValue(variable->dorvatID, s.varValues[static_cast<std::size_t>(variable->id)]);
    // Weights are drawn anew on every call, so mapping the same values twice can give different
    // points. The draws also advance the definition's shared number engine.
    SetWeight(variable->dorvatID, kWeightScale * vantorelDef.numberEngine.getNextDouble());
  }
}

bool SolutionMapper::buildSolution(Solution& s) {
  DebugDorvatSetup();
  SetMaxPivotsLow();
  solveLoaded("Solution Mapper", false);
  // A failed solve returns before s is touched.
  if (!lastSolveSucceeded()) return false;
  for (const auto& variable : varList)
    s.setVariableValue(variable->id, columnToValue(*variable, BestSolution[variable->dorvatID]));
  for (const auto& constraint : vantorelDef.calculatedConstraints) {
    const double value = constraint->calculateVariable(s);
    // Calculated variables are worked out from s, so the column values must be in place first. The
    // value is stored before its check, which means a false result from this loop leaves s already
    // changed; callers must not take false to mean untouched.
    s.setVariableValue(constraint->calculatedVariable->id, value);
    if (!constraint->isFeasible(constraint->rhs, s, false)) return false;
  }
  return true;
}

void SolutionMapper::clearConstraint(std::int32_t row) {
  for (std::int32_t j = 1; j <= columnCount(); ++j) SetConstraintCoefficient(row, j, 0.0);
  // A cleared row holds nothing: without this an or-row solved with an objective would keep
  // the type and right-hand side of its last member (a row 0 >= 5 is never met).
  SetConstraintType(row, 0);
  SetConstraintRHS(row, 0.0);
}

void SolutionMapper::clearObjective() {
  // Row 0 is the objective row. The target flag is reset along with it, so that targets from an
  // earlier mapping do not remain in force beside the new objective.
  for (std::int32_t j = 1; j <= columnCount(); ++j) SetConstraintCoefficient(0, j, 0.0);
  m_TargetValueSet = false;
}

void BoundaryMapper::buildObjective() {
  std::scoped_lock lock(vantorelDef.mappingLock);
  clearObjective();
  // Maps a draw u to 2u - 1, so 0.25 becomes -0.5 and draws from 0 to 1 give either sign. A random
  // linear objective pushes the optimum to the edge of the feasible region, in a new direction on
  // each call.
  for (std::int32_t j = 1; j <= columnCount(); ++j)
    SetObjectiveCoefficient(j, 2.0 * vantorelDef.numberEngine.getNextDouble() - 1.0);
}

void BinarySolutionMapper::modifyBinary(bool low) {
  std::scoped_lock lock(vantorelDef.mappingLock);
  for (const auto& variable : varList) {
    if (!isDiscreteKind(*variable)) continue;
    // Each call moves one bound and relies on the other still being as addVariables loaded it. The
    // low case lowers the upper bound to 0, which fixes the column at the variable's lower bound.
    // A low call followed by a high one without loading the bounds again would leave the lower
    // bound above the upper.
    if (low)
      SetUpperBound(variable->dorvatID, 0.0);
    else
      SetLowerBound(variable->dorvatID,
                    static_cast<double>(toInt32(variable->varRange / variable->GetStepSize())));
  }
}

}  // namespace vantorel
