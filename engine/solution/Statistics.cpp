// The statistics over a range of replication values.
#include "solution/Statistics.h"

#include <algorithm>
#include <cmath>

#include "platform/Numbers.h"

namespace vantorel {

namespace {

constexpr double kLargestDouble = 1.7976931348623157e308;

// The number of elements of [from, to] that lie within the array; the callers pass ranges
// inside the array, an empty or reversed range counts as no values.
std::size_t rangeCount(const std::vector<double>& a, std::int32_t from, std::int32_t to) {
  if (from < 0 || to < from || static_cast<std::size_t>(to) >= a.size()) return 0;
  return static_cast<std::size_t>(to) - static_cast<std::size_t>(from) + 1;
}

double rangeSum(const std::vector<double>& a, std::int32_t from, std::size_t n) {
  double sum = 0.0;
  for (std::size_t i = 0; i < n; ++i) sum += a[static_cast<std::size_t>(from) + i];
  return sum;
}

// The value of [from, to] that beats every other one, starting from start and taking each value
// that strictly beats the current one (so a NaN is never taken); 0.0 for no values.
template <typename Beats>
double extreme(const std::vector<double>& a, std::int32_t from, std::int32_t to, double start, Beats beats) {
  const std::size_t n = rangeCount(a, from, to);
  if (n == 0) return 0.0;
  double best = start;
  for (std::size_t i = 0; i < n; ++i) {
    const double x = a[static_cast<std::size_t>(from) + i];
    if (beats(x, best)) best = x;
  }
  return best;
}

}  // namespace

double Statistics::Percentile(double p, const std::vector<double>& a, std::int32_t from, std::int32_t to) {
  const std::size_t m = rangeCount(a, from, to);
  if (m == 0) return 0.0;
  std::vector<double> sorted(a.begin() + from, a.begin() + from + static_cast<std::ptrdiff_t>(m));
  std::sort(sorted.begin(), sorted.end(), TotalLess());
  const double h = static_cast<double>(to - from) * p + 1.0;
  const double k = std::floor(h);
  const double f = h - k;
  // Ranks are clamped to 1..m; a NaN rank reads the first value and the NaN fraction carries on.
  const auto valueAtRank = [&](double rank) {
    const std::int64_t r = std::clamp<std::int64_t>(toInt64(rank), 1, static_cast<std::int64_t>(m));
    return sorted[static_cast<std::size_t>(r - 1)];
  };
  const double lower = valueAtRank(k);
  const double upper = valueAtRank(k + 1.0);
  return (1.0 - f) * lower + f * upper;
}

double Statistics::sampleVariance(const std::vector<double>& a, std::int32_t from, std::int32_t to) {
  const std::size_t n = rangeCount(a, from, to);
  if (n < 2) return 0.0;
  double s = 0.0;
  double q = 0.0;
  for (std::size_t i = 0; i < n; ++i) {
    const double x = a[static_cast<std::size_t>(from) + i];
    s += x;
    q += x * x;
  }
  const double count = static_cast<double>(n);
  return (q - s * s / count) / (count - 1.0);
}

double Statistics::CoefficientOfVariation(const std::vector<double>& a, std::int32_t from, std::int32_t to) {
  const std::size_t n = rangeCount(a, from, to);
  if (n == 0) return 0.0;
  const double mean = rangeSum(a, from, n) / static_cast<double>(n);
  if (-1e-5 < mean && mean < 1e-5) return 0.0;
  return std::sqrt(sampleVariance(a, from, to)) / mean;
}

double Statistics::Min(const std::vector<double>& a, std::int32_t from, std::int32_t to) {
  return extreme(a, from, to, kLargestDouble, [](double x, double best) { return x < best; });
}

double Statistics::Max(const std::vector<double>& a, std::int32_t from, std::int32_t to) {
  return extreme(a, from, to, -kLargestDouble, [](double x, double best) { return x > best; });
}

}  // namespace vantorel
