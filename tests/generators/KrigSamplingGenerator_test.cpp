// The sampling generator: one step in modes 2 and 1, replications of evaluated points,
// rejected and full duplicates, the end of the sampling, predictions for the client, the
// pending points of suggested solutions, the groups of the metric's names, the catch-up
// refills, and the values an evaluator that cannot predict or file reports.
#include "generators/KrigSamplingGenerator.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "SamplingRun.h"
#include "metamodel/CVantorelKrigControlPoint.h"
#include "metamodel/CVantorelKrigEvalPoint.h"
#include "metamodel/CVantorelKrigEvaluator.h"
#include "metamodel/CVantorelKrigTestPoint.h"
#include "metamodel/CVantorelRDSHistogram.h"
#include "metamodel/KrigMonteCarloPointSet.h"
#include "model/CVantorelStringConstraint.h"
#include "model/CVantorelTupleVariable.h"
#include "search/TerminationReason.h"
#include "search/VantorelDefinition.h"
#include "solution/EvaluatedSolutionManager.h"
#include "solution/GeneratorIds.h"
#include "solution/ReplicationSettings.h"
#include "solution/Solution.h"
#include "solution/SolutionInfo.h"
#include "solution/UnevaluatedSolutionManager.h"
#include "support/EngineError_support.h"

namespace vantorel {
namespace {

using test::kSpanningPoints;
using test::SamplingRun;

constexpr std::int32_t kModeTwo = 0x40000002;
constexpr std::int32_t kModeOne = 0x40000001;

// The evaluator's prediction at the point with the mask: (value, standard error).
std::vector<double> predict(CVantorelKrigEvaluator& e, const std::vector<double>& x, std::int32_t mask) {
  CVantorelKrigEvalPoint p(x, mask);
  EXPECT_TRUE(e.evaluate(p));
  return p.y;
}

// The candidates of the pool in order, as coordinates.
std::vector<std::vector<double>> poolPoints(const KrigSamplingGenerator& g) {
  std::vector<std::vector<double>> points;
  for (const auto& p : g.candidates->points) points.push_back(p->x);
  return points;
}

// The solution the last step queued as unevaluated (the queue holds one at a time here).
std::shared_ptr<Solution> queuedSolution(SamplingRun& r) {
  EXPECT_EQ(r.def().queueUnevaluated->getNumberOfSolutions(), 1);
  return r.def().queueUnevaluated->getSolutionAt(0);
}

TEST(KrigSamplingGenerator, ModeTwoTakesTheFirstCandidateThatIsNotRejected) {
  SamplingRun r(1, kModeTwo);
  r.begin();
  KrigSamplingGenerator& g = r.generator();
  r.feedPlane(kSpanningPoints);
  g.candidates->refill();
  const std::vector<std::vector<double>> before = poolPoints(g);
  ASSERT_EQ(before.size(), 128u);
  g.candidates->points[0]->rejected = true;
  g.generateSolutions();
  ASSERT_TRUE(g.isValidGenerator());
  const std::shared_ptr<Solution> s = queuedSolution(r);
  EXPECT_EQ(s->varValues[0], before[1][0]);
  EXPECT_EQ(s->varValues[1], before[1][1]);
  ASSERT_NE(s->solutionInfo, nullptr);
  EXPECT_EQ(s->solutionInfo->algorithm, static_cast<std::int32_t>(SolutionGeneratorId::KrigForHeatmap));
  // The response holds the evaluator's prediction there, the error 0.0 (one prediction entry).
  EXPECT_EQ(s->getObjectiveValue(*r.metric->objectives[0]), predict(*g.evaluator[0], before[1], 0)[0]);
  EXPECT_EQ(s->getObjectiveValue(*r.metric->objectives[1]), 0.0);
  // The rejected candidate left the pool on the walk; the taken one stays until its visits are
  // used up; the step's own refill added one.
  EXPECT_EQ(g.candidates->points.size(), 128u);
  EXPECT_EQ(g.candidates->points[0]->x, before[1]);
  // The new point entered the evaluator as pending, replications 1..minReps.
  const KrigControlPointSnapshots pending = g.evaluator[0]->unevaluatedIterator();
  ASSERT_EQ(pending.size(), 1u);
  EXPECT_EQ(pending[0].x, before[1]);
  EXPECT_EQ(pending[0].n, 1);
}

TEST(KrigSamplingGenerator, ModeOneReportsTheKrigingStandardError) {
  SamplingRun r(1, kModeOne);
  r.begin();
  KrigSamplingGenerator& g = r.generator();
  r.feedPlane(kSpanningPoints);
  g.generateSolutions();
  const std::shared_ptr<Solution> s = queuedSolution(r);
  // The pending point that entered since does not change the value and error of the system
  // over the evaluated points.
  const std::vector<double> expected = predict(*g.evaluator[0], {s->varValues[0], s->varValues[1]}, 1);
  EXPECT_EQ(s->getObjectiveValue(*r.metric->objectives[0]), expected[0]);
  EXPECT_EQ(s->getObjectiveValue(*r.metric->objectives[1]), expected[1]);
  EXPECT_GT(expected[1], 0.0);
}

// A run with replications up to 3, in batches of 2, and an evaluated point at the pool's first
// candidate with `reps` replications.
struct ReplicationRun : SamplingRun {
  explicit ReplicationRun(std::int32_t reps, bool rejected = false) : SamplingRun(1, kModeTwo) {
    ReplicationSettings& rs = *def().replicationSettings;
    rs.heatMapMinReps = 1;
    rs.heatMapMaxReps = 3;
    rs.replicationBatchSize = 2;
    begin();
    generator().candidates->refill();
    first = generator().candidates->points[0]->x;
    evaluated = solutionAt(first[0], first[1], {4.0, 0.5});
    evaluated->iteration = 7;
    evaluated->numReps = reps;
    evaluated->isEvaluated = true;
    evaluated->isUserRejected = rejected;
    def().queueEvaluated->addSolution(evaluated);
  }
  std::vector<double> first;
  std::shared_ptr<Solution> evaluated;
};

TEST(KrigSamplingGenerator, DuplicateBelowMaximumGivesNextReplicationAtTheHead) {
  ReplicationRun r(1);
  KrigSamplingGenerator& g = r.generator();
  EXPECT_EQ(g.maxReps, 3);
  EXPECT_EQ(g.replicationBatchSize, 2);
  g.generateSolutions();
  EXPECT_EQ(r.def().queueUnevaluated->getNumberOfSolutions(), 0);
  ASSERT_EQ(r.def().queueSuggested->getNumberOfSolutions(), 1);
  const std::shared_ptr<Solution> rep = r.def().queueSuggested->getSolutionAt(0);
  EXPECT_NE(rep, r.evaluated);
  EXPECT_EQ(rep->replicationId, 2);
  EXPECT_EQ(rep->iteration, 7);
  EXPECT_EQ(rep->solutionInfo, r.evaluated->solutionInfo);
  EXPECT_EQ(rep->varValues, r.evaluated->varValues);
  // Pending replications 2 and 3 (min(1 + 2, 3)).
  const KrigControlPointSnapshots pending = g.evaluator[0]->unevaluatedIterator();
  ASSERT_EQ(pending.size(), 1u);
  EXPECT_EQ(pending[0].n, 2);
  EXPECT_EQ(pending[0].measurementID, 2);
}

TEST(KrigSamplingGenerator, RejectedAndFullDuplicatesAreMarkedAndSkipped) {
  for (const bool userRejected : {true, false}) {
    SCOPED_TRACE(userRejected ? "rejected by the client" : "all replications done");
    ReplicationRun r(userRejected ? 1 : 3, userRejected);
    KrigSamplingGenerator& g = r.generator();
    const std::vector<double> second = g.candidates->points[1]->x;
    g.generateSolutions();
    EXPECT_TRUE(g.candidates->points[0]->rejected);
    const std::shared_ptr<Solution> s = queuedSolution(r);
    EXPECT_EQ(s->varValues[0], second[0]);
    // The marked candidate leaves the pool when the next walk reaches it.
    r.def().queueUnevaluated->clear();
    g.generateSolutions();
    EXPECT_NE(g.candidates->points[0]->x, r.first);
  }
}

TEST(KrigSamplingGenerator, NothingLeftEndsSamplingWithCodeThirteenUnlessEight) {
  for (const std::int32_t code : {1, 8}) {
    SCOPED_TRACE(code);
    SamplingRun r(1, kModeTwo);
    r.begin();
    r.def().terminationReason = code;
    KrigSamplingGenerator& g = r.generator();
    // Every candidate is rejected and the pool is at its target: the step refills nothing.
    g.candidates->refill();
    g.candidates->refill();
    for (auto& p : g.candidates->points) p->rejected = true;
    g.candidates->maxSize = static_cast<std::int32_t>(g.candidates->points.size());
    g.generateSolutions();
    EXPECT_FALSE(g.isValidGenerator());
    EXPECT_TRUE(r.factory().isDone());
    EXPECT_EQ(r.def().terminationReason, code == 1 ? 13 : 8);
    EXPECT_EQ(r.def().queueUnevaluated->getNumberOfSolutions(), 0);
    // An invalid generator's step returns at once.
    g.generateSolutions();
    EXPECT_EQ(r.def().queueUnevaluated->getNumberOfSolutions(), 0);
  }
}

TEST(KrigSamplingGenerator, EvaluateSolutionBeforeAnyDataGivesZeroAndZero) {
  SamplingRun r(1, kModeOne);
  r.begin();
  const std::shared_ptr<Solution> s = r.solutionAt(2.0, 3.0, {7.0, 7.0});
  r.generator().evaluateSolution(*s);
  EXPECT_EQ(s->getObjectiveValue(*r.metric->objectives[0]), 0.0);
  EXPECT_EQ(s->getObjectiveValue(*r.metric->objectives[1]), 0.0);
  // With data the prediction and its standard error.
  r.feedPlane(kSpanningPoints);
  r.generator().evaluateSolution(*s);
  const std::vector<double> expected = predict(*r.generator().evaluator[0], {2.0, 3.0}, 1);
  EXPECT_EQ(s->getObjectiveValue(*r.metric->objectives[0]), expected[0]);
  EXPECT_EQ(s->getObjectiveValue(*r.metric->objectives[1]), expected[1]);
}

TEST(KrigSamplingGenerator, EvaluatorThatCannotPredictReportsZeroNotPrevious) {
  SamplingRun r(2, kModeOne);
  r.begin();
  KrigSamplingGenerator& g = r.generator();
  // Only the first evaluator has data.
  for (const auto& p : kSpanningPoints) {
    g.evaluator[0]->add(std::make_shared<CVantorelKrigControlPoint>(p, 1, p[0] + 2.0 * p[1], 0.1));
  }
  const std::shared_ptr<Solution> s = r.solutionAt(2.0, 3.0, {7.0, 7.0, 7.0, 7.0});
  g.evaluateSolution(*s);
  EXPECT_NE(s->getObjectiveValue(*r.metric->objectives[0]), 0.0);
  EXPECT_EQ(s->getObjectiveValue(*r.metric->objectives[2]), 0.0);
  EXPECT_EQ(s->getObjectiveValue(*r.metric->objectives[3]), 0.0);
  // The same in a step: the queued solution's second pair is 0.0.
  g.generateSolutions();
  const std::shared_ptr<Solution> q = queuedSolution(r);
  EXPECT_NE(q->getObjectiveValue(*r.metric->objectives[0]), 0.0);
  EXPECT_EQ(q->getObjectiveValue(*r.metric->objectives[2]), 0.0);
  EXPECT_EQ(q->getObjectiveValue(*r.metric->objectives[3]), 0.0);
}

TEST(KrigSamplingGenerator, EngineErrorOfOneEvaluatorSkipsOnlyThatEvaluator) {
  SamplingRun r(2, kModeOne);
  r.begin();
  KrigSamplingGenerator& g = r.generator();
  const std::shared_ptr<Solution> s = r.solutionAt(2.0, 3.0, {1.0, 0.0, 2.0, 0.0});
  // A pair the solution does not know stands in the middle: its values raise -11045.
  r.metric->objectives.insert(r.metric->objectives.begin() + 2,
                              {std::make_shared<CVantorelStringObjective>("u@response", "0", true),
                               std::make_shared<CVantorelStringObjective>("u@error", "0", true)});
  KrigSamplingGenerator::Evaluators three = {
      g.evaluator[0], std::make_shared<CVantorelKrigEvaluator>(g.evaluator[0]->getKrigFactory(), false),
      g.evaluator[1]};
  g.evaluator = three;
  g.evaluateComplete(*s);
  EXPECT_EQ(g.evaluator[0]->iterator().size(), 1u);
  EXPECT_EQ(g.evaluator[1]->iterator().size(), 0u);
  ASSERT_EQ(g.evaluator[2]->iterator().size(), 1u);
  EXPECT_EQ(g.evaluator[2]->iterator()[0].mu, 2.0);
}

TEST(KrigSamplingGenerator, RejectedSolutionLeavesEveryEvaluator) {
  SamplingRun r(2, kModeOne);
  r.begin();
  KrigSamplingGenerator& g = r.generator();
  r.feedPlane(kSpanningPoints);
  const std::shared_ptr<Solution> s = r.solutionAt(5.0, 2.5);
  g.preEvaluate(*s, 2, 3);
  ASSERT_EQ(g.evaluator[1]->unevaluatedIterator().size(), 1u);
  g.rejectSolution(*s);
  for (const auto& e : g.evaluator) {
    // The evaluated point there and its pending replications are gone; the others stay.
    EXPECT_EQ(e->iterator().size(), kSpanningPoints.size() - 1);
    EXPECT_TRUE(e->unevaluatedIterator().empty());
  }
}

TEST(KrigSamplingGenerator, ShuffleModeStepQueuesOneSolution) {
  SamplingRun r(1, 0x60000004);
  r.begin();
  KrigSamplingGenerator& g = r.generator();
  // The shuffle flag without mode 1 leaves the candidates one prediction entry.
  EXPECT_EQ(g.candidates->mask, 0);
  g.candidates->seedSource = []() { return std::uint64_t{42}; };
  r.feedPlane(kSpanningPoints);
  g.generateSolutions();
  EXPECT_TRUE(g.isValidGenerator());
  const std::shared_ptr<Solution> s = queuedSolution(r);
  EXPECT_EQ(s->getObjectiveValue(*r.metric->objectives[1]), 0.0);
  EXPECT_EQ(g.candidates->points.front()->y.size(), 1u);
}

TEST(KrigSamplingGenerator, CandidateThatCannotBeMappedIsSkippedAndStays) {
  // No point of the box meets the constraint on the decision variables, so no candidate maps.
  SamplingRun r(1, kModeTwo);
  r.run.addConstraint(std::make_shared<CVantorelStringConstraint>("far", "x * x + y * y >= 1000"));
  r.begin();
  KrigSamplingGenerator& g = r.generator();
  g.candidates->refill();
  const std::vector<std::vector<double>> before = poolPoints(g);
  g.candidates->maxSize = static_cast<std::int32_t>(before.size());
  g.generateSolutions();
  // Nothing could be made: the sampling ends, and every candidate is still in the pool.
  EXPECT_EQ(r.def().queueUnevaluated->getNumberOfSolutions(), 0);
  EXPECT_EQ(poolPoints(g), before);
  EXPECT_EQ(r.def().terminationReason, 13);
}

TEST(KrigSamplingGenerator, SuggestedSolutionsEnterAsPendingByTheirReplication) {
  SamplingRun r(1, kModeOne);
  r.def().replicationSettings->heatMapMinReps = 2;
  r.def().replicationSettings->heatMapMaxReps = 4;
  r.begin();
  KrigSamplingGenerator& g = r.generator();
  EXPECT_EQ(g.minReps, 2);
  auto fresh = r.solutionAt(1.0, 2.0, {}, 0);
  auto third = r.solutionAt(3.0, 4.0, {}, 3);
  r.def().queueSuggested->add(fresh);
  r.def().queueSuggested->add(third);
  g.initializeSuggestedSolutions();
  const KrigControlPointSnapshots pending = g.evaluator[0]->unevaluatedIterator();
  ASSERT_EQ(pending.size(), 2u);
  EXPECT_EQ(pending[0].x, (std::vector<double>{1.0, 2.0}));
  EXPECT_EQ(pending[0].n, 2);
  EXPECT_EQ(pending[0].measurementID, 1);
  EXPECT_EQ(pending[1].x, (std::vector<double>{3.0, 4.0}));
  EXPECT_EQ(pending[1].n, 1);
  EXPECT_EQ(pending[1].measurementID, 3);
}

TEST(KrigSamplingGenerator, BackslashGroupsDecideWhichEvaluatorsOrder) {
  struct Case {
    const char* name;
    std::vector<std::string> responses;
    std::vector<bool> included;
    bool valid;
    std::size_t groups;
  };
  const std::vector<Case> cases = {
      {"one plain and one grouped", {"a", "b\\g"}, {true, true}, false, 1},
      {"two in one group", {"a\\g", "b\\g"}, {true, true}, true, 1},
      {"two groups", {"a\\g", "b\\h"}, {true, true}, true, 2},
      {"two backslashes", {"a\\g\\h"}, {true}, false, 0},
      {"a trailing backslash is plain", {"a\\"}, {true}, true, 0},
      {"none included", {"a", "b"}, {false, false}, false, 0},
      {"an excluded group member does not count", {"a", "b\\g"}, {true, false}, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SamplingRun r(0, kModeOne);
    for (std::size_t k = 0; k < c.responses.size(); ++k) r.addPair(c.responses[k], c.included[k]);
    r.begin();
    KrigSamplingGenerator& g = r.generator();
    EXPECT_EQ(g.isValidGenerator(), c.valid);
    EXPECT_EQ(g.aggregator.size(), c.groups);
    if (c.groups == 0 && c.valid) {
      EXPECT_EQ(g.includedEvaluator.size(), 1u);
    }
  }
  // A group's aggregated evaluator is built afresh at every step.
  SamplingRun r(0, kModeOne);
  r.addPair("a\\g", true);
  r.addPair("b\\g", true);
  r.begin();
  KrigSamplingGenerator& g = r.generator();
  EXPECT_TRUE(g.includedEvaluator.empty());
  r.feedPlane(kSpanningPoints);
  g.generateSolutions();
  ASSERT_EQ(g.includedEvaluator.size(), 1u);
  const auto firstAggregate = g.includedEvaluator[0];
  EXPECT_EQ(firstAggregate->iterator().size(), kSpanningPoints.size());
  g.generateSolutions();
  ASSERT_EQ(g.includedEvaluator.size(), 1u);
  EXPECT_NE(g.includedEvaluator[0], firstAggregate);
}

TEST(KrigSamplingGenerator, TargetDistributionHistogramsCountTheEvaluatedMeans) {
  SamplingRun r(0, 0x40000040);
  r.addPair("binned@response", true, std::vector<double>{5.0});
  r.addPair("plain@response", true);
  r.addPair("left@response", false, std::vector<double>{1.0});
  r.begin();
  KrigSamplingGenerator& g = r.generator();
  ASSERT_EQ(g.evalHistogram.size(), 3u);
  ASSERT_NE(g.evalHistogram[0], nullptr);
  ASSERT_NE(g.evalHistogram[1], nullptr);
  // A response that is not included gets no histogram; one without bins a single edge at the
  // largest finite double.
  EXPECT_EQ(g.evalHistogram[2], nullptr);
  EXPECT_EQ(g.evalHistogram[0]->binEdge, (std::vector<double>{5.0}));
  EXPECT_EQ(g.evalHistogram[1]->binEdge, (std::vector<double>{std::numeric_limits<double>::max()}));
  // Means 3, 11, 9, 17 and 10; a pending point does not count, and every step counts afresh.
  r.feedPlane(kSpanningPoints);
  g.evaluator[0]->addUnevaluated(
      std::make_shared<CVantorelKrigControlPoint>(std::vector<double>{2.0, 2.0}, 1, 0.0, 0.0));
  for (int step = 0; step < 2; ++step) {
    g.generateSolutions();
    r.def().queueUnevaluated->clear();
    EXPECT_EQ(g.evalHistogram[0]->binCount, (std::vector<std::int32_t>{1, 4}));
    EXPECT_EQ(g.evalHistogram[0]->totalCount, 5.0);
    EXPECT_EQ(g.evalHistogram[1]->binCount, (std::vector<std::int32_t>{5, 0}));
  }
  EXPECT_TRUE(g.isValidGenerator());
}

TEST(KrigSamplingGenerator, RankingUsesTheHistogramOfTheIncludedEvaluatorItself) {
  // The first response is left out, so the one included evaluator is evaluator 1; its ranks
  // come from its own histogram, not from the absent one at position 0.
  SamplingRun r(0, 0x40000040);
  r.addPair("left@response", false, std::vector<double>{1.0});
  r.addPair("binned@response", true, std::vector<double>{5.0});
  r.begin();
  KrigSamplingGenerator& g = r.generator();
  ASSERT_EQ(g.evalHistogram[0], nullptr);
  r.feedPlane(kSpanningPoints);
  g.generateSolutions();
  ASSERT_FALSE(g.candidates->points.empty());
  for (const auto& p : g.candidates->points) {
    EXPECT_TRUE(p->rank == 0.2 || p->rank == 0.8) << p->rank;
  }
  // The least filled bin comes first.
  EXPECT_EQ(g.candidates->points.front()->rank, 0.2);
}

TEST(KrigSamplingGenerator, CatchUpRefillsOncePerIterationPlusOneInThePass) {
  SamplingRun r(1, kModeTwo);
  r.begin();
  KrigSamplingGenerator& g = r.generator();
  g.generateSolutions();
  EXPECT_EQ(g.refills, 0);
  const double target = g.candidates->minSize;
  r.def().queueUnevaluated->clear();
  r.def().currentIteration = 5;
  g.generateSolutions();
  EXPECT_EQ(g.refills, 5);
  // Six refills of 0.5 % each.
  double expected = target;
  for (int i = 0; i < 6; ++i) expected = expected * 1.005;
  EXPECT_EQ(g.candidates->minSize, expected);
}

TEST(KrigSamplingGenerator, TupleIndexOutsideTheTableIsRefused) {
  SamplingRun r(1, kModeTwo);
  r.run.addVariable(std::make_shared<CVantorelTupleVariable>(
      "t", std::vector<std::vector<double>>{{1.0, 2.0}, {3.0, 4.0}}));
  r.begin();
  KrigSamplingGenerator& g = r.generator();
  EXPECT_EQ(g.dimSize, (std::vector<std::int32_t>{1, 1, 2}));
  const std::shared_ptr<Solution> s = r.solutionAt(1.0, 1.0);
  s->setVariableValue(g.dimIdx[2], 2.0);
  EXPECT_EQ(g.getSolutionValue(*s), (std::vector<double>{1.0, 1.0, 3.0, 4.0}));
  // The point's tuple coordinates give back the index of the nearest tuple.
  EXPECT_EQ(g.createSolution({1.0, 1.0, 1.2, 2.1})->varValues[static_cast<std::size_t>(g.dimIdx[2])], 1.0);
  for (const double t : {0.0, 3.0}) {
    s->setVariableValue(g.dimIdx[2], t);
    test::expectEngineError([&]() { g.getSolutionValue(*s); }, -10000,
                            "Internal Vantorel Error. (Tuple index of t must be between 1 and 2)");
  }
}

}  // namespace
}  // namespace vantorel
