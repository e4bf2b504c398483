// Small numeric helpers of the numerical library.
#pragma once

#include "platform/Numbers.h"

namespace vantorel {

class MathUtil {
 public:
  MathUtil() = delete;
  // max(lo, min(hi, x)) with NaN propagation and -0.0 below +0.0; crossed limits give lo.
  static double clamp(double x, double lo, double hi) noexcept { return nanMax(lo, nanMin(hi, x)); }
};

}  // namespace vantorel
