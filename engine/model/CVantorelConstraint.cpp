// Terms, left-hand side, feasibility, LP row scale, copies and setup-log element of linear
// constraints.
#include "model/CVantorelConstraint.h"

#include <cmath>
#include <string>
#include <typeinfo>

#include "log/XmlWriter.h"
#include "model/CVantorelDesignVariable.h"
#include "model/CVantorelDiscreteVariable.h"
#include "model/CVantorelException.h"
#include "model/CVantorelPermutationVariable.h"
#include "model/CVantorelTupleVariable.h"
#include "model/CVantorelUserControlledVariable.h"
#include "platform/NumberText.h"
#include "search/VantorelDefinition.h"
#include "solution/Solution.h"

namespace vantorel {

// Keeps a linear constraint as a list of variable and coefficient terms and evaluates it on a
// solution. Both ways of adding a term check the variable's kind first, so a refused variable
// leaves the list as it was. The infeasibility delta and the calculated variable rest on the same
// left-hand sum, which reads each value through the variable's id. Lookups compare object
// addresses, so a copy of a variable does not match its original's term.
void CVantorelConstraint::checkKind(const CVantorelVariable* variable, bool allowDesign) const {
  // This test has to come first: typeid on a dereferenced null pointer would raise std::bad_typeid
  // instead.
  if (variable == nullptr) throw CVantorelException(-10000, "A constraint term needs a variable.");
  // Permutation and design match only their exact kind; the others include derived kinds.
  if (typeid(*variable) == typeid(CVantorelPermutationVariable)) throw CVantorelException(-11020);
  if (variable->isUserControlled()) throw CVantorelException(-11023);
  if (!allowDesign && typeid(*variable) == typeid(CVantorelDesignVariable)) throw CVantorelException(-11025);
  if (variableCast<CVantorelTupleVariable>(variable) != nullptr) throw CVantorelException(-11026);
}

void CVantorelConstraint::AddVariable(const std::shared_ptr<CVantorelVariable>& variable,
                                      double coefficient) {
  checkKind(variable.get(), false);
  variables.emplace_back(variable, coefficient);
  isChanged = true;
}

void CVantorelConstraint::addVariableForExclusive(const std::shared_ptr<CVantorelVariable>& variable,
                                                  double coefficient) {
  // Only the design kind is let through in addition; the other refusals stay in force.
  checkKind(variable.get(), true);
  variables.emplace_back(variable, coefficient);
  isChanged = true;
}

// Changes the first term that holds this variable. Adding does not merge terms, so a second term
// of the same variable keeps its coefficient. A variable without a term changes nothing and leaves
// isChanged alone.
void CVantorelConstraint::ChangeVariableCoefficient(const CVantorelVariable& variable, double coefficient) {
  for (auto& term : variables) {
    if (term.variable.get() == &variable) {
      term.coefficient = coefficient;
      isChanged = true;
      return;
    }
  }
}

namespace {
// The id serves as the position in varValues, so the solution must be laid out by the same ids.
double valueOf(const Solution& solution, const CVantorelVariable& variable) {
  return solution.varValues[checkIndex("Variable", variable.id, solution.varValues.size())];
}
}  // namespace

double CVantorelConstraint::GetCoefficientAt(std::int32_t index) const {
  return variables[checkIndex("Constraint term", index, variables.size())].coefficient;
}

const std::shared_ptr<CVantorelVariable>& CVantorelConstraint::GetVariableAt(std::int32_t index) const {
  return variables[checkIndex("Constraint term", index, variables.size())].variable;
}

bool CVantorelConstraint::containsVariable(const CVantorelVariable& variable) const {
  for (const auto& term : variables) {
    if (term.variable.get() == &variable) return true;
  }
  return false;
}

// The 0.0 for a variable without a term cannot be told from a stored coefficient of 0;
// containsVariable can tell them apart.
double CVantorelConstraint::getCoefficientOf(const CVantorelVariable& variable) const {
  for (const auto& term : variables) {
    if (term.variable.get() == &variable) return term.coefficient;
  }
  return 0.0;
}

double CVantorelConstraint::getLHSValue(const Solution& solution) const {
  double s = 0.0;
  for (const auto& term : variables) {
    const double product = term.coefficient * valueOf(solution, *term.variable);
    s = product + s;
  }
  return s;
}

// With isTolerancePerVar, a tolerance of 0.001 and 5 terms allow 0.005, so the allowance grows
// with the length of the sum.
double CVantorelConstraint::testTolerance(bool exact) const {
  if (exact) return 0.0;
  return isTolerancePerVar ? tolerance * static_cast<double>(variables.size()) : tolerance;
}

double CVantorelConstraint::testLHS(const Solution& solution) const {
  return variables.empty() ? 0.0 : getLHSValue(solution);
}

double CVantorelConstraint::getInfeasibilityDelta(const Solution& solution) const {
  // The feasibility test decides before the distance is taken, so a left side that differs from
  // rhs still gives 0 when the test accepts it.
  if (isFeasible(rhs, solution, true)) return 0.0;
  return std::fabs(getLHSValue(solution) - rhs);
}

// The scale is the smallest of the shifted right side and the nonzero term magnitudes. Take 4x +
// 3y against 20, with x discrete, lower bound 2 and step 0.5, and y not discrete: the right side
// shifts to 20 - 8 = 12, the terms give 4 * 0.5 = 2 and 3, and the scale is 2.
void CVantorelConstraint::calculateDorvatScale() {
  double shifted = rhs;
  for (const auto& term : variables) {
    if (const auto* discrete = variableCast<CVantorelDiscreteVariable>(term.variable.get())) {
      const double product = term.coefficient * discrete->GetLowerBound();
      shifted = shifted - product;
    }
  }
  dorvatRHS = shifted;
  dorvatScale = std::fabs(shifted);
  for (const auto& term : variables) {
    const auto* discrete = variableCast<CVantorelDiscreteVariable>(term.variable.get());
    const double m =
        discrete != nullptr ? std::fabs(term.coefficient * discrete->stepSize) : std::fabs(term.coefficient);
    if (m != 0.0 && m < dorvatScale) dorvatScale = m;  // a NaN never replaces the scale
  }
  // A shifted right side of 0 also ends here, since no magnitude is below 0; the row then keeps a
  // scale of 1.
  if (dorvatScale < kDefaultTolerance) dorvatScale = 1.0;
}

// Solves the constraint as an equation for the calculated variable, whose present value is taken
// out of the sum first. For 2x + 3y = 12 with y = 2 and x now 5, the sum is 16, the others make 6
// and the result is (12 - 6) / 2 = 3. The variable needs a term with a nonzero coefficient, as the
// last step divides by it. The solution itself is not changed.
double CVantorelConstraint::calculateVariable(const Solution& solution) const {
  if (!calculatedVariable) throw CVantorelException(-10000, "The constraint has no calculated variable.");
  const double c = getCoefficientOf(*calculatedVariable);
  const double lhs = getLHSValue(solution);
  const double v = valueOf(solution, *calculatedVariable);
  const double others = lhs - c * v;
  return (rhs - others) / c;
}

void CVantorelConstraint::update(const CVantorelConstraint& other) {
  // The copied terms point to the same variable objects as the other constraint's terms; no
  // variable is cloned.
  variables = other.variables;
  rhs = other.rhs;
}

std::string CVantorelConstraint::typeToXml() const {
  return XmlWriter::tagAndValueString("Type", VantorelDefinition::typeToXml(getClassName()));
}

std::string CVantorelConstraint::toXML() const {
  std::string xml = "<Constraint>\n";
  xml += typeToXml();
  xml += XmlWriter::nameToXml(name);
  xml += XmlWriter::tagAndValueString("ConstraintID", formatInt(id));
  // Each coefficient is followed directly by its variable's id with no enclosing element, so only
  // the order pairs them.
  for (const auto& term : variables) {
    xml += XmlWriter::tagAndValueString("Coefficient", formatDouble(term.coefficient));
    xml += XmlWriter::tagAndValueString("VariableID", formatInt(term.variable->id));
  }
  xml += XmlWriter::tagAndValueString("RHSValue", formatDouble(rhs));
  xml += "</Constraint>\n";
  return xml;
}

}  // namespace vantorel
