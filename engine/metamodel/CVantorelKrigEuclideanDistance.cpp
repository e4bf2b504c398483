// The Euclidean kriging distance.
#include "metamodel/CVantorelKrigEuclideanDistance.h"

#include <cmath>

#include "model/CVantorelException.h"
#include "numeric/VTFMA.h"

namespace vantorel {

namespace {

// Only a shorter x2 is refused, since the loops index it by x1's length; extra coordinates of x2
// are ignored.
void checkLengths(std::span<const double> x1, std::span<const double> x2) {
  if (x2.size() < x1.size()) {
    throw CVantorelException(-10000, "Kriging distance: x2 has fewer coordinates than x1");
  }
}

}  // namespace

// For (0, 0) and (3, 4) s goes 9, 25 and the result is 5. An empty x1 gives 0.
double CVantorelKrigEuclideanDistance::getDistance(std::span<const double> x1,
                                                   std::span<const double> x2) const {
  checkLengths(x1, x2);
  double s = 0.0;
  for (std::size_t k = 0; k < x1.size(); ++k) {
    const double d = x1[k] - x2[k];
    s = VTFMA::FMA(d, d, s);
  }
  return std::sqrt(s);
}

// The caller passes h, the distance of the two points; it is not recomputed. For the same points
// and h = 5 the entries are -0.6 and -0.8.
std::vector<double> CVantorelKrigEuclideanDistance::getGradient(std::span<const double> x1,
                                                                std::span<const double> x2, double h) const {
  checkLengths(x1, x2);
  std::vector<double> gradient(x1.size());
  for (std::size_t k = 0; k < x1.size(); ++k) {
    gradient[k] = (x1[k] - x2[k]) / h;
  }
  return gradient;
}

}  // namespace vantorel
