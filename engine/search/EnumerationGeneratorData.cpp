// The size limit of the enumeration's value lists.
#include "search/EnumerationGeneratorData.h"

#include <algorithm>

#include "model/CVantorelPermutationVariable.h"
#include "model/CVantorelVariable.h"

namespace vantorel {

std::int64_t EnumerationGeneratorData::numberOfEntries(const CVantorelVariable& variable) {
  if (const auto* position = variableCast<CVantorelPermutationVariable>(&variable)) {
    return std::max<std::int64_t>(position->numberInGroup, 0);
  }
  // Both counts are 64-bit counts saturated at the int32 limit, far above the per-variable limit.
  const std::int64_t values = variable.getNumberOfValues();
  const std::int64_t subRanges = variable.getNumberOfSubRanges();
  return std::max<std::int64_t>({values, subRanges, 0});
}

bool EnumerationGeneratorData::isWithinSizeLimit(
    const std::vector<std::shared_ptr<CVantorelVariable>>& enumerated) {
  std::int64_t total = 0;
  for (const auto& variable : enumerated) {
    const std::int64_t n = numberOfEntries(*variable);
    if (n > kMaxValuesPerVariable) return false;
    // Each term is at most the per-variable limit, so the sum stays far from overflow.
    total += n;
    if (total > kMaxValuesInAll) return false;
  }
  return true;
}

}  // namespace vantorel
