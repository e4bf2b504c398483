// The concrete requirement: a value with a lower and an upper bound.
#pragma once

#include <memory>
#include <string>

#include "model/CVantorelRequirement.h"

namespace vantorel {

class CVantorelDualRequirement : public CVantorelRequirement {
 public:
  CVantorelDualRequirement() = default;

  std::shared_ptr<CVantorelRequirement> clone() const override {
    return std::make_shared<CVantorelDualRequirement>(*this);
  }

  // The Requirement element: Type, Name, LowerBound, UpperBound.
  std::string toXML() const;
};

}  // namespace vantorel
