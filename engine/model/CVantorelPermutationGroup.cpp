// Access to the members of a permutation group.
#include "model/CVantorelPermutationGroup.h"

#include <string>

#include "model/CVantorelException.h"

namespace vantorel {

const std::shared_ptr<CVantorelPermutationVariable>& CVantorelPermutationGroup::getVariableAt(
    std::int32_t index) const {
  if (index < 0 || static_cast<std::size_t>(index) >= variables.size()) {
    throw CVantorelException(-10000, "Permutation group index " + std::to_string(index) +
                                         " out of bounds for length " + std::to_string(variables.size()));
  }
  return variables[static_cast<std::size_t>(index)];
}

}  // namespace vantorel
