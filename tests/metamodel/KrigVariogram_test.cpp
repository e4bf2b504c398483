// The variograms: fitted sills and ranges against a sequential transcription of the fit in
// tools/gen_krig_reference.py, degenerate clouds, bounded shapes at and beyond their range,
// the power kind's closed-form scale and the random-forest partition kind.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "metamodel/KrigExpVariogram.h"
#include "metamodel/KrigGaussianVariogram.h"
#include "metamodel/KrigLinearVariogram.h"
#include "metamodel/KrigMaternVariogram.h"
#include "metamodel/KrigPartitionVariogram.h"
#include "metamodel/KrigPowVariogram.h"
#include "metamodel/KrigQuadraticVariogram.h"
#include "metamodel/KrigSechVariogram.h"
#include "metamodel/KrigSphericalVariogram.h"
#include "metamodel/KrigTanhVariogram.h"
#include "support/EngineError_support.h"
#include "support/KrigReference_support.h"

namespace vantorel {
namespace {

using V = std::vector<double>;
const double kNaN = std::numeric_limits<double>::quiet_NaN();

struct Parameters {
  double alpha;
  double beta;
};

// A variogram of one kind built on (x, y) paired with itself, with its parameters.
struct Built {
  // Held through the interface, so one loop can read values and gradients from kinds of different
  // concrete types.
  std::unique_ptr<IKrigVariogram> variogram;
  Parameters parameters;
};

// Passes the same points and values as both sets, so the cloud also pairs a point with itself at
// distance 0 and semivariance 0. The fitted parameters are read while the static type is still T.
template <typename T>
Built buildKind(const KrigPoints& x, const V& y, const CVantorelKrigVarInfo* info) {
  auto v = std::make_unique<T>(x, y, x, y, info);
  // Copied before the move in the return statement, because v is null once its object has gone
  // into the result.
  const Parameters p{v->alpha, v->beta};
  return {std::move(v), p};
}

using Builder = Built (*)(const KrigPoints&, const V&, const CVantorelKrigVarInfo*);

// Keys must match the words on the reference file's fit lines, where the expected parameters are
// looked up by name. The partition kind is left out because its constructor takes one set of
// points and values, not two.
const std::map<std::string, Builder> kKinds{
    {"EXP", buildKind<KrigExpVariogram>},
    {"GAUSSIAN", buildKind<KrigGaussianVariogram>},
    {"LINEAR", buildKind<KrigLinearVariogram>},
    {"QUADRATIC", buildKind<KrigQuadraticVariogram>},
    {"SPHERICAL", buildKind<KrigSphericalVariogram>},
    {"MATERN", buildKind<KrigMaternVariogram>},
    {"SECH", buildKind<KrigSechVariogram>},
    {"TANH", buildKind<KrigTanhVariogram>},
    {"POW", buildKind<KrigPowVariogram>},
};

// One cloud from the reference file: y[i] is the value at x[i], and expected maps a kind's name to
// its reference parameters.
struct DataSet {
  KrigPoints x;
  V y;
  std::map<std::string, Parameters> expected;
};

// Relies on line order: a dataset line opens a set, and the point and fit lines after it go to the
// newest set. A dataset line must therefore come first, since back() needs a non-empty vector.
std::vector<DataSet> referenceSets() {
  std::vector<DataSet> sets;
  for (const test::KrigReferenceLine& line : test::readKrigReference()) {
    if (line.keyword == "dataset") {
      sets.emplace_back();
    } else if (line.keyword == "point") {
      // The last number is the value and those before it are the coordinates: 0.1 0.2 3 becomes
      // the point (0.1, 0.2) with value 3.
      sets.back().x.emplace_back(line.numbers.begin(), line.numbers.end() - 1);
      sets.back().y.push_back(line.numbers.back());
    } else if (line.keyword == "fit") {
      sets.back().expected[line.word] = {line.numbers[0], line.numbers[1]};
    }
  }
  return sets;
}

TEST(KrigVariogram, FitsMatchTheSequentialReference) {
  const std::vector<DataSet> sets = referenceSets();
  // Without this count an empty or shortened reference file would let the loops below pass with
  // little or nothing checked.
  ASSERT_EQ(sets.size(), 4U);
  for (std::size_t s = 0; s < sets.size(); ++s) {
    // Equal sizes together with the at() lookup of each kind, which throws on a missing name,
    // prove that the two sets of names are the same.
    ASSERT_EQ(sets[s].expected.size(), kKinds.size());
    for (const auto& [name, build] : kKinds) {
      const Built built = build(sets[s].x, sets[s].y, nullptr);
      const Parameters& expected = sets[s].expected.at(name);
      EXPECT_TRUE(test::relativelyNear(built.parameters.alpha, expected.alpha, 1e-12))
          << name << " set " << s;
      EXPECT_TRUE(test::relativelyNear(built.parameters.beta, expected.beta, 1e-12)) << name << " set " << s;
      // gamma(x, x) is the nugget, 0.
      EXPECT_EQ(built.variogram->getCovariance(sets[s].x[0], sets[s].x[0]), 0.0) << name;
    }
  }
}

// A description of plain numeric positions gives the weighted mixed distance with unit
// weights, which adds the same squares in the same order as the Euclidean one.
TEST(KrigVariogram, NumericDescriptionFitsLikeNoDescription) {
  // Set 1 has two coordinates per point, which is why the description needs two vType entries.
  const DataSet set = referenceSets()[1];
  CVantorelKrigVarInfo info;
  info.vType = {' ', ' '};
  for (const auto& [name, build] : kKinds) {
    const Built plain = build(set.x, set.y, nullptr);
    const Built described = build(set.x, set.y, &info);
    EXPECT_EQ(plain.parameters.alpha, described.parameters.alpha) << name;
    EXPECT_EQ(plain.parameters.beta, described.parameters.beta) << name;
  }
}

TEST(KrigVariogram, SetsOfDifferentLengthsAreRefused) {
  // Braces matter here: V{2} is a point with the single coordinate 2, while V(2) would be two
  // zeros.
  const KrigPoints three{V{0}, V{1}, V{2}};
  const V two{1, 2};
  const V three_values{1, 2, 3};
  // Both value arrays are too short here, and the expected text names the first pair, so x1 and y1
  // must be checked before x2 and y2. The next two cases pass a matching first pair to reach the
  // second check.
  test::expectEngineError([&] { KrigExpVariogram(three, two, three, two, nullptr); }, -10000,
                          "Internal Vantorel Error. (Parameter x1 and y1 need to be the same length)");
  test::expectEngineError([&] { KrigPowVariogram(three, three_values, three, two, nullptr); }, -10000,
                          "Internal Vantorel Error. (Parameter x2 and y2 need to be the same length)");
  test::expectEngineError([&] { KrigSphericalVariogram(three, three_values, three, two, nullptr); }, -10000,
                          "Internal Vantorel Error. (Parameter x2 and y2 need to be the same length)");
  test::expectEngineError([&] { KrigPartitionVariogram(three, two, nullptr); }, -10000,
                          "Internal Vantorel Error. (Parameter x and y need to be the same length)");
}

TEST(KrigVariogram, SingleSelfPairedPointGivesNaNParameters) {
  const KrigPoints one{V{0.5, 0.5}};
  const V value{3.0};
  for (const auto& [name, build] : kKinds) {
    const Built built = build(one, value, nullptr);
    // The closed form has finite expected results: scale 1 with exponent 1.5. The same scale of 1
    // is expected below for an empty cloud and for equal values, which likewise hold no nonzero
    // semivariance.
    if (name == "POW") {
      EXPECT_EQ(built.parameters.alpha, 1.0);
      EXPECT_EQ(built.parameters.beta, 1.5);
    } else {
      // NaN compares unequal even to itself, so EXPECT_EQ cannot be used for these checks.
      EXPECT_TRUE(std::isnan(built.parameters.alpha)) << name;
      EXPECT_TRUE(std::isnan(built.parameters.beta)) << name;
      EXPECT_TRUE(std::isnan(built.variogram->getCovariance(V{0, 0}, V{1, 1}))) << name;
    }
  }
  // No pairs at all: every step divides 0 by 0.
  const auto empty = KrigExpVariogram::fitExponentialVariogram({}, {}, 1.0, 1.0);
  EXPECT_TRUE(std::isnan(empty[0]) && std::isnan(empty[1]));
  EXPECT_EQ(KrigPowVariogram({}, {}, {}, {}, nullptr).alpha, 1.0);
}

// Equal values make every semivariance 0: the error before the first step is 0, so the fit
// returns the stepped sill, floored at 1e-6, and the unchanged start range.
TEST(KrigVariogram, EqualValuesStopTheFitAtItsFirstStep) {
  // Self-pairing gives nine ordered pairs with distances 0 three times and 1, 2 and 3 twice each.
  // They sum to 12, so the mean is 12/9 and the greatest is 3.
  const KrigPoints x{V{0}, V{1}, V{3}};
  const V y{2.0, 2.0, 2.0};
  for (const auto& [name, build] : kKinds) {
    const Built built = build(x, y, nullptr);
    if (name == "POW") {
      EXPECT_EQ(built.parameters.alpha, 1.0);
      continue;
    }
    // The bounded kinds start from the greatest distance, 3, and the others from the mean, 12/9.
    // As the fit stops at once, that start value is what beta shows.
    const bool bounded = name == "LINEAR" || name == "QUADRATIC" || name == "SPHERICAL";
    EXPECT_EQ(built.parameters.alpha, 0.000001) << name;
    EXPECT_EQ(built.parameters.beta, bounded ? 3.0 : 12.0 / 9.0) << name;
  }
  // The fit operations on their own: the same first-step result.
  const V h{0.0, 2.0};
  const V g{0.0, 0.0};
  // The starting sill of 0 comes back lifted to the floor, and the starting range of 1 comes back
  // as it was.
  const auto fitted = KrigGaussianVariogram::fitGaussianVariogram(h, g, 0.0, 1.0);
  EXPECT_EQ(fitted[0], 0.000001);
  EXPECT_EQ(fitted[1], 1.0);
}

TEST(KrigVariogram, BoundedKindsAtAndBeyondTheirRange) {
  // Set 0 has one coordinate per point, so the distance from V{0.0} to V{a} is exactly a and the
  // shape is evaluated right at its range.
  const DataSet set = referenceSets()[0];
  for (const std::string name : {"LINEAR", "QUADRATIC", "SPHERICAL"}) {
    const Built built = kKinds.at(name)(set.x, set.y, nullptr);
    const double c = built.parameters.alpha;
    const double a = built.parameters.beta;
    EXPECT_EQ(built.variogram->getCovariance(V{0.0}, V{a}), c) << name;
    EXPECT_EQ(built.variogram->getCovariance(V{0.0}, V{2.0 * a}), c) << name;
    // Past the range the curve is flat. The sign of the expected zero makes no difference, since
    // -0.0 == 0.0.
    EXPECT_EQ(built.variogram->getGradient(V{0.0}, V{2.0 * a}), (V{-0.0})) << name;
    // A NaN coordinate must count as beyond the range: the sill comes back and the NaN does not
    // spread into the result.
    EXPECT_EQ(built.variogram->getCovariance(V{kNaN}, V{0.0}), c) << name;
  }
}

// The gradient of every distance-based kind against central differences of its value.
TEST(KrigVariogram, GradientMatchesCentralDifferences) {
  const DataSet set = referenceSets()[1];
  // None of the points below coincides with x2, because the direction of the distance gradient is
  // undefined at distance 0. The nearest, (0.35, 0.45), is about 0.07 away.
  const V x2{0.3, 0.4};
  constexpr double step = 1e-6;
  for (const auto& [name, build] : kKinds) {
    const Built built = build(set.x, set.y, nullptr);
    for (const V& x1 : {V{0.1, 0.9}, V{0.7, 0.2}, V{0.35, 0.45}}) {
      const V g = built.variogram->getGradient(x1, x2);
      ASSERT_EQ(g.size(), 2U);
      for (std::size_t c = 0; c < 2; ++c) {
        // Fresh copies for each coordinate, so just coordinate c of the first argument moves; the
        // gradient is therefore the one with respect to x1.
        V up = x1;
        V down = x1;
        up[c] += step;
        down[c] -= step;
        const double difference =
            (built.variogram->getCovariance(up, x2) - built.variogram->getCovariance(down, x2)) /
            (2.0 * step);
        // The difference quotient has a truncation error of order step squared, 1e-12, and a
        // rounding error near 1e-10, both well below this bound.
        EXPECT_NEAR(g[c], difference, 1e-6) << name << " coordinate " << c;
      }
    }
  }
}

// A built variogram is read-only: several threads reading it at once get the serial values.
TEST(KrigVariogram, ConcurrentReadersSeeTheSerialValues) {
  const DataSet set = referenceSets()[1];
  CVantorelKrigVarInfo info;
  info.vType = {' ', ' '};
  const KrigSphericalVariogram spherical(set.x, set.y, set.x, set.y, &info);
  const KrigPartitionVariogram partition(set.x, set.y, &info);
  // Appends three numbers per ordered pair in a fixed order, so index i means the same query in
  // every sweep and the results can be compared by position.
  const auto sweep = [&](std::vector<double>& out) {
    for (const V& a : set.x) {
      for (const V& b : set.x) {
        out.push_back(spherical.getCovariance(a, b));
        out.push_back(spherical.getGradient(a, b)[0]);
        out.push_back(partition.getCovariance(a, b));
      }
    }
  };
  std::vector<double> serial;
  sweep(serial);
  // Sized before the threads start: each reader keeps a reference to its own element, which a
  // later resize could invalidate.
  std::vector<std::vector<double>> results(4);
  {
    // A jthread joins when destroyed, so leaving this block waits for the readers before their
    // results are compared.
    std::vector<std::jthread> readers;
    for (std::vector<double>& out : results) {
      readers.emplace_back([&sweep, &out] { sweep(out); });
    }
  }
  for (const std::vector<double>& out : results) {
    ASSERT_EQ(out.size(), serial.size());
    for (std::size_t i = 0; i < out.size(); ++i) {
      // Two NaNs count as a match, which plain equality would reject.
      EXPECT_TRUE(out[i] == serial[i] || (std::isnan(out[i]) && std::isnan(serial[i]))) << i;
    }
  }
}

// The expected counts follow the square root of the number of values with a floor of 100: 10201
// gives 101, while 0 gives 100.
TEST(KrigPartitionVariogram, TreeCounts) {
  EXPECT_EQ(KrigPartitionVariogram::treeCount(0), 100);
  EXPECT_EQ(KrigPartitionVariogram::treeCount(10000), 100);
  EXPECT_EQ(KrigPartitionVariogram::treeCount(10201), 101);
  EXPECT_EQ(KrigPartitionVariogram::treeCount(40000), 200);
}

// The constructor grows the counted trees. Two alternating points keep each tree to one split,
// which every tree makes, so the two points never share a leaf.
TEST(KrigPartitionVariogram, GrowsHundredTreesUpToTenThousandValues) {
  for (const auto& [n, trees] : {std::pair{10000, 100U}, std::pair{40000, 200U}}) {
    KrigPoints x;
    V y;
    for (int i = 0; i < n; ++i) {
      x.push_back({static_cast<double>(i % 2)});
      // The second term stays below 1 and varies values within a point: i = 9 gives 1 + 2/7 at x =
      // 1.
      y.push_back(static_cast<double>(i % 2) + static_cast<double>(i % 7) / 7.0);
    }
    const KrigPartitionVariogram partition(x, y, nullptr);
    EXPECT_EQ(partition.forest.getForest().size(), trees);
    // The two ends of the scale: 0 when the points share a leaf in all trees, the full scale when
    // they share one in none.
    EXPECT_EQ(partition.getCovariance(V{0.0}, V{0.0}), 0.0);
    EXPECT_EQ(partition.getCovariance(V{0.0}, V{1.0}), partition.scale);
  }
}

TEST(KrigPartitionVariogram, ValuesBetweenZeroAndTheWeight) {
  KrigPoints x;
  V y;
  for (int i = 0; i < 60; ++i) {
    // 37 and 11 have no common factor with 60, so each coordinate runs through 0/60 to 59/60 once
    // in a scrambled, repeatable order. For i = 2 the point is (14/60, 22/60).
    const double a = static_cast<double>((i * 37) % 60) / 60.0;
    const double b = static_cast<double>((i * 11) % 60) / 60.0;
    x.push_back({a, b});
    y.push_back(std::sin(4.0 * a) + b);
  }
  const KrigPartitionVariogram partition(x, y, nullptr);
  EXPECT_EQ(partition.forest.getForest().size(), 100U);
  double mean = 0.0;
  for (const double v : y) {
    mean += v;
  }
  mean /= 60.0;
  double squares = 0.0;
  for (const double v : y) {
    squares += (v - mean) * (v - mean);
  }
  // Divided by 60 twice: once for the variance of the values and once more by their number.
  EXPECT_NEAR(partition.scale, squares / 60.0 / 60.0, 1e-15);
  bool someApart = false;
  for (std::size_t i = 0; i < x.size(); ++i) {
    EXPECT_EQ(partition.getCovariance(x[i], x[i]), 0.0);
    for (std::size_t j = 0; j < x.size(); j += 7) {
      const double gamma = partition.getCovariance(x[i], x[j]);
      EXPECT_GE(gamma, 0.0);
      EXPECT_LE(gamma, partition.scale);
      // Guards against a variogram that returns 0 everywhere, which would satisfy the bounds
      // above.
      someApart = someApart || gamma > 0.0;
    }
  }
  EXPECT_TRUE(someApart);
  // An empty gradient means that this kind has none; Krig turns a gradient request on it into an
  // error.
  EXPECT_TRUE(partition.getGradient(x[0], x[1]).empty());
  // With no values the scale comes from 0 divided by 0.
  EXPECT_TRUE(std::isnan(KrigPartitionVariogram({}, {}, nullptr).scale));
}

}  // namespace
}  // namespace vantorel
