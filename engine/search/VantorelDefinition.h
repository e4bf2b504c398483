// The problem store of one optimisation run: the model elements, the lists derived from them
// at set-up, the run's limits, seeds and counters, and the random engine.
//
// Threads: the definition has no lock of its own; it is used under its model's lock, and the
// background searches read only what the run no longer changes.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "search/NumberEngine.h"

namespace vantorel {

class CVantorelObjective;
class CVantorelOrRequirement;
class CVantorelRequirement;
class CVantorelStringConstraint;
class CVantorelVariable;
class CVantorelConstraint;
class CVantorelOrConstraint;
class VariablesByType;

class VantorelDefinition {
 public:
  enum class OptimizationType : std::int32_t { STANDARD = 0, INNER_KRIG = 1, INNER_NONLINEAR = 2 };

  static constexpr std::int32_t kDefaultRandomSeed = 13171191;

  VantorelDefinition();

  VantorelDefinition(const VantorelDefinition&) = delete;
  VantorelDefinition& operator=(const VantorelDefinition&) = delete;

  // The class name from its first "CVantorel" on (a leading qualification dropped), or the
  // whole name when it does not contain "CVantorel".
  static std::string typeToXml(std::string_view className);

  // The variable at that position of the variable list; a position outside the list raises
  // CVantorelException -10000.
  const std::shared_ptr<CVantorelVariable>& getVariable(std::int32_t index) const;

  OptimizationType optimizationType = OptimizationType::STANDARD;
  // Every variable in the order added, then one selector variable per or-constraint; a
  // variable's id is its position here. Expression solvers read this very list.
  std::vector<std::shared_ptr<CVantorelVariable>> allVariables;
  std::int32_t randomSeed = kDefaultRandomSeed;
  // The run's engine, seeded with randomSeed widened from 32 bits.
  NumberEngine numberEngine;

  // ---- Variables by kind, linear constraints, or-constraints and their set-up ----

  // Appends the variable; an enumeration variable (that exact kind) first fixes its bounds
  // and exclusive ranges from its values, and is not added when it has none (-11094).
  void addVariable(const std::shared_ptr<CVantorelVariable>& variable);
  // Appends a linear constraint; any earlier equality elimination is void, so the
  // calculated constraints become a new empty list.
  void addConstraint(const std::shared_ptr<CVantorelConstraint>& constraint);
  // Entries of currentConstraints and calculatedConstraints; a position outside the list
  // raises CVantorelException -10000.
  const std::shared_ptr<CVantorelConstraint>& getConstraint(std::int32_t index) const;
  const std::shared_ptr<CVantorelConstraint>& getCalculatedConstraint(std::int32_t index) const;
  // Sorts the complete variable list (selectors included) by kind: varsByType, decVarsList
  // (its decision variables) and varItrNonUserNonOr.
  void buildVariableLists();
  // One selector variable per or-constraint, appended to the variable list: an
  // OrExclusiveVariable for a two-member or-constraint made from an exclusive range, else an
  // OrVariable; bounds 0 and members - 1, id its position in the list.
  void initializeOrConstraintVariables();
  // Eliminates the equality constraints by substitution: currentConstraints becomes the
  // constraints that stay in force and calculatedConstraints the eliminated equalities.
  void removeEqualityConstraints();
  // makeValid on every variable except the output and expression variables, in list order;
  // the first failure (-11088, -11089, the step errors) passes to the caller.
  void validateVariables();

  std::vector<std::shared_ptr<CVantorelVariable>> decVarsList;
  std::shared_ptr<VariablesByType> varsByType;
  // Positions in allVariables of the variables that are neither output, expression nor
  // selector variables; absent when there are none.
  std::optional<std::vector<std::int32_t>> varItrNonUserNonOr;
  std::vector<std::shared_ptr<CVantorelConstraint>> currentConstraints;
  std::vector<std::shared_ptr<CVantorelConstraint>> calculatedConstraints;
  std::vector<std::shared_ptr<CVantorelOrConstraint>> orConstraints;

  // ---- expression services

  // The names an expression text refers to, each with every "[" and "]" removed, letter case
  // kept: the variable names and raw tokens a token-collecting compilation meets.
  std::set<std::string> getExpressionTokens(std::string_view expression);

  // ---- objectives, requirements and text constraints

  // Checks and generates the text constraint (its optimizeInit), then registers what it
  // made: each linear constraint, or its or-constraint for or-clauses; each requirement
  // (made soft when the text constraint is a goal), or its or-requirement for or-clauses.
  void initializeStringConstraint(CVantorelStringConstraint& constraint);

  // The run's one objective (a single or a multi-objective), or none yet.
  std::shared_ptr<CVantorelObjective> objective;
  std::vector<std::shared_ptr<CVantorelRequirement>> requirements;
  std::vector<std::shared_ptr<CVantorelOrRequirement>> orRequirements;
  std::vector<std::shared_ptr<CVantorelStringConstraint>> stringConstraints;
};

}  // namespace vantorel
