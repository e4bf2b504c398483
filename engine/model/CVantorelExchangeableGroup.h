// Blocks of variables whose values may be swapped as whole blocks; every block has the same
// length. The variables belong to the model.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "model/CVantorelVariable.h"

namespace vantorel {

class CVantorelExchangeableGroup {
 public:
  using Block = std::vector<std::shared_ptr<CVantorelVariable>>;

  // Appends the block. The first block of non-zero length fixes the common length; a block
  // of another length raises CVantorelException -11095 and is not added.
  void AddVariableGroup(const Block& block);

  std::int32_t m_groupSize = 0;
  std::vector<Block> m_vVariables;
};

}  // namespace vantorel
