// The gamma, chi-square and Poisson distributions: end values, densities and distribution
// functions at their edges, the support functions' special values, and the behaviour for large
// shapes. The comparison with reference quantiles is in DistributionReference_test.cpp.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include "numeric/CVantorelChiSquareDistribution.h"
#include "numeric/CVantorelGammaDistribution.h"
#include "numeric/CVantorelNormalDistribution.h"
#include "numeric/CVantorelPoissonDistribution.h"
#include "numeric/DistributionTestSupport.h"
#include "numeric/NumericTestSupport.h"

namespace vantorel {
namespace {

using test::expectValues;
using test::kInf;
using test::kNaN;
using test::ValueCase;
using Gamma = CVantorelGammaDistribution;
using ChiSquare = CVantorelChiSquareDistribution;
using Poisson = CVantorelPoissonDistribution;

constexpr std::int32_t kLargestCount = std::numeric_limits<std::int32_t>::max();

// The incomplete gamma function stops once a term changes its value by less than 3e-7 relative;
// that bounds the relative error of the gamma and chi-square quantiles by about as much.
constexpr double kGammaQuantileRelative = 3e-7;

TEST(GammaFamilyDistributions, QuantilesAtTheEndsOfTheProbabilityRange) {
  const ValueCase cases[] = {
      {"gamma p=0", Gamma::PPF(0.0, 2.0, 1.0), kNaN},
      {"gamma p=1", Gamma::PPF(1.0, 2.0, 1.0), kNaN},
      {"gamma p<0", Gamma::PPF(-0.1, 2.0, 1.0), kNaN},
      {"gamma p>1", Gamma::PPF(1.1, 2.0, 1.0), kNaN},
      {"gamma p=1e-15", Gamma::PPF(1e-15, 2.0, 1.0), 0.0},
      {"gamma p=0.999999999999999", Gamma::PPF(0.999999999999999, 2.0, 1.0), kInf},
      {"gamma p=NaN", Gamma::PPF(kNaN, 2.0, 1.0), kNaN},
      {"chi-square p=0", ChiSquare::PPF(0.0, 3.0), 0.0},
      {"chi-square p=1", ChiSquare::PPF(1.0, 3.0), kInf},
      {"chi-square p<0", ChiSquare::PPF(-0.1, 3.0), kNaN},
      {"chi-square p>1", ChiSquare::PPF(1.1, 3.0), kNaN},
      {"chi-square p=NaN", ChiSquare::PPF(kNaN, 3.0), kNaN},
      {"gamma shape 0", Gamma::PPF(0.5, 0.0, 1.0), kNaN},
      {"gamma scale < 0", Gamma::PPF(0.5, 2.0, -1.0), kNaN},
      {"gamma shape NaN", Gamma::PPF(0.5, kNaN, 1.0), kNaN},
      {"chi-square df 0", ChiSquare::PPF(0.5, 0.0), kNaN},
      {"chi-square df NaN", ChiSquare::PPF(0.5, kNaN), kNaN},
  };
  expectValues(cases);

  struct CountCase {
    const char* what;
    std::int32_t actual;
    std::int32_t expected;
  };
  const CountCase counts[] = {
      {"poisson p=0", Poisson::PPF(0.0, 5.0), 0},
      {"poisson p=1", Poisson::PPF(1.0, 5.0), kLargestCount},
      {"poisson p<0", Poisson::PPF(-0.5, 5.0), 0},
      {"poisson p>1", Poisson::PPF(1.5, 5.0), kLargestCount},
      {"poisson lambda 0", Poisson::PPF(0.3, 0.0), 0},
      {"poisson lambda < 0", Poisson::PPF(0.3, -2.0), 0},
      {"poisson lambda 0 before p = 1", Poisson::PPF(1.0, 0.0), 0},
  };
  for (const CountCase& c : counts) EXPECT_EQ(c.actual, c.expected) << c.what;
  EXPECT_EQ(CVantorelPoissonDistribution(5.0).ppf(1.0), 2147483647.0);
}

TEST(GammaFamilyDistributions, DensityAndDistributionFunctionsAtTheirEdges) {
  const ValueCase cases[] = {
      {"gamma pdf at 0, shape 1", Gamma::PDF(0.0, 1.0, 2.0), 0.5},
      {"gamma pdf at 0, shape < 1", Gamma::PDF(0.0, 0.5, 1.0), kInf},
      {"gamma pdf at 0, shape > 1", Gamma::PDF(0.0, 2.0, 1.0), 0.0},
      {"gamma pdf below 0", Gamma::PDF(-1.0, 2.0, 1.0), 0.0},
      {"gamma pdf at +inf", Gamma::PDF(kInf, 2.0, 1.0), 0.0},
      {"gamma pdf shape 0", Gamma::PDF(1.0, 0.0, 1.0), kNaN},
      {"gamma pdf exponential", Gamma::PDF(1.0, 1.0, 2.0), 0.5 * std::exp(-0.5), 1e-15},
      {"gamma cdf at 0", Gamma::CDF(0.0, 2.0, 1.0), 0.0},
      {"gamma cdf below 0", Gamma::CDF(-3.0, 2.0, 1.0), 0.0},
      {"gamma cdf at +inf", Gamma::CDF(kInf, 2.0, 1.0), 1.0},
      {"gamma cdf scale 0", Gamma::CDF(1.0, 2.0, 0.0), kNaN},
      {"gamma cdf exponential", Gamma::CDF(2.0, 1.0, 2.0), 1.0 - std::exp(-1.0), 3e-7},
      {"chi-square pdf at 0, df 2", ChiSquare::PDF(0.0, 2.0), 0.5},
      {"chi-square pdf at 0, df 1", ChiSquare::PDF(0.0, 1.0), kInf},
      {"chi-square pdf at 0, df 3", ChiSquare::PDF(0.0, 3.0), 0.0},
      {"chi-square pdf below 0", ChiSquare::PDF(-1.0, 3.0), 0.0},
      {"chi-square pdf at +inf", ChiSquare::PDF(kInf, 3.0), 0.0},
      {"chi-square pdf df 0", ChiSquare::PDF(1.0, 0.0), kNaN},
      {"chi-square pdf df 2", ChiSquare::PDF(2.0, 2.0), 0.5 * std::exp(-1.0), 1e-15},
      {"chi-square cdf at 0", ChiSquare::CDF(0.0, 3.0), 0.0},
      {"chi-square cdf at +inf", ChiSquare::CDF(kInf, 3.0), 1.0},
      {"chi-square cdf df < 0", ChiSquare::CDF(1.0, -1.0), kNaN},
      {"poisson pdf k < 0", Poisson::PDF(-1, 3.0), 0.0},
      {"poisson pdf lambda 0", Poisson::PDF(2, 0.0), kNaN},
      {"poisson pdf", Poisson::PDF(2, 3.0), 4.5 * std::exp(-3.0), 1e-15},
      {"poisson cdf k < 0", Poisson::CDF(-1, 3.0), 0.0},
      {"poisson cdf lambda < 0", Poisson::CDF(2, -1.0), kNaN},
  };
  expectValues(cases);
}

TEST(GammaFamilyDistributions, IncompleteGammaSpecialValues) {
  const ValueCase cases[] = {
      {"P(a, 0)", Gamma::regularizedIncompleteGamma(2.0, 0.0), 0.0},
      {"P(0, 1)", Gamma::regularizedIncompleteGamma(0.0, 1.0), kNaN},
      {"P(a, x < 0)", Gamma::regularizedIncompleteGamma(2.0, -1.0), kNaN},
      {"P(a, +inf)", Gamma::regularizedIncompleteGamma(2.0, kInf), 1.0},
      {"P(1, x) = 1 - e^-x by the series", Gamma::regularizedIncompleteGamma(1.0, 0.5), -std::expm1(-0.5),
       3e-7 * 0.4},
      {"P(1, x) = 1 - e^-x by the fraction", Gamma::regularizedIncompleteGamma(1.0, 4.0), -std::expm1(-4.0),
       3e-7 * 0.02},
      {"chi-square uses the same P", ChiSquare::regularizedIncompleteGamma(2.5, 1.5),
       Gamma::regularizedIncompleteGamma(2.5, 1.5)},
      {"chi-square uses the same fraction", ChiSquare::incompleteGammaContinuedFraction(2.0, 5.0, 0.0),
       Gamma::incompleteGammaContinuedFraction(2.0, 5.0, 0.0)},
      {"Q(a, 0)", Poisson::regularizedIncompleteGammaQ(2.0, 0.0), 1.0},
      {"Q(a, +inf)", Poisson::regularizedIncompleteGammaQ(2.0, kInf), 0.0},
      {"Q(0, 1)", Poisson::regularizedIncompleteGammaQ(0.0, 1.0), kNaN},
      {"Q(a, x < 0)", Poisson::regularizedIncompleteGammaQ(2.0, -1.0), kNaN},
      {"Q below a + 1 is 1 - P", Poisson::regularizedIncompleteGammaQ(5.0, 3.0),
       1.0 - Poisson::regularizedIncompleteGammaP(5.0, 3.0)},
      {"Q from a + 1 on is the fraction", Poisson::regularizedIncompleteGammaQ(5.0, 6.0),
       Poisson::incompleteGammaContinuedFractionQ(5.0, 6.0)},
      {"P with a vanishing prefactor", Poisson::regularizedIncompleteGammaP(2000.0, 1.0), 0.0},
      {"Q with a vanishing prefactor", Poisson::incompleteGammaContinuedFractionQ(1.0, 800.0), 0.0},
      {"P(1, x) by the Poisson series", Poisson::regularizedIncompleteGammaP(1.0, 0.5), -std::expm1(-0.5),
       3e-7 * 0.4},
  };
  expectValues(cases);
}

TEST(GammaFamilyDistributions, LogGammaCopies) {
  const ValueCase cases[] = {
      {"lanczos at 0", Gamma::logGamma(0.0), kNaN},
      {"lanczos below 0", Gamma::logGamma(-1.5), kNaN},
      {"lanczos at 0.5 (reflection)", Gamma::logGamma(0.25), std::lgamma(0.25), 1e-14},
      {"lanczos at 4", Gamma::logGamma(4.0), std::log(6.0), 1e-14},
      {"lanczos at 100.5", Gamma::logGamma(100.5), std::lgamma(100.5), 1e-12},
      {"chi-square uses the same", ChiSquare::logGamma(3.7), Gamma::logGamma(3.7)},
      {"poisson at 1", Poisson::logGamma(1.0), 0.0},
      {"poisson at 2", Poisson::logGamma(2.0), 0.0},
      {"poisson at 5", Poisson::logGamma(5.0), std::log(2.0) + std::log(3.0) + std::log(4.0)},
      {"poisson at 0", Poisson::logGamma(0.0), kNaN},
      {"poisson at 171 leaves the exact branch", Poisson::logGamma(171.0), Gamma::logGamma(171.0)},
      {"poisson at 2.5 is Lanczos", Poisson::logGamma(2.5), Gamma::logGamma(2.5)},
  };
  expectValues(cases);
  double sum = 0.0;
  for (int i = 2; i < 170; ++i) sum += std::log(static_cast<double>(i));
  EXPECT_EQ(Poisson::logGamma(170.0), sum);
}

TEST(GammaFamilyDistributions, NormalQuantileCopies) {
  const ValueCase cases[] = {
      {"gamma copy at 0.5 is the tail formula", Gamma::normalInverse(0.5),
       CVantorelNormalDistribution::acklamTail(std::sqrt(-2.0 * std::log(0.5)))},
      {"gamma copy at 0.5 is about -0.000166", Gamma::normalInverse(0.5), -0.000166, 1e-6},
      {"gamma copy is odd about 0.5", Gamma::normalInverse(0.9), -Gamma::normalInverse(0.1)},
      {"gamma copy at 0", Gamma::normalInverse(0.0), kNaN},
      {"gamma copy at 1", Gamma::normalInverse(1.0), kNaN},
      {"chi-square copy at 0.5", ChiSquare::normalInverse(0.5), 0.0},
      {"chi-square copy is Acklam's", ChiSquare::normalInverse(0.3),
       CVantorelNormalDistribution::standardNormalPpf(0.3)},
      {"chi-square copy at 1", ChiSquare::normalInverse(1.0), kNaN},
      {"poisson copy at 0.5", Poisson::normalInverse(0.5), 0.0},
      {"poisson copy central", Poisson::normalInverse(0.3),
       CVantorelNormalDistribution::standardNormalPpf(0.3)},
      {"poisson copy lower tail", Poisson::normalInverse(0.01),
       CVantorelNormalDistribution::standardNormalPpf(0.01)},
      {"poisson copy mirrors the upper tail", Poisson::normalInverse(0.99), -Poisson::normalInverse(0.01)},
      {"poisson copy at 0", Poisson::normalInverse(0.0), kNaN},
  };
  expectValues(cases);
}

TEST(GammaFamilyDistributions, StartingValues) {
  // Wilson-Hilferty from shape 15, -scale ln(1 - p) below shape 1, the expansion in between.
  const double z = Gamma::normalInverse(0.7);
  const double c = 2.0 / (9.0 * 15.0);
  const double t = 1.0 + std::sqrt(c) * z - c;
  const double zc = ChiSquare::normalInverse(0.7);
  const double cc = 2.0 / (9.0 * 30.0);
  const double tc = 1.0 + std::sqrt(cc) * zc - cc;
  const ValueCase cases[] = {
      {"gamma shape 15", Gamma::getGammaInitialGuess(0.7, 15.0, 2.0), 30.0 * (t * t * t)},
      {"gamma shape 0.5", Gamma::getGammaInitialGuess(0.7, 0.5, 2.0), -2.0 * std::log(1.0 - 0.7)},
      {"gamma shape 2", Gamma::getGammaInitialGuess(0.7, 2.0, 3.0),
       std::sqrt(6.0 * 3.0) * z + 6.0 + (9.0 / 3.0) * (z * z)},
      {"chi-square df 30", ChiSquare::getInitialGuess(0.7, 30.0), 30.0 * (tc * tc * tc)},
      {"chi-square df 1", ChiSquare::getInitialGuess(0.7, 1.0), -2.0 * std::log(1.0 - 0.7)},
      {"chi-square df 3", ChiSquare::getInitialGuess(0.7, 3.0),
       std::sqrt(6.0) * zc + 3.0 + (2.0 / 3.0) * (zc * zc)},
  };
  expectValues(cases);
  EXPECT_EQ(Poisson::getInitialGuess(0.9, 12.4), 12);
  EXPECT_EQ(Poisson::getInitialGuess(0.9, 12.5), 13);
  EXPECT_EQ(Poisson::getInitialGuess(0.9, 100.0), 113);
  EXPECT_EQ(Poisson::getInitialGuess(1e-10, 30.0), 0);
}

TEST(GammaFamilyDistributions, SpotQuantiles) {
  const double twoLn2 = 2.0 * std::log(2.0);
  const ValueCase cases[] = {
      {"gamma(1, 2) median is 2 ln 2", Gamma::PPF(0.5, 1.0, 2.0), twoLn2, 1e-6},
      {"gamma(2, 3) at 0.95", Gamma::PPF(0.95, 2.0, 3.0), 14.231593555171731,
       kGammaQuantileRelative * 14.231593555171731},
      {"chi-square(3) at 0.95", ChiSquare::PPF(0.95, 3.0), 7.814727903251179,
       kGammaQuantileRelative * 7.814727903251179},
      {"chi-square(2) is gamma(1, 2)", ChiSquare::PPF(0.5, 2.0), twoLn2, 1e-6},
  };
  expectValues(cases);
  EXPECT_EQ(Poisson::PPF(0.5, 3.0), 3);
  EXPECT_EQ(Poisson::PPF(0.9, 4.5), 7);
  EXPECT_EQ(Poisson::PPF(0.99, 50.0), 67);
  EXPECT_EQ(Poisson::PPF(0.01, 100.0), 77);
}

TEST(GammaFamilyDistributions, PoissonCdfSwitchesToTheIncompleteGammaAtTwenty) {
  const double lambda = 17.5;
  double sum = 0.0;
  for (std::int32_t k = 0; k <= 19; ++k) sum += Poisson::PDF(k, lambda);
  EXPECT_EQ(Poisson::CDF(19, lambda), sum);
  EXPECT_EQ(Poisson::CDF(20, lambda), Poisson::regularizedIncompleteGammaQ(21.0, lambda));
  // Both are the same distribution function, to the incomplete gamma's accuracy.
  EXPECT_NEAR(Poisson::CDF(20, lambda) - Poisson::CDF(19, lambda), Poisson::PDF(20, lambda), 3e-7);
}

TEST(GammaFamilyDistributions, PoissonQuantileIsTheSmallestCountReachingP) {
  for (double lambda : {0.5, 4.5, 29.0, 30.0, 75.0}) {
    for (double p : {0.001, 0.2, 0.5, 0.8, 0.999}) {
      const std::int32_t k = Poisson::PPF(p, lambda);
      SCOPED_TRACE(::testing::Message() << "lambda " << lambda << " p " << p << " k " << k);
      EXPECT_GE(Poisson::CDF(k, lambda), p);
      if (k > 0) {
        EXPECT_LT(Poisson::CDF(k - 1, lambda), p);
      }
    }
  }
}

TEST(GammaFamilyDistributions, PoissonQuantileOfAHugeMeanSaturates) {
  // The quantile of a mean beyond the 32-bit range is reported as the largest count.
  EXPECT_EQ(Poisson::PPF(0.5, 1e12), kLargestCount);
  EXPECT_EQ(Poisson::PPF(0.01, 2.2e9), kLargestCount);
  EXPECT_EQ(Poisson::PPF(0.5, kNaN), 0);
}

TEST(GammaFamilyDistributions, ObjectQuantileUsesTheFields) {
  EXPECT_EQ(CVantorelGammaDistribution(2.0, 3.0).ppf(0.3), Gamma::PPF(0.3, 2.0, 3.0));
  EXPECT_EQ(CVantorelChiSquareDistribution(4.0).ppf(0.3), ChiSquare::PPF(0.3, 4.0));
  EXPECT_EQ(CVantorelPoissonDistribution(4.5).ppf(0.3), static_cast<double>(Poisson::PPF(0.3, 4.5)));
}

TEST(GammaFamilyDistributions, GammaQuantileOfLargeShapesNotCutByTheTermLimit) {
  // From a shape of about 300 on, 100 series or fraction terms do not reach the tolerance near
  // the mean; the term limit grows with the shape so that these quantiles converge.
  EXPECT_NEAR(Gamma::PPF(0.5, 500.0, 1.0), 499.6667062016905, 1e-6 * 499.6667062016905);
  EXPECT_NEAR(ChiSquare::PPF(0.5, 1000.0), 999.333412403381, 1e-6 * 999.333412403381);
  EXPECT_NEAR(Gamma::CDF(500.0, 500.0, 1.0), 0.5059471461707603, 2e-6);
  EXPECT_EQ(Gamma::incompleteGammaTermLimit(1.0), 110);
  EXPECT_EQ(Gamma::incompleteGammaTermLimit(500.0), 323);
  EXPECT_EQ(Gamma::incompleteGammaTermLimit(1e12), Gamma::maxIncompleteGammaTerms);
  EXPECT_EQ(Gamma::incompleteGammaTermLimit(kNaN), 100);
  EXPECT_EQ(Gamma::incompleteGammaTermLimit(1e-300), 100);
}

TEST(GammaFamilyDistributions, GammaQuantileIsNaNWhereIncompleteGammaDiverges) {
  // Beyond the largest term limit the incomplete gamma is NaN near the mean, and so is the
  // quantile, rather than a finite value near 0.
  EXPECT_TRUE(std::isnan(Gamma::regularizedIncompleteGamma(1e13, 1e13)));
  EXPECT_TRUE(std::isnan(Gamma::PPF(0.5, 1e13, 1.0)));
  EXPECT_TRUE(std::isnan(ChiSquare::PPF(0.5, 2e13)));
  EXPECT_TRUE(std::isnan(Gamma::gammaBisectionMethod(0.5, 1e13, 1.0)));
  EXPECT_TRUE(std::isnan(ChiSquare::bisectionMethod(0.5, 2e13)));
}

TEST(GammaFamilyDistributions, IncompleteGammaKeepsValuesWhere100TermsSuffice) {
  // Values with 100 terms converge are those of a fixed 100-term limit, to the bit.
  struct Point {
    double a, x, expected;
  };
  const Point points[] = {
      {0.5, 0.2, 0x1.e442b6b8e2206p-2},     {2.0, 1.0, 0x1.0e95392c18a29p-2},
      {2.0, 7.5, 0x1.fd97cd5435fb6p-1},     {40.0, 35.0, 0x1.c22b7ae59e5fep-3},
      {40.0, 52.0, 0x1.ed0f6303f09b2p-1},   {250.0, 240.0, 0x1.1212ce99de1aep-2},
      {250.0, 262.0, 0x1.8ebe5acad545bp-1},
  };
  for (const Point& q : points) {
    EXPECT_EQ(Gamma::regularizedIncompleteGamma(q.a, q.x), q.expected) << q.a << " " << q.x;
  }
  EXPECT_EQ(Gamma::PPF(0.95, 2.0, 3.0), 0x1.c76936e32d988p+3);
  EXPECT_EQ(Gamma::PPF(0.3, 0.5, 1.0), 0x1.301203f86491bp-4);
  EXPECT_EQ(Gamma::PPF(0.75, 40.0, 1.0), 0x1.608562598784bp+5);
  EXPECT_EQ(Gamma::PPF(0.99, 500.0, 1.0), 0x1.14be03fccc7b9p+9);
  EXPECT_EQ(ChiSquare::PPF(0.95, 3.0), 0x1.f42480d77e581p+2);
  EXPECT_EQ(ChiSquare::PPF(0.1, 55.0), 0x1.507a1c27da75bp+5);
  EXPECT_EQ(ChiSquare::PPF(0.99, 1000.0), 0x1.14be03fccc7ap+10);
}

TEST(GammaFamilyDistributions, PoissonQuantileOfLargeMeansNotCutByTheTermLimit) {
  // With 100 terms the series for P(k + 1, lambda) near the mean stops far short of its sum for
  // means of about 10^4 and more, F(k) comes out too large there, and the quantiles came out
  // as 9999, 100666 and 1001619. The Poisson copy uses the gamma distribution's growing limit.
  EXPECT_EQ(Poisson::PPF(0.5, 1e4), 10000);
  EXPECT_EQ(Poisson::PPF(0.99, 1e5), 100736);
  EXPECT_EQ(Poisson::PPF(0.99, 1e6), 1002327);
  // The series stops once a term is below 3e-7 of the sum; near the mean the terms left out
  // shrink slowly, so F there is good to a few times 1e-7 sqrt(lambda), below the step
  // of about 0.4 / sqrt(lambda) from one count to the next.
  EXPECT_NEAR(Poisson::CDF(1000000, 1e6), 0.5002659614862837, 1.5e-7 * 1e3);
  EXPECT_NEAR(Poisson::CDF(10000, 1e4), 0.5026595812190077, 1.5e-7 * 1e2);
}

TEST(GammaFamilyDistributions, GammaBisectionWithAnUnderflowedUpperEndEnds) {
  // shape * scale + 6 sqrt(shape) scale underflows to 0 for a tiny scale; doubling 0 would
  // never bracket p, so the search starts again from the smallest positive double.
  EXPECT_EQ(Gamma::gammaBisectionMethod(0.5, 1e-4, 5e-324), 0.0);
  EXPECT_TRUE(std::isfinite(Gamma::PPF(0.5, 1e-4, 5e-324)));
}

TEST(GammaFamilyDistributions, GammaQuantileWithAnOverflowedStartBisects) {
  // For a shape between 1 and 15 and a scale near 1e200 the starting value overflows
  // (sqrt(mean * scale) z is -inf for p < 0.5, and -inf + inf is NaN); the Newton steps then
  // change nothing and the bisection, whose distribution function is finite there, finds the
  // quantile. The quantile scales with the scale: 1e200 times that of gamma(2, 1) at 0.3.
  const double unitQuantile = 1.0973492107034917;  // solves 1 - (1 + x) e^-x = 0.3
  const double quantile = Gamma::PPF(0.3, 2.0, 1e200);
  EXPECT_NEAR(quantile / 1e200, unitQuantile, kGammaQuantileRelative * unitQuantile);
  EXPECT_TRUE(std::isnan(Gamma::PPF(kNaN, 2.0, 1e200)));
}

TEST(GammaFamilyDistributions, IncompleteGammaLentzDenominatorStartsAt1e30) {
  // The modified Lentz evaluation starts c at 1e30 itself, not at 1 / 1e-30 (which rounds to
  // 9.999999999999999e29). With b = 0 after the first step (x = a - 3) c = an / c decides the
  // last bits; the expected values are those of the loop started at 1e30.
  const ValueCase cases[] = {
      {"gamma copy", Gamma::incompleteGammaContinuedFraction(4.0, 1.0, Gamma::logGamma(4.0)),
       0x1.371a1a32d7ac0p-6},
      {"chi-square copy", ChiSquare::incompleteGammaContinuedFraction(4.0, 1.0, Gamma::logGamma(4.0)),
       0x1.371a1a32d7ac0p-6},
      {"poisson copy", Poisson::incompleteGammaContinuedFractionQ(4.0, 1.0), 0x1.f6472f2e6942ep-1},
  };
  expectValues(cases);
}

TEST(GammaFamilyDistributions, BisectionWithAProbabilityAboveOneEnds) {
  // No upper end reaches a distribution function above 1; the doubling stops once the upper
  // end is infinite (distribution function 1) instead of doubling +inf for ever.
  double gamma = 0.0;
  double chiSquare = 0.0;
  const std::exception_ptr error = test::runWithin(5.0, [&] {
    gamma = Gamma::gammaBisectionMethod(2.0, 2.0, 1.0);
    chiSquare = ChiSquare::bisectionMethod(2.0, 3.0);
  });
  EXPECT_FALSE(error);
  EXPECT_EQ(gamma, kInf);
  EXPECT_EQ(chiSquare, kInf);
}

}  // namespace
}  // namespace vantorel
