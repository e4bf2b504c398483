// Removal of the equality constraints of a run by substitution.
//
// Each equality names one of its variables (the pivot) as the variable it computes; the pivot
// is substituted out of every other linear constraint and every other equality (Gauss-Jordan
// elimination), and its bounds become two new constraints on the remaining variables. The
// equalities are set aside so that the feasibility mapping can recompute each pivot from the
// remaining variables after an LP solve and check the equality. Because every pivot is also
// substituted out of the other equalities, each set-aside equality names exactly one pivot
// and the pivots can be recomputed in list order.
//
// The pivot of an equality is its first term whose variable is not yet a pivot and whose
// coefficient has magnitude at least 1e-5. An equality left without such a term (it was
// reduced to a relation of pivots only, or all its coefficients are tiny) stays in force as an
// ordinary equality constraint in the output list.
//
// The input list is not changed: inequalities are copied, and an equality is copied before a
// substitution changes it (the copy is what the calculated list then holds).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "model/CVantorelConstraint.h"
#include "model/CVantorelVariable.h"

namespace vantorel {

class VantorelDefinition;

class ConstraintHandler {
 public:
  using ConstraintList = std::vector<std::shared_ptr<CVantorelConstraint>>;

  ConstraintHandler(VantorelDefinition& definition, bool debug);

  // Fills `output` (empty on entry) with the constraints that stay in force: copies of the
  // inequalities with the pivots substituted, two bound constraints per pivot in elimination
  // order, and any equality that found no pivot. Fills `calculated` (empty on entry) with the
  // eliminated equalities in model order, each with its calculatedVariable.
  void removeEqualityConstraints(const ConstraintList& input, ConstraintList& output,
                                 ConstraintList& calculated);

  // Trace output on standard output: an empty line, one line per constraint, an empty line.
  void PrintConstraints(const ConstraintList& constraints) const;
  // One trace line, e.g. " + 2.0x - 1.0y <= 10.0".
  void PrintCon(const CVantorelConstraint& constraint) const;
  // The variable's name, or "VAR" and its id for an unnamed variable.
  static std::string getName(const CVantorelVariable& variable);
  // The text of the trace line of a constraint, without its line end.
  static std::string constraintLine(const CVantorelConstraint& constraint);

  bool isDebug = false;
  VantorelDefinition* vantorelDef;

 private:
  // c becomes c - (b / a) * e for the pivot v with coefficient a in e; false (and nothing
  // changed) when c's coefficient b of v is below 1e-5 in magnitude.
  bool substitute(CVantorelConstraint& c, const CVantorelConstraint& e, const CVantorelVariable& pivot,
                  double a) const;
  static bool isNegligible(double coefficient) { return -1e-5 < coefficient && coefficient < 1e-5; }
};

}  // namespace vantorel
