// A constraint written as expression text: one relation, a double-sided relation, or single
// relations joined by "or"; a bound may be a list of steps the run moves through. At run
// set-up it checks itself and becomes linear constraints (with an or-constraint over
// or-clauses) when every clause is linear, otherwise requirements (with an or-requirement);
// a goal always becomes requirements. During the run it stores its clause values on each
// evaluated solution, answers feasibility, gives the values of clause sides, moves stepped
// bounds and writes its setup-log element.
//
// Threads: no lock of its own; it is used under its model's lock, and each clause evaluation
// locks its clause solver.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "model/CVantorelConstraint.h"
#include "model/CVantorelDualRequirement.h"
#include "model/CVantorelOrConstraint.h"
#include "model/CVantorelOrRequirement.h"
#include "model/CVantorelVariable.h"
#include "model/EquationSolver.h"

namespace vantorel {

class Solution;
class VantorelDefinition;

class CVantorelStringConstraint {
 public:
  // The value stored for a clause that fails to evaluate, with the sign that violates it.
  static constexpr double kFailureValue = 1e24;

  CVantorelStringConstraint(std::string constraintName, std::string equationText, bool soft = false);

  CVantorelStringConstraint(const CVantorelStringConstraint&) = delete;
  CVantorelStringConstraint& operator=(const CVantorelStringConstraint&) = delete;

  // ---- checking and generation

  // Compiles and classifies every clause. Raises -11074 without a definition; -11064 with
  // the clause solver's reason and token for a clause that is not a relation or does not
  // compile; -11025, -11020, -11026 for a text naming a design, permutation, tuple or
  // geolocation variable; -11064 with a detail for or-clauses that are double-sided or
  // stepped.
  void CheckExpression();
  // CheckExpression, then the linear constraints or the requirements.
  void optimizeInit();
  void createConstraints();
  void createRequirements();
  void setVarCoefficients(CVantorelConstraint& constraint, const EquationSolver& solver);
  // Re-checks a changed text; -11066 with the text when linearity, the counts or the kind of
  // a generated constraint change.
  void resetForNewEquation();
  void resetConstraints();
  void resetRequirements();

  // ---- evaluation and feasibility

  // Stores every clause's value as the solution's value of the clause's requirement.
  void solveEquation(Solution& solution);
  // Compiles the side text afresh and evaluates it on the solution (-11064 when it does not
  // compile).
  double solveEquation(const Solution& solution, std::string_view text);
  bool isFeasible(const Solution& solution, bool exact);
  // The text of one side (0 left, other right) of clause k (from 1); -11064 when it is not a
  // relation.
  std::string getEquationClause(std::int32_t k, std::int32_t side);
  double solveLHS(const Solution& solution, std::int32_t k);
  double solveRHS(const Solution& solution, std::int32_t k);

  // Indexed access; an index outside the list raises -10000.
  const std::shared_ptr<CVantorelConstraint>& getConstraint(std::int32_t index) const;
  const std::shared_ptr<CVantorelDualRequirement>& getRequirement(std::int32_t index) const;
  // The requirements, then the members of the or-requirement.
  std::vector<std::shared_ptr<CVantorelDualRequirement>> getAllRequirements() const;

  // ---- stepped bounds

  // Whether a further step is due at current within the budget max (iterations, or whole
  // seconds with max -1 for no time limit).
  bool checkChangeVariableBoundsByIteration(std::int32_t current, std::int32_t max) const;
  bool checkChangeVariableBoundsByTime(std::int32_t current, std::int32_t max) const;
  // Takes at most one due step.
  void changeVariableBoundsByIteration(std::int32_t current, std::int32_t max);
  void changeVariableBoundsByTime(std::int32_t current, std::int32_t max);
  bool canChangeVariableBoundsByForce() const;
  bool changeVariableBoundsByForce();
  void changeVariableBound(std::int32_t index);
  // The point at which the next step of a clause with that many steps, taken so far, is due:
  // round(max * taken / steps), the product wrapping in 32 bits.
  static std::int32_t dueStep(std::int32_t max, std::int32_t taken, std::int32_t steps);

  // ---- setup log

  std::string toXML() const;
  std::string typeToXml() const;
  std::string equationToXml() const;

  // ---- fields

  std::optional<std::vector<std::shared_ptr<CVantorelVariable>>> varList;
  std::int32_t id = -1;
  double tolerance = -1.0;
  std::int32_t numClauses = -1;
  std::int32_t typeOfClauses = -1;
  std::int32_t numConstraints = 0;
  std::int32_t numRequirements = 0;
  bool checkLinear = true;
  bool isLinear = false;
  bool isVariable = false;
  bool isSoft = false;
  bool isPenalized = true;
  bool equationChanged = false;
  VantorelDefinition* vantorelDef = nullptr;
  std::string name;
  std::string equation;
  std::vector<std::unique_ptr<EquationSolver>> equationSolvers;
  std::shared_ptr<CVantorelOrRequirement> orRequirement;
  std::shared_ptr<CVantorelOrConstraint> orConstraint;
  std::vector<std::shared_ptr<CVantorelConstraint>> constraints;
  std::vector<std::shared_ptr<CVantorelDualRequirement>> requirements;

 private:
  bool stepDue(const EquationSolver& solver, std::int32_t current, std::int32_t max) const;
  // Raises -11025, -11020 or -11026 when the text names a variable of a kind that may not
  // appear in a constraint text.
  // The names of the text are collected on first need into names and kept for the check.
  void checkVariableKinds(std::optional<std::set<std::string>>& names) const;
};

}  // namespace vantorel
