// The caller-side lists of a model.
#include "search/UserModelData.h"

#include "model/CVantorelConstraint.h"
#include "model/CVantorelObjective.h"
#include "model/CVantorelRequirement.h"
#include "model/CVantorelStringConstraint.h"
#include "model/CVantorelUserControlledVariable.h"
#include "model/CVantorelVariable.h"

namespace vantorel {

UserModelData::~UserModelData() = default;

void UserModelData::addVariable(const std::shared_ptr<CVantorelVariable>& variable) {
  variables.push_back(variable);
  // Expression variables derive from the output variables, so one test covers both kinds.
  if (!variable->isUserControlled()) {
    decisionVariables.push_back(variable);
  }
}

void UserModelData::addStringConstraint(const CVantorelStringConstraint& constraint) {
  stringConstraints.push_back(
      std::make_shared<CVantorelStringConstraint>(constraint.name, constraint.equation, constraint.isSoft));
}

}  // namespace vantorel
