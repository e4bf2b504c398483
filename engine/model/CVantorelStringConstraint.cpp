// Checking, generation, evaluation, feasibility, stepped bounds and setup-log element of
// constraints written as expression text.
#include "model/CVantorelStringConstraint.h"

#include <cmath>
#include <set>
#include <typeinfo>
#include <utility>

#include "log/XmlWriter.h"
#include "model/CVantorelDesignVariable.h"
#include "model/CVantorelEQConstraint.h"
#include "model/CVantorelException.h"
#include "model/CVantorelGEConstraint.h"
#include "model/CVantorelLEConstraint.h"
#include "model/CVantorelPermutationVariable.h"
#include "model/CVantorelTupleVariable.h"
#include "model/ConstraintParser.h"
#include "model/VariablesByType.h"
#include "platform/AsciiText.h"
#include "platform/NumberText.h"
#include "platform/Numbers.h"
#include "search/VantorelDefinition.h"
#include "solution/Solution.h"

namespace vantorel {
namespace {

// Turns a relation written as text into objects the search can use, and keeps those objects in
// step with the text afterwards. Each or-clause has its own clause solver, which parses the clause
// and holds its bounds; CheckExpression classifies the clauses, and optimizeInit then fills either
// the constraints or the requirements. Evaluation pairs solver i with requirement i, so the two
// lists must keep the same order. A stepped bound moves in the solver first and is then copied to
// the generated object. The definition must be set before checking, and checking must precede
// generation, which reads its counts.
constexpr double kCoefficientTolerance = 1e-5;
constexpr double kNoLower = EquationSolver::kNoLowerBound;
constexpr double kNoUpper = EquationSolver::kNoUpperBound;

// Whether a stepped bound has a step it has not yet taken.
bool hasStepLeft(const EquationSolver& solver) {
  // A clause with fewer than two steps has a fixed bound and nothing left to take. With 3 steps, a
  // current step of 2 leaves one more and a current step of 3 leaves none.
  return solver.m_lSteps >= 2 && solver.m_lCurrentStep < solver.m_lSteps;
}

// Such a relation keeps both limits in one solver: 1 <= x <= 5 is ascending, 5 >= x >= 1 is
// descending.
bool isDoubleSided(std::int32_t kind) {
  return kind == EquationSolver::kRelationBetweenAscending ||
         kind == EquationSolver::kRelationBetweenDescending;
}

}  // namespace

CVantorelStringConstraint::CVantorelStringConstraint(std::string constraintName, std::string equationText,
                                                     bool soft)
    : isSoft(soft), name(std::move(constraintName)), equation(std::move(equationText)) {}

// ---------------------------------------------------------------------------------------
// Checking and generation

void CVantorelStringConstraint::checkVariableKinds(std::optional<std::set<std::string>>& names) const {
  // The names come from the whole text, not from the current clause, so checking the first clause
  // already reports a refused variable that appears in a later one.
  for (const auto& variable : vantorelDef->allVariables) {
    if (!variable) continue;
    // typeid compares the exact class, so a class derived from the design or permutation variable
    // matches neither of these tests and goes on to the tuple cast.
    const std::type_info& kind = typeid(*variable);
    std::int32_t code = 0;
    if (kind == typeid(CVantorelDesignVariable)) {
      code = -11025;
    } else if (kind == typeid(CVantorelPermutationVariable)) {
      code = -11020;
    } else if (variableCast<CVantorelTupleVariable>(variable.get()) != nullptr) {
      code = -11026;
    } else {
      continue;
    }
    // Reached only for a variable of a refused kind, so a definition without one skips the
    // tokenising altogether.
    if (!names) {
      // The names of every side of every relation of the text: the text is cut at the
      // relation characters so that a failed token compilation of one side cannot hide the
      // names of the next. Names compare in lower case, as compilation resolves them.
      names.emplace();
      std::size_t begin = 0;
      // For a <= b the pieces are a, an empty one between < and =, and b. begin may equal the
      // size, where substr still gives an empty view; the last piece sets begin to size + 1, which
      // ends the loop before substr could throw.
      while (begin <= equation.size()) {
        std::size_t end = equation.find_first_of("<>=", begin);
        if (end == std::string::npos) end = equation.size();
        for (const std::string& token :
             vantorelDef->getExpressionTokens(std::string_view(equation).substr(begin, end - begin))) {
          names->insert(toLowerAscii(token));
        }
        begin = end + 1;
      }
    }
    if (names->count(toLowerAscii(variable->name)) != 0) throw CVantorelException(code);
  }
}

// Takes each clause through its solver in a fixed sequence: split off the expression, compile it,
// refuse forbidden variables, then test linearity. Counts and flags are rebuilt on each call,
// while the solvers made by the first call are kept.
void CVantorelStringConstraint::CheckExpression() {
  if (vantorelDef == nullptr) throw CVantorelException(-11074);
  ConstraintParser parser;
  const std::int32_t n = parser.equationNumberOfConstraints(equation);
  if (equationSolvers.empty()) {
    for (std::int32_t i = 0; i < n; ++i)
      equationSolvers.push_back(std::make_unique<EquationSolver>(vantorelDef));
  }
  if (static_cast<std::size_t>(n) > equationSolvers.size()) {
    // More clauses than the solvers made for the first text: the text's shape has changed.
    throw CVantorelException(-11066, equation);
  }
  numConstraints = 0;
  numRequirements = 0;
  bool stepped = false;
  bool allLinear = true;
  bool doubleSided = false;
  // The clauses as equationSplitOr cuts them, taken in one pass over the text.
  const std::vector<std::string> clauses =
      n >= 2 ? parser.equationSplitOrAll(equation) : std::vector<std::string>();
  std::optional<std::set<std::string>> names;
  for (std::int32_t i = 1; i <= n; ++i) {
    EquationSolver& solver = *equationSolvers[static_cast<std::size_t>(i - 1)];
    const std::string& text = n >= 2 ? clauses[static_cast<std::size_t>(i - 1)] : equation;
    const std::string expression = solver.EquationSplit(text);
    if (expression.empty()) throw CVantorelException(-11064, solver.m_errReason, solver.m_errToken);
    solver.m_bTokenRetrieval = false;
    if (!solver.evaluateEquation(expression)) {
      throw CVantorelException(-11064, solver.m_errReason, solver.m_errToken);
    }
    checkVariableKinds(names);
    // Goals, and texts with the linear check switched off, count as requirements even if they are
    // linear. Clearing m_bLinear matters later, because changeVariableBound uses it to choose
    // between the constraint and the requirement.
    if (!checkLinear || isSoft) {
      solver.m_bLinear = false;
      ++numRequirements;
    } else {
      const bool linear = solver.EquationLinearCoefficients(expression);
      const std::int32_t kind = solver.m_lConstraintType;
      // A linear double-sided relation needs one constraint per side and so adds 2; a nonlinear
      // one adds 1, since a single requirement holds both the lower and the upper bound.
      if (linear && isDoubleSided(kind)) {
        numConstraints += 2;
        doubleSided = true;
      } else if (linear) {
        ++numConstraints;
      } else {
        if (isDoubleSided(kind)) doubleSided = true;
        ++numRequirements;
      }
    }
    if (solver.m_lSteps >= 2) stepped = true;
    if (!solver.m_bLinear) allLinear = false;
    if (n >= 2 && isDoubleSided(solver.m_lConstraintType)) {
      throw CVantorelException(-11064, "All or clauses must have only one operator.");
    }
  }
  // This keeps a stepped text to one clause, which solveLHS and solveRHS insist on and which lets
  // changeVariableBound use the solver's index for the constraint as well.
  if (n >= 2 && stepped) throw CVantorelException(-11064, "All or clauses must be non-variable");
  if (n >= 2) {
    // One nonlinear clause turns them all into requirements, because the or-constraint joins
    // constraints and the or-requirement joins requirements, with no mixture of the two. With two
    // linear clauses out of three, the counts of 2 constraints and 1 requirement become 0 and 3.
    if (!allLinear) {
      for (auto& solver : equationSolvers) solver->m_bLinear = false;
      numRequirements += numConstraints;
      numConstraints = 0;
    } else {
      for (auto& solver : equationSolvers) solver->m_bLinear = true;
    }
  }
  isVariable = stepped;
  isLinear = allLinear;
  // typeOfClauses is 0 for a single relation, 1 for a text marked double-sided and 2 for
  // or-clauses. getEquationClause chooses its way of cutting the text by it, and the generating
  // methods build an or-object for 2.
  if (n == 1) {
    numClauses = doubleSided ? 2 : 1;
    typeOfClauses = doubleSided ? 1 : 0;
  } else {
    numClauses = n;
    typeOfClauses = 2;
  }
}

void CVantorelStringConstraint::optimizeInit() {
  CheckExpression();
  // The check leaves only one of the two counts above zero, so a single constraint is enough to
  // know that every clause is linear.
  if (numConstraints >= 1) {
    createConstraints();
  } else {
    createRequirements();
  }
}

// Appends to constraints without clearing it, so the list has to be empty on entry;
// resetConstraints moves the old list away first for this reason.
void CVantorelStringConstraint::createConstraints() {
  for (const auto& solverPointer : equationSolvers) {
    const EquationSolver& solver = *solverPointer;
    // Adding 0.0 turns a bound of -0.0 into +0.0 and leaves every other value as it is.
    const double lb = solver.m_dConstraintLBound + 0.0;
    const double ub = solver.m_dConstraintUBound + 0.0;
    // A tolerance of 0 or more applies to the constraint as a whole; a negative one, such as the
    // initial -1, selects the default tolerance together with the per-variable flag.
    auto add = [this, &solver](std::shared_ptr<CVantorelConstraint> constraint) {
      if (tolerance >= 0.0) {
        constraint->tolerance = tolerance;
        constraint->isTolerancePerVar = false;
      } else {
        constraint->tolerance = CVantorelConstraint::kDefaultTolerance;
        constraint->isTolerancePerVar = true;
      }
      setVarCoefficients(*constraint, solver);
      constraints.push_back(std::move(constraint));
    };
    switch (solver.m_lConstraintType) {
      case EquationSolver::kRelationLessEqual:
        add(std::make_shared<CVantorelLEConstraint>(ub));
        break;
      case EquationSolver::kRelationEqual:
        add(std::make_shared<CVantorelEQConstraint>(lb));
        break;
      case EquationSolver::kRelationGreaterEqual:
        add(std::make_shared<CVantorelGEConstraint>(lb));
        break;
      case EquationSolver::kRelationBetweenAscending:
      case EquationSolver::kRelationBetweenDescending: {
        // The constraint on a stepped upper bound comes first, where the stepping finds it.
        const bool upperStepped =
            (solver.m_lConstraintType == EquationSolver::kRelationBetweenAscending && solver.varNumber3) ||
            (solver.m_lConstraintType == EquationSolver::kRelationBetweenDescending && solver.varNumber1);
        if (upperStepped) {
          add(std::make_shared<CVantorelLEConstraint>(ub));
          add(std::make_shared<CVantorelGEConstraint>(lb));
        } else {
          add(std::make_shared<CVantorelGEConstraint>(lb));
          add(std::make_shared<CVantorelLEConstraint>(ub));
        }
        break;
      }
      default:
        break;
    }
  }
  if (!equationSolvers.empty() && typeOfClauses == 2) {
    orConstraint = std::make_shared<CVantorelOrConstraint>();
    // The or-constraint gets copies of the shared pointers, so both lists refer to the same
    // constraints and an update made through one is seen through the other.
    orConstraint->constraints = constraints;
  }
}

void CVantorelStringConstraint::setVarCoefficients(CVantorelConstraint& constraint,
                                                   const EquationSolver& solver) {
  // The list is kept after its first use, so a later reset works with the same variables in the
  // same order.
  if (!varList) {
    if (vantorelDef->varsByType) {
      varList = vantorelDef->varsByType->getVarsByType(VariablesByType::ConDis);
    } else {
      // The lists by kind are built at run set-up; before that they are taken from the
      // variable list as it stands.
      varList = VariablesByType(*vantorelDef).getVarsByType(VariablesByType::ConDis);
    }
  }
  for (const auto& variable : *varList) {
    // Coefficients are stored by variable id; a variable whose id has no slot is passed over
    // instead of being read outside the array.
    if (variable->id < 0 || static_cast<std::size_t>(variable->id) >= solver.m_pCoefficients.size()) continue;
    const double c = solver.m_pCoefficients[static_cast<std::size_t>(variable->id)];
    // Both comparisons are strict: 0.000005 counts as zero and its variable is left out of the
    // constraint, while exactly 0.00001 is kept.
    if (-kCoefficientTolerance < c && c < kCoefficientTolerance) continue;
    constraint.AddVariable(variable, c);
  }
}

void CVantorelStringConstraint::createRequirements() {
  for (const auto& solverPointer : equationSolvers) {
    const EquationSolver& solver = *solverPointer;
    const double lb = solver.m_dLBound;
    const double ub = solver.m_dUBound;
    // The bound nearer to zero sets the tolerance. Bounds 0.2 and 5 give m = 0.2 and a tolerance
    // of 0.000002; bounds 10 and 20 give m = 10 and the cap of 0.00001. A bound of 0 gives no
    // tolerance at all.
    const double m = std::fabs(lb) < std::fabs(ub) ? std::fabs(lb) : std::fabs(ub);
    auto requirement = std::make_shared<CVantorelDualRequirement>();
    requirement->name = name;
    requirement->isSoft = isSoft;
    requirement->isPenalized = isPenalized;
    requirement->hasUserVariables = solver.HasUserVariables();
    requirement->lowerBound = lb;
    requirement->upperBound = ub;
    requirement->boundTolerance = (m >= 0.0 && m < 1.0) ? m * 1e-5 : 1e-5;
    requirements.push_back(std::move(requirement));
  }
  if (!equationSolvers.empty() && typeOfClauses == 2) {
    orRequirement = std::make_shared<CVantorelOrRequirement>();
    // The or-requirement stands for the clauses as a whole; it is a goal when the text is.
    orRequirement->isSoft = isSoft;
    for (const auto& requirement : requirements) {
      // A single clause may fail as long as the group holds, so the members become soft and
      // unpenalised, and the or-requirement alone carries the text's own soft setting.
      requirement->isSoft = true;
      requirement->isPenalized = false;
      requirement->replicationStatistic = ReplicationStatistic(0, 0.0);
      orRequirement->requirements.push_back(requirement);
    }
  }
}

void CVantorelStringConstraint::resetForNewEquation() {
  // CheckExpression overwrites these members, so their values are saved first. Changing x + y <= 4
  // to x + y <= 9 passes the comparison, while changing it to x * y <= 4 fails because linearity
  // is lost.
  const bool oldLinear = isLinear;
  const std::int32_t oldConstraints = numConstraints;
  const std::int32_t oldRequirements = numRequirements;
  const std::int32_t oldClauses = numClauses;
  CheckExpression();
  if (oldLinear != isLinear || oldConstraints != numConstraints || oldRequirements != numRequirements ||
      oldClauses != numClauses) {
    throw CVantorelException(-11066, equation);
  }
  if (numRequirements >= 1) {
    resetRequirements();
  } else {
    resetConstraints();
  }
}

void CVantorelStringConstraint::resetConstraints() {
  // The old objects are set aside, updated from a freshly built set and put back, so pointers to
  // them held elsewhere stay valid and see the new values.
  std::vector<std::shared_ptr<CVantorelConstraint>> old = std::move(constraints);
  // The definition holds the existing or-constraint; it stays the one of this text.
  std::shared_ptr<CVantorelOrConstraint> oldOr = orConstraint;
  constraints.clear();
  createConstraints();
  bool sameShape = constraints.size() == old.size();
  for (std::size_t j = 0; sameShape && j < constraints.size(); ++j) {
    // Equal counts are not enough: x <= 5 rewritten as x >= 5 still gives one constraint, but of
    // another class, which an existing object cannot take on.
    sameShape = constraints[j]->getConstraintType() == old[j]->getConstraintType();
  }
  if (!sameShape) {
    // The old lists go back before the throw, so a refused text leaves the generated constraints
    // as they were.
    constraints = std::move(old);
    orConstraint = oldOr;
    throw CVantorelException(-11066, equation);
  }
  for (std::size_t j = 0; j < constraints.size(); ++j) old[j]->update(*constraints[j]);
  constraints = std::move(old);
  if (oldOr) orConstraint = oldOr;
}

// Changes the bounds in place, so an or-requirement, which shares these objects, sees them too.
void CVantorelStringConstraint::resetRequirements() {
  for (std::size_t i = 0; i < equationSolvers.size() && i < requirements.size(); ++i) {
    requirements[i]->lowerBound = equationSolvers[i]->m_dLBound;
    requirements[i]->upperBound = equationSolvers[i]->m_dUBound;
    requirements[i]->isChanged = true;
  }
}

// ---------------------------------------------------------------------------------------
// Evaluation and feasibility

void CVantorelStringConstraint::solveEquation(Solution& solution) {
  // A linear text has generated no requirements and stores nothing here.
  if (requirements.empty()) return;
  for (std::size_t i = 0; i < equationSolvers.size() && i < requirements.size(); ++i) {
    EquationSolver& solver = *equationSolvers[i];
    double value = 0.0;
    try {
      value = solver.EquationSolve(&solution);
    } catch (const CVantorelException&) {
      // Without a lower bound a clause can only be broken from above. A failure of x <= 5
      // therefore stores +1e24, and a failure of x >= 5 stores -1e24.
      value = solver.m_dLBound == kNoLower ? kFailureValue : -kFailureValue;
    }
    solution.setRequirementValue(*requirements[i], value);
  }
}

double CVantorelStringConstraint::solveEquation(const Solution& solution, std::string_view text) {
  // A temporary solver leaves the clause solvers and their stepped bounds untouched. Unlike the
  // other overload, this one lets an evaluation failure reach the caller.
  EquationSolver solver(solution.vantorelDef);
  solver.m_bTokenRetrieval = false;
  if (!solver.evaluateEquation(text)) throw CVantorelException(-11064, solver.m_errReason, solver.m_errToken);
  return solver.EquationSolve(&solution);
}

bool CVantorelStringConstraint::isFeasible(const Solution& solution, bool exact) {
  // The or-objects must answer first: the constraint loop below asks for every clause to hold, and
  // the requirement loop would skip the members of an or-requirement because they are marked soft.
  if (orConstraint) return orConstraint->isFeasible(solution, exact);
  if (orRequirement) return orRequirement->isFeasible(solution);
  if (!constraints.empty()) {
    for (const auto& constraint : constraints) {
      if (!constraint->isFeasible(constraint->rhs, solution, exact)) return false;
    }
    return true;
  }
  for (std::size_t i = 0; i < equationSolvers.size() && i < requirements.size(); ++i) {
    const CVantorelDualRequirement& requirement = *requirements[i];
    // A goal never makes a solution infeasible, whatever its evaluation gives.
    if (requirement.isSoft) continue;
    double value = 0.0;
    try {
      value = equationSolvers[i]->EquationSolve(&solution);
    } catch (const CVantorelException&) {
      return false;
    }
    // NaN compares false with both bounds and would pass the two tests below, so it is refused
    // here.
    if (std::isnan(value)) return false;
    const double t = requirement.boundTolerance;
    // The tolerance widens the allowed range: with a lower bound of 0.2 and a tolerance of
    // 0.000002, the value 0.199999 passes and 0.19999 does not.
    if (requirement.lowerBound != kNoLower && requirement.lowerBound - t > value) return false;
    if (requirement.upperBound != kNoUpper && value > requirement.upperBound + t) return false;
  }
  return true;
}

std::string CVantorelStringConstraint::getEquationClause(std::int32_t k, std::int32_t side) {
  std::string text = equation;
  // k counts only for or-clauses and double-sided texts; a single relation is used whole, whatever
  // k is. The clause is cut out first and split into its sides afterwards.
  if (typeOfClauses == 2) {
    ConstraintParser parser;
    if (parser.equationNumberOfConstraints(equation) > 1) text = parser.equationSplitOr(equation, k);
  } else if (typeOfClauses == 1) {
    ConstraintParser parser;
    text = parser.equationSplitAnd(equation, k);
  }
  ConstraintParser sides;
  std::string result = sides.equationSplit(text, side);
  if (sides.errReason != 0) throw CVantorelException(-11064, sides.errReason, sides.errToken);
  return result;
}

double CVantorelStringConstraint::solveLHS(const Solution& solution, std::int32_t k) {
  if (isVariable) {
    if (equationSolvers.size() != 1) {
      throw CVantorelException(-10000, "CVantorelStringConstraint.SolveRHS: Bad solve for RHS");
    }
    const EquationSolver& solver = *equationSolvers[0];
    const std::int32_t kind = solver.m_lConstraintType;
    // A stepped side is written as a list of steps, so the value in force is taken from the solver
    // and not from the text. The first part is the lower bound when ascending and the upper bound
    // when descending.
    if (isDoubleSided(kind) && k == 1 && solver.varNumber1) {
      return kind == EquationSolver::kRelationBetweenAscending ? solver.m_dLBound : solver.m_dUBound;
    }
  }
  return solveEquation(solution, getEquationClause(k, 0));
}

double CVantorelStringConstraint::solveRHS(const Solution& solution, std::int32_t k) {
  if (isVariable) {
    if (equationSolvers.size() != 1) {
      throw CVantorelException(-10000, "CVantorelStringConstraint.SolveRHS: Bad solve for RHS");
    }
    const EquationSolver& solver = *equationSolvers[0];
    const std::int32_t kind = solver.m_lConstraintType;
    // In a single relation the stepped right side is the lower bound for >= and the upper bound
    // otherwise. The range test covers equality only as long as its code lies between the other
    // two.
    if (kind >= EquationSolver::kRelationLessEqual && kind <= EquationSolver::kRelationGreaterEqual &&
        solver.varNumber2) {
      return kind == EquationSolver::kRelationGreaterEqual ? solver.m_dLBound : solver.m_dUBound;
    }
    // The third part is the right side of the second half, so its bound is the reverse of the one
    // solveLHS picks for the first part.
    if (isDoubleSided(kind) && k == 2 && solver.varNumber3) {
      return kind == EquationSolver::kRelationBetweenAscending ? solver.m_dUBound : solver.m_dLBound;
    }
  }
  return solveEquation(solution, getEquationClause(k, 1));
}

const std::shared_ptr<CVantorelConstraint>& CVantorelStringConstraint::getConstraint(
    std::int32_t index) const {
  return constraints[checkIndex("Constraint", index, constraints.size())];
}

const std::shared_ptr<CVantorelDualRequirement>& CVantorelStringConstraint::getRequirement(
    std::int32_t index) const {
  return requirements[checkIndex("Requirement", index, requirements.size())];
}

std::vector<std::shared_ptr<CVantorelDualRequirement>> CVantorelStringConstraint::getAllRequirements() const {
  std::vector<std::shared_ptr<CVantorelDualRequirement>> all = requirements;
  // After createRequirements the or-requirement's members are the same objects as those in
  // requirements, so for or-clauses each of them appears twice in the result.
  if (orRequirement)
    all.insert(all.end(), orRequirement->requirements.begin(), orRequirement->requirements.end());
  return all;
}

// ---------------------------------------------------------------------------------------
// Stepped bounds

std::int32_t CVantorelStringConstraint::dueStep(std::int32_t max, std::int32_t taken, std::int32_t steps) {
  const std::int32_t product = wrapMul(max, taken);
  // Dividing as double lets the share be rounded instead of cut off. With max 1000 and 4 steps,
  // taken 1 gives 250 and taken 3 gives 750; with max 11, taken 1 gives 2.75, which becomes 3.
  const double share = static_cast<double>(product) / static_cast<double>(steps);
  const std::int64_t rounded = roundToInt64(share);
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(rounded)));
}

bool CVantorelStringConstraint::stepDue(const EquationSolver& solver, std::int32_t current,
                                        std::int32_t max) const {
  // Testing for two steps first keeps a clause with a fixed bound away from the division by its
  // step count.
  return solver.m_lSteps >= 2 && dueStep(max, solver.m_lCurrentStep, solver.m_lSteps) <= current;
}

bool CVantorelStringConstraint::checkChangeVariableBoundsByIteration(std::int32_t current,
                                                                     std::int32_t max) const {
  if (!isVariable) return false;
  for (const auto& solver : equationSolvers) {
    if (stepDue(*solver, current, max)) return true;
  }
  return false;
}

bool CVantorelStringConstraint::checkChangeVariableBoundsByTime(std::int32_t current,
                                                                std::int32_t max) const {
  return checkChangeVariableBoundsByIteration(current, max);
}

void CVantorelStringConstraint::changeVariableBoundsByIteration(std::int32_t current, std::int32_t max) {
  if (!isVariable) return;
  for (std::size_t i = 0; i < equationSolvers.size(); ++i) {
    const EquationSolver& solver = *equationSolvers[i];
    // stepDue does not ask whether a step is left: with 4 of 4 taken the due point is max itself,
    // so it holds again at the end of the budget. The second test prevents a step beyond the last.
    if (stepDue(solver, current, max) && solver.m_lCurrentStep < solver.m_lSteps) {
      changeVariableBound(static_cast<std::int32_t>(i));
      return;
    }
  }
}

void CVantorelStringConstraint::changeVariableBoundsByTime(std::int32_t current, std::int32_t max) {
  changeVariableBoundsByIteration(current, max);
}

bool CVantorelStringConstraint::canChangeVariableBoundsByForce() const {
  if (!isVariable) return false;
  for (const auto& solver : equationSolvers) {
    if (hasStepLeft(*solver)) return true;
  }
  return false;
}

bool CVantorelStringConstraint::changeVariableBoundsByForce() {
  if (!isVariable) return false;
  for (std::size_t i = 0; i < equationSolvers.size(); ++i) {
    const EquationSolver& solver = *equationSolvers[i];
    // The schedule plays no part here; the first clause with a step left takes it, and the result
    // true tells the caller so.
    if (hasStepLeft(solver)) {
      changeVariableBound(static_cast<std::int32_t>(i));
      return true;
    }
  }
  return false;
}

void CVantorelStringConstraint::changeVariableBound(std::int32_t index) {
  if (index < 0 || static_cast<std::size_t>(index) >= equationSolvers.size()) return;
  EquationSolver& solver = *equationSolvers[static_cast<std::size_t>(index)];
  // The solver must move first, since the code below only copies its new bound into the generated
  // object.
  solver.ChangeVariableBound();
  if (solver.m_bLinear) {
    if (static_cast<std::size_t>(index) >= constraints.size()) return;
    CVantorelConstraint& constraint = *constraints[static_cast<std::size_t>(index)];
    std::optional<double> bound;
    switch (solver.m_lConstraintType) {
      case EquationSolver::kRelationLessEqual:
      case EquationSolver::kRelationEqual:
        bound = solver.m_dUBound;
        break;
      case EquationSolver::kRelationGreaterEqual:
        bound = solver.m_dLBound;
        break;
      case EquationSolver::kRelationBetweenAscending:
        // The third part of an ascending relation is its upper bound. It is looked at before the
        // first part, matching createConstraints, which puts the constraint of a stepped upper
        // bound at the front.
        if (solver.varNumber3) {
          bound = solver.m_dUBound;
        } else if (solver.varNumber1) {
          bound = solver.m_dLBound;
        }
        break;
      case EquationSolver::kRelationBetweenDescending:
        if (solver.varNumber3) {
          bound = solver.m_dLBound;
        } else if (solver.varNumber1) {
          bound = solver.m_dUBound;
        }
        break;
      default:
        break;
    }
    if (!bound) return;
    // The constraint holds only the variable terms, so the constant moves to the right: a bound of
    // 10 with a constant term of 3 gives 7. An unchanged result does not mark the constraint as
    // changed.
    const double rhs = *bound - solver.m_dConstantTerm;
    if (rhs != constraint.rhs) {
      constraint.rhs = rhs;
      constraint.isChanged = true;
    }
  } else if (static_cast<std::size_t>(index) < requirements.size()) {
    CVantorelDualRequirement& requirement = *requirements[static_cast<std::size_t>(index)];
    // A requirement is compared with the value of the whole expression, so no constant term is
    // taken off its bounds.
    requirement.lowerBound = solver.m_dLBound;
    requirement.upperBound = solver.m_dUBound;
    requirement.isChanged = true;
  }
}

// ---------------------------------------------------------------------------------------
// Setup log

std::string CVantorelStringConstraint::typeToXml() const {
  return XmlWriter::tagAndValueString("Type", VantorelDefinition::typeToXml("CVantorelStringConstraint"));
}

std::string CVantorelStringConstraint::equationToXml() const {
  // The text contains relation signs such as <, which would be read as markup if written
  // unencoded.
  return XmlWriter::tagAndValueString("Equation", XmlWriter::encode(equation));
}

std::string CVantorelStringConstraint::toXML() const {
  std::string xml = "<Constraint>\n";
  xml += typeToXml();
  xml += XmlWriter::nameToXml(name);
  xml += XmlWriter::tagAndValueString("ConstraintID", formatInt(id));
  xml += equationToXml();
  xml += XmlWriter::tagAndValueString("ConstraintMarkedAsGoal", isSoft ? "true" : "false");
  xml += "</Constraint>\n";
  return xml;
}

}  // namespace vantorel
