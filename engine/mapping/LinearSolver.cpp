// LinearSolver: loading the linear objective and solving the whole linear model once.
#include "mapping/LinearSolver.h"

#include <mutex>
#include <typeinfo>

#include "model/CVantorelObjective.h"
#include "model/CVantorelSingleObjective.h"
#include "model/CVantorelStringObjective.h"
#include "model/CVantorelUserControlledVariable.h"
#include "model/CVantorelVariable.h"
#include "model/OrVariable.h"
#include "search/VantorelDefinition.h"
#include "solution/Solution.h"

namespace vantorel {

namespace {

// The objective as an expression objective of exactly that kind, else none.
const CVantorelStringObjective* expressionObjective(const VantorelDefinition& definition) {
  // The typeid comparison accepts the exact class and nothing derived from it. For a null
  // objective or any other kind the result is null, and Init then loads no coefficients.
  const CVantorelObjective* objective = definition.objective.get();
  if (objective == nullptr || typeid(*objective) != typeid(CVantorelStringObjective)) return nullptr;
  return static_cast<const CVantorelStringObjective*>(objective);
}

}  // namespace

void LinearSolver::Init() {
  std::scoped_lock lock(vantorelDef.mappingLock);
  SolutionMapper::Init();
  if (vantorelDef.objective) m_Minimize = vantorelDef.objective->isMinimize;
  const CVantorelStringObjective* expression = expressionObjective(vantorelDef);
  if (expression == nullptr) return;
  for (const auto& variable : vantorelDef.allVariables) {
    // Output and expression variables and the or-selectors have no column.
    if (variable->isUserControlled() || variable->isOrSelector()) continue;
    double c = expression->getCoefficientAt(*variable);
    // A discrete column counts steps above the lower bound, so its cost is per step: coefficient 3
    // with step 0.5 becomes 1.5. The constant part, coefficient times lower bound, is not loaded
    // here.
    if (isDiscreteKind(*variable)) c = c * variable->GetStepSize();
    SetObjectiveCoefficient(variable->dorvatID, c);
  }
}

void LinearSolver::SolveLinearProblem(Solution& s) {
  std::scoped_lock lock(vantorelDef.mappingLock);
  DebugDorvatSetup();
  SetMaxPivotsHigh();
  solveLoaded("Linear Solver", false);
  // Returning before the first write keeps the caller's solution as it was when no optimum came
  // back.
  if (!lastSolveSucceeded()) {
    m_bFeasible = false;
    return;
  }
  for (const auto& variable : varList)
    s.setVariableValue(variable->id, columnToValue(*variable, BestSolution[variable->dorvatID]));
  CVantorelObjective* objective = vantorelDef.objective.get();
  // An expression objective is evaluated again from s, so the column values must already be
  // written. That also brings in the lower-bound constants of discrete variables, which the
  // objective row lacks.
  if (expressionObjective(vantorelDef) != nullptr)
    objective->calculateObjective(s);
  else if (dynamic_cast<const CVantorelSingleObjective*>(objective) != nullptr)
    s.setObjectiveValue(*objective, BestSolution[0]);
  m_bFeasible = true;
}

}  // namespace vantorel
