// The kriging aggregators: lining up the points of several evaluators, the equal and the
// principal-component weights (against numpy's eigh) and the averaged evaluator.
#include "metamodel/CVantorelKrigAggregator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "EngineError_support.h"
#include "KrigEvaluator_support.h"
#include "KrigReference_support.h"
#include "metamodel/CVantorelKrigAverageAggregator.h"

namespace vantorel {
namespace {

using test::cloudControlPoint;
using test::cloudPoint;
using test::planeFactory;
using Type = CVantorelKrigAverageAggregator::Type;
using V = std::vector<double>;

// A co-evaluator whose evaluated points are cloud points 0..means-1 with these means and a
// standard deviation of se.
std::shared_ptr<CVantorelKrigCoEvaluator> coEvaluator(
    const V& means, double se, std::shared_ptr<const CVantorelKrigFactory> factory = planeFactory()) {
  // The point at index j has the same coordinates in every evaluator made here, so evaluators with
  // lists of different length share their leading points, and the longer one has the rest to
  // itself.
  auto co = std::make_shared<CVantorelKrigCoEvaluator>(std::move(factory));
  for (std::size_t j = 0; j < means.size(); ++j) {
    co->add(std::make_shared<CVantorelKrigControlPoint>(cloudPoint(j), 1, means[j], se));
  }
  return co;
}

// The averaged point at x of an aggregated evaluator.
KrigControlPointSnapshot pointAt(const CVantorelKrigEvaluator& e, const V& x) {
  // Coordinates are compared exactly, which works because aggregation hands them on without
  // arithmetic. If the point is missing, a failure is recorded but the test goes on with a default
  // snapshot, so further mismatches may follow from that one.
  for (const KrigControlPointSnapshot& s : e.iterator()) {
    if (s.x == x) return s;
  }
  ADD_FAILURE() << "no aggregated point at " << CVantorelKrigCoEvaluator::keyOf(x);
  return {};
}

// Each row holds the means of one evaluator and each column belongs to one point; there is one
// weight per row.
struct PcaCase {
  std::vector<V> rows;
  V weights;
};

std::vector<PcaCase> pcaCases() {
  std::vector<PcaCase> cases;
  // A "case" line opens a new entry, and "row" and "weights" lines fill the entry opened last. The
  // reference file therefore has to begin each case with its "case" line, since back() needs an
  // entry to exist.
  for (const test::KrigReferenceLine& line : test::readKrigReference("krig_aggregator_reference.txt")) {
    if (line.keyword == "case") {
      cases.emplace_back();
    } else if (line.keyword == "row") {
      cases.back().rows.push_back(line.numbers);
    } else if (line.keyword == "weights") {
      cases.back().weights = line.numbers;
    }
  }
  return cases;
}

TEST(CVantorelKrigAverageAggregator, PcaWeightsMatchNumpyEigh) {
  const std::vector<PcaCase> cases = pcaCases();
  // An empty or shortened reference file would otherwise let the loop pass with fewer comparisons.
  ASSERT_EQ(cases.size(), 6u);
  for (std::size_t c = 0; c < cases.size(); ++c) {
    SCOPED_TRACE(c);
    const PcaCase& pca = cases[c];
    CVantorelKrigAverageAggregator aggregator(Type::PCA);
    for (const V& row : pca.rows) {
      aggregator.addEvaluator(coEvaluator(row, 0.1));
    }
    const V w = aggregator.getWeights(aggregator.getAllControlPoints());
    ASSERT_EQ(w.size(), pca.weights.size());
    for (std::size_t i = 0; i < w.size(); ++i) {
      // The weights come from a different eigenvector routine than the reference, so they are
      // compared with a tolerance. The averaged points below are compared exactly, as they are
      // computed from the weights just returned.
      EXPECT_NEAR(w[i], pca.weights[i], 1e-10) << "weight " << i;
    }
    // The averaged points: mean sum w_i mu_i and error sqrt(sum w_i se_i^2), from 0 in order.
    const auto aggregated = aggregator.getAggregatedEvaluator();
    const std::size_t m = pca.rows[0].size();
    ASSERT_EQ(aggregated->iterator().size(), m);
    for (std::size_t j = 0; j < m; ++j) {
      // The sums repeat the order of operations of the aggregation, because floating-point
      // addition gives other last digits in another order. The squared error is put in parentheses
      // for the same reason. As an example, weights 0.25 and 0.75 give a variance of 0.01 and so
      // an error of 0.1.
      double mu = 0.0;
      double v = 0.0;
      for (std::size_t i = 0; i < w.size(); ++i) {
        mu = mu + pca.rows[i][j] * w[i];
        v = v + (0.1 * 0.1) * w[i];
      }
      const KrigControlPointSnapshot s = pointAt(*aggregated, cloudPoint(j));
      EXPECT_EQ(s.mu, mu);
      EXPECT_EQ(s.std, std::sqrt(v));
    }
  }
}

TEST(CVantorelKrigAverageAggregator, TooFewPointsOrMeanGiveEqualWeights) {
  struct Case {
    Type type;
    std::size_t n;
    std::size_t m;
  };
  // The PCA cases have no more points than evaluators (3 and 3, 3 and 2, 2 and 2) or a single
  // evaluator, and fall back to equal weights. MEAN uses them even with enough points. Three
  // evaluators get 1/3 each, one gets 1.
  for (const Case c : {Case{Type::PCA, 3, 3}, Case{Type::PCA, 3, 2}, Case{Type::PCA, 2, 2},
                       Case{Type::MEAN, 3, 6}, Case{Type::MEAN, 2, 9}, Case{Type::PCA, 1, 5}}) {
    SCOPED_TRACE(std::to_string(c.n) + " " + std::to_string(c.m));
    CVantorelKrigAverageAggregator aggregator(c.type);
    for (std::size_t i = 0; i < c.n; ++i) {
      V means;
      // The sine gives every evaluator a different series, so equal weights cannot come from equal
      // data.
      for (std::size_t j = 0; j < c.m; ++j) means.push_back(std::sin(static_cast<double>(i * 7 + j)));
      aggregator.addEvaluator(coEvaluator(means, 0.1));
    }
    EXPECT_EQ(aggregator.getWeights(aggregator.getAllControlPoints()),
              V(c.n, 1.0 / static_cast<double>(c.n)));
  }
}

TEST(CVantorelKrigAverageAggregator, PointOfEvaluatorZeroOnlyHasItsWeightedError) {
  const V means0{0.1, 0.5, -0.3, 0.8, 0.2, 0.6};
  const V means1{0.2, 0.4, -0.2, 0.7, 0.3};  // no point 5
  const double se0 = 0.25;
  for (const Type type : {Type::MEAN, Type::PCA}) {
    SCOPED_TRACE(static_cast<int>(type));
    CVantorelKrigAverageAggregator aggregator(type);
    const auto e0 = coEvaluator(means0, se0);
    const auto e1 = coEvaluator(means1, 0.05);
    aggregator.addEvaluator(e0);
    aggregator.addEvaluator(e1);
    const KrigLinedUpPoints lined = aggregator.getAllControlPoints();
    const V w = aggregator.getWeights(lined);
    if (type == Type::MEAN) {
      EXPECT_EQ(w, (V{0.5, 0.5}));
    }

    // Evaluator 1 has five points and can predict the sixth. That prediction stands in for its
    // missing mean, with an error of 0, and is computed here separately for comparison.
    CVantorelKrigEvalPoint prediction(cloudPoint(5), 0);
    ASSERT_TRUE(e1->evaluate(prediction));
    const auto& entries = *lined.find(CVantorelKrigCoEvaluator::keyOf(cloudPoint(5)));
    EXPECT_EQ(entries[1]->getMu(), prediction.y[0]);
    EXPECT_EQ(entries[1]->getStd(), 0.0);

    // Only evaluator 0 adds to the error, but its weight still applies and is not scaled up to 1.
    // For MEAN this is sqrt(0.5 * 0.0625), about 0.177, which is less than its own 0.25.
    const KrigControlPointSnapshot s = pointAt(*aggregator.getAggregatedEvaluator(), cloudPoint(5));
    EXPECT_EQ(s.std, std::sqrt(w[0] * (se0 * se0)));
    EXPECT_EQ(s.mu, 0.0 + means0[5] * w[0] + prediction.y[0] * w[1]);
  }
}

TEST(CVantorelKrigAverageAggregator, OneEvaluatorKeepsPointsAndPredictsPending) {
  auto co = coEvaluator({0.1, 0.5, -0.3, 0.8}, 0.2);
  const V pendingX{0.45, 0.3};
  // The mean of 99 lies far from the others on purpose of the check: if it were used in place of
  // the prediction, the comparison below would show it.
  co->addUnevaluated(std::make_shared<CVantorelKrigControlPoint>(pendingX, 3, 99.0, 0.0));
  CVantorelKrigAverageAggregator aggregator(Type::PCA);
  aggregator.addEvaluator(co);
  const auto aggregated = aggregator.getAggregatedEvaluator();
  const KrigControlPointSnapshots own = co->iterator();
  // With a single evaluator the weight is 1, so the four evaluated points keep mean and error. The
  // pending point is added as a fifth.
  ASSERT_EQ(aggregated->iterator().size(), own.size() + 1);
  for (const KrigControlPointSnapshot& s : own) {
    const KrigControlPointSnapshot a = pointAt(*aggregated, s.x);
    EXPECT_EQ(a.mu, s.mu);
    EXPECT_EQ(a.std, s.std);
  }
  CVantorelKrigEvalPoint prediction(pendingX, 0);
  ASSERT_TRUE(co->evaluate(prediction));
  const KrigControlPointSnapshot pending = pointAt(*aggregated, pendingX);
  EXPECT_EQ(pending.mu, prediction.y[0]);
  EXPECT_EQ(pending.std, 0.0);
  // The pending point has become an ordinary point with a predicted mean, so the aggregated
  // evaluator has nothing pending left.
  EXPECT_TRUE(aggregated->unevaluatedIterator().empty());
}

TEST(CVantorelKrigAggregator, PointPendingEverywhereGetsEveryPrediction) {
  auto e0 = coEvaluator({0.1, 0.5, -0.3, 0.8}, 0.2);
  auto e1 = coEvaluator({0.3, 0.1, 0.3}, 0.2);  // too few points to predict: contributes 0
  const V pendingX{0.45, 0.3};
  e0->addUnevaluated(std::make_shared<CVantorelKrigControlPoint>(pendingX, 3, 99.0, 0.0));
  e1->addUnevaluated(std::make_shared<CVantorelKrigControlPoint>(pendingX, 3, 99.0, 0.0));
  CVantorelKrigAggregator aggregator;
  aggregator.addEvaluator(e0);
  aggregator.addEvaluator(e1);
  const KrigLinedUpPoints lined = aggregator.getAllControlPoints();
  // Evaluator 0 brings four evaluated points, evaluator 1 repeats three of them, and both share
  // the pending one: 4 + 1 keys.
  EXPECT_EQ(lined.size(), 5u);
  const auto& entries = *lined.find(CVantorelKrigCoEvaluator::keyOf(pendingX));
  CVantorelKrigEvalPoint p0(pendingX, 0);
  CVantorelKrigEvalPoint p1(pendingX, 0);
  // Both calls have to succeed for the comparison to mean anything. Evaluator 1 has three
  // evaluated points, the smallest number that allows a prediction.
  ASSERT_TRUE(e0->evaluate(p0));
  ASSERT_TRUE(e1->evaluate(p1));
  EXPECT_EQ(entries[0]->getMu(), p0.y[0]);
  EXPECT_EQ(entries[1]->getMu(), p1.y[0]);
  EXPECT_EQ(entries[0]->getStd(), 0.0);
  EXPECT_EQ(entries[1]->getStd(), 0.0);
  // Keys come in the order first met: evaluator 0's evaluated points, its pending one, then 1's.
  std::vector<std::string> keys;
  for (const auto& [key, points] : lined) keys.push_back(key);
  // The first four keys are evaluator 0's evaluated points and the fifth is its pending point.
  // Evaluator 1 adds no new key, so nothing can follow.
  EXPECT_EQ(keys[4], CVantorelKrigCoEvaluator::keyOf(pendingX));
}

TEST(CVantorelKrigAggregator, EvaluatorThatCannotPredictContributesZero) {
  auto e0 = coEvaluator({0.1, 0.5, -0.3, 0.8}, 0.2);
  auto e1 = coEvaluator({0.3}, 0.2);
  CVantorelKrigAggregator aggregator;
  aggregator.addEvaluator(e0);
  aggregator.addEvaluator(e1);
  const KrigLinedUpPoints lined = aggregator.getAllControlPoints();
  // Point 3 is known to evaluator 0 alone. Evaluator 1 still gets an entry at its own position, so
  // the entries line up with the weights by index even when it has too few points to predict.
  const auto& entries = *lined.find(CVantorelKrigCoEvaluator::keyOf(cloudPoint(3)));
  EXPECT_EQ(entries[1]->getMu(), 0.0);
  EXPECT_EQ(entries[1]->getStd(), 0.0);
}

TEST(CVantorelKrigAggregator, NoneIsIgnoredAndTheFirstFactoryIsKept) {
  const auto first = planeFactory();
  const auto second = planeFactory();
  CVantorelKrigAverageAggregator aggregator(Type::PCA);
  // A null evaluator must leave no trace: it takes no place in the list, which would shift the
  // weights, and it does not fix the factory.
  aggregator.addEvaluator(nullptr);
  EXPECT_TRUE(aggregator.getEvaluators().empty());
  EXPECT_EQ(aggregator.getKrigFactory(), nullptr);
  aggregator.addEvaluator(coEvaluator({0.1, 0.2, 0.3}, 0.1, first));
  aggregator.addEvaluator(coEvaluator({0.1, 0.2, 0.3}, 0.1, second));
  EXPECT_EQ(aggregator.getEvaluators().size(), 2u);
  // The two factories are separate objects, so comparing pointers shows which one was kept. The
  // aggregated evaluator has to be built with the same one.
  EXPECT_EQ(aggregator.getKrigFactory(), first);
  EXPECT_EQ(aggregator.getAggregatedEvaluator()->getKrigFactory(), first);
}

// No evaluator was added, so there is no factory to hand on, and the aggregated evaluator cannot
// be made. The error is the one a co-evaluator raises when constructed with a null factory.
TEST(CVantorelKrigAverageAggregator, WithoutEvaluatorsTheMissingFactoryIsRaised) {
  const CVantorelKrigAverageAggregator aggregator(Type::PCA);
  test::expectEngineError([&] { aggregator.getAggregatedEvaluator(); }, -10000,
                          "Internal Vantorel Error. (Parameter krigFactory must not be null.)");
}

}  // namespace
}  // namespace vantorel
