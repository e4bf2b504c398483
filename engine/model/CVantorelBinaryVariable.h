// A decision variable that takes 0 or 1. Either bound may be set to 0 or 1 (so the variable
// can be fixed at either value); any other bound and every exclusive range are refused.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "model/CVantorelDiscreteVariable.h"

namespace vantorel {

class CVantorelBinaryVariable : public CVantorelDiscreteVariable {
 public:
  // This class's bit of kindBits (see CVantorelVariable::kindBits); its constructors add it.
  static constexpr std::uint32_t kKindBit = std::uint32_t{1} << 0;

  explicit CVantorelBinaryVariable(std::string name);

  std::string getClassName() const override { return "CVantorelBinaryVariable"; }
  std::shared_ptr<CVantorelVariable> clone() const override {
    return std::make_shared<CVantorelBinaryVariable>(*this);
  }

  // Raise CVantorelException -11021 unless v is 0 or 1; then act as the base setters.
  void SetLowerBound(double v) override;
  void SetUpperBound(double v) override;
  // Always raises -11021.
  void SetExclusiveRange(double lo, double hi) override;
  bool isZeroOne() const override { return true; }
};

}  // namespace vantorel
