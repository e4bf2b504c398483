// Decision tree: the split of one feature, feature subsets, growth rules, routing of query
// points, determinism, and the one total order that keeps signed zeros and NaN consistent.
#include "numeric/DecisionTree.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <set>
#include <stdexcept>

#include "support/EngineError_support.h"

namespace vantorel {
namespace {

using Rows = DecisionTree::Rows;

std::vector<const std::vector<double>*> pointers(const Rows& rows) {
  std::vector<const std::vector<double>*> out;
  for (const auto& row : rows) out.push_back(&row);
  return out;
}

Rows column(const std::vector<double>& values) {
  Rows rows;
  for (double v : values) rows.push_back({v});
  return rows;
}

struct SplitCase {
  const char* name;
  std::vector<double> values;
  std::vector<double> responses;
  double threshold;
  std::int32_t nL;
  std::int32_t nR;
  double loss;
};

class JenksSplit : public ::testing::TestWithParam<SplitCase> {};

TEST_P(JenksSplit, FindsTheBestThreshold) {
  const SplitCase& c = GetParam();
  const Rows rows = column(c.values);
  const DecisionTree::Partition p = DecisionTree::partitionJenks(pointers(rows), c.responses, 0);
  EXPECT_EQ(p.value, c.threshold);
  EXPECT_EQ(p.nL, c.nL);
  EXPECT_EQ(p.nR, c.nR);
  EXPECT_EQ(p.loss, c.loss);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, JenksSplit,
    ::testing::Values(SplitCase{"TwoClean", {1, 2, 3, 4}, {0, 0, 10, 10}, 3, 2, 2, 0},
                      SplitCase{"GroupedValues", {1, 1, 2}, {0, 2, 1}, 2, 2, 1, 2},
                      SplitCase{"UnsortedRows", {3, 3, 1, 2}, {1, 1, 0, 1}, 2, 1, 3, 0},
                      SplitCase{"EqualLossesKeepTheSmaller", {1, 2, 3}, {0, 1, 2}, 2, 1, 2, 0.5},
                      SplitCase{
                          "OneValueIsThePopulationVariance", {5, 5, 5}, {1, 2, 3}, 5, 0, 3, 14.0 / 3 - 4.0}),
    [](const ::testing::TestParamInfo<SplitCase>& info) { return std::string(info.param.name); });

TEST(DecisionTree, SizesOfSplitsFollowTheTrainingSet) {
  EXPECT_EQ(DecisionTree::minimumSize(100), 2);
  EXPECT_EQ(DecisionTree::minimumSize(1000), 3);
  EXPECT_EQ(DecisionTree::minimumSize(5000), 4);
  EXPECT_EQ(DecisionTree::minimumSize(1), 0);
  const std::map<std::size_t, std::int32_t> features{{1, 1}, {2, 1}, {3, 1}, {4, 2}, {8, 2}, {9, 3}};
  for (const auto& [d, m] : features) EXPECT_EQ(DecisionTree::featuresPerSplit(d), m) << d;
}

TEST(DecisionTree, ShuffleDrawsDistinctFeaturesDeterministically) {
  DecisionTree a(Rows{}, {}, 7);
  DecisionTree b(Rows{}, {}, 7);
  for (std::int32_t k : {1, 2, 3, 10}) {
    const std::vector<std::int32_t> fa = a.shuffle(10, k);
    EXPECT_EQ(fa, b.shuffle(10, k));
    ASSERT_EQ(fa.size(), static_cast<std::size_t>(k));
    EXPECT_EQ(std::set<std::int32_t>(fa.begin(), fa.end()).size(), fa.size());
    for (std::int32_t f : fa) {
      EXPECT_GE(f, 0);
      EXPECT_LT(f, 10);
    }
  }
}

TEST(DecisionTree, ShuffleFollowsTheLinearCongruentialGenerator) {
  // Values worked from the generator's definition (seed scrambled with 0x5DEECE66D, 48-bit
  // state, top 31 bits, rejection for bounds that are not powers of two).
  DecisionTree a(Rows{}, {}, 42);
  EXPECT_EQ(a.shuffle(10, 3), (std::vector<std::int32_t>{0, 4, 7}));
  EXPECT_EQ(a.shuffle(8, 8), (std::vector<std::int32_t>{0, 6, 3, 2, 1, 4, 5, 7}));
  DecisionTree b(Rows{}, {}, -5);
  EXPECT_EQ(b.shuffle(1000, 4), (std::vector<std::int32_t>{411, 969, 745, 979}));
}

TEST(DecisionTree, LastCandidateFeatureDecidesTheSplit) {
  // Feature 0 separates the responses; features 1 to 3 are constant. With d = 4 each split
  // considers two features, and the root stays a leaf exactly when the last candidate is a
  // constant feature, even when the first candidate could have split it.
  const Rows rows{{1, 7, 7, 7}, {2, 7, 7, 7}, {3, 7, 7, 7}, {4, 7, 7, 7}};
  const std::vector<double> responses{0, 0, 10, 10};
  int overridden = 0;
  // Nearby small seeds give nearly the same first draws, so the seeds are spread out.
  for (std::int64_t seed = 0; seed < 40 * 1000003; seed += 1000003) {
    DecisionTree probe(Rows{}, {}, seed);
    const std::vector<std::int32_t> candidates = probe.shuffle(4, 2);
    const DecisionTree tree(rows, responses, seed);
    const bool splits = candidates.back() == 0;
    EXPECT_EQ(!tree.getRoot().isLeaf(), splits) << "seed " << seed;
    if (splits) {
      EXPECT_EQ(tree.getRoot().xidx, 0);
      EXPECT_EQ(tree.getRoot().x, 3.0);
    }
    if (candidates.front() == 0 && !splits) ++overridden;
  }
  EXPECT_GT(overridden, 0) << "no seed tried had a splittable first and a constant last candidate";
}

TEST(DecisionTree, GrowsUntilNodesCannotSplitAndRoutesQueries) {
  const Rows rows = column({1, 2, 3, 4});
  const DecisionTree tree(rows, {0, 0, 10, 10}, 1);
  const DecisionTree::Node& root = tree.getRoot();
  ASSERT_FALSE(root.isLeaf());
  EXPECT_EQ(root.x, 3.0);
  EXPECT_EQ(root.left->id, 3);
  EXPECT_EQ(root.right->id, 4);
  // Four rows and d = 1: every row ends in a leaf of its own (ids 7, 8, 9, 10).
  std::set<std::int32_t> leaves;
  for (const auto& row : rows) leaves.insert(DecisionTree::evaluate(root, row).id);
  EXPECT_EQ(leaves, (std::set<std::int32_t>{7, 8, 9, 10}));
  // A value equal to a threshold goes right.
  EXPECT_EQ(DecisionTree::evaluate(root, {3.0}).id, DecisionTree::evaluate(root, {3.5}).id);
  EXPECT_EQ(DecisionTree::evaluate(root, {2.999}).id, DecisionTree::evaluate(root, {2.0}).id);
  // A query without features fails in the standard library's own range check, whose text is
  // the library's.
  EXPECT_THROW(DecisionTree::evaluate(root, {}), std::out_of_range);
}

TEST(DecisionTree, SmallOrDegenerateTrainingSetsGiveASingleLeaf) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    Rows rows;
    std::vector<double> responses;
  };
  for (const Case& c : {Case{{}, {}}, Case{{{1, 2}}, {5}}, Case{column({1, 2, 3}), {0, nan, 1}},
                        Case{column({1, 2, 3}), {0, inf, 1}}, Case{column({4, 4, 4}), {0, 1, 2}}}) {
    const DecisionTree tree(c.rows, c.responses, 3);
    EXPECT_TRUE(tree.getRoot().isLeaf());
    EXPECT_EQ(tree.getRoot().id, 1);
    EXPECT_EQ(tree.nodeCount(), 1u);
  }
}

TEST(DecisionTree, ShortRowsOrMissingResponsesAreIndexErrors) {
  test::expectErrorText<std::out_of_range>(
      [&] {
        DecisionTree(Rows{{1, 2}, {3}}, {1, 2}, 0);
      },
      "A training row has fewer features than the first.");
  test::expectErrorText<std::out_of_range>(
      [&] {
        DecisionTree(Rows{{1}, {2}, {3}}, {1, 2}, 0);
      },
      "Fewer responses than training rows.");
}

void expectSameTree(const DecisionTree::Node& a, const DecisionTree::Node& b) {
  ASSERT_EQ(a.id, b.id);
  ASSERT_EQ(a.isLeaf(), b.isLeaf());
  if (a.isLeaf()) return;
  EXPECT_EQ(a.xidx, b.xidx);
  EXPECT_EQ(a.x, b.x);
  expectSameTree(*a.left, *b.left);
  expectSameTree(*a.right, *b.right);
}

Rows pseudoRandomRows(std::size_t count, std::size_t d, std::vector<double>& responses) {
  std::uint64_t state = 99;
  auto next = [&state] {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<double>(state >> 11) * 0x1.0p-53;
  };
  Rows rows(count, std::vector<double>(d));
  responses.assign(count, 0.0);
  for (std::size_t i = 0; i < count; ++i) {
    for (double& v : rows[i]) v = std::floor(next() * 20.0);
    responses[i] = rows[i][0] * rows[i][0] - 3.0 * rows[i][d - 1] + next();
  }
  return rows;
}

TEST(DecisionTree, SameSeedGivesIdenticalTrees) {
  std::vector<double> responses;
  const Rows rows = pseudoRandomRows(300, 9, responses);
  const DecisionTree a(rows, responses, 17);
  const DecisionTree b(rows, responses, 17);
  expectSameTree(a.getRoot(), b.getRoot());
  EXPECT_GT(a.nodeCount(), 100u);
  const DecisionTree other(rows, responses, 18);
  bool differs = other.nodeCount() != a.nodeCount() || other.getRoot().xidx != a.getRoot().xidx;
  if (!differs) {
    for (const auto& row : rows)
      differs = differs || DecisionTree::evaluate(a.getRoot(), row).id !=
                               DecisionTree::evaluate(other.getRoot(), row).id;
  }
  EXPECT_TRUE(differs);
}

TEST(DecisionTree, EveryTrainingRowReachesALeafOfItsSide) {
  std::vector<double> responses;
  const Rows rows = pseudoRandomRows(1000, 4, responses);
  const DecisionTree tree(rows, responses, 5);
  // Every child made by a split holds at least one row, and routing follows the split, so
  // each leaf is reached by a training row: the leaves reached are all the leaves there are.
  std::map<std::int32_t, int> perLeaf;
  for (const auto& row : rows) ++perLeaf[DecisionTree::evaluate(tree.getRoot(), row).id];
  int total = 0;
  for (const auto& [id, count] : perLeaf) total += count;
  EXPECT_EQ(total, 1000);
  EXPECT_EQ(tree.nodeCount(), 2 * perLeaf.size() - 1);
}

TEST(DecisionTree, SignedZeroRowsFollowTheGroupOrder) {
  // The groups order -0.0 before +0.0, so the threshold +0.0 puts the -0.0 row on the left;
  // routing must agree, or the left side would be empty although one row was counted there.
  const Rows rows = column({-0.0, 0.0, 1.0});
  const DecisionTree tree(rows, {0, 10, 10}, 0);
  const DecisionTree::Node& root = tree.getRoot();
  ASSERT_FALSE(root.isLeaf());
  EXPECT_EQ(root.x, 0.0);
  EXPECT_FALSE(std::signbit(root.x));
  EXPECT_EQ(DecisionTree::evaluate(root, {-0.0}).id, 3);
  EXPECT_NE(DecisionTree::evaluate(root, {0.0}).id, 3);
  EXPECT_TRUE(root.left->isLeaf());
}

TEST(DecisionTree, NanRowsFollowTheGroupOrder) {
  // NaN values form the last group; with the threshold NaN every other row goes left.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const Rows rows = column({1.0, nan, nan, 2.0});
  const DecisionTree tree(rows, {0, 5, 5, 0}, 0);
  const DecisionTree::Node& root = tree.getRoot();
  ASSERT_FALSE(root.isLeaf());
  EXPECT_TRUE(std::isnan(root.x));
  EXPECT_EQ(root.left->id, 3);
  const std::int32_t nanLeaf = DecisionTree::evaluate(root, {nan}).id;
  EXPECT_EQ(nanLeaf, 4);
  EXPECT_NE(DecisionTree::evaluate(root, {1.0}).id, nanLeaf);
  EXPECT_NE(DecisionTree::evaluate(root, {2.0}).id, nanLeaf);
}

}  // namespace
}  // namespace vantorel
