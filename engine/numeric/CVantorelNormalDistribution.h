// The normal distribution N(mean, sigma^2) and the standard normal quantile that several other
// distributions start their searches from.
#pragma once

#include <array>

#include "numeric/IProbabilityDistribution.h"

namespace vantorel {

class CVantorelNormalDistribution final : public IProbabilityDistribution {
 public:
  CVantorelNormalDistribution(double mean, double sigma) : mean(mean), sigma(sigma) {}

  // PPF(p, mean, sigma).
  double ppf(double p) const override;

  // Quantile: NaN for p outside [0, 1] or sigma <= 0; -inf at 0, +inf at 1, mean at 0.5.
  static double PPF(double p, double mean, double sigma);

  // The standard normal quantile by Acklam's rational approximation (relative error below
  // 1.15e-9, no refinement step), without any check of p.
  static double standardNormalPpf(double p);

  // Acklam's coefficients: a and b of the central region, c and d of the tails.
  static constexpr std::array<double, 6> acklamA{-3.969683028665376e+01, 2.209460984245205e+02,
                                                 -2.759285104469687e+02, 1.383577518672690e+02,
                                                 -3.066479806614716e+01, 2.506628277459239e+00};
  static constexpr std::array<double, 5> acklamB{-5.447609879822406e+01, 1.615858368580409e+02,
                                                 -1.556989798598866e+02, 6.680131188771972e+01,
                                                 -1.328068155288572e+01};
  static constexpr std::array<double, 6> acklamC{-7.784894002430293e-03, -3.223964580411365e-01,
                                                 -2.400758277161838e+00, -2.549732539343734e+00,
                                                 4.374664141464968e+00,  2.938163982698783e+00};
  static constexpr std::array<double, 4> acklamD{7.784695709041462e-03, 3.224671290700398e-01,
                                                 2.445134137142996e+00, 3.754408661907416e+00};
  // The boundary between the lower tail and the central region (and 1 - it for the upper tail).
  static constexpr double acklamLow = 0.02425;
  static constexpr double acklamHigh = 0.97575;

  // Acklam's tail formula at q = sqrt(-2 ln p) and central formula at q = p - 0.5; exposed so
  // that the distributions that keep their own variants of the quantile share the arithmetic.
  static double acklamTail(double q);
  static double acklamCentral(double q);

  const double mean;
  const double sigma;
};

}  // namespace vantorel
