// The exclusive-range or-selector variable.
#include "model/OrExclusiveVariable.h"

#include "model/CVantorelOrConstraint.h"

namespace vantorel {

// Follows the or-constraint to the first term of its first member and returns that term's
// variable, or null when a container on the way is empty.
std::shared_ptr<CVantorelVariable> OrExclusiveVariable::GetProjectVariable() const {
  if (!orConstraint || orConstraint->constraints.empty()) return nullptr;
  const auto& first = orConstraint->constraints.front();
  if (first->variables.empty()) return nullptr;
  return first->variables.front().variable;
}

}  // namespace vantorel
