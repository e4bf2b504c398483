// The weighted mixed kriging distance. Both operations walk the kind vector with a position i
// and a dimension k; a latitude/longitude pair takes two positions and one dimension.
#include "metamodel/CVantorelKrigMahalanobisDistance.h"

#include <cmath>

#include "numeric/VTFMA.h"

namespace vantorel {

// Reduces two points to one difference per dimension and takes the root of the weighted squares,
// or gives the derivative of that root for each position of x1. The base constructor runs first,
// so the kind vector is already validated and ndim set when S is sized from it. Both operations
// call checkPoints before indexing, and getGradient relies on its caller to pass the distance as
// h.
CVantorelKrigMahalanobisDistance::CVantorelKrigMahalanobisDistance(const CVantorelKrigVarInfo& info)
    : CVantorelKrigMixedDistance(info), S(static_cast<std::size_t>(ndim), 1.0) {}

void CVantorelKrigMahalanobisDistance::updateState(const std::vector<std::vector<double>>& /*points*/) {}

double CVantorelKrigMahalanobisDistance::getDistance(std::span<const double> x1,
                                                     std::span<const double> x2) const {
  checkPoints(x1, x2);
  const std::vector<char>& vType = varInfo.vType;
  double s = 0.0;
  std::size_t k = 0;
  // The header advances k once per pass while the body advances i by one or two. For the kinds '
  // ', 'L', 'l', 'C', i takes 0, 1, 3 and k takes 0, 1, 2, which keeps k within S.
  for (std::size_t i = 0; i < vType.size(); ++k) {
    double d = 0.0;
    if (vType[i] == CVantorelKrigVarInfo::TYPE_CATEGORICAL) {
      d = x1[i] == x2[i] ? 0.0 : 1.0;
      i += 1;
    } else if (vType[i] == CVantorelKrigVarInfo::TYPE_LATITUDE) {
      d = sphericalDistance.getDistance(x1.subspan(i, 2), x2.subspan(i, 2));
      i += 2;
    } else {
      d = x1[i] - x2[i];
      i += 1;
    }
    // With unit weights, numeric differences 3 and 4 take s from 0 to 9 to 25, and the result is
    // 5.
    s = VTFMA::FMA(d * d, S[k], s);
  }
  return std::sqrt(s);
}

std::vector<double> CVantorelKrigMahalanobisDistance::getGradient(std::span<const double> x1,
                                                                  std::span<const double> x2,
                                                                  double h) const {
  checkPoints(x1, x2);
  const std::vector<char>& vType = varInfo.vType;
  std::vector<double> g(vType.size(), 0.0);
  std::size_t k = 0;
  for (std::size_t i = 0; i < vType.size(); ++k) {
    if (vType[i] == CVantorelKrigVarInfo::TYPE_CATEGORICAL) {
      g[i] = S[k] * (x1[i] == x2[i] ? 0.0 : 1.0);
      i += 1;
    } else if (vType[i] == CVantorelKrigVarInfo::TYPE_LATITUDE) {
      const std::span<const double> a = x1.subspan(i, 2);
      const std::span<const double> b = x2.subspan(i, 2);
      const double sd = sphericalDistance.getDistance(a, b);
      const std::vector<double> sg = sphericalDistance.getGradient(a, b, sd);
      // Chain rule: the derivative of the root is the pair's angle over the whole distance, times
      // the angle's own derivative, times the weight.
      g[i] = (sg[0] * (sd / h)) * S[k];
      g[i + 1] = ((sd / h) * sg[1]) * S[k];
      i += 2;
    } else {
      g[i] = ((x1[i] - x2[i]) / h) * S[k];
      i += 1;
    }
  }
  return g;
}

}  // namespace vantorel
