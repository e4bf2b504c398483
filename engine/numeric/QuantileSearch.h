// The quantile iteration shared by the gamma and chi-square distributions: Newton's method on a
// distribution function over (0, inf), with bisection as the fallback.
#pragma once

#include <cmath>
#include <limits>

#include "numeric/DistributionConstants.h"
#include "platform/Numbers.h"

namespace vantorel {

class QuantileSearch {
 public:
  QuantileSearch() = delete;

  static constexpr int newtonSteps = 100;
  static constexpr int bisectionSteps = 100;
  static constexpr double tolerance = 1e-14;

  // At most 100 Newton steps x <- x - (cdf(x) - p) / pdf(x) from x, halving x instead when a
  // step would leave (0, inf); NaN as soon as cdf is NaN. Returns fallback() when the density
  // vanishes or the steps do not settle.
  template <class Cdf, class Pdf, class Fallback>
  static double newton(double p, double x, Cdf cdf, Pdf pdf, Fallback fallback) {
    for (int step = 0; step < newtonSteps; ++step) {
      const double f = cdf(x);
      if (std::isnan(f)) return std::numeric_limits<double>::quiet_NaN();
      const double density = pdf(x);
      if (std::fabs(f - p) < tolerance) return x;
      if (density < distribution::kSmallestNormal) break;
      double next = x - (f - p) / density;
      if (next <= 0.0) next = x / 2.0;
      if (std::fabs(next - x) < tolerance * nanMax(std::fabs(x), 1.0)) return next;
      x = next;
    }
    return fallback();
  }

  // Bisection on [0, hi], hi doubled until cdf(hi) >= p (or hi reaches +inf); NaN as soon as
  // cdf is NaN.
  template <class Cdf>
  static double bisect(double p, double hi, Cdf cdf) {
    double lo = 0.0;
    for (;;) {
      const double f = cdf(hi);
      if (std::isnan(f)) return std::numeric_limits<double>::quiet_NaN();
      if (!(f < p)) break;
      // No upper end gets beyond +inf (distribution function 1), whatever p asks for.
      if (std::isinf(hi)) break;
      // An upper end that underflowed to 0 would never grow by doubling.
      hi = hi == 0.0 ? std::numeric_limits<double>::denorm_min() : 2.0 * hi;
    }
    for (int step = 0; step < bisectionSteps; ++step) {
      const double mid = (lo + hi) / 2.0;
      const double f = cdf(mid);
      if (std::isnan(f)) return std::numeric_limits<double>::quiet_NaN();
      if (std::fabs(f - p) < tolerance) return mid;
      if (p > f) {
        lo = mid;
      } else {
        hi = mid;
      }
      if (hi - lo < tolerance) return (lo + hi) / 2.0;
    }
    return (lo + hi) / 2.0;
  }
};

}  // namespace vantorel
