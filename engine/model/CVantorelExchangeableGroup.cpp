// Filling an exchangeable group.
#include "model/CVantorelExchangeableGroup.h"

#include <limits>

#include "model/CVantorelException.h"

namespace vantorel {

// Compares a block's length with the group's common one and, if it fits, stores a copy of the
// pointer list.
void CVantorelExchangeableGroup::AddVariableGroup(const Block& block) {
  if (block.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
    throw CVantorelException(-11095);
  }
  const auto length = static_cast<std::int32_t>(block.size());
  // Zero also means not yet fixed: lengths 0, then 3 are both kept, after which 0 is refused.
  if (m_groupSize == 0) {
    m_groupSize = length;
  } else if (length != m_groupSize) {
    throw CVantorelException(-11095);
  }
  m_vVariables.push_back(block);
}

}  // namespace vantorel
