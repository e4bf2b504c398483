// Linear constraints joined by "or": the or-constraint holds when at least one member holds.
// All members share one LP row; the or-selector variable of the constraint names the member
// the LP mapping puts into that row.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "model/CVantorelCompoundConstraint.h"
#include "model/CVantorelConstraint.h"

namespace vantorel {

class Solution;

class CVantorelOrConstraint : public CVantorelCompoundConstraint {
 public:
  // The member at that index (from 0); an index outside the list raises -10000.
  const std::shared_ptr<CVantorelConstraint>& GetConstraintAt(std::int32_t index) const;
  // True when some member, tested against its own rhs, is feasible; false without members.
  bool isFeasible(const Solution& solution, bool exact) const;
  std::string toXML() const;
  // The "Type" line of the setup-log element.
  std::string typeToXml() const;

  std::vector<std::shared_ptr<CVantorelConstraint>> constraints;
};

}  // namespace vantorel
