// Access to the members of a permutation group.
#include "model/CVantorelPermutationGroup.h"

#include <string>

#include "model/CVantorelException.h"

namespace vantorel {

const std::shared_ptr<CVantorelPermutationVariable>& CVantorelPermutationGroup::getVariableAt(
    std::int32_t index) const {
  return variables[checkIndex("Permutation group", index, variables.size())];
}

}  // namespace vantorel
