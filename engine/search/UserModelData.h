// The caller-side copy of a model, kept by the driver: every variable in the order added, the
// decision variables among them, the linear and text constraints, the requirements and the
// objective. The driver appends constraints and requirements and sets the objective itself;
// the two operations below hold the rules the lists follow.
//
// Threads: no lock; it is changed with its Optimization, under the model's lock.
#pragma once

#include <memory>
#include <vector>

namespace vantorel {

class CVantorelConstraint;
class CVantorelObjective;
class CVantorelRequirement;
class CVantorelStringConstraint;
class CVantorelVariable;

class UserModelData {
 public:
  UserModelData() = default;
  UserModelData(const UserModelData&) = delete;
  UserModelData& operator=(const UserModelData&) = delete;
  ~UserModelData();

  // Appends the variable to the variable list and, unless it is an output or expression
  // variable, to the decision variables.
  void addVariable(const std::shared_ptr<CVantorelVariable>& variable);
  // Appends a new text constraint made from the given one's name, expression text and soft
  // flag.
  void addStringConstraint(const CVantorelStringConstraint& constraint);

  std::vector<std::shared_ptr<CVantorelVariable>> variables;
  std::vector<std::shared_ptr<CVantorelVariable>> decisionVariables;
  std::vector<std::shared_ptr<CVantorelConstraint>> constraints;
  std::vector<std::shared_ptr<CVantorelStringConstraint>> stringConstraints;
  std::vector<std::shared_ptr<CVantorelRequirement>> requirements;
  std::shared_ptr<CVantorelObjective> objective;
};

}  // namespace vantorel
