// The standard factory's schedule, read off the queued candidates' provenance, the population
// rounds' draws of the quasi-random sequence and the factory's precision: the gates of the
// generation step, the growing population pools, the dry queue, the Nelder-Mead records of
// infeasible starts, the moves after a new best, and the factory's case by search type.
#include "generators/StandardSolutionFactory.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "StandardRun.h"
#include "generators/NandMData.h"
#include "metamodel/QuasiRandomSequence.h"
#include "search/CVantorelSearchParameters.h"
#include "search/InternalStats.h"
#include "search/PopulateGeneratorData.h"
#include "search/ReferenceSet.h"
#include "search/VantorelDefinition.h"
#include "solution/EvaluatedSolutionManager.h"
#include "solution/Solution.h"
#include "solution/SolutionInfo.h"
#include "solution/UnevaluatedSolutionManager.h"

namespace vantorel {
namespace {

using test::StandardRun;

// A sequence that gives the same point every time and records the factory's variable
// precision at each draw, so that every point after the first is refused as a duplicate and
// each population round uses its whole pool.
class ConstantSequence : public QuasiRandomSequence {
 public:
  ConstantSequence(const StandardSolutionFactory& factory, std::vector<double> point)
      : factory(factory), point(std::move(point)) {}

  std::vector<double> getNext() override {
    precisions.push_back(factory.varPrecision);
    return point;
  }

  const StandardSolutionFactory& factory;
  std::vector<double> point;
  std::vector<double> precisions;
};

// One continuous variable in [0, 10] whose factory draws from a constant sequence at 0.25.
struct OneVariableRun {
  explicit OneVariableRun(const std::function<void(CVantorelSearchParameters&)>& tune = {})
      : run(StandardRun::continuous(1, 0.0, 10.0), 1000, tune) {
    run.setUp();
    sequence = std::make_shared<ConstantSequence>(run.factory(), std::vector<double>{0.25});
    run.factory().populateData->sequence = sequence;
  }

  // A solution at x on the suggested queue: every candidate equal to it is refused.
  void suggest(double x) {
    auto s = std::make_shared<Solution>(run.def());
    s->setVariableValue(0, x);
    s->calculateHashValue();
    run.def().queueSuggested->add(s);
  }

  StandardRun run;
  std::shared_ptr<ConstantSequence> sequence;
};

// An evaluated solution of the run with that objective value and generator id; a NaN value
// makes it infeasible.
std::shared_ptr<Solution> evaluatedSolution(StandardRun& run, double objective, std::int32_t generator) {
  auto s = std::make_shared<Solution>(run.def());
  if (generator >= 0) s->solutionInfo = std::make_shared<SolutionInfo>(generator);
  s->setObjectiveValue(*run.def().objective, objective);
  s->isEvaluated = true;
  return s;
}

// Two continuous variables in [0, 10], set up for calls of the factory's own operations.
struct TwoVariableRun : StandardRun {
  explicit TwoVariableRun(const std::function<void(CVantorelSearchParameters&)>& tune = {})
      : StandardRun(StandardRun::continuous(2, 0.0, 10.0), 1000, tune) {
    setUp();
  }
};

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST(StandardSolutionFactory, GenerateNewSolutionsFalseQueuesNothing) {
  TwoVariableRun run([](CVantorelSearchParameters& sp) { sp.generateNewSolutions = false; });
  run.factory().findSolutions();
  EXPECT_TRUE(run.queued().empty());
  EXPECT_FALSE(run.def().triedLP);
  EXPECT_FALSE(run.factory().highMidLowHasRun);
  EXPECT_FALSE(run.factory().isPopulated);
}

TEST(StandardSolutionFactory, FirstCallQueuesStartingPointsThenThePopulation) {
  TwoVariableRun run;
  run.factory().findSolutions();
  EXPECT_TRUE(run.def().triedLP);
  EXPECT_FALSE(run.def().succeededLP);
  EXPECT_TRUE(run.factory().highMidLowHasRun);
  EXPECT_TRUE(run.factory().isPopulated);
  const std::vector<std::int32_t> ids = run.queuedIds();
  ASSERT_GE(ids.size(), 10u);
  // Mid, low and high; the zero point equals the low point and is refused; then the population.
  EXPECT_EQ((std::vector<std::int32_t>{ids[0], ids[1], ids[2]}), (std::vector<std::int32_t>{2, 4, 1}));
  for (std::size_t i = 3; i < ids.size(); ++i) EXPECT_EQ(ids[i], 6) << i;
  EXPECT_EQ((*run.def().internalStats.generatorDuplicateSolution)[5], 1);
  // The first population keeps the starting precision.
  EXPECT_EQ(run.factory().varPrecision, 0.01);
  EXPECT_EQ(run.factory().numAtPrecision, 0);
}

TEST(StandardSolutionFactory, LargeProblemReturnsAfterTheStartingPointsOnCallOne) {
  TwoVariableRun run;
  run.def().maxBoundVariables = 1;
  ASSERT_TRUE(run.def().isLargeProblem());
  run.factory().findSolutions();
  EXPECT_EQ(run.queuedIds(), (std::vector<std::int32_t>{2, 4, 1}));
  EXPECT_FALSE(run.factory().isPopulated);
  // The first population comes with call 2.
  run.factory().findSolutions();
  EXPECT_TRUE(run.factory().isPopulated);
  const std::vector<std::int32_t> ids = run.queuedIds();
  ASSERT_GE(ids.size(), 10u);
  for (std::size_t i = 3; i < ids.size(); ++i) EXPECT_EQ(ids[i], 6) << i;
}

TEST(StandardSolutionFactory, LargeProblemWithNothingQueuedGoesOnToThePopulation) {
  TwoVariableRun run;
  run.def().maxBoundVariables = 1;
  // The starting points are all refused: they wait on the suggested queue already.
  for (const std::vector<double>& point : {std::vector<double>{5, 5}, {0, 0}, {10, 10}}) {
    auto s = std::make_shared<Solution>(run.def());
    s->setVariableValue(0, point[0]);
    s->setVariableValue(1, point[1]);
    s->calculateHashValue();
    run.def().queueSuggested->add(s);
  }
  run.factory().findSolutions();
  EXPECT_TRUE(run.factory().isPopulated);
  const std::vector<std::int32_t> ids = run.queuedIds();
  ASSERT_FALSE(ids.empty());
  for (std::int32_t id : ids) EXPECT_EQ(id, 6);
}

struct PoolCase {
  std::string name;
  std::int32_t init;
  std::int32_t max;
  // The draws of all rounds together, and how many were drawn at the starting precision.
  std::size_t draws;
  std::size_t drawsAtStartingPrecision;
};

class PopulatePools : public ::testing::TestWithParam<PoolCase> {};

// Pools of 100, 200, 400, 800 and 1600 (3200 would pass the ceiling); the finest precision
// from the round whose successor would reach the ceiling on, which is the 800 pool by default.
TEST_P(PopulatePools, GrowAndSwitchPrecision) {
  const PoolCase& c = GetParam();
  OneVariableRun one([&](CVantorelSearchParameters& sp) {
    sp.POP_MEGA_INIT = c.init;
    sp.POP_MEGA_MAX = c.max;
  });
  one.run.factory().populate(10, true);
  const std::vector<double>& precisions = one.sequence->precisions;
  ASSERT_EQ(precisions.size(), c.draws);
  for (std::size_t i = 0; i < precisions.size(); ++i) {
    EXPECT_EQ(precisions[i], i < c.drawsAtStartingPrecision ? 0.01 : 1e-8) << i;
  }
  EXPECT_EQ(one.run.factory().varPrecision, 1e-8);
  // The first population asks for no precision change.
  EXPECT_EQ(one.run.factory().numAtPrecision, 0);
  // The constant point once, then the bound candidates (x = 0 or 10) of the rounds.
  const std::vector<std::int32_t> ids = one.run.queuedIds();
  EXPECT_GE(ids.size(), 2u);
  EXPECT_LE(ids.size(), 3u);
}

INSTANTIATE_TEST_SUITE_P(Schedule, PopulatePools,
                         ::testing::Values(PoolCase{"Defaults", 100, 1600, 3100, 700},
                                           PoolCase{"CeilingBelowFifthPool", 100, 1599, 1500, 700},
                                           PoolCase{"CeilingAtTheFourthPool", 100, 800, 1500, 300},
                                           PoolCase{"SinglePool", 100, 100, 100, 0}),
                         [](const ::testing::TestParamInfo<PoolCase>& info) { return info.param.name; });

TEST(StandardSolutionFactory, PopulationStopsWhenTheQueueIsFull) {
  TwoVariableRun run;
  // The first population fills the queue within its first pool: the precision stays.
  run.factory().findSolutions();
  EXPECT_EQ(run.factory().varPrecision, 0.01);
  const std::vector<std::int32_t> before = run.queuedIds();
  // With the queue at n no round runs; a later population still asks for the next precision.
  run.factory().populate(static_cast<std::int32_t>(before.size()), false);
  EXPECT_EQ(run.queuedIds(), before);
  EXPECT_EQ(run.factory().varPrecision, 0.01 / 10.0);
  EXPECT_EQ(run.factory().objPrecision, 0.001 / 10.0);
}

TEST(StandardSolutionFactory, LaterPopulationAsksForTheNextPrecision) {
  OneVariableRun one;
  one.run.factory().populate(10, false);
  // Rounds up to the ceiling leave the ending variable precision; the request then only
  // counts a request at the end of the schedule.
  EXPECT_EQ(one.run.factory().varPrecision, 1e-8);
  EXPECT_EQ(one.run.factory().numAtPrecision, 1);
}

TEST(StandardSolutionFactory, PopulationWithAFactorThatIsNotANumberEnds) {
  OneVariableRun one([](CVantorelSearchParameters& sp) { sp.POP_EXPANSION_FACTOR = kNaN; });
  one.run.factory().populate(10, true);
  // One round with the first pool; no larger pool can follow.
  EXPECT_EQ(one.sequence->precisions.size(), 100u);
}

// A dry queue with the generation flags of a running search: every candidate of the rounds
// (the constant point and both bound candidates) is refused as a suggested solution.
struct DryQueueRun : OneVariableRun {
  DryQueueRun() {
    suggest(2.5);
    suggest(0.0);
    suggest(10.0);
    VantorelDefinition& def = run.def();
    def.triedLP = true;
    run.factory().highMidLowHasRun = true;
    run.factory().isPopulated = true;
  }
};

TEST(StandardSolutionFactory, EmptyRefSetOnADryQueueGivesOnlySubPopulation) {
  DryQueueRun dry;
  StandardSolutionFactory& factory = dry.run.factory();
  ASSERT_TRUE(factory.refSet->getRefSetSolutions().empty());
  factory.findSolutions();
  EXPECT_TRUE(dry.run.queued().empty());
  EXPECT_TRUE(factory.doeHasRun);
  EXPECT_EQ(factory.refSet->numRestarts, 0);
  // The reference set can take solutions, so the cycle populates; the queue stays dry and
  // the sub-population follows, each with all five pools.
  EXPECT_EQ(dry.sequence->precisions.size(), 6200u);
  EXPECT_EQ(factory.numAtPrecision, 2);
  // Nothing queued after the sub-population either: the factory switches to enumeration.
  EXPECT_TRUE(factory.isEnumerating);
}

TEST(StandardSolutionFactory, ReferenceSetWithASolutionRestartsWhenQueueRunsDry) {
  DryQueueRun dry;
  StandardSolutionFactory& factory = dry.run.factory();
  auto s = evaluatedSolution(dry.run, 4.0, 6);
  s->setVariableValue(0, 4.0);
  factory.processEvaluatedSolution(s);
  ASSERT_EQ(factory.refSet->getRefSetSolutions().size(), 1u);
  factory.findSolutions();
  EXPECT_EQ(factory.refSet->numRestarts, 1);
  EXPECT_EQ(dry.sequence->precisions.size(), 6200u);
}

TEST(StandardSolutionFactory, EnumeratingFactoryRunsOnlyTheEnumerationStep) {
  DryQueueRun dry;
  StandardSolutionFactory& factory = dry.run.factory();
  factory.isEnumerating = true;
  factory.findSolutions();
  EXPECT_TRUE(dry.sequence->precisions.empty());
  EXPECT_FALSE(factory.doeHasRun);
}

struct InfeasibleStartCase {
  std::string name;
  std::int32_t generator;  // -1: no provenance
  std::int32_t heldBefore;
  bool feasibleSearch;
  bool feasibleBest;
  std::size_t heldAfter;
};

class InfeasibleStarts : public ::testing::TestWithParam<InfeasibleStartCase> {};

TEST_P(InfeasibleStarts, StartRecords) {
  const InfeasibleStartCase& c = GetParam();
  TwoVariableRun run([&](CVantorelSearchParameters& sp) { sp.bFEASIBLESEARCH = c.feasibleSearch; });
  StandardSolutionFactory& factory = run.factory();
  if (c.feasibleBest) factory.refSet->bestSolution.store(evaluatedSolution(run, 1.0, 6));
  for (std::int32_t i = 0; i < c.heldBefore; ++i) {
    if (!factory.data) factory.data = std::make_unique<std::vector<std::unique_ptr<NandMData>>>();
    factory.data->push_back(std::make_unique<NandMData>(run.def()));
  }
  const auto s = evaluatedSolution(run, kNaN, c.generator);
  ASSERT_FALSE(s->isFeasible());
  factory.setStartingInfeasibleSolution(s);
  const std::size_t held = factory.data ? factory.data->size() : 0;
  EXPECT_EQ(held, c.heldAfter);
  if (held > static_cast<std::size_t>(c.heldBefore)) {
    const NandMData& record = *factory.data->back();
    EXPECT_EQ(record.startingSolution, s);
    EXPECT_FALSE(record.bObjective);
    EXPECT_TRUE(record.bFeasibility);
    EXPECT_EQ(record.varList.size(), 2u);
    EXPECT_EQ(record.p.size(), 3u);
    EXPECT_EQ(record.y, (std::vector<double>{0.0, 0.0, 0.0}));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Schedule, InfeasibleStarts,
    ::testing::Values(InfeasibleStartCase{"High", 1, 0, true, false, 1},
                      InfeasibleStartCase{"MidModifiedBounds", 3, 0, true, false, 1},
                      InfeasibleStartCase{"Low", 4, 0, true, false, 1},
                      InfeasibleStartCase{"HighWithThreeHeld", 1, 3, true, false, 4},
                      InfeasibleStartCase{"MidOriginalBoundsStartsNone", 2, 0, true, false, 0},
                      InfeasibleStartCase{"Zero", 5, 0, true, false, 0},
                      InfeasibleStartCase{"PopulateFirst", 6, 0, true, false, 1},
                      InfeasibleStartCase{"PopulateThird", 6, 2, true, false, 3},
                      InfeasibleStartCase{"PopulateFourthStartsNone", 6, 3, true, false, 3},
                      InfeasibleStartCase{"FeasibleSearchOff", 1, 0, false, false, 0},
                      InfeasibleStartCase{"FeasibleBestKnown", 1, 0, true, true, 0},
                      InfeasibleStartCase{"NoProvenance", -1, 0, true, false, 0}),
    [](const ::testing::TestParamInfo<InfeasibleStartCase>& info) { return info.param.name; });

TEST(StandardSolutionFactory, InfeasibleBestStillLetsRecordsStart) {
  TwoVariableRun run;
  StandardSolutionFactory& factory = run.factory();
  factory.refSet->bestSolution.store(evaluatedSolution(run, kNaN, 6));
  factory.setStartingInfeasibleSolution(evaluatedSolution(run, kNaN, 4));
  ASSERT_TRUE(factory.data);
  EXPECT_EQ(factory.data->size(), 1u);
}

TEST(StandardSolutionFactory, EvaluatedInfeasibleStartIsRecordedThroughTheBase) {
  TwoVariableRun run;
  StandardSolutionFactory& factory = run.factory();
  factory.processEvaluatedSolution(evaluatedSolution(run, kNaN, 1));
  ASSERT_TRUE(factory.data);
  EXPECT_EQ(factory.data->size(), 1u);
  // A feasible solution starts nothing.
  factory.processEvaluatedSolution(evaluatedSolution(run, 2.0, 4));
  EXPECT_EQ(factory.data->size(), 1u);
}

TEST(StandardSolutionFactory, RecordWhoseStepQueuesNothingIsDropped) {
  TwoVariableRun run;
  StandardSolutionFactory& factory = run.factory();
  // Both starts lie at the origin, which the evaluated store holds, so the unchanged copy of
  // either is refused as a duplicate.
  const auto origin = evaluatedSolution(run, 1.0, 5);
  origin->completeEvaluation();
  run.def().queueEvaluated->addSolution(origin);
  factory.setStartingInfeasibleSolution(evaluatedSolution(run, kNaN, 1));
  factory.setStartingInfeasibleSolution(evaluatedSolution(run, kNaN, 4));
  ASSERT_EQ(factory.data->size(), 2u);
  // Each record gets its step in the same call; neither changes the queue's length.
  factory.infeasibleSolutionProcessing();
  EXPECT_TRUE(factory.data->empty());
}

struct GradientCase {
  std::string name;
  std::int32_t bestGenerator;  // -2: no best, -1: a best without provenance
  std::int32_t before;
  std::int32_t after;
};

class GradientCounter : public ::testing::TestWithParam<GradientCase> {};

TEST_P(GradientCounter, CountsGradientBests) {
  const GradientCase& c = GetParam();
  TwoVariableRun run;
  StandardSolutionFactory& factory = run.factory();
  if (c.bestGenerator >= -1) factory.refSet->bestSolution.store(evaluatedSolution(run, 1.0, c.bestGenerator));
  factory.gradients = c.before;
  factory.generateSolutionsUsingNewBest(nullptr);
  EXPECT_EQ(factory.gradients, c.after);
  EXPECT_TRUE(run.queued().empty());
}

INSTANTIATE_TEST_SUITE_P(Schedule, GradientCounter,
                         ::testing::Values(GradientCase{"GradientBest", 21, 4, 5},
                                           GradientCase{"OtherBest", 6, 4, 0},
                                           GradientCase{"BestWithoutProvenance", -1, 4, 0},
                                           GradientCase{"NoBestKeepsTheCount", -2, 4, 4}),
                         [](const ::testing::TestParamInfo<GradientCase>& info) { return info.param.name; });

TEST(StandardSolutionFactory, RestartRestartsTheReferenceSet) {
  TwoVariableRun run;
  run.factory().restart();
  EXPECT_EQ(run.factory().refSet->numRestarts, 1);
}

struct SearchTypeCase {
  std::string name;
  std::int32_t searchType;
  bool standard;
};

class FactoryBySearchType : public ::testing::TestWithParam<SearchTypeCase> {};

TEST_P(FactoryBySearchType, StandardForZeroAndOne) {
  const SearchTypeCase& c = GetParam();
  TwoVariableRun run([&](CVantorelSearchParameters& sp) { sp.META_DEFAULT = c.searchType; });
  const auto* factory = dynamic_cast<const StandardSolutionFactory*>(run.def().solutionFactory.get());
  EXPECT_EQ(factory != nullptr, c.standard);
  EXPECT_EQ(run.def().solutionFactory != nullptr, c.standard);
}

INSTANTIATE_TEST_SUITE_P(Schedule, FactoryBySearchType,
                         ::testing::Values(SearchTypeCase{"Default", 0, true}, SearchTypeCase{"One", 1, true},
                                           SearchTypeCase{"Three", 3, false}),
                         [](const ::testing::TestParamInfo<SearchTypeCase>& info) {
                           return info.param.name;
                         });

}  // namespace
}  // namespace vantorel
