// The engine model: outputs, expression outputs, text constraints, objectives and the
// solutions the client supplies.
#include <limits>

#include "command/VantorelModel.h"
#include "model/CVantorelException.h"
#include "model/CVantorelStringConstraint.h"
#include "model/CVantorelStringObjective.h"
#include "model/CVantorelStringVariable.h"
#include "model/CVantorelUserControlledVariable.h"
#include "platform/AsciiText.h"

namespace vantorel {

bool VantorelModel::AddOutputVariable(const std::string& name) {
  std::scoped_lock guard(lock);
  return AddOutputVariable(std::make_shared<CVantorelUserControlledVariable>(name));
}

// An output obeys the same rules as an input and also joins the run's variables through
// addVariable. Only the separate map keeps the two apart, and CopySolution and AddAllSolutions
// rely on that split.
bool VantorelModel::AddOutputVariable(const std::shared_ptr<CVantorelUserControlledVariable>& output) {
  std::scoped_lock guard(lock);
  if (isInit || !nameIsFree(output->name)) return false;
  outputs.insert(output->name, output);
  run->addVariable(output);
  return true;
}

bool VantorelModel::AddExpressionVariable(const std::string& name, const std::string& text) {
  std::scoped_lock guard(lock);
  return AddExpressionVariable(std::make_shared<CVantorelStringVariable>(name, text));
}

// An expression is stored as an output, so it shares the outputs' map and name check. The cast
// shares ownership with the caller's pointer. No lock is needed here because nothing is touched
// before the called overload takes it.
bool VantorelModel::AddExpressionVariable(const std::shared_ptr<CVantorelStringVariable>& output) {
  return AddOutputVariable(std::static_pointer_cast<CVantorelUserControlledVariable>(output));
}

bool VantorelModel::AddConstraint(const std::string& name, const std::string& text) {
  std::scoped_lock guard(lock);
  return AddConstraint(std::make_shared<CVantorelStringConstraint>(name, text));
}

// A constraint goes to the run at once, unlike an objective, which waits for Initialize.
bool VantorelModel::AddConstraint(const std::shared_ptr<CVantorelStringConstraint>& constraint) {
  std::scoped_lock guard(lock);
  if (isInit || !nameIsFree(constraint->name)) return false;
  constraints.insert(constraint->name, constraint);
  run->addConstraint(constraint);
  return true;
}

bool VantorelModel::AddObjective(const std::string& name, const std::string& sense, const std::string& text) {
  std::scoped_lock guard(lock);
  // Every character up to 32 around the sense is removed.
  std::string_view trimmed = sense;
  while (!trimmed.empty() && static_cast<unsigned char>(trimmed.front()) <= 32) trimmed.remove_prefix(1);
  while (!trimmed.empty() && static_cast<unsigned char>(trimmed.back()) <= 32) trimmed.remove_suffix(1);
  // The whole word has to match after trimming and upper-casing: "  max " becomes "MAX" and is
  // accepted, while "maximize" is refused. The casts to unsigned char above keep bytes over 127
  // from counting as negative, and so as blanks, where char is signed.
  const std::string word = toUpperAscii(trimmed);
  bool minimize = true;
  if (word == "MIN") {
    minimize = true;
  } else if (word == "MAX") {
    minimize = false;
  } else {
    return false;
  }
  auto objective = std::make_shared<CVantorelStringObjective>(name, text, minimize);
  // Infinite limits on both sides mean that no finite value lies beyond a goal until one is set.
  objective->minGoal = -std::numeric_limits<double>::infinity();
  objective->maxGoal = std::numeric_limits<double>::infinity();
  objective->isChanged = true;
  objective->isLinearCheck = true;
  return AddObjective(objective);
}

// Only the map is filled here. The run can't be given the objective yet, because its form depends
// on the final number of objectives and on the sampling mode, which initializeLocked examines.
// Goals on a ready-made objective stay as the caller set them.
bool VantorelModel::AddObjective(const std::shared_ptr<CVantorelStringObjective>& objective) {
  std::scoped_lock guard(lock);
  if (isInit || !nameIsFree(objective->name)) return false;
  objectives.insert(objective->name, objective);
  return true;
}

// Supplying a solution starts the run if it has not started, so variables, constraints and
// objectives have to be defined beforehand; later additions are refused. When the set-up failed,
// nothing is queued.
bool VantorelModel::queueClientSolution(const CVantorelSolution& record, bool evaluated, bool required) {
  std::scoped_lock guard(lock);
  if (!initializeLocked()) return false;
  run->addSuggestedSolution(record, evaluated, required);
  return true;
}

// The record already carries results, so it is queued as evaluated and required.
bool VantorelModel::AddEvaluatedSolution(const CVantorelSolution& record) {
  return queueClientSolution(record, true, true);
}

// Required but not yet evaluated: the record still lacks results.
bool VantorelModel::AddRequiredSolution(const CVantorelSolution& record) {
  return queueClientSolution(record, false, true);
}

// Neither evaluated nor required, so the run receives it as a mere suggestion.
bool VantorelModel::AddSuggestSolution(const CVantorelSolution& record) {
  return queueClientSolution(record, false, false);
}

}  // namespace vantorel
