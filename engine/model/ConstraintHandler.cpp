// Equality elimination and its trace.
#include "model/ConstraintHandler.h"

#include <cmath>
#include <iostream>
#include <typeinfo>

#include "model/CVantorelEQConstraint.h"
#include "model/CVantorelException.h"
#include "model/CVantorelGEConstraint.h"
#include "model/CVantorelLEConstraint.h"
#include "platform/NumberText.h"
#include "search/VantorelDefinition.h"

namespace vantorel {

// Only the address is kept, so the definition must outlive the handler.
ConstraintHandler::ConstraintHandler(VantorelDefinition& definition, bool debug)
    : isDebug(debug), vantorelDef(&definition) {}

// Adds r times the equality e to c so that the pivot cancels; a is the pivot's coefficient in e.
// With e: 2x + y = 10 and c: 3x + y <= 20, r is -1.5 and c becomes -0.5y <= 5. Adding a multiple
// of an equality never turns an inequality round. Returns false, with c untouched, when c has no
// noticeable share of the pivot.
bool ConstraintHandler::substitute(CVantorelConstraint& c, const CVantorelConstraint& e,
                                   const CVantorelVariable& pivot, double a) const {
  const double b = c.getCoefficientOf(pivot);
  if (isNegligible(b)) return false;
  // Fixed before the loop, which overwrites the pivot's coefficient in c. For the same reason c
  // and e must be different objects.
  const double r = -(b / a);
  for (const auto& w : vantorelDef->allVariables) {
    const double ae = e.getCoefficientOf(*w);
    if (ae == 0.0) continue;  // a NaN coefficient is not skipped
    const double product = ae * r;
    const double coefficient = product + c.getCoefficientOf(*w);
    if (c.containsVariable(*w)) {
      c.ChangeVariableCoefficient(*w, coefficient);
    } else {
      c.AddVariable(w, coefficient);
    }
  }
  const double product = r * e.rhs;
  const double newRhs = product + c.rhs;
  if (newRhs != c.rhs) {  // also true for NaN
    c.rhs = newRhs;
    c.isChanged = true;
  }
  return true;
}

// Eliminates one variable per equality, in the manner of Gauss-Jordan elimination. Results are
// appended to output and calculated without clearing them. The model's own constraints keep their
// terms, since changes are made on copies; only calculatedVariable is written to them.
void ConstraintHandler::removeEqualityConstraints(const ConstraintList& input, ConstraintList& output,
                                                  ConstraintList& calculated) {
  if (isDebug) PrintConstraints(input);

  // Split: the equalities (that exact kind) are set aside, every other constraint is copied.
  ConstraintList equalities;
  std::vector<bool> isCopy;
  for (const auto& c : input) {
    if (!c) throw CVantorelException(-10000, "The constraint list holds an empty entry.");
    // An exact type comparison: a class derived from the equality kind would be copied to output
    // like an inequality.
    if (typeid(*c) == typeid(CVantorelEQConstraint)) {
      equalities.push_back(c);
      isCopy.push_back(false);
    } else {
      output.push_back(c->clone());
    }
  }

  // Keeps the model's own equalities reachable after entries of equalities have been replaced by
  // copies.
  const ConstraintList originals = equalities;
  std::vector<const CVantorelVariable*> pivots;
  auto isPivot = [&pivots](const CVantorelVariable* v) {
    for (const auto* p : pivots) {
      if (p == v) return true;
    }
    return false;
  };
  std::vector<bool> eliminated(equalities.size(), false);

  for (std::size_t k = 0; k < equalities.size(); ++k) {
    CVantorelConstraint& e = *equalities[k];
    std::shared_ptr<CVantorelVariable> pivot;
    double a = 0.0;
    // Takes the first term that is not already a pivot and whose coefficient is large enough to
    // divide by.
    for (const auto& term : e.variables) {
      if (isPivot(term.variable.get())) continue;
      const double coefficient = e.getCoefficientOf(*term.variable);
      if (std::fabs(coefficient) >= 1e-5) {  // false for NaN
        pivot = term.variable;
        a = coefficient;
        break;
      }
    }
    // Happens, for example, when earlier substitutions have cancelled all terms. An equality still
    // shared with the model is cloned, so later substitutions into output cannot alter the model.
    if (!pivot) {
      // No usable pivot: the equality stays in force as it is now.
      output.push_back(isCopy[k] ? equalities[k] : e.clone());
      continue;
    }
    e.calculatedVariable = pivot;
    // The model's own equality names its pivot too when a copy stands in for it.
    originals[k]->calculatedVariable = pivot;
    pivots.push_back(pivot.get());
    eliminated[k] = true;
    if (isDebug) std::cout << "Removing " << getName(*pivot) << "\n";

    // The pivot stops being a free variable, so its bounds must survive as constraints on the
    // others. With x + y = 10 and x in [0, 4], x <= 4 turns into -y <= -6 and x >= 0 into -y >=
    // -10 once the substitution below has run.
    auto upper = std::make_shared<CVantorelLEConstraint>();
    upper->AddVariable(pivot, 1.0);
    upper->rhs = pivot->GetUpperBound();
    output.push_back(upper);
    auto lower = std::make_shared<CVantorelGEConstraint>();
    lower->AddVariable(pivot, 1.0);
    lower->rhs = pivot->GetLowerBound();
    output.push_back(lower);
    if (isDebug) PrintConstraints(output);

    // Substitute into every kept constraint, the bound constraints just added included.
    for (std::size_t i = 0; i < output.size(); ++i) substitute(*output[i], e, *pivot, a);
    // And into every other equality, earlier pivots' ones included, copying an equality of
    // the model before its first change.
    for (std::size_t j = 0; j < equalities.size(); ++j) {
      // Earlier equalities are included so that, in the end, each one expresses its pivot through
      // non-pivot variables, apart from negligible remainders, and the pivots can be calculated in
      // any order.
      if (j == k || isNegligible(equalities[j]->getCoefficientOf(*pivot))) continue;
      if (!isCopy[j]) {
        equalities[j] = equalities[j]->clone();
        isCopy[j] = true;
      }
      substitute(*equalities[j], e, *pivot, a);
    }
  }

  // Collected only now, because an equality may be replaced by a copy and changed until the last
  // pivot is done. Those without a pivot are already in output.
  for (std::size_t k = 0; k < equalities.size(); ++k) {
    if (eliminated[k]) calculated.push_back(equalities[k]);
  }
  if (isDebug) PrintConstraints(output);
}

// An unnamed variable with id 7 is printed as VAR7.
std::string ConstraintHandler::getName(const CVantorelVariable& variable) {
  if (!variable.name.empty()) return variable.name;
  return "VAR" + formatInt(variable.id);
}

std::string ConstraintHandler::constraintLine(const CVantorelConstraint& constraint) {
  std::string line;
  for (const auto& term : constraint.variables) {
    // The sign is written separately from the absolute value, so a negative term reads as a
    // subtraction; a zero coefficient gets blanks in place of a sign.
    if (term.coefficient == 0.0) {
      line += "  ";
    } else if (term.coefficient > 0.0) {
      line += " +";
    } else {
      line += " -";
    }
    line += " ";
    line += formatDouble(std::fabs(term.coefficient));
    line += getName(*term.variable);
  }
  switch (constraint.getConstraintType()) {
    case 1:
      line += " = ";
      break;
    case 0:
      line += " <= ";
      break;
    default:
      line += " >= ";
      break;
  }
  line += formatDouble(constraint.rhs);
  return line;
}

void ConstraintHandler::PrintCon(const CVantorelConstraint& constraint) const {
  std::cout << constraintLine(constraint) << "\n";
}

void ConstraintHandler::PrintConstraints(const ConstraintList& constraints) const {
  std::cout << "\n";
  for (const auto& c : constraints) PrintCon(*c);
  std::cout << "\n";
}

}  // namespace vantorel
