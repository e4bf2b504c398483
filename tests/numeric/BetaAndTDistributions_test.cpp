// The beta and Student t distributions: end values, densities and distribution functions at
// their edges, the support functions' special values and the branch each incomplete beta takes.
// The comparison with reference quantiles is in DistributionReference_test.cpp.
#include <gtest/gtest.h>

#include <cmath>

#include "numeric/CVantorelBetaDistribution.h"
#include "numeric/CVantorelGammaDistribution.h"
#include "numeric/CVantorelLogNormalDistribution.h"
#include "numeric/CVantorelNormalDistribution.h"
#include "numeric/CVantorelTDistribution.h"
#include "numeric/DistributionTestSupport.h"

namespace vantorel {
namespace {

using test::expectValues;
using test::kInf;
using test::kNaN;
using test::ValueCase;
using Beta = CVantorelBetaDistribution;
using T = CVantorelTDistribution;

// Checks the static functions of the two classes against closed forms, identities between
// functions and values worked out by hand. Most tests fill a table of ValueCase rows, whose
// function calls run while the table is built, and hand it to expectValues; the optional last
// number of a row is its tolerance. The branch test instead rebuilds the library's own expression
// and demands the same bits, so reordering that arithmetic on either side can break it. The two
// classes keep separate copies of log-gamma and the incomplete beta, and these differ in accuracy
// and in branch choice.
constexpr double kPi = 3.141592653589793;

// The classes treat the ends differently. The beta quantile limits p to the ends of its support,
// and does so before looking at the parameters, so invalid ones still give 0 or 1 there. The t
// quantile gives NaN at 0 and 1 themselves but an infinity just inside them, and a p within
// rounding distance of 0.5 gives exactly 0.
TEST(BetaAndTDistributions, QuantilesAtTheEndsOfTheProbabilityRange) {
  const ValueCase cases[] = {
      {"beta p=0", Beta::PPF(0.0, 2.0, 3.0), 0.0},
      {"beta p=1", Beta::PPF(1.0, 2.0, 3.0), 1.0},
      {"beta p<0", Beta::PPF(-0.5, 2.0, 3.0), 0.0},
      {"beta p>1", Beta::PPF(1.5, 2.0, 3.0), 1.0},
      {"beta p=0 before the parameter check", Beta::PPF(0.0, -1.0, -1.0), 0.0},
      {"beta p=1 before the parameter check", Beta::PPF(1.0, -1.0, -1.0), 1.0},
      {"beta alpha 0", Beta::PPF(0.5, 0.0, 3.0), kNaN},
      {"beta beta < 0", Beta::PPF(0.5, 2.0, -3.0), kNaN},
      {"t p=0", T::PPF(0.0, 5.0), kNaN},
      {"t p=1", T::PPF(1.0, 5.0), kNaN},
      {"t p<0", T::PPF(-0.1, 5.0), kNaN},
      {"t p>1", T::PPF(1.1, 5.0), kNaN},
      {"t p=NaN", T::PPF(kNaN, 5.0), kNaN},
      {"t p=5e-16", T::PPF(5e-16, 5.0), -kInf},
      {"t p=1 - 5e-16", T::PPF(0.9999999999999995, 5.0), kInf},
      {"t p=0.5", T::PPF(0.5, 5.0), 0.0},
      {"t p=0.5 + 5e-16", T::PPF(0.5 + 5e-16, 5.0), 0.0},
      {"t df 0", T::PPF(0.3, 0.0), kNaN},
      {"t df < 0", T::PPF(0.3, -2.0), kNaN},
  };
  expectValues(cases);
}

TEST(BetaAndTDistributions, BetaSpecialValues) {
  const ValueCase cases[] = {
      {"uniform quantile", Beta::PPF(0.3, 1.0, 1.0), 0.3, 1e-12},
      {"symmetric median", Beta::PPF(0.5, 2.0, 2.0), 0.5, 1e-12},
      {"beta(2, 5) median", Beta::PPF(0.5, 2.0, 5.0), 0.26444998329566005, 1e-12 * 0.26444998329566005},
      {"start for b = 1", Beta::initialGuess(0.25, 2.0, 1.0), 0.5},
      {"start for a = 1", Beta::initialGuess(0.75, 1.0, 2.0), 1.0 - std::pow(0.25, 0.5)},
      {"start for a = b = 1", Beta::initialGuess(0.3, 1.0, 1.0), 0.3},
      {"start limited above", Beta::initialGuess(0.5, 1000.0, 1e-6), 0.999},
      {"start limited below", Beta::initialGuess(0.5, 1e-6, 1000.0), 0.001},
      {"start is the mean", Beta::initialGuess(0.9, 2.0, 6.0), 0.25},
      {"start at p = 0", Beta::initialGuess(0.0, 2.0, 6.0), 0.0},
      {"start at p = 1", Beta::initialGuess(1.0, 2.0, 6.0), 1.0},
      {"pdf at 0", Beta::PDF(0.0, 2.0, 3.0), 0.0},
      {"pdf at 1", Beta::PDF(1.0, 2.0, 3.0), 0.0},
      {"pdf outside before the parameter check", Beta::PDF(1.5, -1.0, 3.0), 0.0},
      {"pdf invalid a", Beta::PDF(0.5, 0.0, 3.0), kNaN},
      {"pdf uniform", Beta::PDF(0.5, 1.0, 1.0), 1.0, 1e-12},
      {"pdf beta(2, 2)", Beta::PDF(0.5, 2.0, 2.0), 1.5, 1e-12},
      {"log-gamma at 7 (Stirling directly)", Beta::logGamma(7.0), std::log(720.0), 1e-13},
      {"log-gamma at 0.5 (shifted to 7.5)", Beta::logGamma(0.5), 0.5 * std::log(kPi), 1e-13},
      {"log-gamma at 6.5 is one step of the recurrence", Beta::logGamma(6.5),
       Beta::logGamma(7.5) - std::log(6.5)},
      {"log-gamma at 0", Beta::logGamma(0.0), kNaN},
      {"log-gamma below 0", Beta::logGamma(-2.5), kNaN},
      {"log-beta", Beta::logBeta(2.0, 3.0), -std::log(12.0), 1e-13},
      {"incomplete beta of the uniform", Beta::incompleteBeta(0.3, 1.0, 1.0), 0.3, 1e-13},
  };
  expectValues(cases);
}

// The tolerance applies to the probability after the round trip, not to the quantile. The shapes
// below 1 are included because their density grows without bound at an end of the interval, which
// is hard on an iterative inversion.
TEST(BetaAndTDistributions, BetaQuantileInvertsTheIncompleteBeta) {
  for (double a : {0.5, 2.0, 9.0}) {
    for (double b : {0.7, 3.0}) {
      for (double p : {0.01, 0.3, 0.8, 0.999}) {
        SCOPED_TRACE(::testing::Message() << a << " " << b << " " << p);
        EXPECT_NEAR(Beta::incompleteBeta(Beta::PPF(p, a, b), a, b), p, 1e-13);
      }
    }
  }
}

TEST(BetaAndTDistributions, IncompleteBetaCopiesBranchApartAtTheThreshold) {
  const double a = 2.0;
  const double b = 3.0;
  // The switch point between the two forms, here 3 / 7. The continued fraction converges quickly
  // below it; above it the symmetry I_x(a, b) = 1 - I_(1-x)(b, a) is used instead.
  const double x = (a + 1.0) / (a + b + 2.0);
  // The beta copy takes the direct fraction at the threshold itself ...
  const double direct = std::exp(a * std::log(x) + b * std::log(1.0 - x) - Beta::logBeta(a, b)) *
                        Beta::continuedFractionBeta(x, a, b) / a;
  EXPECT_EQ(Beta::incompleteBeta(x, a, b), direct);
  // The next double above the threshold, so the branch must change within a single representable
  // step.
  const double above = std::nextafter(x, 1.0);
  const double complement =
      1.0 - std::exp(b * std::log(1.0 - above) + a * std::log(above) - Beta::logBeta(b, a)) *
                Beta::continuedFractionBeta(1.0 - above, b, a) / b;
  EXPECT_EQ(Beta::incompleteBeta(above, a, b), complement);
  // ... the t copy the complement.
  const double bt = std::exp(T::logGamma(a + b) - T::logGamma(a) - T::logGamma(b) + a * std::log(x) +
                             b * std::log(1.0 - x));
  EXPECT_EQ(T::regularizedIncompleteBeta(x, a, b), 1.0 - bt * T::betaContinuedFraction(1.0 - x, b, a) / b);
  const double below = std::nextafter(x, 0.0);
  const double btBelow = std::exp(T::logGamma(a + b) - T::logGamma(a) - T::logGamma(b) + a * std::log(below) +
                                  b * std::log(1.0 - below));
  EXPECT_EQ(T::regularizedIncompleteBeta(below, a, b), btBelow * T::betaContinuedFraction(below, a, b) / a);
  // Both are I_x(2, 3) = 12x^2 (1/2 - 2x/3 + x^2/4), to their fractions' accuracy.
  const double exact = 12.0 * x * x * (0.5 - 2.0 * x / 3.0 + x * x / 4.0);
  EXPECT_NEAR(Beta::incompleteBeta(x, a, b), exact, 1e-13);
  EXPECT_NEAR(T::regularizedIncompleteBeta(x, a, b), exact, 3e-7);
}

TEST(BetaAndTDistributions, TSpecialValues) {
  // The normal distribution function is (1 + erf(x / sqrt 2)) / 2, hence the division by sqrt 2.
  const double z = 1.96 / 1.4142135623730951;
  // Uses the library's approximate erf rather than std::erf, because above 1000 degrees of freedom
  // the t function is expected to return exactly that result.
  const double erf = CVantorelLogNormalDistribution::errorFunction(z);
  // With 1 degree of freedom the t distribution is the Cauchy distribution, so the value at 1 is
  // 1/2 + atan(1) / pi = 0.75. With 2 the density is (2 + t^2)^(-3/2), which gives 3^(-3/2) at 1.
  // The incomplete beta returns its values at x = 0 and x = 1 before it checks a and b, so even
  // NaN parameters give 0 and 1 there.
  const ValueCase cases[] = {
      {"above 1000 df the normal quantile", T::PPF(0.975, 2000.0),
       CVantorelNormalDistribution::standardNormalPpf(0.975)},
      {"t(10) at 0.975", T::PPF(0.975, 10.0), 2.2281388519649385, 2e-7},
      {"cdf at 0", T::CDF(0.0, 7.0), 0.5},
      {"cdf at +inf", T::CDF(kInf, 7.0), 1.0},
      {"cdf at -inf", T::CDF(-kInf, 7.0), 0.0},
      {"cdf at NaN", T::CDF(kNaN, 7.0), kNaN},
      {"cdf df 0", T::CDF(1.0, 0.0), kNaN},
      {"cauchy cdf at 1", T::CDF(1.0, 1.0), 0.75, 3e-7},
      {"cauchy cdf at -1", T::CDF(-1.0, 1.0), 0.25, 3e-7},
      {"normal cdf above 1000 df", T::CDF(1.96, 2000.0), 0.5 * (1.0 + erf)},
      {"normal cdf above 1000 df, negative", T::CDF(-1.96, 2000.0), 0.5 * (1.0 - erf)},
      {"pdf cauchy at 0", T::PDF(0.0, 1.0), 1.0 / kPi, 1e-14},
      {"pdf at +inf", T::PDF(kInf, 3.0), 0.0},
      {"pdf at -inf", T::PDF(-kInf, 3.0), 0.0},
      {"pdf at NaN", T::PDF(kNaN, 3.0), kNaN},
      {"pdf df < 0", T::PDF(0.0, -3.0), kNaN},
      {"pdf t(2) at 1", T::PDF(1.0, 2.0), 1.0 / std::pow(3.0, 1.5), 1e-14},
      {"I_0", T::regularizedIncompleteBeta(0.0, 2.0, 3.0), 0.0},
      {"I_1", T::regularizedIncompleteBeta(1.0, 2.0, 3.0), 1.0},
      {"I_0 with invalid parameters", T::regularizedIncompleteBeta(0.0, -1.0, kNaN), 0.0},
      {"I_1 with invalid parameters", T::regularizedIncompleteBeta(1.0, 0.0, -1.0), 1.0},
      {"I above 1", T::regularizedIncompleteBeta(1.5, 1.0, 1.0), kNaN},
      {"I below 0", T::regularizedIncompleteBeta(-0.5, 1.0, 1.0), kNaN},
      {"I with a = 0", T::regularizedIncompleteBeta(0.5, 0.0, 1.0), kNaN},
      {"log-gamma is Lanczos", T::logGamma(3.3), CVantorelGammaDistribution::logGamma(3.3)},
      {"normal inverse", T::normalInverse(0.2), CVantorelNormalDistribution::standardNormalPpf(0.2)},
      {"normal inverse at 0", T::normalInverse(0.0), kNaN},
      {"normal inverse at 1", T::normalInverse(1.0), kNaN},
  };
  expectValues(cases);
}

TEST(BetaAndTDistributions, TQuantileIsOddAboutTheMedian) {
  for (double df : {1.0, 3.5, 40.0}) {
    for (double p : {0.001, 0.1, 0.3}) {
      SCOPED_TRACE(::testing::Message() << df << " " << p);
      // The tolerance is relative to the quantile, since at 1 degree of freedom and p = 0.001 it
      // is about -318.
      EXPECT_NEAR(T::PPF(p, df), -T::PPF(1.0 - p, df), 1e-6 * std::fabs(T::PPF(p, df)));
      // A quantile stuck at 0 would satisfy the symmetry check, so the sign is tested as well.
      EXPECT_LT(T::PPF(p, df), 0.0);
    }
  }
}

// The parameters 2 and 5 differ, so exchanging them on the way from the constructor to the static
// function would show.
TEST(BetaAndTDistributions, ObjectQuantileUsesTheFields) {
  EXPECT_EQ(CVantorelBetaDistribution(2.0, 5.0).ppf(0.3), Beta::PPF(0.3, 2.0, 5.0));
  EXPECT_EQ(CVantorelTDistribution(10.0).ppf(0.3), T::PPF(0.3, 10.0));
}

}  // namespace
}  // namespace vantorel
