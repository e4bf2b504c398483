// The distributions whose quantile is a closed form or a direct approximation: normal,
// lognormal, exponential, Weibull, Cauchy, uniform and Pareto. End values and edge cases;
// the comparison with reference quantiles is in DistributionReference_test.cpp.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "numeric/CVantorelCauchyDistribution.h"
#include "numeric/CVantorelExponentialDistribution.h"
#include "numeric/CVantorelLogNormalDistribution.h"
#include "numeric/CVantorelNormalDistribution.h"
#include "numeric/CVantorelParetoDistribution.h"
#include "numeric/CVantorelUniformDistribution.h"
#include "numeric/CVantorelWeibullDistribution.h"
#include "numeric/DistributionTestSupport.h"

namespace vantorel {
namespace {

using test::expectValues;
using test::kInf;
using test::kNaN;
using test::ValueCase;
using Normal = CVantorelNormalDistribution;
using LogNormal = CVantorelLogNormalDistribution;
using Exponential = CVantorelExponentialDistribution;
using Weibull = CVantorelWeibullDistribution;
using Pareto = CVantorelParetoDistribution;

// Fills tables of quantiles and support-function values, including limits and NaN, and passes them
// to expectValues; the remaining tests compare directly where an expected value needs its own
// computation. Most classes offer a static PPF that takes the parameters, and an object ppf that
// reads them from fields; Cauchy and uniform are used here through objects only. The last test
// ties the two forms together through the common interface. Where equality is exact, the expected
// expression repeats the order of operations of the code under test.
TEST(ClosedFormDistributions, QuantilesAtTheEndsOfTheProbabilityRange) {
  const CVantorelCauchyDistribution cauchy(1.0, 2.0);
  const CVantorelUniformDistribution uniform(-2.0, 5.0);
  // The classes do not share one convention for p = 0 and p = 1. Normal, Weibull and Cauchy return
  // the true limits, the exponential returns 0 at 0 but NaN at 1, and lognormal and Pareto return
  // NaN at both, yet give the limits for p just inside. For Pareto the arguments after p are
  // gamma, a, loc and scale, so its lower limit is 10 + 1 * 3 = 13.
  const ValueCase cases[] = {
      {"normal p=0", Normal::PPF(0.0, 0.0, 1.0), -kInf},
      {"normal p=1", Normal::PPF(1.0, 0.0, 1.0), kInf},
      {"normal p<0", Normal::PPF(-0.1, 0.0, 1.0), kNaN},
      {"normal p>1", Normal::PPF(1.5, 0.0, 1.0), kNaN},
      {"lognormal p=0", LogNormal::PPF(0.0, 1.0, 1.0), kNaN},
      {"lognormal p=1", LogNormal::PPF(1.0, 1.0, 1.0), kNaN},
      {"lognormal p<0", LogNormal::PPF(-0.1, 1.0, 1.0), kNaN},
      {"lognormal p>1", LogNormal::PPF(1.1, 1.0, 1.0), kNaN},
      {"lognormal p=1e-15", LogNormal::PPF(1e-15, 1.0, 1.0), 0.0},
      {"lognormal p=0.999999999999999", LogNormal::PPF(0.999999999999999, 1.0, 1.0), kInf},
      {"exponential p=0", Exponential::PPF(0.0, 2.0), 0.0},
      {"exponential p=1 is not +inf", Exponential::PPF(1.0, 2.0), kNaN},
      {"exponential p<0", Exponential::PPF(-0.1, 2.0), kNaN},
      {"exponential p>1", Exponential::PPF(1.1, 2.0), kNaN},
      {"weibull p=0", Weibull::PPF(0.0, 2.0, 3.0), 0.0},
      {"weibull p=1", Weibull::PPF(1.0, 2.0, 3.0), kInf},
      {"weibull p<0", Weibull::PPF(-0.1, 2.0, 3.0), kNaN},
      {"weibull p>1", Weibull::PPF(1.1, 2.0, 3.0), kNaN},
      {"cauchy p=0", cauchy.ppf(0.0), -kInf},
      {"cauchy p=1", cauchy.ppf(1.0), kInf},
      {"cauchy p<0", cauchy.ppf(-0.1), kNaN},
      {"cauchy p>1", cauchy.ppf(1.1), kNaN},
      {"uniform p=0 is min", uniform.ppf(0.0), -2.0},
      {"uniform p=1 is min + (max - min)", uniform.ppf(1.0), 5.0},
      {"uniform p<0", uniform.ppf(-0.1), kNaN},
      {"uniform p>1", uniform.ppf(1.1), kNaN},
      {"pareto p=0", Pareto::PPF(0.0, 2.0, 1.0, 10.0, 3.0), kNaN},
      {"pareto p=1", Pareto::PPF(1.0, 2.0, 1.0, 10.0, 3.0), kNaN},
      {"pareto p<0", Pareto::PPF(-0.1, 2.0, 1.0, 10.0, 3.0), kNaN},
      {"pareto p>1", Pareto::PPF(1.1, 2.0, 1.0, 10.0, 3.0), kNaN},
      {"pareto p=5e-13 is loc + a scale", Pareto::PPF(5e-13, 2.0, 1.0, 10.0, 3.0), 13.0},
      {"pareto p=0.9999999999995", Pareto::PPF(0.9999999999995, 2.0, 1.0, 10.0, 3.0), kInf},
  };
  expectValues(cases);
}

// The Weibull parameters must be finite as well as positive, so infinities are refused along with
// NaN.
TEST(ClosedFormDistributions, InvalidParametersGiveNaN) {
  const ValueCase cases[] = {
      {"normal sigma 0", Normal::PPF(0.3, 0.0, 0.0), kNaN},
      {"normal sigma < 0", Normal::PPF(0.3, 0.0, -1.0), kNaN},
      {"lognormal sigma 0", LogNormal::PPF(0.3, 0.0, 1.0), kNaN},
      {"lognormal median 0", LogNormal::PPF(0.3, 1.0, 0.0), kNaN},
      {"exponential scale 0", Exponential::PPF(0.5, 0.0), kNaN},
      {"weibull k 0", Weibull::PPF(0.5, 0.0, 3.0), kNaN},
      {"weibull lambda < 0", Weibull::PPF(0.5, 2.0, -3.0), kNaN},
      {"weibull k NaN", Weibull::PPF(0.5, kNaN, 3.0), kNaN},
      {"weibull lambda NaN", Weibull::PPF(0.5, 2.0, kNaN), kNaN},
      {"weibull k infinite", Weibull::PPF(0.5, kInf, 3.0), kNaN},
      {"weibull lambda infinite", Weibull::PPF(0.5, 2.0, kInf), kNaN},
      {"pareto gamma 0", Pareto::PPF(0.5, 0.0, 1.0, 0.0, 1.0), kNaN},
      {"pareto a 0", Pareto::PPF(0.5, 2.0, 0.0, 0.0, 1.0), kNaN},
      {"pareto scale 0", Pareto::PPF(0.5, 2.0, 1.0, 0.0, 0.0), kNaN},
  };
  expectValues(cases);
  // The end probabilities are included because the parameter check must come first: a Cauchy scale
  // of 0 gives NaN at p = 0, not minus infinity. Equal uniform bounds count as invalid too and do
  // not return the single point.
  for (double p : {0.0, 0.25, 0.5, 1.0}) {
    SCOPED_TRACE(p);
    EXPECT_TRUE(std::isnan(CVantorelCauchyDistribution(1.0, 0.0).ppf(p)));
    EXPECT_TRUE(std::isnan(CVantorelUniformDistribution(3.0, 3.0).ppf(p)));
    EXPECT_TRUE(std::isnan(CVantorelUniformDistribution(3.0, 1.0).ppf(p)));
  }
}

// Comparisons with NaN are false, so a test such as p < 0 || p > 1 lets it through. The support
// functions are listed as well, since they can be called directly.
TEST(ClosedFormDistributions, NaNProbabilityGivesNaNEverywhere) {
  const ValueCase cases[] = {
      {"normal", Normal::PPF(kNaN, 0.0, 1.0), kNaN},
      {"standard normal", Normal::standardNormalPpf(kNaN), kNaN},
      {"lognormal", LogNormal::PPF(kNaN, 1.0, 1.0), kNaN},
      {"lognormal standard normal", LogNormal::standardNormalInverse(kNaN), kNaN},
      {"inverse erf", LogNormal::inverseErrorFunction(kNaN), kNaN},
      {"erfinv start", LogNormal::getInitialApproximation(kNaN), kNaN},
      {"exponential", Exponential::PPF(kNaN, 2.0), kNaN},
      {"weibull", Weibull::PPF(kNaN, 2.0, 3.0), kNaN},
      {"cauchy", CVantorelCauchyDistribution(0.0, 1.0).ppf(kNaN), kNaN},
      {"uniform", CVantorelUniformDistribution(0.0, 1.0).ppf(kNaN), kNaN},
      {"pareto", Pareto::PPF(kNaN, 2.0, 1.0, 0.0, 1.0), kNaN},
  };
  expectValues(cases);
}

TEST(ClosedFormDistributions, ExactValues) {
  // By hand: the uniform gives -2 + 0.25 * 7 = -0.25, and the Pareto value (1 - 0.75)^(-1/2) = 2
  // becomes -3 with a location of -5. With exponent 1 the Weibull quantile is 3 * -log(0.25),
  // about 4.16. The inverse erf treats arguments beyond 1 like 1 itself and returns infinity, not
  // NaN.
  const ValueCase cases[] = {
      {"normal median is the mean", Normal::PPF(0.5, 3.0, 2.0), 3.0},
      {"exponential median of mean 2 is -2 log1p(-0.5)", Exponential::PPF(0.5, 2.0), 1.3862943611198906},
      {"cauchy median is the location", CVantorelCauchyDistribution(1.5, 2.0).ppf(0.5), 1.5},
      {"uniform", CVantorelUniformDistribution(-2.0, 5.0).ppf(0.25), -0.25},
      {"pareto (1 - 0.75)^(-1/2)", Pareto::PPF(0.75, 2.0, 1.0, 0.0, 1.0), 2.0},
      {"pareto accepts a negative loc", Pareto::PPF(0.75, 2.0, 1.0, -5.0, 1.0), -3.0},
      {"weibull scale lambda at the 1 - 1/e point", Weibull::PPF(0.75, 1.0, 3.0), -3.0 * std::log(0.25)},
      {"inverse erf of 1", LogNormal::inverseErrorFunction(1.0), kInf},
      {"inverse erf of -1", LogNormal::inverseErrorFunction(-1.0), -kInf},
      {"inverse erf of 2", LogNormal::inverseErrorFunction(2.0), kInf},
      {"inverse erf of 0", LogNormal::inverseErrorFunction(0.0), 0.0},
  };
  expectValues(cases);
}

// This holds exactly only if the normal quantile at 0.5 is exactly 0, so that the exponential is 1
// for any sigma. A tiny remainder from the iteration would break the equality.
TEST(ClosedFormDistributions, LogNormalMedianIsExactlyTheMedianParameter) {
  for (double sigma : {0.1, 1.0, 3.5}) {
    for (double median : {0.25, 1.0, 7.0}) {
      EXPECT_EQ(LogNormal::PPF(0.5, sigma, median), median) << sigma << " " << median;
    }
  }
}

TEST(ClosedFormDistributions, LogNormalParametersAreSpreadThenMedian) {
  // sigma multiplies the normal quantile inside the exponential and the median the result.
  const double z = LogNormal::standardNormalInverse(0.9);
  // Exchanging the two parameters could not go unnoticed: the right order gives about 5.69, the
  // wrong one about 23.4.
  EXPECT_EQ(LogNormal::PPF(0.9, 0.5, 3.0), 3.0 * std::exp(0.5 * z));
  EXPECT_NEAR(z, 1.2815515655446004, 2e-5);
}

TEST(ClosedFormDistributions, NormalSpotValue) {
  // Acklam's approximation has a relative error below 1.15e-9.
  EXPECT_NEAR(Normal::PPF(0.975, 0.0, 1.0), 1.959963984540054, 1.15e-9 * 1.96);
}

// Both limits belong to the central region, so the comparisons that choose the region must be
// strict on the tail side. The central formula takes p - 0.5 as its argument.
TEST(ClosedFormDistributions, NormalRegionBoundariesUseTheCentralFormula) {
  for (double p : {Normal::acklamLow, Normal::acklamHigh}) {
    SCOPED_TRACE(p);
    const double central = Normal::acklamCentral(p - 0.5);
    EXPECT_EQ(Normal::standardNormalPpf(p), central);
    // Written as mean plus sigma times z, the form PPF is expected to compute.
    EXPECT_EQ(Normal::PPF(p, 0.0, 1.0), 0.0 + 1.0 * central);
  }
  // Just outside, the tail formulas take over.
  const double below = std::nextafter(Normal::acklamLow, 0.0);
  EXPECT_EQ(Normal::standardNormalPpf(below), Normal::acklamTail(std::sqrt(-2.0 * std::log(below))));
  const double above = std::nextafter(Normal::acklamHigh, 1.0);
  // The upper tail mirrors the lower one: the formula receives 1 - p and the result changes sign.
  EXPECT_EQ(Normal::standardNormalPpf(above), -Normal::acklamTail(std::sqrt(-2.0 * std::log(1.0 - above))));
}

TEST(ClosedFormDistributions, InverseErrorFunctionInvertsTheApproximateErf) {
  // The Newton steps solve errorFunction(y) = x, so the round trip holds to the step tolerance
  // even though errorFunction itself is only accurate to 1.5e-7. (Within about 1e-9 of 0 the
  // approximate erf jumps from -1e-9 to +1e-9, so there is nothing to invert.)
  for (double x : {-0.999, -0.7, -0.2, 1e-6, 0.3, 0.9, 0.99}) {
    SCOPED_TRACE(x);
    // Compares erf values, not arguments, so the bound holds even near 1, where the inverse is
    // steep.
    EXPECT_NEAR(LogNormal::errorFunction(LogNormal::inverseErrorFunction(x)), x, 1e-12);
  }
  EXPECT_NEAR(LogNormal::errorFunction(0.5), 0.5204998778130465, 1.5e-7);
  // Exact equality requires the sign to be split off before the approximation is evaluated.
  EXPECT_EQ(LogNormal::errorFunction(-0.5), -LogNormal::errorFunction(0.5));
  // Giles' start alone is good to single precision.
  EXPECT_NEAR(LogNormal::getInitialApproximation(0.5), 0.4769362762044699, 1e-6);
  // Near 1 the inverse erf is steep, with a slope of about 1700 here, so a small error in handling
  // x would show up greatly enlarged.
  EXPECT_NEAR(LogNormal::getInitialApproximation(0.9999), 2.7510639057120607, 1e-6);
}

TEST(ClosedFormDistributions, ObjectQuantileUsesTheFieldsInOrder) {
  // The pairs own their distributions through unique_ptr, which cannot be copied out of an
  // initializer list, so a lambda builds the vector with emplace_back and returns it.
  const std::vector<std::pair<std::unique_ptr<IProbabilityDistribution>, double>> cases = [] {
    std::vector<std::pair<std::unique_ptr<IProbabilityDistribution>, double>> v;
    v.emplace_back(std::make_unique<Normal>(3.0, 2.0), Normal::PPF(0.3, 3.0, 2.0));
    v.emplace_back(std::make_unique<LogNormal>(0.5, 3.0), LogNormal::PPF(0.3, 0.5, 3.0));
    v.emplace_back(std::make_unique<Exponential>(2.0), Exponential::PPF(0.3, 2.0));
    v.emplace_back(std::make_unique<Weibull>(2.0, 3.0), Weibull::PPF(0.3, 2.0, 3.0));
    // The four arguments all differ, so any two fields exchanged between the constructor and ppf
    // would change the result.
    v.emplace_back(std::make_unique<Pareto>(3.5, 2.0, 10.0, 0.5), Pareto::PPF(0.3, 3.5, 2.0, 10.0, 0.5));
    // There is no static PPF call to compare with here, so the formula is written out: tan((p -
    // 0.5) * pi) * scale + location. The uniform row below does the same with p * (max - min) +
    // min.
    v.emplace_back(std::make_unique<CVantorelCauchyDistribution>(1.5, 0.5),
                   std::tan((0.3 - 0.5) * 3.141592653589793) * 0.5 + 1.5);
    v.emplace_back(std::make_unique<CVantorelUniformDistribution>(-2.0, 5.0), 0.3 * 7.0 - 2.0);
    return v;
  }();
  // The call goes through the interface, so it also checks that each class overrides ppf. Binding
  // by reference leaves the pointers in the vector.
  for (const auto& [distribution, expected] : cases) EXPECT_EQ(distribution->ppf(0.3), expected);
  // The fields of the two-parameter classes whose names do not say their role.
  const Weibull weibull(2.0, 3.0);
  EXPECT_EQ(weibull.scale, 2.0);
  EXPECT_EQ(weibull.shape, 3.0);
  // The first field supplies the exponent, 1 / 2 = 0.5, and the second multiplies the result:
  // sqrt(0.3567) * 3, about 1.79.
  EXPECT_EQ(weibull.ppf(0.3), std::pow(-std::log(0.7), 0.5) * 3.0);
}

}  // namespace
}  // namespace vantorel
