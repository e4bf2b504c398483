// Random forest proximities: identity, symmetry, multiples of 1/T, determinism and the
// degenerate forests.
#include "numeric/RandomForest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include "support/EngineError_support.h"

namespace vantorel {
namespace {

using Rows = DecisionTree::Rows;

// Builds the same 60 rows of 5 features on every call, since the state starts at a fixed value and
// the unsigned arithmetic wraps modulo 2^64. The response depends on columns 0 to 2 only, so
// columns 3 and 4 are noise that a split can still pick.
Rows trainingRows(std::vector<double>& responses) {
  std::uint64_t state = 4242;
  auto next = [&state] {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    // Dropping 11 bits leaves 53, which a double holds exactly; scaling by 2^-53 gives a value in
    // [0, 1), which the caller stretches to [-2, 2).
    return static_cast<double>(state >> 11) * 0x1.0p-53;
  };
  Rows rows(60, std::vector<double>(5));
  responses.assign(rows.size(), 0.0);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    for (double& v : rows[i]) v = next() * 4.0 - 2.0;
    responses[i] = std::sin(rows[i][0]) + rows[i][1] * rows[i][2];
  }
  return rows;
}

TEST(RandomForest, ProximitiesAreSymmetricOneOnTheDiagonalAndMultiplesOfOneOverT) {
  std::vector<double> responses;
  const Rows rows = trainingRows(responses);
  const RandomForest forest(rows, responses, 100);
  ASSERT_EQ(forest.getForest().size(), 100u);
  // The training rows each end in a leaf of their own, so the points compared are the training
  // rows and the midpoints of neighbouring rows.
  Rows points = rows;
  // The 60 rows give 59 midpoints, so 119 points are compared in all.
  for (std::size_t i = 0; i + 1 < rows.size(); ++i) {
    std::vector<double> mid(rows[i].size());
    for (std::size_t k = 0; k < mid.size(); ++k) mid[k] = (rows[i][k] + rows[i + 1][k]) / 2.0;
    points.push_back(mid);
  }
  bool sawPartial = false;
  for (std::size_t i = 0; i < points.size(); ++i) {
    EXPECT_EQ(forest.getCovariance(points[i], points[i]), 1.0);
    for (std::size_t j = i + 1; j < points.size(); ++j) {
      const double p = forest.getCovariance(points[i], points[j]);
      EXPECT_EQ(p, forest.getCovariance(points[j], points[i]));
      // Rounding recovers the number of trees behind p. For p = 0.29 the product is
      // 28.999999999999996, which rounds to 29, and 29 / 100.0 is the same double as p. The exact
      // comparison holds if the forest divides a whole count once; adding 0.01 per tree could
      // drift in the last bits.
      const double k = std::round(p * 100.0);
      EXPECT_EQ(p, k / 100.0);
      EXPECT_GE(p, 0.0);
      EXPECT_LE(p, 1.0);
      sawPartial = sawPartial || (p > 0.0 && p < 1.0);
    }
  }
  // Without a pair strictly between 0 and 1 the checks above would also pass for a forest whose
  // trees all agree.
  EXPECT_TRUE(sawPartial);
}

TEST(RandomForest, SameDataGivesTheSameForest) {
  std::vector<double> responses;
  const Rows rows = trainingRows(responses);
  const RandomForest a(rows, responses, 7);
  const RandomForest b(rows, responses, 7);
  for (std::size_t i = 0; i + 1 < rows.size(); ++i) {
    EXPECT_EQ(a.getCovariance(rows[i], rows[i + 1]), b.getCovariance(rows[i], rows[i + 1]));
  }
  // Tree i is seeded with i, so it is the tree grown alone with seed i.
  const DecisionTree third(rows, responses, 2);
  for (const auto& row : rows) {
    // The two trees are separate objects, so the nodes reached are compared by id.
    EXPECT_EQ(DecisionTree::evaluate(a.getForest()[2].getRoot(), row).id,
              DecisionTree::evaluate(third.getRoot(), row).id);
  }
}

// With no row or one row there is nothing to split on, so points far from the training data still
// count as fully alike.
TEST(RandomForest, TrivialTrainingSetsGiveProximityOne) {
  const RandomForest none(Rows{}, {}, 5);
  EXPECT_EQ(none.getCovariance({1, 2}, {3, 4}), 1.0);
  const RandomForest one(Rows{{1, 2}}, {3}, 5);
  EXPECT_EQ(one.getCovariance({1, 2}, {-8, 9}), 1.0);
}

// With zero trees the proximity has no value even for a point against itself. NaN is unequal to
// everything, hence isnan instead of EXPECT_EQ.
TEST(RandomForest, NoTreesGiveNanAndNegativeCountsFail) {
  const RandomForest empty(Rows{{1}, {2}}, {1, 2}, 0);
  EXPECT_TRUE(std::isnan(empty.getCovariance({1}, {1})));
  test::expectErrorText<std::length_error>([&] { RandomForest(Rows{{1}}, {1}, -1); },
                                           "Negative number of trees: -1");
}

}  // namespace
}  // namespace vantorel
