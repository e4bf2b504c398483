// The kriging distances: Euclidean, spherical and the weighted mixed distance over a kind
// vector, against hand values and against scipy/numpy reference pairs.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "metamodel/CVantorelKrigEuclideanDistance.h"
#include "metamodel/CVantorelKrigMahalanobisDistance.h"
#include "metamodel/CVantorelKrigSphericalDistance.h"
#include "support/EngineError_support.h"
#include "support/KrigReference_support.h"

namespace vantorel {
namespace {

using V = std::vector<double>;

// Checks the three distances and their gradients on hand values, then on stored reference pairs.
// getGradient differentiates by the first point and takes the distance as its third argument, so a
// caller runs getDistance first and passes the result on. The mixed distance follows one kind
// letter per coordinate: "Ll" is a latitude and longitude pair measured on the sphere, "C" a
// category and a blank a plain number. This helper turns such letters into the info its
// constructor takes.
CVantorelKrigVarInfo kinds(const std::string& letters) {
  CVantorelKrigVarInfo info;
  info.vType.assign(letters.begin(), letters.end());
  info.vMin.assign(letters.size(), 0.0);
  info.vRange.assign(letters.size(), 1.0);
  return info;
}

TEST(KrigEuclideanDistance, DistanceAndGradient) {
  const CVantorelKrigEuclideanDistance euclid;
  EXPECT_EQ(euclid.getDistance(V{0, 0}, V{3, 4}), 5.0);
  // (x1 - x2) / h: -3 / 5 and -4 / 5.
  EXPECT_EQ(euclid.getGradient(V{0, 0}, V{3, 4}, 5.0), (V{-0.6, -0.8}));
  // x2 may be longer; only the coordinates of x1 count.
  EXPECT_EQ(euclid.getDistance(V{0, 0}, V{3, 4, 100}), 5.0);
  // Coincident points give 0 / 0, so the gradient is NaN rather than an error, and a caller has to
  // deal with h = 0 itself.
  const V coincident = euclid.getGradient(V{1, 2}, V{1, 2}, 0.0);
  EXPECT_TRUE(std::isnan(coincident[0]) && std::isnan(coincident[1]));
  test::expectEngineError(
      [&] {
        euclid.getDistance(V{0, 0}, V{3});
      },
      -10000, "Internal Vantorel Error. (Kriging distance: x2 has fewer coordinates than x1)");
}

TEST(KrigSphericalDistance, RightAnglesAndCoincidentPoints) {
  const CVantorelKrigSphericalDistance sphere;
  // Points are latitude, then longitude, in degrees, and the result is the great-circle angle in
  // degrees, at most 180 for opposite points.
  EXPECT_EQ(sphere.getDistance(V{0, 0}, V{0, 90}), 90.0);
  EXPECT_EQ(sphere.getDistance(V{0, 0}, V{90, 0}), 90.0);
  EXPECT_EQ(sphere.getDistance(V{0, 0}, V{0, 180}), 180.0);
  EXPECT_EQ(sphere.getDistance(V{10, 20}, V{10, 20}), 0.0);
  const V gradient = sphere.getGradient(V{10, 20}, V{10, 20}, 0.0);
  ASSERT_EQ(gradient.size(), 2U);
  EXPECT_TRUE(std::isnan(gradient[0]) && std::isnan(gradient[1]));
  test::expectEngineError(
      [&] {
        sphere.getDistance(V{0}, V{0, 1});
      },
      -10000,
      "Internal Vantorel Error. (Kriging distance: a latitude/longitude point needs two coordinates)");
}

TEST(KrigMahalanobisDistance, MixedKindsWithUnitWeights) {
  CVantorelKrigMahalanobisDistance mixed(kinds("LlC "));
  // Four coordinates but three terms: the latitude and longitude share one, and so one weight in
  // S.
  EXPECT_EQ(mixed.ndim, 3);
  EXPECT_EQ(mixed.S, (V{1.0, 1.0, 1.0}));
  mixed.updateState({V{0, 0, 1, 2.5}, V{10, 90, 0, 0.5}});
  EXPECT_EQ(mixed.S, (V{1.0, 1.0, 1.0}));
  const V a{0, 0, 1, 2.5};
  const V b{0, 90, 1, 0.5};
  const double h = mixed.getDistance(a, b);
  // The square root of 90^2 + 0^2 + 2^2 = 8104: the spherical term, the equal category and the
  // plain difference 2.5 - 0.5.
  EXPECT_EQ(h, 90.0222194794152);

  const V g = mixed.getGradient(a, b, h);
  ASSERT_EQ(g.size(), 4U);
  const CVantorelKrigSphericalDistance sphere;
  const V sg = sphere.getGradient(V{0, 0}, V{0, 90}, 90.0);
  // Chain rule: h is the root of a sum of squares, so the spherical gradient is scaled by its own
  // distance over h.
  EXPECT_EQ(g[0], sg[0] * (90.0 / h));
  EXPECT_EQ(g[1], (90.0 / h) * sg[1]);
  EXPECT_EQ(g[2], 0.0);
  EXPECT_EQ(g[3], 2.0 / h);

  // A differing categorical position adds its weight whatever h is.
  CVantorelKrigMahalanobisDistance categorical(kinds("C"));
  EXPECT_EQ(categorical.getGradient(V{0}, V{1}, 1e-3), (V{1.0}));
  // NaN is unequal even to itself, so two NaN categories count as different and add the full
  // weight.
  EXPECT_EQ(categorical.getGradient(V{NAN}, V{NAN}, 7.0), (V{1.0}));
  EXPECT_EQ(categorical.getDistance(V{NAN}, V{NAN}), 1.0);

  // Without kinds there is nothing to sum or divide, so even h = 0 gives an empty gradient and no
  // NaN.
  const CVantorelKrigMahalanobisDistance empty(kinds(""));
  EXPECT_EQ(empty.ndim, 0);
  EXPECT_EQ(empty.getDistance(V{}, V{}), 0.0);
  EXPECT_TRUE(empty.getGradient(V{}, V{}, 0.0).empty());

  test::expectEngineError(
      [&] {
        mixed.getDistance(V{0, 0, 1}, b);
      },
      -10000,
      "Internal Vantorel Error. (Kriging distance: a point has fewer coordinates than the kind vector)");
}

TEST(KrigMahalanobisDistance, LatitudeWithoutLongitudeIsRefused) {
  // Besides a latitude with no longitude after it, a longitude without a latitude before it is
  // refused with the same message; "Ll l" has one good pair and then a stray longitude.
  for (const std::string letters : {"L ", "L", "l", " l", "Ll l", "lL", "LL"}) {
    test::expectEngineError(
        [&] { CVantorelKrigMahalanobisDistance refused(kinds(letters)); }, -10000,
        "Internal Vantorel Error. (vType TYPE_LATITUDE must be followed by a TYPE_LONGITUDE type)");
  }
}

TEST(KrigDistance, ReferencePairsFromScipyAndNumpy) {
  const CVantorelKrigEuclideanDistance euclid;
  const CVantorelKrigSphericalDistance sphere;
  const CVantorelKrigMahalanobisDistance mixed(kinds("LlC "));
  int euclidCount = 0;
  int sphereCount = 0;
  int mixedCount = 0;
  for (const test::KrigReferenceLine& line : test::readKrigReference()) {
    const V& v = line.numbers;
    if (line.keyword == "euclid") {
      // A line holds d, the d coordinates of x1, those of x2 and then the distance: for d = 2 the
      // expected value is at index 5.
      const auto d = static_cast<std::ptrdiff_t>(v[0]);
      const V x1(v.begin() + 1, v.begin() + 1 + d);
      const V x2(v.begin() + 1 + d, v.begin() + 1 + 2 * d);
      EXPECT_TRUE(test::relativelyNear(euclid.getDistance(x1, x2), v[1 + 2 * d], 1e-14));
      ++euclidCount;
    } else if (line.keyword == "sphere") {
      EXPECT_TRUE(test::relativelyNear(sphere.getDistance(V{v[0], v[1]}, V{v[2], v[3]}), v[4], 1e-12));
      ++sphereCount;
    } else if (line.keyword == "mixed") {
      EXPECT_TRUE(test::relativelyNear(
          mixed.getDistance(V{v[0], v[1], v[2], v[3]}, V{v[4], v[5], v[6], v[7]}), v[8], 1e-12));
      ++mixedCount;
    }
  }
  // The counts keep the test from passing on an empty or partly read reference file, where the
  // loop would compare little or nothing.
  EXPECT_EQ(euclidCount, 200);
  EXPECT_EQ(sphereCount, 1000);
  EXPECT_EQ(mixedCount, 100);
}

// The spherical gradient against central differences of the distance on the reference pairs
// (none near coincident or antipodal, latitudes within 80 degrees of the equator).
TEST(KrigSphericalDistance, GradientMatchesCentralDifferences) {
  const CVantorelKrigSphericalDistance sphere;
  // In degrees. A larger step raises the truncation error of the difference, a much smaller one
  // its rounding error.
  constexpr double step = 1e-5;
  int count = 0;
  for (const test::KrigReferenceLine& line : test::readKrigReference()) {
    if (line.keyword != "sphere") {
      continue;
    }
    const V& v = line.numbers;
    const V x2{v[2], v[3]};
    // The stored reference distance serves as h, so the gradient is checked without relying on
    // getDistance for that argument.
    const V g = sphere.getGradient(V{v[0], v[1]}, x2, v[4]);
    for (std::size_t c = 0; c < 2; ++c) {
      // Fresh copies for each coordinate, so that one coordinate at a time is shifted.
      V up{v[0], v[1]};
      V down{v[0], v[1]};
      up[c] += step;
      down[c] -= step;
      const double difference = (sphere.getDistance(up, x2) - sphere.getDistance(down, x2)) / (2.0 * step);
      EXPECT_NEAR(g[c], difference, 1e-6) << "pair " << count << " coordinate " << c;
    }
    ++count;
  }
  EXPECT_EQ(count, 1000);
}

}  // namespace
}  // namespace vantorel
