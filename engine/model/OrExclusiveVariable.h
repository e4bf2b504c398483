// The or-selector of an or-constraint made from an exclusive range (lo, hi) of a variable:
// member 0 keeps the variable at most lo, member 1 at least hi. The selector can take only
// its two bounds.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "model/OrVariable.h"

namespace vantorel {

class OrExclusiveVariable : public OrVariable {
 public:
  // This class's bit of kindBits (see CVantorelVariable::kindBits); its constructors add it.
  static constexpr std::uint32_t kKindBit = std::uint32_t{1} << 11;

  OrExclusiveVariable() { addKindBits(kKindBit); }

  std::string getClassName() const override { return "OrExclusiveVariable"; }
  std::shared_ptr<CVantorelVariable> clone() const override {
    return std::make_shared<OrExclusiveVariable>(*this);
  }

  bool isRestrictedToBounds() const override { return true; }

  // The variable of the first term of the first member: the variable whose exclusive range
  // the or-constraint expresses (none when the or-constraint has no such term).
  std::shared_ptr<CVantorelVariable> GetProjectVariable() const;
};

}  // namespace vantorel
