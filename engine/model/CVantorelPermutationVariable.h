// The position 1 ... n of one item within a permutation group of n items. The problem
// definition assigns the group (permutationID) and its size (numberInGroup) when it sets up
// the permutation groups; the bound fields stay 0, the getters answer 1 and numberInGroup.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "model/CVantorelVariable.h"

namespace vantorel {

class CVantorelPermutationVariable : public CVantorelVariable {
 public:
  // This class's bit of kindBits (see CVantorelVariable::kindBits); its constructors add it.
  static constexpr std::uint32_t kKindBit = std::uint32_t{1} << 7;

  explicit CVantorelPermutationVariable(std::string name);

  std::string getClassName() const override { return "CVantorelPermutationVariable"; }
  std::shared_ptr<CVantorelVariable> clone() const override {
    return std::make_shared<CVantorelPermutationVariable>(*this);
  }

  double GetLowerBound() const override { return 1.0; }
  double getOriginalLowerBound() const override { return 1.0; }
  double GetUpperBound() const override { return static_cast<double>(numberInGroup); }
  double getOriginalUpperBound() const override { return static_cast<double>(numberInGroup); }
  // The bounds of a position cannot be set: each raises CVantorelException -11021.
  void SetExclusiveRange(double lo, double hi) override;
  void SetLowerBound(double v) override;
  void SetUpperBound(double v) override;
  bool canEnumerate() const override { return true; }
  // Any positive position is valid; the tolerance plays no part.
  bool isValidValue(double x, double tolerance) const override;
  double mapSolutionValue(double x) const override { return x; }
  std::string toXML() const override;

  std::int32_t permutationID = -1;
  std::int32_t numberInGroup = 0;
};

}  // namespace vantorel
