// The problem definition's set-up of a run: the validation of the variables and of the
// replication statistics, the preparation of the model (text constraints, expression
// variables, exclusive ranges, selector variables, permutation groups, equality elimination,
// LP ids, temporary constraints) and the reset that lets set-up run again after a failure.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include "model/CVantorelConstraint.h"
#include "model/CVantorelDualRequirement.h"
#include "model/CVantorelEnumerationVariable.h"
#include "model/CVantorelException.h"
#include "model/CVantorelGEConstraint.h"
#include "model/CVantorelLEConstraint.h"
#include "model/CVantorelMultiObjective.h"
#include "model/CVantorelOrConstraint.h"
#include "model/CVantorelOrRequirement.h"
#include "model/CVantorelPermutationGroup.h"
#include "model/CVantorelPermutationVariable.h"
#include "model/CVantorelRequirement.h"
#include "model/CVantorelSingleObjective.h"
#include "model/CVantorelStringConstraint.h"
#include "model/CVantorelStringObjective.h"
#include "model/CVantorelStringVariable.h"
#include "model/CVantorelUserControlledObjective.h"
#include "model/CVantorelUserControlledVariable.h"
#include "model/CVantorelVariable.h"
#include "model/ConstraintHandler.h"
#include "model/EquationSolver.h"
#include "model/OrExclusiveVariable.h"
#include "model/OrVariable.h"
#include "model/VariablesByType.h"
#include "platform/AsciiText.h"
#include "search/CVantorelSearchParameters.h"
#include "search/VantorelDefinition.h"
#include "solution/ReplicationStatistic.h"

namespace vantorel {

namespace {

// Zero stands for a statistic that has not been chosen. validateReplicationModel fills in entries
// with this value, and resetDerivedModel puts it back.
constexpr std::int32_t kNoStatistic = 0;
constexpr std::int32_t kMean = 1;

// Whether the list holds this very element.
template <typename T, typename U>
bool holds(const std::vector<std::shared_ptr<T>>& list, const std::shared_ptr<U>& element) {
  // Shared pointers compare by address, so two constraints with equal content still count as
  // different. The element type may differ from the list's type as long as the pointers are
  // comparable. The search is linear.
  return std::find(list.begin(), list.end(), element) != list.end();
}

// Removes every entry the test selects, keeping the order of the others.
template <typename T, typename Test>
void removeWhere(std::vector<T>& list, Test test) {
  // remove_if moves entries while it is still testing, so the test must not look into the list
  // being filtered. The callers below test against separately collected lists or against the
  // entry's own fields.
  list.erase(std::remove_if(list.begin(), list.end(), test), list.end());
}

// Whether the expression of a text objective names the output. Expressions resolve names
// without regard to letter case, so the names compare that way too.
bool namesOutput(const std::set<std::string>& tokens, const CVantorelVariable& output) {
  for (const std::string& token : tokens) {
    if (equalsIgnoreCaseAscii(token, output.name)) return true;
  }
  return false;
}

// The mean as set-up assigns it.
bool isSetUpMean(const ReplicationStatistic& statistic) {
  // The exact comparison with 0.0 is deliberate: validateReplicationModel passes the literal 0.0.
  // A mean with another value was set by someone else, and the reset leaves it alone.
  return statistic.statistic == kMean && statistic.statisticValue == 0.0;
}

}  // namespace

// ---- validation

void VantorelDefinition::validateVariables() {
  for (const auto& variable : allVariables) {
    // User-controlled variables are passed over, so what they hold is not adjusted here.
    if (variable->isUserControlled()) continue;
    variable->makeValid();
  }
}

// Handles a lone objective and a multi-objective alike, keeping the members' order. With no
// objective both casts yield null and the result is empty; null members are skipped.
std::vector<std::shared_ptr<CVantorelSingleObjective>> VantorelDefinition::getObjectivesWithConfidence()
    const {
  std::vector<std::shared_ptr<CVantorelSingleObjective>> withConfidence;
  if (auto single = std::dynamic_pointer_cast<CVantorelSingleObjective>(objective)) {
    if (single->confidenceSettings) withConfidence.push_back(std::move(single));
  } else if (const auto* multi = dynamic_cast<const CVantorelMultiObjective*>(objective.get())) {
    for (const auto& member : multi->objectives) {
      if (member && member->confidenceSettings) withConfidence.push_back(member);
    }
  }
  return withConfidence;
}

// Collects the objectives whose exact class is the user-controlled one. The typeid comparison
// excludes derived classes, which a dynamic_cast would let through.
std::vector<std::shared_ptr<CVantorelSingleObjective>> VantorelDefinition::getUserControlledObjectives()
    const {
  std::vector<std::shared_ptr<CVantorelSingleObjective>> callerReported;
  auto isCallerReported = [](const CVantorelObjective& o) {
    return typeid(o) == typeid(CVantorelUserControlledObjective);
  };
  if (const auto* multi = dynamic_cast<const CVantorelMultiObjective*>(objective.get())) {
    for (const auto& member : multi->objectives) {
      if (member && isCallerReported(*member)) callerReported.push_back(member);
    }
  } else if (objective && isCallerReported(*objective)) {
    // The exact type has just been established, so the unchecked downcast cannot hit another
    // class.
    callerReported.push_back(std::static_pointer_cast<CVantorelSingleObjective>(objective));
  }
  return callerReported;
}

// Rejects a statistic taken over another statistic. If a text objective with its own statistic
// uses "Cost + 5" and the output Cost also has one, set-up stops with -15009. A text objective
// without a statistic may name such outputs freely.
void VantorelDefinition::checkForNestedStatistic() {
  const auto byKind = variablesByKind();
  for (const auto& variable : byKind->getVarsByType(VariablesByType::UserVars)) {
    const auto* output = variableCast<CVantorelUserControlledVariable>(variable.get());
    if (output == nullptr) continue;
    for (const auto& textObjective : stringObjs) {
      if (textObjective->replicationStatistic.statistic == kNoStatistic) continue;
      if (namesOutput(getExpressionTokens(textObjective->expression), *output) &&
          output->replicationStatistic.statistic != kNoStatistic) {
        throw CVantorelException(-15009);
      }
    }
  }
}

// Tells whether giving this output the mean would create the nesting that checkForNestedStatistic
// rejects. One text objective that has a statistic and names the output is enough to refuse.
bool VantorelDefinition::canSetStatisticToMean(const CVantorelVariable& output) {
  for (const auto& textObjective : stringObjs) {
    if (textObjective->replicationStatistic.statistic == kNoStatistic) continue;
    if (namesOutput(getExpressionTokens(textObjective->expression), output)) return false;
  }
  return true;
}

// Gives the mean to outputs, requirements and user-controlled objectives that have no statistic
// yet. The nesting check runs first, so it judges the statistics as the model came in. stringObjs
// must be filled before the call, since with an empty list no nesting is found and no output is
// held back. What is changed goes into setUpRecord so that resetDerivedModel can undo it.
void VantorelDefinition::validateReplicationModel() {
  checkForNestedStatistic();
  const auto byKind = variablesByKind();
  for (const auto& variable : byKind->getVarsByType(VariablesByType::UserVars)) {
    auto* output = variableCast<CVantorelUserControlledVariable>(variable.get());
    if (output == nullptr || output->replicationStatistic.statistic != kNoStatistic) continue;
    // An output named by a text objective with a statistic stays without one, because the
    // statistic is applied to the objective's expression instead.
    if (!canSetStatisticToMean(*output)) continue;
    output->SetReplicationStatistic(kMean, 0.0);
    setUpRecord.outputsGivenMean.push_back(variable);
  }
  // Requirements made by text constraints keep what their text gave them.
  std::vector<std::shared_ptr<CVantorelDualRequirement>> fromText;
  // Collected by pointer beforehand, so the loop below can recognise these requirements among
  // those already in the common list.
  for (const auto& textConstraint : constraintStrings) {
    const auto made = textConstraint->getAllRequirements();
    fromText.insert(fromText.end(), made.begin(), made.end());
  }
  for (const auto& requirement : requirements) {
    if (holds(fromText, requirement) || requirement->replicationStatistic.statistic != kNoStatistic) continue;
    requirement->SetReplicationStatistic(kMean, 0.0);
    setUpRecord.requirementsGivenMean.push_back(requirement);
  }
  for (const auto& callerReported : getUserControlledObjectives()) {
    if (callerReported->replicationStatistic.statistic != kNoStatistic) continue;
    callerReported->SetReplicationStatistic(kMean, 0.0);
    setUpRecord.objectivesGivenMean.push_back(callerReported);
  }
}

// ---- text constraints and expression variables

void VantorelDefinition::initializeStringConstraints() {
  for (const auto& textConstraint : constraintStrings) initializeStringConstraint(*textConstraint);
}

// Moves what one text constraint produced into the model's own lists. Linear constraints take
// precedence: when there are some, the function returns without looking at requirements. A
// constraint that yields neither adds nothing.
void VantorelDefinition::initializeStringConstraint(CVantorelStringConstraint& constraint) {
  constraint.optimizeInit();
  // Clause type 2 marks alternatives. Linear alternatives enter the model solely through their
  // or-constraint, because adding them one by one would demand that all of them hold at once.
  const bool orClauses = constraint.typeOfClauses == 2;
  if (!constraint.constraints.empty()) {
    if (!orClauses) {
      for (const auto& linear : constraint.constraints) addConstraint(linear);
    } else if (constraint.orConstraint) {
      orConstraints.push_back(constraint.orConstraint);
    }
    return;
  }
  if (constraint.requirements.empty()) return;
  if (orClauses && constraint.orRequirement) orRequirements.push_back(constraint.orRequirement);
  // The members of an or-requirement go into the requirements as well.
  for (const auto& requirement : constraint.requirements) {
    // Softness is set on the text constraint as a whole, so it is copied to the requirements made
    // from it, including members of an or-requirement.
    if (constraint.isSoft) requirement->isSoft = true;
    requirements.push_back(requirement);
  }
}

// Sorts expression variables into an order in which they can be computed, and splits them into
// those that depend on inputs alone and those that must wait for outputs. Take pending B = A*2, A
// = x+1, C = B+out, with x an input and out an output. The first pass compiles A, the second B,
// and the third makes no progress, so inputStringVars is A, B. Once out is known, C compiles and
// goes to outputStringVars.
void VantorelDefinition::initializeStringVariables() {
  std::vector<std::shared_ptr<CVantorelStringVariable>> pending;
  std::vector<std::shared_ptr<CVantorelVariable>> otherOutputs;
  // A solver of its own: it knows a name only once that variable can be computed.
  EquationSolver solver;
  // This is a reference to the solver's own list, so adding a variable here is what makes its name
  // resolvable in later compilations.
  EquationSolver::VariableList& known = solver.variables();
  for (const auto& variable : allVariables) {
    if (auto expression = std::dynamic_pointer_cast<CVantorelStringVariable>(variable)) {
      // The expression test comes before the user-controlled test, so an expression variable lands
      // in pending whatever isUserControlled would answer.
      pending.push_back(std::move(expression));
    } else if (variable->isUserControlled()) {
      // Held back until the first ordering is done; otherwise expressions over outputs would end
      // up among the input expressions.
      otherOutputs.push_back(variable);
    } else {
      known.push_back(variable);
    }
  }
  std::string lastErrorToken;
  // Passes over the pending expressions until one makes no progress; an expression that
  // compiles over the known names is known from then on, also to the rest of its pass.
  auto order = [&](std::vector<std::shared_ptr<CVantorelStringVariable>>& ordered, bool skipRandomDraws) {
    ordered.clear();
    bool progress = true;
    while (progress) {
      progress = false;
      for (auto it = pending.begin(); it != pending.end();) {
        const auto& expression = *it;
        // Expressions with a random draw are left for the second ordering even if they name inputs
        // alone. Their names stay unknown in the first ordering, so expressions built on them are
        // deferred too.
        if (skipRandomDraws && toLowerAscii(expression->expression).find("rand()") != std::string::npos) {
          ++it;
          continue;
        }
        solver.m_bTokenRetrieval = false;
        // Cleared before each attempt, so that a token recorded after a failure belongs to this
        // expression and not to an earlier one.
        solver.m_errToken.clear();
        if (!solver.evaluateEquation(expression->expression)) {
          lastErrorToken = solver.m_errToken;
          ++it;
          continue;
        }
        // The two copies must be made before the erase below, because expression is a reference
        // into pending and dangles once its element is gone.
        known.push_back(expression);
        ordered.push_back(expression);
        it = pending.erase(it);
        progress = true;
      }
    }
  };
  // The order of these three steps decides the split: input expressions first, then the output
  // names become known, then whatever is left is tried again.
  order(inputStringVars, true);
  known.insert(known.end(), otherOutputs.begin(), otherOutputs.end());
  order(outputStringVars, false);
  // What is still pending names something unknown or is part of a cycle, such as A = B with B = A,
  // where neither can go first. The exception carries the token of the last failed attempt.
  if (!pending.empty()) throw CVantorelException(-11067, 18, lastErrorToken);
}

// ---- or-constraints and permutation groups

void VantorelDefinition::initializeExclusiveRanges() {
  // Without linear constraints the mapping keeps the variables out of their ranges itself.
  if (currentConstraints.empty()) return;
  // Turns an excluded range into a choice between two linear constraints. For a range from 3 to 5
  // the variable must be at most 3 or at least 5, so both ends remain allowed. A variable with
  // several ranges gets one or-constraint for each.
  for (const auto& variable : allVariables) {
    const bool fromEnumeration = typeid(*variable) == typeid(CVantorelEnumerationVariable);
    for (std::size_t i = 0; i < variable->getNumberOfExclusiveRanges(); ++i) {
      auto below = std::make_shared<CVantorelLEConstraint>(variable->GetExclusiveLowerBoundAt(i));
      auto above = std::make_shared<CVantorelGEConstraint>(variable->GetExclusiveUpperBoundAt(i));
      for (CVantorelConstraint* member :
           {static_cast<CVantorelConstraint*>(below.get()), static_cast<CVantorelConstraint*>(above.get())}) {
        member->addVariableForExclusive(variable, 1.0);
        // Marks the pair as made by set-up. initializeOrConstraintVariables picks the selector
        // class by this flag, and resetDerivedModel finds the or-constraints to drop by it.
        member->createdByExclusiveRange = true;
        member->createdByEnumerationVariable = fromEnumeration;
      }
      auto either = std::make_shared<CVantorelOrConstraint>();
      either->name = variable->name;
      either->constraints = {below, above};
      orConstraints.push_back(std::move(either));
    }
  }
}

// Appends one selector variable per or-constraint. It must run after the or-constraints of text
// constraints and exclusive ranges are in the list, since one added later would have no selector.
void VantorelDefinition::initializeOrConstraintVariables() {
  for (const auto& orConstraint : orConstraints) {
    const auto& members = orConstraint->constraints;
    std::shared_ptr<OrVariable> selector;
    // The size test comes first and also guards the access to the first member. Looking at one
    // member suffices, because initializeExclusiveRanges flags both.
    if (members.size() == 2 && members[0]->createdByExclusiveRange) {
      selector = std::make_shared<OrExclusiveVariable>();
    } else {
      selector = std::make_shared<OrVariable>();
    }
    selector->orConstraint = orConstraint;
    // The upper bound is the last member's index: three alternatives give 2.
    selector->SetUpperBound(static_cast<double>(members.size()) - 1.0);
    // The id is the position the selector is about to take, so it must be read before the
    // push_back.
    selector->id = static_cast<std::int32_t>(allVariables.size());
    allVariables.push_back(selector);
  }
}

// Gives permutation variables the index of their group and the group's size. Declared groups come
// first; positions that belong to none are gathered in one additional group at the end of the
// list.
void VantorelDefinition::initializePermutationGroups() {
  for (std::size_t g = 0; g < permutationGroup.size(); ++g) {
    // An empty slot is skipped but still counts, so later groups keep the index they have in the
    // list.
    if (!permutationGroup[g]) continue;
    const auto& members = permutationGroup[g]->variables;
    for (const auto& member : members) {
      if (!member) continue;
      // An id that is already set means the variable is listed twice, in one group or in two.
      // Running this again without the reset would also end here, which is why resetDerivedModel
      // puts the ids back to -1.
      if (member->permutationID >= 0) throw CVantorelException(-11300);
      member->permutationID = static_cast<std::int32_t>(g);
      member->numberInGroup = static_cast<std::int32_t>(members.size());
    }
  }
  std::shared_ptr<CVantorelPermutationGroup> undeclared;
  const auto byKind = variablesByKind();
  for (const auto& variable : byKind->getVarsByType(VariablesByType::AllNonUser)) {
    auto position = std::dynamic_pointer_cast<CVantorelPermutationVariable>(variable);
    if (!position || position->permutationID >= 0) continue;
    if (!undeclared) {
      undeclared = std::make_shared<CVantorelPermutationGroup>();
      permutationGroup.push_back(undeclared);
      // Remembered so that the reset can remove this group and leave the declared ones.
      setUpRecord.automaticPermutationGroup = undeclared;
    }
    undeclared->variables.push_back(position);
    // The new group is the last entry: with two declared groups, 0 and 1, its members get id 2.
    position->permutationID = static_cast<std::int32_t>(permutationGroup.size()) - 1;
  }
  if (!undeclared) return;
  // The size is final only after the loop above has found all members, hence the separate pass.
  for (const auto& member : undeclared->variables)
    member->numberInGroup = static_cast<std::int32_t>(undeclared->variables.size());
}

// ---- linear constraints

void VantorelDefinition::SetDorvatIDs() {
  // Numbers LP columns and rows from 1. With three linear constraints and two or-constraints the
  // rows are 1 to 3, then 4 and 5. Variables outside the ConDis list get no column here.
  const auto byKind = variablesByKind();
  std::int32_t column = 1;
  for (const auto& variable : byKind->getVarsByType(VariablesByType::ConDis)) variable->dorvatID = column++;
  std::int32_t row = 1;
  for (const auto& constraint : currentConstraints) constraint->dorvatID = row++;
  // All members of an or-constraint share its one row.
  for (const auto& orConstraint : orConstraints) {
    for (const auto& member : orConstraint->constraints) member->dorvatID = row;
    ++row;
  }
}

void VantorelDefinition::initializeLinearConstraints() {
  // Elimination has to come before the numbering, because it replaces currentConstraints and the
  // rows must run without gaps over what is kept.
  if (searchParams->bREMOVEEQUALITY) removeEqualityConstraints();
  SetDorvatIDs();
  // With linear or or-constraints: the feasibility test and bound tightening (a linear model
  // that stops on its LP solution skips them), then the LP projection of the mapping. The
  // variable lists are rebuilt last so that they reflect the tightened model.
  if (!currentConstraints.empty() || !orConstraints.empty()) {
    if (!isProblemLinear() || !stopOnSuccessfulLP) checkFeasibilityAndTightenBounds(true);
    buildSolutionMapper();
  }
  buildVariableLists();
}

void VantorelDefinition::removeEqualityConstraints() {
  // The constraints as the model gave them, for a repeated set-up: the first elimination's
  // input, and any constraint added since an earlier elimination.
  SetUpRecord& record = setUpRecord;
  // Suppose A, B, C are reduced to A, C and D is added later. The next elimination sees A, C, D,
  // finds D missing from the earlier output and appends it, so the record reads A, B, C, D.
  // Copying the current list again would lose B.
  if (!record.eliminated) {
    record.constraintsBeforeElimination = currentConstraints;
  } else {
    for (const auto& constraint : currentConstraints) {
      if (!holds(record.constraintsAfterElimination, constraint))
        record.constraintsBeforeElimination.push_back(constraint);
    }
  }
  record.eliminated = true;
  calculatedConstraints = {};
  ConstraintHandler handler(*this, false);
  std::vector<std::shared_ptr<CVantorelConstraint>> kept;
  handler.removeEqualityConstraints(currentConstraints, kept, calculatedConstraints);
  currentConstraints = std::move(kept);
  // Taken after the move, so it describes the reduced list. Both the next elimination and the
  // reset use it to tell later additions from survivors.
  record.constraintsAfterElimination = currentConstraints;
}

void VantorelDefinition::removeTemporaryConstraints() {
  calculatedConstraints = {};
  // Walks from the back, so an erase shifts only entries already visited. The test happens before
  // the decrement, so an empty list ends the loop at once.
  for (std::size_t i = currentConstraints.size(); i-- > 0;) {
    if (currentConstraints[i]->isTemporary)
      currentConstraints.erase(currentConstraints.begin() + static_cast<std::ptrdiff_t>(i));
  }
}

// ---- reset before a repeated set-up

void VantorelDefinition::resetDerivedModel() {
  // Held until the function returns, so the release of the solution mapper and the clearing of the
  // lists around it happen under one lock.
  const std::scoped_lock lock(mappingLock);

  // What the text constraints made, which they make afresh at the next set-up.
  std::vector<std::shared_ptr<CVantorelConstraint>> madeConstraints;
  std::vector<std::shared_ptr<CVantorelRequirement>> madeRequirements;
  std::vector<std::shared_ptr<CVantorelOrConstraint>> madeOrConstraints;
  std::vector<std::shared_ptr<CVantorelOrRequirement>> madeOrRequirements;
  for (const auto& textConstraint : constraintStrings) {
    CVantorelStringConstraint& sc = *textConstraint;
    // The pointers are copied out before the text constraint's lists are cleared; the filters
    // below need them to recognise these objects in the model's lists.
    madeConstraints.insert(madeConstraints.end(), sc.constraints.begin(), sc.constraints.end());
    for (const auto& requirement : sc.getAllRequirements()) madeRequirements.push_back(requirement);
    if (sc.orConstraint) madeOrConstraints.push_back(sc.orConstraint);
    if (sc.orRequirement) madeOrRequirements.push_back(sc.orRequirement);
    sc.constraints.clear();
    sc.requirements.clear();
    sc.orConstraint.reset();
    sc.orRequirement.reset();
    sc.equationSolvers.clear();
    sc.varList.reset();
  }

  // Requirements: the text constraints' and the or-requirement members set-up added.
  for (const auto& orRequirement : orRequirements) {
    if (!orRequirement) continue;
    // Covers the model's own or-requirements as well: their members leave the plain requirements,
    // while the or-requirements themselves stay in their list.
    madeRequirements.insert(madeRequirements.end(), orRequirement->requirements.begin(),
                            orRequirement->requirements.end());
  }
  removeWhere(requirements, [&](const auto& r) { return holds(madeRequirements, r); });
  removeWhere(orRequirements, [&](const auto& r) { return holds(madeOrRequirements, r); });

  // Linear constraints: the model's own again, without those of text constraints and the
  // temporary ones, unclassified and without LP rows.
  if (setUpRecord.eliminated) {
    // Starts from the list before elimination and adds what came in afterwards. With A, B, C
    // reduced to A, C and D added since, the result is A, B, C, D. The second test keeps a
    // constraint from being added twice.
    std::vector<std::shared_ptr<CVantorelConstraint>> restored = setUpRecord.constraintsBeforeElimination;
    for (const auto& constraint : currentConstraints) {
      if (!holds(setUpRecord.constraintsAfterElimination, constraint) && !holds(restored, constraint))
        restored.push_back(constraint);
    }
    currentConstraints = std::move(restored);
  }
  // This filter follows the restoration because the restored list can itself contain temporary
  // constraints and those made from text.
  removeWhere(currentConstraints, [&](const auto& c) { return c->isTemporary || holds(madeConstraints, c); });
  calculatedConstraints = {};
  for (const auto& constraint : currentConstraints) {
    constraint->classification = -1;
    constraint->dorvatID = -1;
  }
  removeWhere(orConstraints, [&](const auto& oc) {
    const bool fromRange =
        !oc->constraints.empty() && oc->constraints[0] && oc->constraints[0]->createdByExclusiveRange;
    return fromRange || holds(madeOrConstraints, oc);
  });

  // Variables: no selectors, ids by position again, no permutation groups of set-up.
  removeWhere(allVariables, [](const auto& v) { return v->isOrSelector(); });
  // Ids must equal positions again, since initializeOrConstraintVariables numbers its selectors by
  // the length of this list.
  for (std::size_t i = 0; i < allVariables.size(); ++i) {
    CVantorelVariable& v = *allVariables[i];
    v.id = static_cast<std::int32_t>(i);
    v.dorvatID = -1;
    v.isInConstraint = false;
    v.hashMultiplier = 1;
    if (auto* position = variableCast<CVantorelPermutationVariable>(&v)) {
      // Cleared for members of declared groups too; otherwise the next initializePermutationGroups
      // would take them for duplicates and throw.
      position->permutationID = -1;
      position->numberInGroup = 0;
    }
  }
  if (setUpRecord.automaticPermutationGroup) {
    removeWhere(permutationGroup, [&](const auto& g) { return g == setUpRecord.automaticPermutationGroup; });
  }

  // Statistics set-up gave the mean, unless they were changed since.
  for (const auto& variable : setUpRecord.outputsGivenMean) {
    auto* output = variableCast<CVantorelUserControlledVariable>(variable.get());
    // A statistic altered after set-up no longer looks like the assigned mean and is kept as it
    // is.
    if (output != nullptr && isSetUpMean(output->replicationStatistic))
      output->replicationStatistic = ReplicationStatistic(kNoStatistic, 0.0);
  }
  for (const auto& requirement : setUpRecord.requirementsGivenMean) {
    if (isSetUpMean(requirement->replicationStatistic))
      requirement->replicationStatistic = ReplicationStatistic(kNoStatistic, 0.0);
  }
  for (const auto& single : setUpRecord.objectivesGivenMean) {
    if (isSetUpMean(single->replicationStatistic))
      single->replicationStatistic = ReplicationStatistic(kNoStatistic, 0.0);
  }

  // The derived lists, the classification and its caches.
  stringObjs.clear();
  singleObjs.clear();
  inputStringVars.clear();
  outputStringVars.clear();
  varsByType.reset();
  decVarsList.clear();
  varItrNonUserNonOr.reset();
  solutionMapper.reset();
  hasEqualConstraints = false;
  useSelectionMapping = false;
  useMPICKNMapping = false;
  useTabuMapping = false;
  isMPickN = false;
  mPickNMin = -1;
  mPickNMax = -1;
  isGreedy = false;
  isCanMIP = true;
  isResourceMappingOK = false;
  isPureBinary = false;
  isLinearChecked = false;
  isLinear = false;
  numberOfDiscreteSolutions = -1;
  // Comes last because the steps above read the record. With an empty record, a further reset has
  // no elimination, group or mean to undo.
  setUpRecord = SetUpRecord();
}

}  // namespace vantorel
