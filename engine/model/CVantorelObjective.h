// The base of every objective: a quantity a run minimises or maximises. Its kinds are the
// single objectives (an expression, or a value the caller reports) and the multi-objectives
// that group single objectives.
//
// Threads: no lock of its own; an objective is used under its model's lock, and the
// evaluation of an expression objective runs under its solver's lock.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace vantorel {

class CVantorelMultiObjective;
class CVantorelSingleObjective;
class FrontierHooks;
class Solution;
class VantorelDefinition;

class CVantorelObjective {
 public:
  virtual ~CVantorelObjective() = default;
  CVantorelObjective(const CVantorelObjective&) = delete;
  CVantorelObjective& operator=(const CVantorelObjective&) = delete;

  // Identity: equal exactly when the uuids are equal, whatever the kinds.
  bool equals(const CVantorelObjective& other) const { return uuid == other.uuid; }
  std::int32_t hashCode() const { return uuid; }

  // The class name of the kind, written as the value of the Type element.
  virtual std::string getClassName() const = 0;

  virtual bool IsLinear() const { return false; }
  // Computes the objective's value for the solution and stores it on the solution.
  virtual void calculateObjective(Solution& solution) = 0;
  virtual void checkExpression(VantorelDefinition* definition);
  virtual void recalculateObjective(Solution& solution) { calculateObjective(solution); }
  virtual std::string toXML() const = 0;
  // Whether the solution is on the objective's pattern frontier (the undominated solutions a
  // frontier multi-objective keeps); kinds without a frontier answer false.
  virtual bool isOnPatternFrontier(const Solution&) const { return false; }
  // The frontier search's calls into the run, which the driver installs on the definition when
  // the objective is handed to a run; kinds without a frontier have none.
  virtual std::shared_ptr<FrontierHooks> getFrontierHooks() const { return nullptr; }
  // This objective as a multi-objective, or null when it is none: the answer of a dynamic_cast
  // to CVantorelMultiObjective, without the walk of the class hierarchy that every new
  // solution's output slots would otherwise pay.
  virtual const CVantorelMultiObjective* asMultiObjective() const { return nullptr; }
  // The same for CVantorelSingleObjective, which the replication manager's test of every
  // finished solution for confidence settings asks.
  virtual const CVantorelSingleObjective* asSingleObjective() const { return nullptr; }

  // The Type element.
  std::string typeToXml() const;
  // MultiObjectiveMinGoal unless minGoal is -infinity, then MultiObjectiveMaxGoal unless
  // maxGoal is +infinity.
  std::string goalToXML() const;

  std::int32_t uuid;
  double minGoal;
  double maxGoal;
  bool isChanged = true;
  bool isMinimize = true;
  VantorelDefinition* vantorelDef = nullptr;
  std::string name;

 protected:
  CVantorelObjective();
};

}  // namespace vantorel
