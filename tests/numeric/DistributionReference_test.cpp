// Every distribution's quantile against reference values computed once by scipy (see
// tests/data/numeric/distributions/README.md). Each distribution is compared within the
// accuracy of its own method, stated with its tolerance below.
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "numeric/CVantorelBetaDistribution.h"
#include "numeric/CVantorelCauchyDistribution.h"
#include "numeric/CVantorelChiSquareDistribution.h"
#include "numeric/CVantorelExponentialDistribution.h"
#include "numeric/CVantorelGammaDistribution.h"
#include "numeric/CVantorelLogNormalDistribution.h"
#include "numeric/CVantorelNormalDistribution.h"
#include "numeric/CVantorelParetoDistribution.h"
#include "numeric/CVantorelPoissonDistribution.h"
#include "numeric/CVantorelTDistribution.h"
#include "numeric/CVantorelUniformDistribution.h"
#include "numeric/CVantorelWeibullDistribution.h"
#include "platform/AsciiText.h"
#include "platform/NumberText.h"

namespace vantorel {
namespace {

struct ReferencePoint {
  std::string line;
  std::string distribution;
  double p = 0.0;
  std::vector<double> parameters;
  double reference = 0.0;
};

std::vector<ReferencePoint> readReferencePoints() {
  const std::string path = std::string(VANTOREL_TEST_DATA_DIR) + "/numeric/distributions/quantiles.txt";
  std::ifstream in(path, std::ios::binary);
  EXPECT_TRUE(in.good()) << path;
  std::stringstream content;
  content << in.rdbuf();
  std::vector<ReferencePoint> points;
  for (const std::string& line : splitLines(content.str())) {
    if (line.empty() || line[0] == '#') continue;
    const std::vector<std::string> fields = splitWhitespace(line);
    if (fields.size() < 4) {
      ADD_FAILURE() << "malformed line: " << line;
      continue;
    }
    ReferencePoint point;
    point.line = line;
    point.distribution = fields[0];
    std::vector<double> numbers;
    for (std::size_t i = 1; i < fields.size(); ++i) {
      const auto value = parseDouble(fields[i]);
      if (!value) {
        ADD_FAILURE() << "malformed number in: " << line;
        break;
      }
      numbers.push_back(*value);
    }
    if (numbers.size() != fields.size() - 1) continue;
    point.p = numbers.front();
    point.reference = numbers.back();
    point.parameters.assign(numbers.begin() + 1, numbers.end() - 1);
    points.push_back(point);
  }
  return points;
}

// How one distribution is evaluated and how far it may be from the reference.
struct Method {
  std::size_t parameterCount;
  std::function<double(double p, const std::vector<double>& v)> quantile;
  std::function<double(double p, const std::vector<double>& v, double reference)> tolerance;
};

const std::map<std::string, Method>& methods() {
  static const std::map<std::string, Method> table = {
      // Acklam's approximation: relative error of the standard quantile below 1.15e-9.
      {"normal",
       {2, [](double p, const auto& v) { return CVantorelNormalDistribution::PPF(p, v[0], v[1]); },
        [](double, const auto& v, double ref) {
          const double spread = std::fabs(ref - v[0]);
          return 1.15e-9 * spread + 4e-16 * (std::fabs(v[0]) + spread);
        }}},
      // erf by Abramowitz-Stegun 7.1.26 is good to 1.5e-7 absolute; inverting it moves
      // z = sqrt(2) erfinv(2p - 1) by sqrt(2) 1.5e-7 / erf'(z / sqrt(2)), and the quantile
      // m e^(sigma z) by sigma times that, relative (margin 1.2).
      {"lognormal",
       {2, [](double p, const auto& v) { return CVantorelLogNormalDistribution::PPF(p, v[0], v[1]); },
        [](double, const auto& v, double ref) {
          const double z = std::log(ref / v[1]) / v[0];
          const double slope = 1.1283791670955126 * std::exp(-0.5 * z * z);
          return 1.2 * v[0] * 1.4142135623730951 * 1.5e-7 / slope * ref;
        }}},
      // Closed forms: a few rounding errors.
      {"exponential",
       {1, [](double p, const auto& v) { return CVantorelExponentialDistribution::PPF(p, v[0]); },
        [](double, const auto&, double ref) { return 1e-14 * std::fabs(ref); }}},
      {"weibull",
       {2, [](double p, const auto& v) { return CVantorelWeibullDistribution::PPF(p, v[0], v[1]); },
        [](double, const auto&, double ref) { return 1e-14 * std::fabs(ref); }}},
      {"uniform",
       {2, [](double p, const auto& v) { return CVantorelUniformDistribution(v[0], v[1]).ppf(p); },
        [](double, const auto&, double ref) { return 1e-15 + 1e-15 * std::fabs(ref); }}},
      {"pareto",
       {4,
        [](double p, const auto& v) { return CVantorelParetoDistribution::PPF(p, v[0], v[1], v[2], v[3]); },
        [](double, const auto&, double ref) { return 1e-14 * std::fabs(ref); }}},
      // tan((p - 0.5) pi): a rounding of the angle of about 7e-16 is stretched by the slope
      // 1 + t^2 of the tangent.
      {"cauchy",
       {2, [](double p, const auto& v) { return CVantorelCauchyDistribution(v[0], v[1]).ppf(p); },
        [](double, const auto& v, double ref) {
          const double t = (ref - v[0]) / v[1];
          return 2e-15 * v[1] * (1.0 + t * t) + 1e-15 * std::fabs(ref);
        }}},
      // The incomplete gamma stops at a relative term size of 3e-7.
      {"gamma",
       {2, [](double p, const auto& v) { return CVantorelGammaDistribution::PPF(p, v[0], v[1]); },
        [](double, const auto&, double ref) { return 3e-7 * ref; }}},
      {"chisquare",
       {1, [](double p, const auto& v) { return CVantorelChiSquareDistribution::PPF(p, v[0]); },
        [](double, const auto&, double ref) { return 3e-7 * ref; }}},
      // An integer search on the distribution function: exact.
      {"poisson",
       {1,
        [](double p, const auto& v) {
          return static_cast<double>(CVantorelPoissonDistribution::PPF(p, v[0]));
        },
        [](double, const auto&, double) { return 0.0; }}},
      // Newton to 1e-15 on an incomplete beta whose log-gamma (Stirling from 7 on) is good to
      // about 1e-13.
      {"beta",
       {2, [](double p, const auto& v) { return CVantorelBetaDistribution::PPF(p, v[0], v[1]); },
        [](double, const auto&, double ref) { return 1e-12 * std::fabs(ref) + 1e-15; }}},
      // The continued fraction stops at a relative change of 3e-7, so F is off by at most
      // 3e-7 min(F, 1 - F), and the quantile by that over the density.
      {"t",
       {1, [](double p, const auto& v) { return CVantorelTDistribution::PPF(p, v[0]); },
        [](double p, const auto& v, double ref) {
          return 3e-7 * std::fmin(p, 1.0 - p) / CVantorelTDistribution::PDF(ref, v[0]) + 1e-15;
        }}},
  };
  return table;
}

TEST(DistributionReference, QuantilesAgreeWithTheReferenceWithinEachAccuracy) {
  const std::vector<ReferencePoint> points = readReferencePoints();
  std::map<std::string, int> counts;
  for (const ReferencePoint& point : points) {
    SCOPED_TRACE(point.line);
    const auto method = methods().find(point.distribution);
    if (method == methods().end()) {
      ADD_FAILURE() << "unknown distribution";
      continue;
    }
    ASSERT_EQ(point.parameters.size(), method->second.parameterCount);
    const double actual = method->second.quantile(point.p, point.parameters);
    const double tolerance = method->second.tolerance(point.p, point.parameters, point.reference);
    if (tolerance == 0.0) {
      EXPECT_EQ(actual, point.reference);
    } else {
      EXPECT_NEAR(actual, point.reference, tolerance);
    }
    ++counts[point.distribution];
  }
  EXPECT_EQ(counts.size(), methods().size());
  for (const auto& [name, count] : counts) EXPECT_GE(count, 20) << name;
}

}  // namespace
}  // namespace vantorel
