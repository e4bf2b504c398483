// A decision variable that takes the whole numbers lb, lb + 1, ... ub: a discrete variable
// with step 1.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "model/CVantorelDiscreteVariable.h"

namespace vantorel {

class CVantorelIntegerVariable : public CVantorelDiscreteVariable {
 public:
  // This class's bit of kindBits (see CVantorelVariable::kindBits); its constructors add it.
  static constexpr std::uint32_t kKindBit = std::uint32_t{1} << 6;

  CVantorelIntegerVariable(std::string name, double lowerBound, double upperBound);

  std::string getClassName() const override { return "CVantorelIntegerVariable"; }
  std::shared_ptr<CVantorelVariable> clone() const override {
    return std::make_shared<CVantorelIntegerVariable>(*this);
  }
};

}  // namespace vantorel
