// The kind vector of the mixed kriging distances.
#include "metamodel/CVantorelKrigMixedDistance.h"

#include "model/CVantorelException.h"

namespace vantorel {

namespace {

// The number of dimensions of a kind vector: every position but the 'l' of a pair. An 'L'
// must be followed by an 'l', and an 'l' must follow an 'L' (a stray 'l' would be a numeric
// dimension that has no weight).
std::int32_t countDimensions(const std::vector<char>& vType) {
  std::int32_t count = 0;
  for (std::size_t i = 0; i < vType.size(); ++i) {
    const char kind = vType[i];
    const bool pairOpens = kind == CVantorelKrigVarInfo::TYPE_LATITUDE;
    const bool pairComplete =
        pairOpens && i + 1 < vType.size() && vType[i + 1] == CVantorelKrigVarInfo::TYPE_LONGITUDE;
    if ((pairOpens && !pairComplete) || kind == CVantorelKrigVarInfo::TYPE_LONGITUDE) {
      throw CVantorelException(-10000, "vType TYPE_LATITUDE must be followed by a TYPE_LONGITUDE type");
    }
    if (pairComplete) {
      ++i;
    }
    ++count;
  }
  return count;
}

}  // namespace

CVantorelKrigMixedDistance::CVantorelKrigMixedDistance(const CVantorelKrigVarInfo& info)
    : varInfo(info), ndim(countDimensions(info.vType)) {}

void CVantorelKrigMixedDistance::checkPoints(std::span<const double> x1, std::span<const double> x2) const {
  if (x1.size() < varInfo.vType.size() || x2.size() < varInfo.vType.size()) {
    throw CVantorelException(-10000, "Kriging distance: a point has fewer coordinates than the kind vector");
  }
}

}  // namespace vantorel
