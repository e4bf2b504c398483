// The engine model: construction, the name rule, decision variables and variable groups.
#include "command/VantorelModel.h"

#include "model/CVantorelBinaryVariable.h"
#include "model/CVantorelContinuousVariable.h"
#include "model/CVantorelDesignVariable.h"
#include "model/CVantorelDiscreteVariable.h"
#include "model/CVantorelEnumerationVariable.h"
#include "model/CVantorelExchangeableGroup.h"
#include "model/CVantorelGeolocationVariable.h"
#include "model/CVantorelIntegerVariable.h"
#include "model/CVantorelPermutationGroup.h"
#include "model/CVantorelPermutationVariable.h"
#include "model/CVantorelSelectionGroup.h"
#include "model/CVantorelStringConstraint.h"
#include "model/CVantorelStringObjective.h"
#include "model/CVantorelTupleVariable.h"
#include "model/CVantorelUserControlledVariable.h"
#include "model/CVantorelVariable.h"
#include "platform/Utf8Text.h"
#include "search/VantorelDefinition.h"

namespace vantorel {

namespace {

// White space of the name rule, tested on each UTF-16 unit: the no-break spaces U+00A0, U+2007
// and U+202F do not count.
bool isNameWhitespace(char16_t u) {
  // The run from U+2000 to U+200A is split in two to leave out U+2007. U+0085 and U+200B are in no
  // range either, so a name may contain them.
  return u == u' ' || (u >= 0x09 && u <= 0x0D) || (u >= 0x1C && u <= 0x1F) || u == 0x1680 ||
         (u >= 0x2000 && u <= 0x2006) || (u >= 0x2008 && u <= 0x200A) || u == 0x2028 || u == 0x2029 ||
         u == 0x205F || u == 0x3000;
}

}  // namespace

// The second initializer takes a reference to *run, so run must exist first. The header declares
// run before copt, which fixes that order, and destruction runs in reverse, so copt goes before
// the object it refers to.
VantorelModel::VantorelModel()
    : run(std::make_unique<UserControlledOptimization>()),
      copt(std::make_unique<CVantorelUserControlledOptimization>(*run)) {}

VantorelModel::~VantorelModel() = default;

// The reference is into the run and is valid only as long as the model lives. No lock is taken
// here; the methods of this class that use it hold the model lock.
VantorelDefinition& VantorelModel::definition() const {
  return *run->vantorelDef;
}

// Refuses, for example, "flow rate" for its blank and "y;2" for its semicolon. The semicolon is
// reserved because CopySolution addresses replication 2 of output y as "y;2", which therefore
// can't collide with a registered name. The lookup covers all four maps, so an output can't reuse
// the name of an input, a constraint or an objective. The caller holds the lock.
bool VantorelModel::nameIsFree(std::string_view name) const {
  for (char16_t u : utf8ToUtf16(name)) {
    if (isNameWhitespace(u) || u == u';') return false;
  }
  return !inputs.contains(name) && !outputs.contains(name) && !constraints.contains(name) &&
         !objectives.contains(name);
}

// The last step of each typed Add method for inputs, and the place where a late call or a taken
// name is refused before anything changes. The map and the run receive the same shared object: the
// map serves lookup by name, the run works with it. The pointer must not be null, since its name
// is read.
bool VantorelModel::AddVariable(const std::shared_ptr<CVantorelVariable>& variable) {
  std::scoped_lock guard(lock);
  if (isInit || !nameIsFree(variable->name)) return false;
  inputs.insert(variable->name, variable);
  run->addVariable(variable);
  return true;
}

// Like the other typed forms below, this one only builds the object and leaves the checks to
// AddVariable. A refused object is released on return. The lock is taken again inside AddVariable,
// which the recursive mutex permits.
bool VantorelModel::AddContinuousVariable(const std::string& name, double lower, double upper) {
  std::scoped_lock guard(lock);
  return AddVariable(std::make_shared<CVantorelContinuousVariable>(name, lower, upper));
}

bool VantorelModel::AddIntegerVariable(const std::string& name, double lower, double upper) {
  std::scoped_lock guard(lock);
  return AddVariable(std::make_shared<CVantorelIntegerVariable>(name, lower, upper));
}

bool VantorelModel::AddDiscreteVariable(const std::string& name, double lower, double upper, double step) {
  std::scoped_lock guard(lock);
  return AddVariable(std::make_shared<CVantorelDiscreteVariable>(name, lower, upper, step));
}

bool VantorelModel::AddBinaryVariable(const std::string& name) {
  std::scoped_lock guard(lock);
  return AddVariable(std::make_shared<CVantorelBinaryVariable>(name));
}

bool VantorelModel::AddDesignVariable(const std::string& name, std::int32_t levels) {
  std::scoped_lock guard(lock);
  return AddVariable(std::make_shared<CVantorelDesignVariable>(name, levels));
}

bool VantorelModel::AddEnumerationVariable(const std::string& name, const std::vector<double>& values) {
  std::scoped_lock guard(lock);
  return AddVariable(std::make_shared<CVantorelEnumerationVariable>(name, values));
}

bool VantorelModel::AddTupleVariable(const std::string& name,
                                     const std::vector<std::vector<double>>& tuples) {
  std::scoped_lock guard(lock);
  return AddVariable(std::make_shared<CVantorelTupleVariable>(name, tuples));
}

bool VantorelModel::AddGeolocationVariable(const std::string& name,
                                           const std::vector<std::vector<double>>& points) {
  std::scoped_lock guard(lock);
  return AddVariable(std::make_shared<CVantorelGeolocationVariable>(name, points));
}

// Creates one variable per item instead of one for the whole permutation: name "route" with items
// "A" and "B" registers "route@A" and "route@B". Each composed name must pass the name rule, so a
// blank in an item or a repeated item refuses.
bool VantorelModel::AddPermutationVariable(const std::string& name, const std::vector<std::string>& items) {
  std::scoped_lock guard(lock);
  auto group = std::make_shared<CVantorelPermutationGroup>();
  for (const std::string& item : items) {
    auto variable = std::make_shared<CVantorelPermutationVariable>(name + "@" + item);
    group->variables.push_back(variable);
    if (!AddVariable(variable)) return false;
  }
  // The run gets the group only after each member has been registered.
  run->addPermutationGroup(group);
  return true;
}

// Ties existing variables to a switch. A variable already registered under this name becomes the
// switch, so one switch can serve several groups; otherwise a binary variable is created for it.
bool VantorelModel::AddSelectionVariable(const std::string& name, const std::vector<std::string>& members) {
  std::scoped_lock guard(lock);
  std::shared_ptr<CVantorelVariable> selector = run->getVariable(name);
  if (!selector) {
    if (!AddBinaryVariable(name)) return false;
    // AddBinaryVariable reports only success, so the new object is fetched from the run by name.
    selector = run->getVariable(name);
  }
  auto group = std::make_shared<CVantorelSelectionGroup>();
  for (const std::string& member : members) {
    std::shared_ptr<CVantorelVariable> variable = run->getVariable(member);
    // Members must have been added earlier; an unknown name refuses before the run has seen the
    // group.
    if (!variable) return false;
    group->m_vVariables.push_back(variable);
  }
  group->m_SelectionVariable = selector;
  // Zero is the switch value that means the members are not selected.
  group->valueIndicatingSelectionIsOff = 0.0;
  run->addSelectionGroup(group);
  return true;
}

// Each inner list becomes one block, in the given order: {{"x1","y1"},{"x2","y2"}} gives two
// blocks of two variables. All names must already be known to the run, and the group is handed
// over only when each one has been found.
bool VantorelModel::AddExchangeableGroup(const std::string& /*name: the group has none*/,
                                         const std::vector<std::vector<std::string>>& groups) {
  std::scoped_lock guard(lock);
  auto exchangeable = std::make_shared<CVantorelExchangeableGroup>();
  for (const std::vector<std::string>& names : groups) {
    CVantorelExchangeableGroup::Block block;
    for (const std::string& memberName : names) {
      std::shared_ptr<CVantorelVariable> variable = run->getVariable(memberName);
      if (!variable) return false;
      block.push_back(variable);
    }
    exchangeable->AddVariableGroup(block);
  }
  run->addExchangeableGroup(exchangeable);
  return true;
}

bool VantorelModel::AddVariableExclusiveRange(const std::string& name, double lower, double upper) {
  std::scoped_lock guard(lock);
  if (isInit) return false;
  // The search is confined to inputs, so the name of an output, constraint or objective is refused
  // like an unknown one. The range is set on the object that the run shares.
  const std::shared_ptr<CVantorelVariable> variable = inputs.find(name);
  if (!variable) return false;
  variable->SetExclusiveRange(lower, upper);
  return true;
}

}  // namespace vantorel
