// The kriging evaluator: the main co-evaluator alone, similar studies by label, the lazily
// rebuilt aggregate and the third value that compares the study with it.
#include "metamodel/CVantorelKrigEvaluator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "EngineError_support.h"
#include "KrigEvaluator_support.h"

namespace vantorel {
namespace {

using test::cloudControlPoint;
using test::cloudPoint;
using test::cloudValue;
using test::planeFactory;
using V = std::vector<double>;

// Feeds one set of points to the evaluator and to plain co-evaluators and, for most predictions,
// requires exactly equal numbers. Points given to add and addUnevaluated reach the main
// co-evaluator, while addSp files points under a study label. The first evaluate after a change
// builds the aggregate of all of them, and later calls reuse it until the next change. With an
// aggregate, y holds its value, its standard error and the distance to the main prediction;
// without one, y is the main prediction alone.
const V kProbe{0.41, 0.27};
// The label is only a key: other tests use "a" or "s0" in the same way.
const std::string kStudy0 = "__SIMILAR_STUDY__0";

// Cloud point i of a similar study: the same place, its value shifted by 0.05 i.
std::shared_ptr<CVantorelKrigControlPoint> studyPoint(std::size_t i) {
  // The shift grows with i, so study point 0 has the own value and study point 5 lies 0.25 above
  // it. That difference is what makes the distance positive in the aggregate test.
  return std::make_shared<CVantorelKrigControlPoint>(cloudPoint(i), 1,
                                                     cloudValue(i) + 0.05 * static_cast<double>(i), 0.02);
}

// An evaluator with cloud points 0..n-1 of its own and, when asked, the same places of one
// similar study.
std::unique_ptr<CVantorelKrigEvaluator> evaluatorWith(std::size_t n, bool study) {
  auto e = std::make_unique<CVantorelKrigEvaluator>(planeFactory(), false);
  for (std::size_t i = 0; i < n; ++i) {
    e->add(cloudControlPoint(i));
    // Without a study no label is ever registered, so evaluate has nothing to aggregate.
    if (study) e->addSp(studyPoint(i), kStudy0);
  }
  return e;
}

TEST(CVantorelKrigEvaluator, MissingFactoryIsRefused) {
  test::expectEngineError([] { CVantorelKrigEvaluator e(nullptr, false); }, -10000,
                          "Internal Vantorel Error. (Parameter krigFactory must not be null.)");
}

TEST(CVantorelKrigEvaluator, WithoutSimilarStudiesItPredictsAsItsMainCoEvaluator) {
  CVantorelKrigEvaluator e(planeFactory(), false);
  CVantorelKrigCoEvaluator co(planeFactory());
  // Both sides get the points in the same order, since the comparison below is exact and tolerates
  // no difference in rounding.
  for (std::size_t i = 0; i < 5; ++i) {
    e.add(cloudControlPoint(i));
    co.add(cloudControlPoint(i));
  }
  e.addUnevaluated(std::make_shared<CVantorelKrigControlPoint>(V{0.45, 0.3}, 2, 0.1, 0.0));
  co.addUnevaluated(std::make_shared<CVantorelKrigControlPoint>(V{0.45, 0.3}, 2, 0.1, 0.0));
  CVantorelKrigEvalPoint mine(kProbe, 1);
  CVantorelKrigEvalPoint theirs(kProbe, 1);
  ASSERT_TRUE(e.evaluate(mine));
  ASSERT_TRUE(co.evaluate(theirs));
  // Vector equality also compares the sizes, so this rules out a third value when there are no
  // studies.
  EXPECT_EQ(mine.y, theirs.y);
  // Zero attempts means that a build was not even tried, which is stronger than having no
  // aggregate.
  EXPECT_EQ(e.aggregateBuildAttempts(), 0u);
  EXPECT_EQ(e.iterator().size(), 5u);
  EXPECT_EQ(e.unevaluatedIterator().size(), 1u);
  EXPECT_EQ(e.getKrigFactory(), e.getMainEvaluator().getKrigFactory());
}

TEST(CVantorelKrigEvaluator, BackgroundSwitchReachesOnlyTheMainCoEvaluator) {
  CVantorelKrigEvaluator e(planeFactory(), true);
  EXPECT_TRUE(e.getMainEvaluator().getAsyncUpdate());
  // The temporary evaluator lives until the end of the full expression, so its main co-evaluator
  // can still be read here.
  EXPECT_FALSE(CVantorelKrigEvaluator(planeFactory(), false).getMainEvaluator().getAsyncUpdate());
}

TEST(CVantorelKrigEvaluator, StudyDistanceIsTheScaledHellingerDistance) {
  EXPECT_EQ(CVantorelKrigEvaluator::studyDistance(1.5, 0.3, 1.5, 0.3), 0.0);
  // One standard error 0: the logarithm is infinite and the distance is sqrt(V / 2).
  EXPECT_EQ(CVantorelKrigEvaluator::studyDistance(1.0, 0.3, 2.0, 0.0), std::sqrt(0.3 * 0.3 / 2.0));
  // The zero error is now on the other side and the means lie 5 apart, yet only V counts:
  // sqrt(0.25 / 2), about 0.354.
  EXPECT_EQ(CVantorelKrigEvaluator::studyDistance(1.0, 0.0, -4.0, 0.5), std::sqrt(0.5 * 0.5 / 2.0));
  // With both errors 0, V is 0 as well and the result is NaN, even for different means.
  EXPECT_TRUE(std::isnan(CVantorelKrigEvaluator::studyDistance(1.0, 0.0, 2.0, 0.0)));
  // The closed form H^2 = 1 - sqrt(2 s1 s2 / V) exp(-(m1 - m2)^2 / 4V) of the Hellinger distance.
  struct Case {
    double m1, s1, m2, s2;
  };
  for (const Case c : {Case{0.2, 0.3, 0.9, 0.5}, Case{-1.0, 2.0, 3.0, 0.25}, Case{10.0, 1.0, 10.5, 1.5}}) {
    const double v = c.s1 * c.s1 + c.s2 * c.s2;
    // For the first case V = 0.09 + 0.25 = 0.34, the root is about 0.939 and the exponential about
    // 0.697, so H^2 is about 0.345 and the expected distance about 0.242.
    const double h2 =
        1.0 - std::sqrt(2.0 * c.s1 * c.s2 / v) * std::exp(-(c.m1 - c.m2) * (c.m1 - c.m2) / (4.0 * v));
    EXPECT_NEAR(CVantorelKrigEvaluator::studyDistance(c.m1, c.s1, c.m2, c.s2),
                std::sqrt(v / 2.0) * std::sqrt(h2), 1e-14);
  }
}

TEST(CVantorelKrigEvaluator, SimilarStudiesGiveTheAggregateAndItsDistance) {
  const auto e = evaluatorWith(6, true);
  CVantorelKrigEvalPoint p(kProbe, 1);
  // This call has to come before getAggEval, because evaluating is what builds the aggregate.
  ASSERT_TRUE(e->evaluate(p));
  const auto aggregate = e->getAggEval();
  ASSERT_NE(aggregate, nullptr);
  EXPECT_EQ(aggregate->getKrigFactory(), e->getKrigFactory());
  // Six, not twelve: a study point at the place of an own point is merged with it.
  EXPECT_EQ(aggregate->iterator().size(), 6u);

  CVantorelKrigEvalPoint own(kProbe, 1);
  CVantorelKrigEvalPoint combined(kProbe, 1);
  ASSERT_TRUE(e->getMainEvaluator().evaluate(own));
  ASSERT_TRUE(aggregate->evaluate(combined));
  // The first two values come from the aggregate, not from the main co-evaluator, whose prediction
  // enters only through the distance.
  EXPECT_EQ(p.y,
            (V{combined.y[0], combined.y[1],
               CVantorelKrigEvaluator::studyDistance(own.y[0], own.y[1], combined.y[0], combined.y[1])}));
  EXPECT_GT(p.y[2], 0.0);
}

TEST(CVantorelKrigEvaluator, StudiesEqualToTheOwnPointsGiveDistanceZero) {
  // Three studies with the own four points: m <= n gives weights 1/4, and with values of few
  // bits every average is exact, so the aggregate predicts exactly as the main co-evaluator.
  CVantorelKrigEvaluator e(planeFactory(), false);
  const V values{0.5, 0.25, -0.75, 1.0};
  for (std::size_t i = 0; i < values.size(); ++i) {
    e.add(std::make_shared<CVantorelKrigControlPoint>(cloudPoint(i), 1, values[i], 0.5));
    // Three labels make three studies, which with the own points are four equal contributions. For
    // -0.75 each adds -0.1875, and the sum is exactly -0.75 again.
    for (const char* label : {"s0", "s1", "s2"}) {
      e.addSp(std::make_shared<CVantorelKrigControlPoint>(cloudPoint(i), 1, values[i], 0.5), label);
    }
  }
  CVantorelKrigEvalPoint p(kProbe, 1);
  CVantorelKrigEvalPoint own(kProbe, 1);
  ASSERT_TRUE(e.evaluate(p));
  ASSERT_TRUE(e.getMainEvaluator().evaluate(own));
  // The distance of two predictions with standard error 0 is NaN, so the expected 0.0 below needs
  // a positive error.
  ASSERT_GT(own.y[1], 0.0);
  EXPECT_EQ(p.y, (V{own.y[0], own.y[1], 0.0}));
}

TEST(CVantorelKrigEvaluator, MaskZeroWithStudiesStoresOnlyTheAggregateValue) {
  const auto e = evaluatorWith(6, true);
  CVantorelKrigEvalPoint p(kProbe, 0);
  ASSERT_TRUE(e->evaluate(p));
  // Mask 0 yields no standard errors, and the distance needs both of them, so only the value is
  // left.
  ASSERT_EQ(p.y.size(), 1u);
  CVantorelKrigEvalPoint combined(kProbe, 0);
  ASSERT_TRUE(e->getAggEval()->evaluate(combined));
  EXPECT_EQ(p.y[0], combined.y[0]);
}

TEST(CVantorelKrigEvaluator, AggregateIsRebuiltOncePerChange) {
  const auto e = evaluatorWith(6, true);
  CVantorelKrigEvalPoint p(kProbe, 1);
  // Predicts twice so that the counter shows one build per change and not one per call.
  const auto predict = [&] {
    e->evaluate(p);
    e->evaluate(p);
    return e->aggregateBuildAttempts();
  };
  EXPECT_EQ(predict(), 1u);
  const auto first = e->getAggEval();
  EXPECT_EQ(predict(), 1u);
  EXPECT_EQ(e->getAggEval(), first);
  e->add(cloudControlPoint(6));
  // Read before the next prediction: adding only marks the aggregate as outdated, and the build
  // waits for evaluate.
  EXPECT_TRUE(e->isAggregateDirty());
  EXPECT_EQ(predict(), 2u);
  EXPECT_NE(e->getAggEval(), first);
  e->addUnevaluated(std::make_shared<CVantorelKrigControlPoint>(V{0.9, 0.1}, 2, 0.0, 0.0));
  EXPECT_EQ(predict(), 3u);
  // The point to remove is given by coordinates alone, those of the unevaluated point added above.
  e->remove(CVantorelKrigControlPoint(V{0.9, 0.1}));
  EXPECT_EQ(predict(), 4u);
  e->addSp(studyPoint(6), kStudy0);
  EXPECT_EQ(predict(), 5u);
  EXPECT_FALSE(e->isAggregateDirty());
}

TEST(CVantorelKrigEvaluator, FailedAggregateBuildIsRetriedWhileTheMainPredicts) {
  // A study value of 1e300 overflows the covariance of the principal component analysis.
  const auto e = evaluatorWith(4, false);
  // Squaring a deviation of this size gives about 1e600, far beyond the largest double of about
  // 1.8e308.
  e->addSp(std::make_shared<CVantorelKrigControlPoint>(V{0.9, 0.9}, 1, 1e300, 0.0), kStudy0);
  CVantorelKrigEvalPoint p(kProbe, 1);
  CVantorelKrigEvalPoint own(kProbe, 1);
  ASSERT_TRUE(e->getMainEvaluator().evaluate(own));
  // A failed build leaves the dirty flag set, so each evaluate counts one more attempt. The caller
  // still gets true and the two values of the main co-evaluator, with no distance.
  for (std::uint64_t attempt = 1; attempt <= 3; ++attempt) {
    ASSERT_TRUE(e->evaluate(p));
    EXPECT_EQ(p.y, own.y);
    EXPECT_EQ(e->getAggEval(), nullptr);
    EXPECT_EQ(e->aggregateBuildAttempts(), attempt);
    EXPECT_TRUE(e->isAggregateDirty());
  }
}

TEST(CVantorelKrigEvaluator, EachStudyLabelHasItsOwnCoEvaluator) {
  CVantorelKrigEvaluator e(planeFactory(), false);
  const auto a1 = e.addSp(std::make_shared<CVantorelKrigControlPoint>(V{0.5, 0.5}, 1, 1.0, 0.1), "a");
  const auto a2 = e.addSp(std::make_shared<CVantorelKrigControlPoint>(V{0.5, 0.5}, 2, 3.0, 0.1), "a");
  const auto b = e.addSp(std::make_shared<CVantorelKrigControlPoint>(V{0.5, 0.5}, 1, 5.0, 0.1), "b");
  EXPECT_EQ(a2, a1);
  // Both points of "a" lie at the same place and are still counted as two.
  EXPECT_EQ(a1->getN(), 2);
  EXPECT_NE(b, a1);
  EXPECT_EQ(b->getN(), 1);
  EXPECT_EQ(e.similarStudyCount(), 2u);
  EXPECT_TRUE(e.iterator().empty());  // study points are not the evaluator's own
}

TEST(CVantorelKrigEvaluator, NoPredictionFromTheMainLeavesThePointUnchanged) {
  // Two own points are too few for the main co-evaluator to predict, and the two study points do
  // not make up for it.
  const auto e = evaluatorWith(2, true);
  CVantorelKrigEvalPoint p(kProbe, 1);
  // Recognisable values, so that any write or resize before the false return would show.
  p.y = {4.0, 5.0, 6.0};
  EXPECT_FALSE(e->evaluate(p));
  EXPECT_EQ(p.y, (V{4.0, 5.0, 6.0}));
}

}  // namespace
}  // namespace vantorel
