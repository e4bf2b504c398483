// Compilation, evaluation, coefficients and setup-log element of expression objectives.
#include "model/CVantorelStringObjective.h"

#include <utility>

#include "log/XmlWriter.h"
#include "model/CVantorelException.h"
#include "model/CVantorelVariable.h"
#include "solution/Solution.h"

namespace vantorel {

// Compiles an objective's expression into a solver it owns and scores solutions with it.
// CheckExpression must succeed before calculateObjective can store a computed value; without a
// solver the failure value is stored. recalculateObjective first rebuilds the solver of a changed
// objective, and getCoefficientAt reads the coefficients held by that solver.
CVantorelStringObjective::CVantorelStringObjective(std::string objectiveName, std::string expressionText,
                                                   bool minimize)
    : expression(std::move(expressionText)) {
  name = std::move(objectiveName);
  isMinimize = minimize;
}

void CVantorelStringObjective::CheckExpression() {
  if (vantorelDef == nullptr) throw CVantorelException(-11074);
  if (expression.empty()) throw CVantorelException(-11060);
  if (!equationSolver) equationSolver = std::make_unique<EquationSolver>(vantorelDef);
  equationSolver->m_bTokenRetrieval = false;
  bool compiled = false;
  try {
    compiled = equationSolver->evaluateEquation(expression);
  } catch (...) {
    // Dropping the solver keeps calculateObjective from evaluating an expression that did not
    // compile.
    equationSolver.reset();
    throw;
  }
  if (!compiled) {
    // Reason and token are copied first because reset destroys the solver that holds them.
    const std::int32_t reason = equationSolver->m_errReason;
    const std::string token = equationSolver->m_errToken;
    equationSolver.reset();
    throw CVantorelException(-11063, reason, token);
  }
  // With the check off, isLinear keeps its earlier value.
  if (isLinearCheck) isLinear = equationSolver->EquationLinearCoefficients(expression);
}

void CVantorelStringObjective::checkExpression(VantorelDefinition* definition) {
  vantorelDef = definition;
  CheckExpression();
}

void CVantorelStringObjective::recalculateObjective(Solution& solution) {
  if (isChanged) {
    equationSolver.reset();
    CheckExpression();
    // Cleared only after a successful check, so if CheckExpression throws, the next call tries
    // again.
    isChanged = false;
  }
  calculateObjective(solution);
}

void CVantorelStringObjective::calculateObjective(Solution& solution) {
  // The sign follows the direction, so that a failure counts against the solution whether
  // minimizing or maximizing.
  const double failure = isMinimize ? kFailureValue : -kFailureValue;
  if (!equationSolver) {
    solution.setObjectiveValue(*this, failure);
    return;
  }
  double value = failure;
  try {
    value = equationSolver->EquationSolve(&solution);
  } catch (const CVantorelException&) {
    value = failure;
  }
  solution.setObjectiveValue(*this, value);
}

double CVantorelStringObjective::getCoefficientAt(const CVantorelVariable& variable) const {
  if (!isLinear) {
    throw CVantorelException(-10000, "CVantorelStringObjective.GetCoefficientAt(): Objective is not linear");
  }
  // Coefficients are indexed by variable id, and without a solver there are none to read.
  const std::vector<double>* coefficients = equationSolver ? &equationSolver->m_pCoefficients : nullptr;
  if (coefficients == nullptr || variable.id < 0 ||
      static_cast<std::size_t>(variable.id) >= coefficients->size()) {
    throw CVantorelException(-10000, "Variable index " + std::to_string(variable.id) +
                                         " out of bounds for the objective's coefficients");
  }
  return (*coefficients)[static_cast<std::size_t>(variable.id)];
}

std::string CVantorelStringObjective::equationToXml() const {
  return XmlWriter::tagAndValueString("Equation", XmlWriter::encode(expression));
}

std::string CVantorelStringObjective::toXML() const {
  return "<Objective>\n" + getBaseXml() + equationToXml() + "</Objective>\n";
}

}  // namespace vantorel
