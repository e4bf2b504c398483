// The model's variables sorted into lists by kind, and flags saying which kinds occur. It is a
// snapshot of the definition's variable list (or-selectors included) taken when it is built;
// the lists refer to the model's variables in model order and own none of them.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "model/CVantorelVariable.h"

namespace vantorel {

class VantorelDefinition;

class VariablesByType {
 public:
  using VariableList = std::vector<std::shared_ptr<CVantorelVariable>>;

  // The list codes of getVarsByType.
  enum VariableListKind : std::int32_t {
    ConDis = 1,
    ConDisOr = 2,
    Project = 3,
    Or = 4,
    AllNonUser = 5,
    Design = 6,
    UserVars = 7,
    Enumerator = 8,
    DecisionVars = 9,
    NonUserNonOr = 10,
  };

  explicit VariablesByType(const VantorelDefinition& definition);

  // The stored list of that code (not a copy); any other code gives an empty list.
  const VariableList& getVarsByType(std::int32_t code) const;

  VariableList varItrUserVars;
  VariableList varItrEnumerator;
  VariableList varItrDecisionVars;
  bool hasOrVariables = false;
  bool hasExclusiveOrVariables = false;
  bool hasPermutationVariable = false;
  bool hasProjectVariable = false;
  bool hasDesignVariables = false;
  bool hasBinaryVariables = false;
  bool hasDiscreteVariables = false;
  bool hasEnumerationVariable = false;
  VariableList varItrConDis;
  VariableList varItrConDisOr;
  VariableList varItrProject;
  VariableList varItrOr;
  VariableList varItrAllNonUser;
  VariableList varItrNonUserNonOr;
  VariableList varItrDesign;
};

}  // namespace vantorel
