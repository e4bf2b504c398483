// The additive recurrence ("R-sequence") for any number of dimensions: each coordinate adds
// its own irrational increment modulo 1.
//
// Threads: a sequence has one user at a time and takes no lock.
#pragma once

#include <cstdint>
#include <vector>

#include "metamodel/QuasiRandomSequence.h"

namespace vantorel {

class QuasiRandomRSequence final : public QuasiRandomSequence {
 public:
  // phi approximates the positive root of x^(n+1) = x + 1 (100 fixed-point steps from 2);
  // alpha[j] = (1/phi)^(j+1) and the start z[j] = 0.5 - alpha[j], so the first point is 0.5
  // in every coordinate. n = 0 gives empty points; a negative n raises -10000 "Number of
  // dimensions must not be negative".
  explicit QuasiRandomRSequence(std::int32_t n);

  // z[j] = fmod(z[j] + alpha[j], 1) for every j; returns a copy of z.
  std::vector<double> getNext() override;

  std::int32_t n;
  std::vector<double> alpha;
  std::vector<double> z;
};

}  // namespace vantorel
