// The per-generator tables of the run statistics.
#include "search/InternalStats.h"

namespace vantorel {

namespace {

// A new table of zeros when the slot is still empty.
template <typename Table>
void makeZeroed(std::unique_ptr<Table>& table) {
  if (table) return;
  table = std::make_unique<Table>();
  for (auto& entry : *table) entry.store(0);
}

}  // namespace

void InternalStats::CreateGeneratorInfo() {
  makeZeroed(generatorTime);
  makeZeroed(generatorDuplicateSolution);
  makeZeroed(m_GeneratorSuccess);
  makeZeroed(m_GeneratorRefSuccess);
  makeZeroed(m_GeneratorBestSuccess);
  makeZeroed(m_PGeneratorDuplicates);
  makeZeroed(m_PGeneratorSuccess);
  makeZeroed(m_PGeneratorRefSuccess);
  makeZeroed(m_PGeneratorBestSuccess);
}

}  // namespace vantorel
