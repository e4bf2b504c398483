// The expression variable kind.
#include "model/CVantorelStringVariable.h"

#include <utility>

#include "model/EquationSolver.h"
#include "solution/Solution.h"

namespace vantorel {

CVantorelStringVariable::CVantorelStringVariable(std::string varName, std::string text)
    : CVantorelUserControlledVariable(std::move(varName)), expression(std::move(text)) {
  addKindBits(kKindBit);
}

void CVantorelStringVariable::calculateVariable(Solution& solution) const {
  EquationSolver solver(solution.vantorelDef);
  // The outcome of compiling is not checked: a failed compilation leaves a program whose
  // evaluation reports the problem.
  solver.evaluateEquation(expression);
  const double value = solver.EquationSolve(&solution);
  solution.setVariableValue(id, value);
}

}  // namespace vantorel
