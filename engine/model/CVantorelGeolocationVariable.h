// A tuple variable whose tuples are (latitude, longitude) pairs in degrees; the distance
// between two points is the central angle between them on a sphere, in radians.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "model/CVantorelTupleVariable.h"

namespace vantorel {

class CVantorelGeolocationVariable : public CVantorelTupleVariable {
 public:
  // This class's bit of kindBits (see CVantorelVariable::kindBits); its constructors add it.
  static constexpr std::uint32_t kKindBit = std::uint32_t{1} << 5;

  // Raises CVantorelException -11095 for pairs of unequal length (checked first) and -11096
  // unless every tuple is a pair (an empty list included).
  CVantorelGeolocationVariable(std::string name, std::vector<std::vector<double>> tuples);

  std::string getClassName() const override { return "CVantorelGeolocationVariable"; }
  std::shared_ptr<CVantorelVariable> clone() const override {
    return std::make_shared<CVantorelGeolocationVariable>(*this);
  }

  // Haversine central angle. The haversine term is clamped to [0, 1] before its square
  // roots: rounding can push it just above 1 for (near-)antipodal points, where
  // sqrt(1 - h) would be NaN and the farthest point could win as the nearest.
  double getTupleDistance(const std::vector<double>& a, const std::vector<double>& b) const override;
};

}  // namespace vantorel
