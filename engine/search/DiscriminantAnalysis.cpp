// Discriminant analysis: the selection of good and bad solutions, the separation LP and the
// temporary constraint made from its hyperplane.
#include "search/DiscriminantAnalysis.h"

#include <algorithm>
#include <limits>
#include <mutex>
#include <string>
#include <typeinfo>
#include <utility>

#include "lp/LpArray.h"
#include "lp/LpResultCode.h"
#include "model/CVantorelConstraint.h"
#include "model/CVantorelDesignVariable.h"
#include "model/CVantorelException.h"
#include "model/CVantorelLEConstraint.h"
#include "model/CVantorelTupleVariable.h"
#include "model/CVantorelVariable.h"
#include "model/VariablesByType.h"
#include "platform/Numbers.h"
#include "search/CVantorelSearchParameters.h"
#include "search/SolutionFactory.h"
#include "search/VantorelDefinition.h"
#include "search/VariableBoundsSnapshot.h"
#include "solution/EvaluatedSet.h"
#include "solution/EvaluatedSolutionManager.h"
#include "solution/Solution.h"

namespace vantorel {

namespace {

// Narrows the search by fitting a separating hyperplane to ranked evaluated solutions and adding
// it to the model as a removable constraint. In addAnalysis each pass runs in a fixed order:
// selectSolutions fills the two groups, setupLP turns them into LP rows, the inherited solver
// runs, and makeConstraint reads the weights back from BestSolution. The column offsets tie
// setupLP to makeConstraint, and cons ties one pass to the next, because the constraints made so
// far decide which bad solutions stay. Adding a constraint can change bounds and the termination
// code in the shared definition, so addWithReinitialisation saves both first.
constexpr int kEqual = 1;
// The weight of a violation in the objective; the common violation and margin are weighted
// by it times the number of rows.
constexpr double kViolationCost = 10.0;

// The failures of the feasibility test and bound tightening that mean "no feasible point".
bool isInfeasibleModel(const CVantorelException& e) {
  return e.errorCode == -1201 || e.errorCode == -1202;
}

double valueOf(const Solution& s, const CVantorelVariable& variable) {
  return s.varValues[checkIndex("Variable", variable.id, s.varValues.size())];
}

// Whether the constraint excludes the solution: its left-hand side is at least the right-hand
// side plus the tolerance, or not a number.
bool excludes(const CVantorelConstraint& constraint, const Solution& s) {
  const double lhs = constraint.getLHSValue(s);
  // The negated comparison is what makes NaN count as excluded; writing it as >= would turn that
  // case round. With a right-hand side of 5, a left-hand side of exactly 5 is not excluded, while
  // 5.1 is.
  return !(lhs < constraint.rhs + DiscriminantAnalysis::kTolerance);
}

}  // namespace

DiscriminantAnalysis::DiscriminantAnalysis(VantorelDefinition& definition, std::shared_ptr<Solution> best)
    : Dorvat(definition), vantorelDef(definition), bestSolution(std::move(best)) {
  m_from = "DiscriminantAnalysis";
  // The order of varList fixes the LP columns: entry j gets weight column j + 1 in setupLP and is
  // read from the same column in makeConstraint, so the list must not change between the two.
  varList = definition.variablesByKind()->getVarsByType(VariablesByType::ConDis);
}

bool DiscriminantAnalysis::acceptsResult(int result) {
  return result == static_cast<int>(LpResultCode::Solved) ||
         result == static_cast<int>(LpResultCode::SolvedPastLimit);
}

bool DiscriminantAnalysis::hasKindWithoutWeight() const {
  for (const auto& variable : varList) {
    // typeid matches the exact dynamic class, so a class derived from CVantorelDesignVariable
    // would not be caught by this test.
    if (typeid(*variable) == typeid(CVantorelDesignVariable)) return true;
    if (variableCast<CVantorelTupleVariable>(variable.get()) != nullptr) return true;
  }
  return false;
}

void DiscriminantAnalysis::addAnalysis() {
  // makeConstraint locks the same mappingLock again while this lock is held, so the mutex must
  // allow its owner to re-enter.
  const std::scoped_lock lock(vantorelDef.mappingLock);
  if (hasKindWithoutWeight()) return;
  // An absent good group is the sign by which selectSolutions recognises the first pass; without
  // the reset, a second call would go on filtering the groups of the call before.
  goodSolutions.reset();
  for (std::int32_t pass = 0; pass < kPasses; ++pass) {
    selectSolutions();
    try {
      setupLP();
    } catch (const LpRangeError&) {
      // A separation problem too large for the solver ends the analysis like a failed solve.
      return;
    }
    dorvatSolve("Discriminant Analysis", 0, false);
    // Stopping here leaves the constraints of earlier passes in force; nothing is rolled back.
    if (!acceptsResult(m_Result)) return;
    makeConstraint();
  }
}

void DiscriminantAnalysis::selectSolutions() {
  if (goodSolutions) {
    SolutionList kept;
    for (const auto& s : badSolutions) {
      for (const auto& constraint : cons) {
        // One constraint that fails to exclude the solution is enough to keep it, and the break
        // prevents it from being added twice. Rejected constraints are in cons too and take part
        // in this test.
        if (!excludes(*constraint, *s)) {
          kept.push_back(s);
          break;
        }
      }
    }
    badSolutions = std::move(kept);
    return;
  }
  goodSolutions.emplace();
  badSolutions.clear();
  std::int32_t n = vantorelDef.queueEvaluated ? vantorelDef.queueEvaluated->getNumberOfSolutions() : 0;
  if (n > m_MaxSolutions) n = m_MaxSolutions;
  const auto& params = *vantorelDef.searchParams;
  // The percentages apply to n after the cap. With n = 200, DA_GOOD = 10 and DA_BAD = 25, the good
  // group is positions 1 to 20 and the bad group positions 151 to 200. Percentages that add up to
  // more than 100 put some solutions in both groups.
  const std::int32_t nGood = toInt32(static_cast<double>(params.DA_GOOD) / 100.0 * static_cast<double>(n));
  const std::int32_t nBad = toInt32(static_cast<double>(params.DA_BAD) / 100.0 * static_cast<double>(n));
  const EvaluatedSet* evaluated =
      vantorelDef.solutionFactory ? vantorelDef.solutionFactory->evaluatedSet.get() : nullptr;
  if (evaluated == nullptr) return;
  // Positions count from 1 for the best; a position outside the set adds nothing, so the
  // walks stop at its end (the percentages have no upper limit).
  const std::int64_t last = evaluated->size();
  auto take = [evaluated, last](std::int64_t from, std::int64_t to, SolutionList& into) {
    // A bad share above 100 percent makes the start zero or negative, and it is raised to 1: n =
    // 10 with nBad = 12 gives -1, so the walk covers positions 1 to 10. The 64-bit counter keeps
    // the arithmetic from overflowing.
    for (std::int64_t position = std::max<std::int64_t>(from, 1); position <= std::min(to, last);
         ++position) {
      auto s = evaluated->getSolutionAt(static_cast<std::int32_t>(position - 1));
      if (s) into.push_back(std::move(s));
    }
  };
  take(1, nGood, *goodSolutions);
  take(std::int64_t{n} - nBad + 1, n, badSolutions);
}

void DiscriminantAnalysis::setupLP() {
  const std::size_t goodCount = goodSolutions ? goodSolutions->size() : 0;
  // The total is formed in 64 bits and tested before anything is narrowed to int. The row count,
  // ng + nb + 1, is smaller than the column count, so this one test covers both.
  const std::int64_t columnCount = static_cast<std::int64_t>(varList.size()) +
                                   static_cast<std::int64_t>(goodCount) +
                                   2 * static_cast<std::int64_t>(badSolutions.size()) + 3;
  if (columnCount > std::numeric_limits<int>::max()) {
    throw LpRangeError("Problem too large: " + std::to_string(columnCount) + " variables");
  }
  const auto nv = static_cast<int>(varList.size());
  const auto ng = static_cast<int>(goodCount);
  const auto nb = static_cast<int>(badSolutions.size());
  // Each block starts where the previous one ends. With nv = 2, ng = 3 and nb = 2 the offsets are
  // 3, 6, 8, 9, 11 and 12, and begB = 12 is also the number of columns.
  begGoodSlack = nv + 1;
  begBadSlack = nv + ng + 1;
  begAllSlack = nv + ng + nb + 1;
  begViolation = begAllSlack + 1;
  begAllViolation = begViolation + nb;
  begB = begAllViolation + 1;
  const int columns = begB;
  SetNumberOfVariables(columns);
  for (int j = 1; j <= columns; ++j) {
    SetInteger(j, false);
    const bool free = j <= nv || j == begB;
    SetLowerBound(j, free ? -kColumnLimit : 0.0);
    SetUpperBound(j, kColumnLimit);
  }
  const int rows = ng + nb + 1;
  SetNumberOfConstraints(rows);
  for (int i = 1; i <= rows; ++i) SetConstraintType(i, kEqual);

  auto weights = [this](int row, const Solution& s) {
    for (std::size_t j = 0; j < varList.size(); ++j)
      SetConstraintCoefficient(row, static_cast<int>(j) + 1, valueOf(s, *varList[j]));
  };
  // Solved for w.x, a good row reads b - s - S, so nonnegative slacks keep a good solution at or
  // below b. There is no violation column here: good solutions must be on their side, while bad
  // ones may miss theirs at a cost.
  for (int k = 1; k <= ng; ++k) {
    weights(k, *(*goodSolutions)[static_cast<std::size_t>(k - 1)]);
    SetConstraintCoefficient(k, begGoodSlack + k - 1, 1.0);
    SetConstraintCoefficient(k, begAllSlack, 1.0);
    SetConstraintCoefficient(k, begB, -1.0);
    SetConstraintRHS(k, 0.0);
  }
  for (int k = 1; k <= nb; ++k) {
    const int row = ng + k;
    weights(row, *badSolutions[static_cast<std::size_t>(k - 1)]);
    SetConstraintCoefficient(row, begBadSlack + k - 1, -1.0);
    SetConstraintCoefficient(row, begViolation + k - 1, 1.0);
    SetConstraintCoefficient(row, begAllSlack, -1.0);
    SetConstraintCoefficient(row, begAllViolation, 1.0);
    SetConstraintCoefficient(row, begB, -1.0);
    SetConstraintRHS(row, 0.0);
  }

  const double good = ng;
  const double bad = nb;
  const double all = good + bad;
  for (int k = 0; k < ng; ++k) SetConstraintCoefficient(rows, begGoodSlack + k, good);
  for (int k = 0; k < nb; ++k) {
    SetConstraintCoefficient(rows, begBadSlack + k, bad);
    SetConstraintCoefficient(rows, begViolation + k, -bad);
  }
  SetConstraintCoefficient(rows, begAllViolation, -bad);
  SetConstraintCoefficient(rows, begAllSlack, all);
  // All other rows have a right-hand side of 0 and would accept w = 0, b = 0 with all slacks at 0.
  // The 1 rules out that empty answer. With both groups empty the coefficients set in this row are
  // all 0, so they cannot produce the 1.
  SetConstraintRHS(rows, 1.0);

  for (int k = 0; k < ng; ++k) SetConstraintCoefficient(0, begGoodSlack + k, -1.0);
  for (int k = 0; k < nb; ++k) {
    SetConstraintCoefficient(0, begBadSlack + k, -1.0);
    SetConstraintCoefficient(0, begViolation + k, kViolationCost);
  }
  // Row 0 is the objective. With three good and two bad solutions S costs -49 and V costs 50, so
  // raising both by the same amount still costs 1 and cannot pay off.
  SetConstraintCoefficient(0, begAllSlack, -(kViolationCost * all - 1.0));
  SetConstraintCoefficient(0, begAllViolation, kViolationCost * all);
}

void DiscriminantAnalysis::makeConstraint() {
  const std::scoped_lock lock(vantorelDef.mappingLock);
  auto constraint = std::make_shared<CVantorelLEConstraint>();
  for (std::size_t j = 0; j < varList.size(); ++j)
    constraint->AddVariable(varList[j], BestSolution[static_cast<std::int64_t>(j) + 1]);
  constraint->rhs = BestSolution[begB];
  // The flag must be set before the constraint is added, because it is how temporary constraints
  // are told from the model's own.
  constraint->isTemporary = true;
  constraint->calculateDorvatScale();
  // The constraint is recorded before it is tested, so a rejected hyperplane still filters the bad
  // solutions in the next pass.
  cons.push_back(constraint);
  if (!addWithReinitialisation(constraint)) return;
  if (!bestSolution) return;
  // The validity test comes first and spares the LP solve when it already fails. A rejection here
  // drops the hyperplanes of earlier passes as well, not just the newest.
  if (!bestSolution->isValidSolution() || !areLinearConstraintsFeasible()) removeTemporaryConstraints();
}

bool DiscriminantAnalysis::addWithReinitialisation(const std::shared_ptr<CVantorelConstraint>& constraint) {
  bool temporaryInForce = false;
  // This scan has to precede addConstraint, since the new constraint is itself temporary and would
  // make the answer true each time.
  for (const auto& c : vantorelDef.currentConstraints) temporaryInForce = temporaryInForce || c->isTemporary;
  const auto boundsBefore = std::make_shared<VariableBoundsSnapshot>(vantorelDef);
  if (!temporaryInForce) vantorelDef.boundsBeforeTemporaryConstraints = boundsBefore;
  const std::int32_t codeBefore = vantorelDef.terminationReason;
  vantorelDef.addConstraint(constraint);
  try {
    vantorelDef.initializeLinearConstraints();
    return true;
  } catch (const CVantorelException& e) {
    // Other errors pass through to the caller with the new constraint still in the definition and
    // the saved bounds not restored.
    if (!isInfeasibleModel(e)) throw;
  }
  // An undo rather than a new code: the failed test stored 12 past the storing rule, and the
  // rejected hyperplane must not leave it behind, so the code from before is written back.
  vantorelDef.terminationReason = codeBefore;
  boundsBefore->restore();
  // This restores the older snapshot over the one just put back, so when an earlier hyperplane had
  // tightened the bounds, that tightening is undone too.
  removeTemporaryConstraints();
  return false;
}

void DiscriminantAnalysis::removeTemporaryConstraints() {
  vantorelDef.removeTemporaryConstraints();
  if (vantorelDef.boundsBeforeTemporaryConstraints) {
    vantorelDef.boundsBeforeTemporaryConstraints->restore();
    vantorelDef.boundsBeforeTemporaryConstraints.reset();
  }
  // Runs last so that the linear constraints are prepared from the restored bounds and without the
  // temporary constraints. An exception raised here is not caught in this class.
  vantorelDef.initializeLinearConstraints();
}

}  // namespace vantorel
