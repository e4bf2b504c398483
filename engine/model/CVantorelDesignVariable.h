// A design factor with levels 1 ... n: a discrete variable with step 1. Its bounds may be
// changed; exclusive ranges are refused.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "model/CVantorelDiscreteVariable.h"

namespace vantorel {

class CVantorelDesignVariable : public CVantorelDiscreteVariable {
 public:
  // This class's bit of kindBits (see CVantorelVariable::kindBits); its constructors add it.
  static constexpr std::uint32_t kKindBit = std::uint32_t{1} << 2;

  CVantorelDesignVariable(std::string name, std::int32_t numberOfLevels);

  std::string getClassName() const override { return "CVantorelDesignVariable"; }
  std::shared_ptr<CVantorelVariable> clone() const override {
    return std::make_shared<CVantorelDesignVariable>(*this);
  }

  // Always raises CVantorelException -11021.
  void SetExclusiveRange(double lo, double hi) override;
};

}  // namespace vantorel
