// Requirements joined by "or": met when at least one member's value meets its bounds.
//
// The members of an or-requirement stand for the clauses as a whole, so their own goal flag
// plays no part here; whether the whole is a goal is carried by the or-requirement itself
// (isSoft), which then never makes a solution infeasible.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "model/CVantorelDualRequirement.h"

namespace vantorel {

class Solution;

class CVantorelOrRequirement {
 public:
  // The member at that index; an index outside the list raises -10000.
  const std::shared_ptr<CVantorelDualRequirement>& GetRequirementAt(std::int32_t index) const;
  bool hasUserVariables() const;
  // True when the or-requirement is a goal, else when some member's value on the solution
  // meets that member's own bounds; false without members.
  bool isFeasible(const Solution& solution) const;

  std::string typeToXml() const;
  std::string toXML() const;

  std::vector<std::shared_ptr<CVantorelDualRequirement>> requirements;
  std::string name;
  bool isSoft = false;
};

}  // namespace vantorel
