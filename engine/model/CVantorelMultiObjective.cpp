// Member access and checking of multi-objectives.
#include "model/CVantorelMultiObjective.h"

#include "model/CVantorelException.h"

namespace vantorel {

const std::shared_ptr<CVantorelSingleObjective>& CVantorelMultiObjective::GetObjectiveAt(
    std::int32_t index) const {
  // A negative index is refused like one past the end.
  if (index < 0 || static_cast<std::size_t>(index) >= objectives.size()) throw CVantorelException(-11045);
  return objectives[static_cast<std::size_t>(index)];
}

void CVantorelMultiObjective::checkExpression(VantorelDefinition* definition) {
  for (std::size_t i = 0; i < objectives.size(); ++i) objectives[i]->checkExpression(definition);
}

}  // namespace vantorel
