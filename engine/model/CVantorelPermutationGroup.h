// The position variables of one permutation, in the order of the permutation's items.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "model/CVantorelPermutationVariable.h"

namespace vantorel {

class CVantorelPermutationGroup {
 public:
  // The variable at that position (from 0); a position outside the list raises
  // CVantorelException -10000.
  const std::shared_ptr<CVantorelPermutationVariable>& getVariableAt(std::int32_t index) const;

  std::vector<std::shared_ptr<CVantorelPermutationVariable>> variables;
};

}  // namespace vantorel
