// A decision variable that takes any value between its bounds, apart from the inside of its
// exclusive ranges.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "model/CVantorelVariable.h"

namespace vantorel {

class CVantorelContinuousVariable : public CVantorelVariable {
 public:
  // This class's bit of kindBits (see CVantorelVariable::kindBits); its constructors add it.
  static constexpr std::uint32_t kKindBit = kContinuousKindBit;

  CVantorelContinuousVariable(std::string name, double lowerBound, double upperBound);

  std::string getClassName() const override { return "CVantorelContinuousVariable"; }
  std::shared_ptr<CVantorelVariable> clone() const override {
    return std::make_shared<CVantorelContinuousVariable>(*this);
  }

  // A continuous range is split into four sub-ranges by the generators.
  std::int32_t getNumberOfSubRanges() const override { return 4; }
  // GetLowerBound and GetUpperBound are the base's, which lowerBoundOfKind and upperBoundOfKind
  // read in place for this class: an override here must change those too.
  // isValidValue is the base test (isWithinBoundsAndRanges); the validity test of a solution's
  // values calls that directly for this class, so an override here must change that test too.
  std::string toXML() const override;

 protected:
  // Bounds 0 and 0; used by kinds whose bounds are fixed later (enumeration).
  explicit CVantorelContinuousVariable(std::string name);
};

}  // namespace vantorel
