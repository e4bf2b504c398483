// The concrete requirement: a value with a lower and an upper bound.
#pragma once

#include <string>

#include "model/CVantorelRequirement.h"

namespace vantorel {

class CVantorelDualRequirement : public CVantorelRequirement {
 public:
  CVantorelDualRequirement() = default;

  // The Requirement element: Type, Name, LowerBound, UpperBound.
  std::string toXML() const;
};

}  // namespace vantorel
