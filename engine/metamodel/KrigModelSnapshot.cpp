// The copies a surrogate search works on.
#include "metamodel/KrigModelSnapshot.h"

#include <unordered_map>

#include "model/CVantorelConstraint.h"
#include "model/CVantorelException.h"
#include "model/CVantorelObjective.h"
#include "model/CVantorelRequirement.h"
#include "model/CVantorelStringConstraint.h"
#include "model/CVantorelVariable.h"
#include "search/UserModelData.h"
#include "solution/Solution.h"

namespace vantorel {

namespace {

using CopyOf = std::unordered_map<const CVantorelVariable*, std::shared_ptr<CVantorelVariable>>;

// Clones a model into a snapshot whose own variable references lead to clones instead of the outer
// run's objects. take clones the variables first and records each original's address with its
// clone in a map. Decision variables, constraint terms and calculated variables are then resolved
// through copied, so they share the objects held in the snapshot's variable list. Text constraints
// and solutions are reduced to plain values.
const std::shared_ptr<CVantorelVariable>& copied(const CopyOf& copies, const CVantorelVariable* original) {
  const auto found = copies.find(original);
  if (found == copies.end()) {
    throw CVantorelException(-10000,
                             "A constraint of the surrogate search refers to a variable outside the model.");
  }
  return found->second;
}

}  // namespace

KrigModelSnapshot KrigModelSnapshot::take(const UserModelData& model,
                                          const std::vector<std::shared_ptr<Solution>>& solutions) {
  KrigModelSnapshot snapshot;
  CopyOf copies;
  snapshot.variables.reserve(model.variables.size());
  // Has to run before the loops below, which look their variables up in the map filled here.
  for (const auto& variable : model.variables) {
    std::shared_ptr<CVantorelVariable> copy = variable->clone();
    copies.emplace(variable.get(), copy);
    // The map takes its reference first, since the move leaves copy empty.
    snapshot.variables.push_back(std::move(copy));
  }
  for (const auto& variable : model.decisionVariables) {
    snapshot.decisionVariables.push_back(copied(copies, variable.get()));
  }
  for (const auto& constraint : model.constraints) {
    std::shared_ptr<CVantorelConstraint> copy = constraint->clone();
    // The lookup uses the address of the original, so it relies on a freshly cloned constraint
    // still naming the outer run's variables.
    for (ConstraintBase& term : copy->variables) term.variable = copied(copies, term.variable.get());
    // A constraint without a calculated variable keeps its null pointer; looking null up would
    // throw.
    if (copy->calculatedVariable) copy->calculatedVariable = copied(copies, copy->calculatedVariable.get());
    snapshot.constraints.push_back(std::move(copy));
  }
  for (const auto& text : model.stringConstraints) {
    snapshot.stringConstraints.push_back({text->name, text->equation, text->isSoft});
  }
  for (const auto& requirement : model.requirements) snapshot.requirements.push_back(requirement->clone());
  // Without an objective, minimize keeps its default of true.
  if (model.objective) snapshot.minimize = model.objective->isMinimize;
  snapshot.points.reserve(solutions.size());
  for (const auto& solution : solutions) {
    snapshot.points.push_back({solution->varValues, solution->isEvaluated ? solution->penObjValue : 0.0});
  }
  return snapshot;
}

}  // namespace vantorel
