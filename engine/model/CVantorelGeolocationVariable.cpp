// The geolocation variable kind.
#include "model/CVantorelGeolocationVariable.h"

#include <cmath>
#include <utility>

#include "model/CVantorelException.h"

namespace vantorel {

// Accepts only two-element tuples and measures the angle between two of them with the haversine
// formula. The base constructor receives the tuples first, and the pair check then reads nDim.
CVantorelGeolocationVariable::CVantorelGeolocationVariable(std::string varName,
                                                           std::vector<std::vector<double>> given)
    : CVantorelTupleVariable(std::move(varName), std::move(given)) {
  addKindBits(kKindBit);
  if (nDim != 2) throw CVantorelException(-11096);
}

double CVantorelGeolocationVariable::getTupleDistance(const std::vector<double>& a,
                                                      const std::vector<double>& b) const {
  checkDimensions(a, b);
  constexpr double k = 0.017453292519943295;  // pi / 180
  const double phi1 = k * a[0];
  const double lambda1 = k * a[1];
  const double phi2 = k * b[0];
  const double s1 = std::sin((phi2 - phi1) / 2.0);
  const double s2 = std::sin((k * b[1] - lambda1) / 2.0);
  // From (0, 0) to (0, 90), s1 is 0 and s2 squared is 0.5, so h is 0.5 and the result is pi / 2.
  double h = s1 * s1 + (s2 * s2) * (std::cos(phi2) * std::cos(phi1));
  if (h > 1.0) h = 1.0;
  if (h < 0.0) h = 0.0;  // NaN passes through both tests unchanged
  // With h at 1 this is 2 * atan2(1, 0), which is pi, the largest result.
  return 2.0 * std::atan2(std::sqrt(h), std::sqrt(1.0 - h));
}

}  // namespace vantorel
