// The ordering of the sampling mode's candidate pool by mode: the comparators' keys and
// tie-breaks, the shuffle scores, the evaluator whose turn it is, and the rank pass over a
// target distribution's histogram.
#include "metamodel/CandidateOrdering.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "metamodel/CVantorelKrigEvaluator.h"
#include "metamodel/KrigMonteCarloPointSet.h"
#include "metamodel/KrigQuasiRandomTestPointSequence.h"
#include "support/KrigEvaluatorFakes_support.h"
#include "support/KrigEvaluator_support.h"

namespace vantorel {
namespace {

using test::ScriptedKrigEvaluator;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// A candidate at coordinate id whose prediction entries are the values given (mask 0 for one
// entry, 1 for three, 3 for four).
std::unique_ptr<CVantorelKrigTestPoint> candidate(double id, std::vector<double> values, std::int32_t n = 0) {
  const std::int32_t mask = values.size() >= 4 ? 3 : (values.size() >= 2 ? 1 : 0);
  auto p = std::make_unique<CVantorelKrigTestPoint>(CVantorelKrigTestPoint(std::vector<double>{id}), mask);
  for (std::size_t i = 0; i < values.size() && i < p->y.size(); ++i) p->y[i] = values[i];
  p->n = n;
  return p;
}

KrigMonteCarloPointSet pool() {
  return KrigMonteCarloPointSet(nullptr, 0, 0, 1.0, 1, 0, true);
}

std::vector<std::int32_t> order(const AbstractKrigTestPointSet& set) {
  std::vector<std::int32_t> out;
  for (const auto& p : set.points) out.push_back(static_cast<std::int32_t>(p->x[0]));
  return out;
}

TEST(CandidateComparator, GradientModeKeysAndScores) {
  const auto a = candidate(0, {0.5, 0.1, 1.0, -2.0});
  const auto b = candidate(1, {0.5, 0.1, 0.0, 3.0});
  const CandidateComparator comparator(8);
  EXPECT_EQ(comparator.primaryKey(*a), 4.0);
  EXPECT_EQ(comparator.primaryKey(*b), 3.0);
  EXPECT_LT(comparator.compare(*a, *b), 0);
  EXPECT_GT(comparator.compare(*b, *a), 0);
  const CandidateScorer scorer(8);
  EXPECT_EQ(scorer.apply(*a), 2.0);
  EXPECT_EQ(scorer.apply(*b), 3.0);
}

TEST(CandidateComparator, SmallestValueModeWeighsByTheThirdValue) {
  const auto a = candidate(0, {-3.0, 0.0, 1.0});
  const auto b = candidate(1, {-5.0, 0.0, 0.0});
  const CandidateComparator comparator(16);
  EXPECT_EQ(comparator.primaryKey(*a), -6.0);
  EXPECT_EQ(comparator.primaryKey(*b), -5.0);
  EXPECT_LT(comparator.compare(*a, *b), 0);
  EXPECT_GT(CandidateComparator(32).compare(*a, *b), 0);
}

TEST(CandidateComparator, KeysAndScoresOfEveryMode) {
  // y = (2, 0.5, 3, -4), rank 0.25.
  auto p = candidate(0, {2.0, 0.5, 3.0, -4.0});
  p->rank = 0.25;
  struct Case {
    std::int32_t mode;
    double key;
    bool ascending;
    double score;
  };
  const Case cases[] = {
      {1, 3.0, false, 9.0},   {2, 3.0, false, 9.0},  {4, 0.5, true, 4.0 / (2.0 + 0.000001)},
      {8, 16.0, false, 4.0},  {16, 8.0, true, -2.0}, {32, 8.0, false, 2.0},
      {64, 0.25, true, 0.75}, {0, 3.0, false, 9.0},  {128, 3.0, false, 9.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    EXPECT_EQ(CandidateComparator(c.mode).primaryKey(*p), c.key);
    EXPECT_EQ(CandidateComparator(c.mode).isAscending(), c.ascending);
    EXPECT_EQ(CandidateScorer(c.mode).apply(*p), c.score);
  }
}

TEST(CandidateComparator, EntriesBeyondTheVectorCountAsZero) {
  const auto single = candidate(0, {-0.5});
  EXPECT_EQ(CandidateComparator(8).primaryKey(*single), 0.0);
  EXPECT_EQ(CandidateComparator(16).primaryKey(*single), -0.5);
  EXPECT_EQ(CandidateComparator(4).primaryKey(*single), 0.5);
  EXPECT_EQ(CandidateScorer(1).apply(*single), 0.0);
  // Mode 4 with one entry: 1 / |y0 + 0.000001|.
  EXPECT_EQ(CandidateScorer(4).apply(*single), 1.0 / std::abs(-0.5 + 0.000001));
  EXPECT_EQ(CandidateScorer(4).apply(*candidate(1, {0.0})), 1.0 / 0.000001);
}

TEST(CandidateComparator, TiesFallToThirdValueThenVisitsThenLargerError) {
  struct Case {
    std::int32_t mode;
    std::vector<double> a;
    std::int32_t aVisits;
    std::vector<double> b;
    std::int32_t bVisits;
    int expected;
  };
  const Case cases[] = {
      // Mode 1: equal y2 and n, the larger y1 first; all equal gives 0.
      {1, {0.0, 0.2, 1.0}, 0, {0.0, 0.7, 1.0}, 0, 1},
      {1, {0.0, 0.7, 1.0}, 0, {0.0, 0.2, 1.0}, 0, -1},
      {1, {0.0, 0.7, 1.0}, 0, {0.0, 0.7, 1.0}, 0, 0},
      // Fewer visits first before the error.
      {1, {0.0, 0.2, 1.0}, 1, {0.0, 0.7, 1.0}, 2, -1},
      // Mode 16 ties on (1 + y2) y0 = -2: the larger y2 first.
      {16, {-2.0, 0.0, 0.0}, 0, {-1.0, 0.0, 1.0}, 0, 1},
      // Mode 64 on equal ranks (NaN here: no histogram data) falls to y2.
      {64, {0.0, 0.0, 1.0}, 0, {0.0, 0.0, 2.0}, 0, 1},
  };
  for (const Case& c : cases) {
    const auto a = candidate(0, c.a, c.aVisits);
    const auto b = candidate(1, c.b, c.bVisits);
    EXPECT_EQ(CandidateComparator(c.mode).compare(*a, *b), c.expected) << c.mode;
  }
}

TEST(CandidateComparator, TotalOrderPutsNaNLastAscendingFirstDescending) {
  for (const std::int32_t mode : {16, 32}) {
    KrigMonteCarloPointSet set = pool();
    set.points.push_back(candidate(0, {1.0, 0.0, 0.0}));
    set.points.push_back(candidate(1, {kNaN, 0.0, 0.0}));
    set.points.push_back(candidate(2, {-kInf, 0.0, 0.0}));
    set.points.push_back(candidate(3, {0.0, 0.0, 0.0}));
    set.points.push_back(candidate(4, {-0.0, 0.0, 0.0}));
    set.points.push_back(candidate(5, {kInf, 0.0, 0.0}));
    CandidateOrdering::order(set, mode, false);
    if (mode == 16) {
      EXPECT_EQ(order(set), (std::vector<std::int32_t>{2, 4, 3, 0, 5, 1}));
    } else {
      EXPECT_EQ(order(set), (std::vector<std::int32_t>{1, 5, 0, 3, 4, 2}));
    }
  }
}

TEST(CandidateOrdering, StableSortKeepsTheOrderOfEqualCandidates) {
  KrigMonteCarloPointSet set = pool();
  for (int i = 0; i < 6; ++i) set.points.push_back(candidate(i, {0.0, 0.5, i % 2 == 0 ? 1.0 : 2.0}));
  CandidateOrdering::order(set, 1, false);
  EXPECT_EQ(order(set), (std::vector<std::int32_t>{1, 3, 5, 0, 2, 4}));
}

TEST(CandidateOrdering, ShuffleFlagOrdersByTheModesScore) {
  // Mode 16 scores -y0: the candidate at y0 = 1 scores lowest, and a fixed seed gives the
  // order of the weighted shuffle on those scores.
  KrigMonteCarloPointSet sorted = pool();
  KrigMonteCarloPointSet shuffled = pool();
  for (int i = 0; i < 5; ++i) {
    sorted.points.push_back(candidate(i, {static_cast<double>(i), 0.0, 0.0}));
    shuffled.points.push_back(candidate(i, {static_cast<double>(i), 0.0, 0.0}));
  }
  sorted.seedSource = [] { return std::uint64_t{99}; };
  shuffled.seedSource = [] { return std::uint64_t{99}; };
  const CandidateScorer scorer(16);
  sorted.shuffle(scorer);
  CandidateOrdering::order(shuffled, 16, true);
  EXPECT_EQ(order(shuffled), order(sorted));
  // A NaN score (mode 64 before any data) leaves the pool as it is.
  CandidateOrdering::order(shuffled, 64, true);
  EXPECT_EQ(order(shuffled), order(sorted));
}

TEST(CandidateOrdering, TurnOfTheOrderingEvaluator) {
  struct Case {
    std::size_t count;
    std::int32_t iteration;
    std::int32_t orderer;  // -1: none
  };
  const Case cases[] = {
      {2, 7, 0},
      {2, 8, 1},
      {2, 0, -1},
      {2, 1, 0},
      {3, 6, 2},
      {3, -1, -1},
      {1, 0, 0},
      {1, -5, 0},
      {1, 9, 0},
      {0, 3, -1},
      {2, std::numeric_limits<std::int32_t>::min(), -1},
      // A negative multiple of the count leaves a remainder of 0: the first evaluator orders.
      {2, -1, 0},
      {3, -2, 0},
  };
  for (const Case& c : cases) {
    for (std::size_t e = 0; e < c.count; ++e) {
      EXPECT_EQ(CandidateOrdering::isOrderingEvaluator(e, c.count, c.iteration),
                static_cast<std::int32_t>(e) == c.orderer)
          << c.count << " " << c.iteration << " " << e;
    }
  }
}

// Two evaluators ordering mode 32 (largest value first) in opposite directions: evaluator 0
// predicts x, evaluator 1 predicts -x.
void expectOrderAtIteration(std::int32_t iteration, const std::vector<std::int32_t>& expected) {
  KrigMonteCarloPointSet set = pool();
  for (const int id : {2, 0, 3, 1}) set.points.push_back(candidate(id, {0.0, 0.0, 0.0}));
  auto up = std::make_shared<ScriptedKrigEvaluator>([](const std::vector<double>& x) {
    return std::vector<double>{x[0], 0.0, 0.0};
  });
  auto down = std::make_shared<ScriptedKrigEvaluator>([](const std::vector<double>& x) {
    return std::vector<double>{-x[0], 0.0, 0.0};
  });
  const std::vector<std::shared_ptr<ScriptedKrigEvaluator>> included{up, down};
  CandidateOrdering::predictAndOrder(set, included, 32, false, iteration);
  EXPECT_EQ(order(set), expected) << iteration;
  EXPECT_EQ(up->predictions, 4);
  EXPECT_EQ(down->predictions, 4);
  // The candidates end holding the last evaluator's predictions.
  for (const auto& p : set.points) EXPECT_EQ(p->y[0], -p->x[0]);
}

TEST(CandidateOrdering, EvaluatorsTakeTurnsByIteration) {
  expectOrderAtIteration(7, {3, 2, 1, 0});
  expectOrderAtIteration(8, {0, 1, 2, 3});
  expectOrderAtIteration(0, {2, 0, 3, 1});
}

TEST(CandidateOrdering, FailedPredictionKeepsEntriesNoEvaluatorsNothing) {
  KrigMonteCarloPointSet set = pool();
  set.points.push_back(candidate(0, {5.0, 0.0, 0.0}));
  set.points.push_back(candidate(1, {0.0, 0.0, 0.0}));
  set.points.push_back(candidate(2, {9.0, 0.0, 0.0}));
  // Predicts 1.0 at candidate 1 only.
  auto partial = std::make_shared<ScriptedKrigEvaluator>([](const std::vector<double>& x) {
    return x[0] == 1.0 ? std::optional<std::vector<double>>(std::vector<double>{1.0}) : std::nullopt;
  });
  CandidateOrdering::predictAndOrder(set, std::vector<std::shared_ptr<ScriptedKrigEvaluator>>{}, 16, false,
                                     1);
  EXPECT_EQ(order(set), (std::vector<std::int32_t>{0, 1, 2}));
  CandidateOrdering::predictAndOrder(set, std::vector{partial}, 16, false, 1);
  EXPECT_EQ(order(set), (std::vector<std::int32_t>{1, 0, 2}));
  EXPECT_EQ(set.points[1]->y[0], 5.0);
}

TEST(CandidateOrdering, RankPassTakesTheFractionOfThePredictedBin) {
  CVantorelRDSHistogram histogram({-1.0, 1.0});
  for (const double v : {-3.0, -2.0, 0.0, 2.0}) histogram.add(v);  // fractions 0.5, 0.25, 0.25
  ASSERT_EQ(histogram.getBinFraction(), (std::vector<double>{0.5, 0.25, 0.25}));
  KrigMonteCarloPointSet set = pool();
  const std::vector<double> predicted{-2.0, 1.0, -1.0, 0.5, 7.0, 1.0};
  for (std::size_t i = 0; i < predicted.size(); ++i)
    set.points.push_back(candidate(static_cast<double>(i), {0.0}));
  auto evaluator = std::make_shared<ScriptedKrigEvaluator>([&](const std::vector<double>& x) {
    return std::vector<double>{predicted[static_cast<std::size_t>(x[0])]};
  });
  const std::vector<const CVantorelRDSHistogram*> histograms{&histogram};
  CandidateOrdering::rankAndOrder(set, std::vector{evaluator}, histograms, false, 3);
  // -2 in bin 0 (0.5); 1 on the upper edge in bin 2 (0.25); -1 on the lower edge in bin 1;
  // 0.5 in bin 1; 7 in bin 2. The rank-0.25 candidates come first in their pool order.
  std::vector<double> ranks;
  for (const auto& p : set.points) ranks.push_back(p->rank);
  EXPECT_EQ(order(set), (std::vector<std::int32_t>{1, 2, 3, 4, 5, 0}));
  EXPECT_EQ(ranks, (std::vector<double>{0.25, 0.25, 0.25, 0.25, 0.25, 0.5}));
}

TEST(CandidateOrdering, RankPassBeforeAnyDataOrWithoutHistogramGivesNaN) {
  const CVantorelRDSHistogram empty({0.0});
  for (const bool withHistogram : {true, false}) {
    KrigMonteCarloPointSet set = pool();
    for (int i = 0; i < 4; ++i) set.points.push_back(candidate(i, {0.0, 0.0, static_cast<double>(i % 2)}));
    auto evaluator = ScriptedKrigEvaluator::constant({1.0});
    std::vector<const CVantorelRDSHistogram*> histograms;
    if (withHistogram) histograms.push_back(&empty);
    CandidateOrdering::rankAndOrder(set, std::vector{evaluator}, histograms, false, 1);
    for (const auto& p : set.points) EXPECT_TRUE(std::isnan(p->rank));
    // NaN ranks tie: the order follows the tie-breaks (larger y2 first), stable otherwise.
    EXPECT_EQ(order(set), (std::vector<std::int32_t>{1, 3, 0, 2}));
    CandidateOrdering::rankAndOrder(set, std::vector{evaluator}, histograms, true, 1);
    EXPECT_EQ(order(set), (std::vector<std::int32_t>{1, 3, 0, 2}));
  }
}

TEST(CandidateOrdering, RankPassUsesTheHistogramOfEachEvaluatorsTurn) {
  CVantorelRDSHistogram first({0.0});
  first.add(-1.0);  // fractions 1, 0
  CVantorelRDSHistogram second({0.0});
  second.add(1.0);  // fractions 0, 1
  auto evaluator = std::make_shared<ScriptedKrigEvaluator>(
      [](const std::vector<double>& x) { return std::vector<double>{x[0] - 0.5}; });
  const std::vector<const CVantorelRDSHistogram*> histograms{&first, &second};
  for (const std::int32_t iteration : {1, 2}) {
    KrigMonteCarloPointSet set = pool();
    set.points.push_back(candidate(0, {0.0}));
    set.points.push_back(candidate(1, {0.0}));
    CandidateOrdering::rankAndOrder(set, std::vector{evaluator, evaluator}, histograms, false, iteration);
    // Iteration 1: the first histogram ranks x = 1 (value 0.5, bin 1) at 0 and puts it first.
    EXPECT_EQ(order(set),
              iteration == 1 ? (std::vector<std::int32_t>{1, 0}) : (std::vector<std::int32_t>{0, 1}));
  }
}

TEST(CandidateOrdering, KrigingEvaluatorOrdersAPoolOfSobolCandidates) {
  // Twelve measured points of the test cloud; 64 Sobol candidates of the unit square with the
  // standard error requested. Mode 16 leaves them with the evaluator's own predictions, keys
  // (1 + y2) y0 not decreasing.
  auto evaluator = std::make_shared<CVantorelKrigEvaluator>(test::planeFactory(), false);
  for (std::size_t i = 0; i < 12; ++i) evaluator->add(test::cloudControlPoint(i));
  KrigMonteCarloPointSet set(std::make_unique<KrigQuasiRandomTestPointSequence>(2), 64, 64, 1.0, 1, 1, true);
  ASSERT_EQ(set.refill(), 64);
  CandidateOrdering::predictAndOrder(set, std::vector{evaluator}, 16, false, 1);
  const CandidateComparator comparator(16);
  for (std::size_t i = 0; i < set.points.size(); ++i) {
    CVantorelKrigEvalPoint fresh(set.points[i]->x, 1);
    ASSERT_TRUE(evaluator->evaluate(fresh));
    EXPECT_EQ(set.points[i]->y, fresh.y) << i;
    if (i > 0) {
      EXPECT_LE(comparator.compare(*set.points[i - 1], *set.points[i]), 0) << i;
    }
  }
  EXPECT_LT(set.points.front()->y[0], set.points.back()->y[0]);
}

}  // namespace
}  // namespace vantorel
