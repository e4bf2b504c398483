// An objective made of single objectives, in the order they were added: the base of the
// frontier multi-objective and of the sampling metric.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "model/CVantorelObjective.h"
#include "model/CVantorelSingleObjective.h"

namespace vantorel {

class CVantorelMultiObjective : public CVantorelObjective {
 public:
  // The member at that index; an index outside the list raises -11045.
  const std::shared_ptr<CVantorelSingleObjective>& GetObjectiveAt(std::int32_t index) const;
  // checkExpression on every member, in order.
  void checkExpression(VantorelDefinition* definition) override;
  const CVantorelMultiObjective* asMultiObjective() const override { return this; }

  std::vector<std::shared_ptr<CVantorelSingleObjective>> objectives;

 protected:
  CVantorelMultiObjective() = default;
};

}  // namespace vantorel
