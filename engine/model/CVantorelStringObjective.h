// An objective written as expression text over the model's variables. It compiles its text
// into its own expression solver, tests it for linearity, evaluates it for each solution and
// gives the LP of a linear objective its coefficients.
#pragma once

#include <memory>
#include <string>

#include "model/CVantorelSingleObjective.h"
#include "model/EquationSolver.h"

namespace vantorel {

class CVantorelVariable;

class CVantorelStringObjective : public CVantorelSingleObjective {
 public:
  // The value stored for a solution on which the expression fails to evaluate: the worst
  // value for the objective's direction.
  static constexpr double kFailureValue = 1e24;

  CVantorelStringObjective(std::string objectiveName, std::string expressionText, bool minimize);

  std::string getClassName() const override { return "CVantorelStringObjective"; }
  bool IsLinear() const override { return isLinear; }

  // Compiles the expression into the solver (created when there is none): -11074 without a
  // definition, -11060 for an empty text, -11063 with the compiler's reason and token when it
  // does not compile (the solver is then dropped, so nothing half-compiled is evaluated).
  // With isLinearCheck, isLinear becomes the result of the linearity probe.
  void CheckExpression();
  // Sets the definition, then CheckExpression.
  void checkExpression(VantorelDefinition* definition) override;
  // Rebuilds the solver when the objective changed, then evaluates.
  void recalculateObjective(Solution& solution) override;
  // Evaluates and stores the value on the solution; a failed evaluation (or a missing
  // compiled solver) stores 1e24 when minimising, -1e24 when maximising.
  void calculateObjective(Solution& solution) override;

  // The linear coefficient of the variable; -10000 when the objective is not linear.
  double getCoefficientAt(const CVantorelVariable& variable) const;

  std::string equationToXml() const;
  std::string toXML() const override;

  bool isLinearCheck = true;
  bool isLinear = false;
  std::string expression;
  std::unique_ptr<EquationSolver> equationSolver;
};

}  // namespace vantorel
