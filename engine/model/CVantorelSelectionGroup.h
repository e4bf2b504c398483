// Variables that one selection variable switches off together: while the selection
// variable's value lies within 1e-5 of valueIndicatingSelectionIsOff, the feasibility mapping
// sets every member to its lower bound. The group is filled and read by its users.
#pragma once

#include <memory>
#include <vector>

#include "model/CVantorelVariable.h"

namespace vantorel {

class CVantorelSelectionGroup {
 public:
  CVantorelSelectionGroup();

  std::vector<std::shared_ptr<CVantorelVariable>> m_vVariables;
  double valueIndicatingSelectionIsOff = 0.0;
  // The binary variable that switches the group.
  std::shared_ptr<CVantorelVariable> m_SelectionVariable;
};

}  // namespace vantorel
