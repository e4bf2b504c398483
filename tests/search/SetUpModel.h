// A problem definition built as the driver builds it (variables numbered by position,
// constraints and text constraints registered, the objective linked), and the definition's
// set-up steps in the driver's order, for the classification and set-up tests.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "model/CVantorelBinaryVariable.h"
#include "model/CVantorelConstraint.h"
#include "model/CVantorelContinuousVariable.h"
#include "model/CVantorelEQConstraint.h"
#include "model/CVantorelGEConstraint.h"
#include "model/CVantorelLEConstraint.h"
#include "model/CVantorelObjective.h"
#include "model/CVantorelOrRequirement.h"
#include "model/CVantorelStringConstraint.h"
#include "model/ModelTestSupport.h"
#include "search/VantorelDefinition.h"

namespace vantorel::test {

// One term of a linear constraint: the variable's position and its coefficient.
struct Term {
  std::int32_t variable;
  double coefficient;
};

// The relation of a linear constraint.
enum class Relation { LE, EQ, GE };

// A new linear constraint of that relation, without terms.
inline std::shared_ptr<CVantorelConstraint> makeConstraint(Relation relation, double rhs) {
  switch (relation) {
    case Relation::EQ:
      return std::make_shared<CVantorelEQConstraint>(rhs);
    case Relation::GE:
      return std::make_shared<CVantorelGEConstraint>(rhs);
    case Relation::LE:
      break;
  }
  return std::make_shared<CVantorelLEConstraint>(rhs);
}

class SetUpModel {
 public:
  explicit SetUpModel(std::shared_ptr<CVantorelSearchParameters> sp = nullptr) : def(std::move(sp)) {}

  // Adds the variable as the driver does (id = position; an enumeration variable fixes its
  // ranges).
  template <typename Variable>
  std::shared_ptr<Variable> add(std::shared_ptr<Variable> variable) {
    variable->id = static_cast<std::int32_t>(def.allVariables.size());
    def.addVariable(variable);
    return variable;
  }

  // n binary variables named prefix0, prefix1, ...
  void addBinaries(std::int32_t n, const std::string& prefix = "b") {
    for (std::int32_t i = 0; i < n; ++i)
      add(std::make_shared<CVantorelBinaryVariable>(prefix + std::to_string(i)));
  }

  // A linear constraint over variables of the model, added to the definition.
  std::shared_ptr<CVantorelConstraint> linear(const std::vector<Term>& terms, Relation relation, double rhs) {
    std::shared_ptr<CVantorelConstraint> c = makeConstraint(relation, rhs);
    for (const Term& t : terms)
      c->AddVariable(def.allVariables[static_cast<std::size_t>(t.variable)], t.coefficient);
    c->id = def.uniqueConstraintId++;
    def.addConstraint(c);
    return c;
  }

  // A constraint written as text, registered with the definition (prepared at set-up).
  std::shared_ptr<CVantorelStringConstraint> text(std::string equation, bool goal = false) {
    auto c = std::make_shared<CVantorelStringConstraint>("", std::move(equation), goal);
    c->id = def.uniqueConstraintId++;
    c->vantorelDef = &def;
    def.constraintStrings.push_back(c);
    return c;
  }

  void objective(std::shared_ptr<CVantorelObjective> o) {
    o->vantorelDef = &def;
    def.objective = std::move(o);
  }

  VantorelDefinition def;
};

// The definition's set-up steps in the order the driver runs them (the evaluation manager,
// the objective's expression check and the stores belong to other parts of set-up).
inline void runSetUpSteps(VantorelDefinition& def) {
  def.buildVariableLists();
  def.buildObjectiveLists();
  for (const auto& orRequirement : def.orRequirements) {
    for (const auto& member : orRequirement->requirements) {
      member->isInOrRequirement = true;
      def.addRequirement(member);
    }
  }
  def.validateVariables();
  def.initializeStringConstraints();
  if (def.useReplications) def.validateReplicationModel();
  def.initializeExclusiveRanges();
  def.initializeStringVariables();
  def.initializeOrConstraintVariables();
  def.initializePermutationGroups();
  def.initializeConstraintClassification();
  def.initializeLinearConstraints();
}

}  // namespace vantorel::test
