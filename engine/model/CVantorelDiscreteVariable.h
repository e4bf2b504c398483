// A decision variable whose values lie on a step grid lb, lb + s, lb + 2s, ... up to ub, and
// the base of the integer, binary, design and tuple kinds.
//
// Grid indices are computed in double arithmetic (truncated toward zero, NaN taken as index 0,
// an infinite quotient saturated at the 64-bit limits) rather than through a 32-bit
// conversion, so grids with more than 2^31 points (an integer variable over [0, 1e10], or
// bounds clamped to +-2^50) keep every point reachable.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "model/CVantorelVariable.h"

namespace vantorel {

class CVantorelDiscreteVariable : public CVantorelVariable {
 public:
  // This class's bit of kindBits (see CVantorelVariable::kindBits); its constructors add it.
  static constexpr std::uint32_t kKindBit = std::uint32_t{1} << 3;

  CVantorelDiscreteVariable(std::string name, double lowerBound, double upperBound, double stepSize);

  std::string getClassName() const override { return "CVantorelDiscreteVariable"; }
  std::shared_ptr<CVantorelVariable> clone() const override {
    return std::make_shared<CVantorelDiscreteVariable>(*this);
  }

  double GetStepSize() const override { return stepSize; }
  bool canEnumerate() const override { return true; }
  std::int32_t getNumberOfSubRanges() const override { return gridCount(); }
  std::int32_t getNumberOfValues() const override { return gridCount(); }
  bool isOkayStepSize(double x) const override;
  bool isValidValue(double x, double tolerance) const override;
  bool isZeroOne() const override;
  void makeValid() override;
  double mapDownToStepSize(double x) const override;
  double mapUpToStepSize(double x) const override;
  std::string toXML() const override;

  // The grid point nearest to x (half a step goes up); values above ub go to the grid
  // point below the one nearest to them.
  double mapToStepSize(double x) const;

  // Number of grid points: 1 for coinciding bounds, else round(range / step) + 1, at most
  // 2147483647 (computed in 64 bits, so a zero, tiny or infinite step cannot overflow).
  std::int32_t gridCount() const;

  double stepSize;

 protected:
  // Grid index of a quotient: exact truncation toward zero for finite quotients; NaN gives 0
  // and an infinite quotient the 64-bit limit of its sign.
  static double gridIndex(double quotient);
};

}  // namespace vantorel
