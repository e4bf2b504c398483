// A linear constraint: a weighted sum of decision variables (the left-hand side) at most,
// equal to or at least the right-hand side. The kinds are CVantorelLEConstraint (type 0),
// CVantorelEQConstraint (1) and CVantorelGEConstraint (2).
//
// Besides the relation a constraint carries what the LP mapping needs: its row (dorvatID),
// its row scale and shifted right-hand side (calculateDorvatScale), and, for an equality
// removed by the equality elimination, the variable it computes (calculatedVariable).
//
// Threads: no lock of its own; used under the model's lock.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "model/CVantorelVariable.h"
#include "model/ConstraintBase.h"

namespace vantorel {

class Solution;

class CVantorelConstraint {
 public:
  static constexpr double kDefaultTolerance = 1e-5;

  virtual ~CVantorelConstraint() = default;

  // The class name of the kind, written as the Type of its setup-log element.
  virtual std::string getClassName() const = 0;
  // 0 for LE, 1 for EQ, 2 for GE.
  virtual std::int32_t getConstraintType() const = 0;
  // Whether the solution meets the relation against rhs; exact tests without tolerance,
  // otherwise the tolerance is `tolerance`, once per term when isTolerancePerVar. Every
  // comparison with NaN fails, so a NaN makes the constraint infeasible.
  virtual bool isFeasible(double rhs, const Solution& solution, bool exact) const = 0;
  // An independent copy of the same kind: new terms over the same variables; the name and
  // calculatedVariable are shared.
  virtual std::shared_ptr<CVantorelConstraint> clone() const = 0;

  // Appends a term and sets isChanged. Permutation variables raise CVantorelException -11020,
  // output and expression variables -11023, design variables -11025, tuple and geolocation
  // variables -11026; nothing changes when it raises.
  void AddVariable(const std::shared_ptr<CVantorelVariable>& variable, double coefficient);
  // As AddVariable, but accepts design variables (for the members built from exclusive ranges).
  void addVariableForExclusive(const std::shared_ptr<CVantorelVariable>& variable, double coefficient);
  // Sets the coefficient of the first term of this very variable and sets isChanged; nothing
  // happens when no term has it.
  void ChangeVariableCoefficient(const CVantorelVariable& variable, double coefficient);
  // Term access by index (from 0); an index outside the list raises -10000.
  double GetCoefficientAt(std::int32_t index) const;
  const std::shared_ptr<CVantorelVariable>& GetVariableAt(std::int32_t index) const;
  bool containsVariable(const CVantorelVariable& variable) const;
  // The coefficient of the first term of this variable; 0.0 when there is none.
  double getCoefficientOf(const CVantorelVariable& variable) const;
  // Sum of coefficient x value over the terms, product and sum rounded separately.
  double getLHSValue(const Solution& solution) const;
  // 0.0 when the solution meets the constraint exactly, else |lhs - rhs|.
  double getInfeasibilityDelta(const Solution& solution) const;
  // The LP row's shifted right-hand side (dorvatRHS) and scale (dorvatScale): discrete
  // variables enter the LP as steps above their lower bound.
  void calculateDorvatScale();
  // The value of calculatedVariable that makes the left-hand side equal rhs:
  // (rhs - (lhs - c * v)) / c. A constraint without a calculated variable raises -10000.
  double calculateVariable(const Solution& solution) const;
  // Takes over the other constraint's terms (as new terms) and rhs; nothing else changes.
  void update(const CVantorelConstraint& other);
  std::string toXML() const;
  // The "Type" line of the setup-log element.
  std::string typeToXml() const;

  std::int32_t classification = -1;
  double rhs = 0.0;
  double dorvatScale = 1.0;
  double dorvatRHS = 0.0;
  double tolerance = kDefaultTolerance;
  std::int32_t id = -1;
  std::int32_t dorvatID = -1;
  bool isChanged = true;
  bool createdByExclusiveRange = false;
  bool createdByEnumerationVariable = false;
  bool isTemporary = false;
  bool isTolerancePerVar = true;
  std::string name;
  std::vector<ConstraintBase> variables;
  std::shared_ptr<CVantorelVariable> calculatedVariable;

 protected:
  CVantorelConstraint() = default;
  explicit CVantorelConstraint(double rightHandSide) : rhs(rightHandSide) {}
  CVantorelConstraint(const CVantorelConstraint&) = default;
  CVantorelConstraint& operator=(const CVantorelConstraint&) = default;

  // The tolerance of a feasibility test and the left-hand side it compares.
  double testTolerance(bool exact) const;
  double testLHS(const Solution& solution) const;

 private:
  void checkKind(const CVantorelVariable* variable, bool allowDesign) const;
};

}  // namespace vantorel
