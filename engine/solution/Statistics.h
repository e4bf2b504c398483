// The numeric functions behind the replication statistics, each over the inclusive range
// [from, to] (0-based) of an array of doubles: the interpolated percentile, the single-pass
// sample variance, the coefficient of variation, and the minimum and maximum.
//
// Threads: no state; any thread may call them.
#pragma once

#include <cstdint>
#include <vector>

namespace vantorel {

class Statistics {
 public:
  Statistics() = delete;

  // Linear interpolation between the order statistics of a[from..to], sorted in the total
  // order of doubles (-0.0 before +0.0, NaN last): rank h = (to - from) * p + 1, k = floor(h),
  // (1 - f) * k-th + f * (k+1)-th with f = h - k, ranks clamped to the range. 0.0 when empty.
  static double Percentile(double p, const std::vector<double>& a, std::int32_t from, std::int32_t to);
  // (sum of squares - sum * sum / n) / (n - 1), summed in one pass; 0.0 below two values.
  static double sampleVariance(const std::vector<double>& a, std::int32_t from, std::int32_t to);
  // Sample standard deviation over the mean (keeping the mean's sign); 0.0 when the mean lies
  // strictly within 1e-5 of zero.
  static double CoefficientOfVariation(const std::vector<double>& a, std::int32_t from, std::int32_t to);
  // Start from the most negative (Max) or most positive (Min) finite double and take each value
  // strictly beyond it, so NaN and infinities of the wrong side are never taken; 0.0 when empty.
  static double Min(const std::vector<double>& a, std::int32_t from, std::int32_t to);
  static double Max(const std::vector<double>& a, std::int32_t from, std::int32_t to);
};

}  // namespace vantorel
