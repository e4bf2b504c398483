// The additive R-sequence.
#include "metamodel/QuasiRandomRSequence.h"

#include <cmath>

#include "model/CVantorelException.h"

namespace vantorel {

namespace {

// Sets up an additive recurrence and advances it in place, one point per request. The count is
// checked while n is initialised, before the vectors are sized, because a negative count cast to
// std::size_t would ask for a huge array.
std::int32_t checkedCount(std::int32_t n) {
  if (n < 0) throw CVantorelException(-10000, "Number of dimensions must not be negative");
  return n;
}

}  // namespace

QuasiRandomRSequence::QuasiRandomRSequence(std::int32_t n)
    : n(checkedCount(n)), alpha(static_cast<std::size_t>(n)), z(static_cast<std::size_t>(n)) {
  double phi = 2.0;
  const double exponent = 1.0 / (static_cast<double>(n) + 1.0);
  for (int step = 0; step < 100; ++step) phi = std::pow(1.0 + phi, exponent);
  const double g = 1.0 / phi;
  for (std::size_t j = 0; j < alpha.size(); ++j) {
    alpha[j] = std::fmod(std::pow(g, static_cast<double>(j + 1)), 1.0);
    z[j] = 0.5 - alpha[j];
  }
}

std::vector<double> QuasiRandomRSequence::getNext() {
  // For n = 1, alpha is about 0.618 and z starts at -0.118, giving 0.5 and then 0.118.
  for (std::size_t j = 0; j < z.size(); ++j) z[j] = std::fmod(z[j] + alpha[j], 1.0);
  return z;
}

}  // namespace vantorel
