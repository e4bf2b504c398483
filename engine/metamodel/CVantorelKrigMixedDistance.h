// The base of the distances over a kind vector: numeric positions, categorical positions and
// latitude/longitude pairs (an 'L' position followed by an 'l' position) each form one
// dimension.
//
// Threads: read-only after construction; safe on any number of threads.
#pragma once

#include <cstdint>
#include <span>

#include "metamodel/CVantorelKrigSphericalDistance.h"
#include "metamodel/CVantorelKrigVarInfo.h"
#include "metamodel/IKrigDistance.h"

namespace vantorel {

class CVantorelKrigMixedDistance : public IKrigDistance {
 public:
  const CVantorelKrigVarInfo varInfo;  // a copy of the description given at construction
  const CVantorelKrigSphericalDistance sphericalDistance;
  const std::int32_t ndim;  // positions whose kind is not 'l'

 protected:
  // Keeps a copy of the description and counts the dimensions. An 'L' not immediately followed
  // by an 'l' (also an 'L' in the last position), and an 'l' that no 'L' begins, raise -10000
  // "vType TYPE_LATITUDE must be followed by a TYPE_LONGITUDE type".
  explicit CVantorelKrigMixedDistance(const CVantorelKrigVarInfo& info);

  // Raises -10000 "Kriging distance: a point has fewer coordinates than the kind vector" when
  // x1 or x2 is shorter than the kind vector.
  void checkPoints(std::span<const double> x1, std::span<const double> x2) const;
};

}  // namespace vantorel
