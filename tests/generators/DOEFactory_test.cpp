// The two simpler search modes, reached through the search type of the search parameters and
// driven by the run's loop: the design-of-experiments mode for each design type, and the
// diversity mode's growing populations.
#include "generators/DOEFactory.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "StandardRun.h"
#include "generators/DiversityFactory.h"
#include "search/CVantorelSearchParameters.h"
#include "search/PopulateGeneratorData.h"
#include "search/ReferenceSet.h"
#include "search/TerminationReason.h"
#include "search/VantorelDefinition.h"
#include "solution/EvaluatedSet.h"
#include "solution/Solution.h"
#include "solution/SolutionManager.h"
#include "solution/UnevaluatedSolutionManager.h"
#include "support/GeneratorRun_support.h"

namespace vantorel {
namespace {

using test::StandardRun;

constexpr std::int32_t kDesignSearch = 8;
constexpr std::int32_t kDiversitySearch = 2;

// A run of n continuous variables in [0, 10] in the design-of-experiments mode.
struct DesignModeRun : StandardRun {
  DesignModeRun(std::int32_t n, std::int32_t doeType, std::int32_t iterations = 1000)
      : StandardRun(StandardRun::continuous(n, 0.0, 10.0), iterations,
                    [doeType](CVantorelSearchParameters& sp) {
                      sp.META_DEFAULT = kDesignSearch;
                      sp.DOE_TYPE = doeType;
                    }) {}

  DOEFactory& designFactory() { return dynamic_cast<DOEFactory&>(*def().solutionFactory); }

  // The distinct points the evaluator saw.
  std::set<std::vector<double>> evaluatedPoints() const {
    std::set<std::vector<double>> points;
    for (const auto& s : evaluator.evaluated) points.insert(s->varValues);
    return points;
  }
};

TEST(DOEFactory, ConstructorSetsThePrecisionsAndBDOE) {
  DesignModeRun run(3, 3);
  run.setUp();
  const DOEFactory& factory = run.designFactory();
  EXPECT_TRUE(run.def().searchParams->bDOE);
  EXPECT_EQ(factory.varPrecision, 0.01);
  EXPECT_EQ(factory.objPrecision, 0.001);
  EXPECT_EQ(factory.numFactorialLevels, 2);
  EXPECT_EQ(factory.lastPoint, -1);
  EXPECT_FALSE(factory.designGenerated);
}

TEST(DOEFactory, FractionalDesignOfFiveVariablesRunsSixteenPointsAndStops) {
  DesignModeRun run(5, 3);
  run.opt.optimize();
  EXPECT_EQ(run.evaluator.evaluated.size(), 16u);
  EXPECT_EQ(run.evaluatedPoints().size(), 16u);
  DOEFactory& factory = run.designFactory();
  EXPECT_TRUE(factory.isDone());
  EXPECT_EQ(factory.doeSolutions.size(), 16u);
  EXPECT_TRUE(factory.isEvaluated());
  EXPECT_TRUE(run.def().stopSolutionGeneration);
  // A factory done with everything evaluated stops generation at once.
  EXPECT_EQ(run.def().terminationReason, static_cast<std::int32_t>(TerminationReason::Stopped));
  // Evaluated solutions get no processing of the standard kind.
  EXPECT_EQ(factory.evaluatedSet->size(), 0);
  EXPECT_EQ(factory.refSet->refSet->getNumberOfSolutions(), 0);
}

TEST(DOEFactory, FirstPassIsDoneButNotYetEvaluated) {
  DesignModeRun run(5, 3);
  run.setUp();
  DOEFactory& factory = run.designFactory();
  factory.findSolutions();
  EXPECT_TRUE(factory.isDone());
  EXPECT_FALSE(factory.isEvaluated());
  EXPECT_EQ(run.queued().size(), 16u);
}

TEST(DOEFactory, TableDesignOfThirtyVariablesRunsThirtySixPoints) {
  DesignModeRun run(30, 1);
  run.opt.optimize();
  EXPECT_EQ(run.evaluator.evaluated.size(), 36u);
  EXPECT_EQ(run.evaluatedPoints().size(), 36u);
  EXPECT_TRUE(run.designFactory().isDone());
}

// Up to 23 variables the table is the three-level design reduced to two levels: it keeps its
// level count, so level 1 is the middle of each range and no point reaches an upper bound.
TEST(DOEFactory, ReducedThreeLevelTablePutsLevelOneMidRange) {
  DesignModeRun run(5, 1);
  run.opt.optimize();
  const std::set<std::vector<double>> points = run.evaluatedPoints();
  EXPECT_EQ(points.size(), run.evaluator.evaluated.size());
  EXPECT_EQ(points.size(), run.designFactory().doeSolutions.size());
  ASSERT_FALSE(points.empty());
  for (const std::vector<double>& point : points) {
    for (double x : point) EXPECT_TRUE(x == 0.0 || x == 5.0) << x;
  }
  EXPECT_EQ(*points.begin(), (std::vector<double>{0, 0, 0, 0, 0}));
}

TEST(DOEFactory, TableDesignWithoutASuitableDesignNeverBecomesDone) {
  DesignModeRun run(101, 1);
  run.setUp();
  DOEFactory& factory = run.designFactory();
  factory.findSolutions();
  factory.findSolutions();
  EXPECT_FALSE(factory.isDone());
  EXPECT_TRUE(run.queued().empty());
}

TEST(DOEFactory, FullFactorialOfThreeVariablesIsDoneInOnePass) {
  DesignModeRun run(3, 2);
  run.setUp();
  DOEFactory& factory = run.designFactory();
  factory.findSolutions();
  EXPECT_EQ(factory.lastPoint, 7);
  EXPECT_TRUE(factory.isDone());
  EXPECT_EQ(run.queued().size(), 8u);
}

// Twenty variables: each pass adds one batch of 8193 points from where the last one ended.
TEST(DOEFactory, FullFactorialOfTwentyVariablesContinuesOverPasses) {
  DesignModeRun run(20, 2, 8193 + 10);
  run.opt.optimize();
  DOEFactory& factory = run.designFactory();
  EXPECT_EQ(run.evaluator.evaluated.size(), 8203u);
  EXPECT_EQ(run.evaluatedPoints().size(), 8203u);
  EXPECT_EQ(factory.lastPoint, 2 * 8193 - 1);
  EXPECT_FALSE(factory.isDone());
  // The recorded points are those of the latest batch only.
  EXPECT_EQ(factory.doeSolutions.size(), 8193u);
  EXPECT_EQ(run.def().terminationReason, static_cast<std::int32_t>(TerminationReason::IterationLimit));
}

TEST(DOEFactory, FractionalDesignOfOneVariableStopsAtOnce) {
  DesignModeRun run(1, 3);
  run.opt.optimize();
  EXPECT_TRUE(run.evaluator.evaluated.empty());
  DOEFactory& factory = run.designFactory();
  EXPECT_TRUE(factory.isDone());
  EXPECT_TRUE(factory.doeSolutions.empty());
  EXPECT_TRUE(factory.isEvaluated());
}

TEST(DOEFactory, UnknownDesignTypeGeneratesNothing) {
  DesignModeRun run(3, 4);
  run.opt.optimize();
  EXPECT_TRUE(run.evaluator.evaluated.empty());
  EXPECT_FALSE(run.designFactory().isDone());
}

struct SearchTypeCase {
  std::string name;
  std::int32_t searchType;
  bool design;
  bool diversity;
};

class FactoryForSearchType : public ::testing::TestWithParam<SearchTypeCase> {};

TEST_P(FactoryForSearchType, CreatesTheModesFactory) {
  const SearchTypeCase& c = GetParam();
  StandardRun run(StandardRun::continuous(2, 0.0, 10.0), 100,
                  [&](CVantorelSearchParameters& sp) { sp.META_DEFAULT = c.searchType; });
  run.setUp();
  EXPECT_EQ(dynamic_cast<DOEFactory*>(run.def().solutionFactory.get()) != nullptr, c.design);
  EXPECT_EQ(dynamic_cast<DiversityFactory*>(run.def().solutionFactory.get()) != nullptr, c.diversity);
  EXPECT_EQ(run.def().solutionFactory != nullptr, c.design || c.diversity);
}

INSTANTIATE_TEST_SUITE_P(Modes, FactoryForSearchType,
                         ::testing::Values(SearchTypeCase{"Diversity", kDiversitySearch, false, true},
                                           SearchTypeCase{"Design", kDesignSearch, true, false},
                                           SearchTypeCase{"Seven", 7, false, false}),
                         [](const ::testing::TestParamInfo<SearchTypeCase>& info) {
                           return info.param.name;
                         });

// A solution at x on the suggested queue of a one-variable run: every candidate equal to it
// is refused.
void suggest(StandardRun& run, double x) {
  auto s = std::make_shared<Solution>(run.def());
  s->setVariableValue(0, x);
  s->calculateHashValue();
  run.def().queueSuggested->add(s);
}

// A run of one continuous variable in [0, 10] in the diversity mode whose populations draw
// the same point over and over.
struct DiversityRun : StandardRun {
  explicit DiversityRun(std::int32_t max = 1600)
      : StandardRun(StandardRun::continuous(1, 0.0, 10.0), 1000, [max](CVantorelSearchParameters& sp) {
          sp.META_DEFAULT = kDiversitySearch;
          sp.DIVERSITY_MEGA_MAX = max;
        }) {
    setUp();
    sequence = std::make_shared<test::ScriptedSequence>(std::vector<std::vector<double>>{{0.25}});
    factory().populateData->sequence = sequence;
  }

  DiversityFactory& factory() { return dynamic_cast<DiversityFactory&>(*def().solutionFactory); }

  std::shared_ptr<test::ScriptedSequence> sequence;
};

TEST(DiversityFactory, FirstPassQueuesTheStartingPointsOnly) {
  DiversityRun run;
  DiversityFactory& factory = run.factory();
  EXPECT_EQ(factory.refSet->refSet->sortType, SolutionManager::SortType::SORT_TAIL);
  factory.findSolutions();
  EXPECT_TRUE(factory.highMidLowHasRun);
  EXPECT_EQ(run.queuedIds(), (std::vector<std::int32_t>{2, 4, 1}));
  EXPECT_EQ(run.sequence->asked, 0);
  EXPECT_EQ(factory.varPrecision, 1e-8);
  EXPECT_FALSE(factory.isDone());
  EXPECT_FALSE(factory.isEvaluated());
}

// Through the driver: the starting points, then population points only, up to the limit.
TEST(DiversityFactory, RunHandsOutStartingPointsThenPopulations) {
  StandardRun run(StandardRun::continuous(2, 0.0, 10.0), 200,
                  [](CVantorelSearchParameters& sp) { sp.META_DEFAULT = kDiversitySearch; });
  run.opt.optimize();
  ASSERT_EQ(run.evaluator.evaluated.size(), 200u);
  std::vector<std::int32_t> ids;
  for (const auto& s : run.evaluator.evaluated) ids.push_back(test::generatorIdOf(*s));
  EXPECT_EQ((std::vector<std::int32_t>{ids[0], ids[1], ids[2]}), (std::vector<std::int32_t>{2, 4, 1}));
  for (std::size_t i = 3; i < ids.size(); ++i) ASSERT_EQ(ids[i], 6) << i;
  std::set<std::vector<double>> points;
  for (const auto& s : run.evaluator.evaluated) points.insert(s->varValues);
  EXPECT_EQ(points.size(), 200u);
  EXPECT_EQ(run.def().terminationReason, static_cast<std::int32_t>(TerminationReason::IterationLimit));
  EXPECT_FALSE(run.def().solutionFactoryIsDone);
}

struct DiversityPoolCase {
  std::string name;
  std::int32_t max;
  std::int32_t draws;
};

class DiversityPools : public ::testing::TestWithParam<DiversityPoolCase> {};

// Every population finds only duplicates: the pools 100, 200, 400, 800 and 1600 are all tried
// in one pass, each drawing its whole pool.
TEST_P(DiversityPools, AllTriedWhenNothingIsNew) {
  const DiversityPoolCase& c = GetParam();
  DiversityRun run(c.max);
  for (double x : {2.5, 0.0, 10.0, 5.0}) suggest(run, x);
  DiversityFactory& factory = run.factory();
  factory.findSolutions();
  EXPECT_TRUE(run.queued().empty());
  EXPECT_EQ(run.sequence->asked, c.draws);
  // The one continuous variable cannot be enumerated.
  EXPECT_FALSE(factory.isEnumerating);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, DiversityPools,
    ::testing::Values(DiversityPoolCase{"Defaults", 1600, 100 + 200 + 400 + 800 + 1600},
                      DiversityPoolCase{"CeilingBelowFifthPool", 1599, 100 + 200 + 400 + 800},
                      DiversityPoolCase{"SinglePool", 100, 100}),
    [](const ::testing::TestParamInfo<DiversityPoolCase>& info) { return info.param.name; });

TEST(DiversityFactory, PoolGrowthStopsOnceAPopulationQueuedSomething) {
  DiversityRun run;
  for (double x : {0.0, 10.0, 5.0}) suggest(run, x);
  run.factory().highMidLowHasRun = true;
  run.factory().findSolutions();
  // The first pool's first point is new, and the queue is no longer empty.
  EXPECT_EQ(run.sequence->asked, 100);
  EXPECT_EQ(run.queuedIds(), (std::vector<std::int32_t>{6}));
}

TEST(DiversityFactory, EnumerableModelSwitchesToEnumerationWhenNothingIsNew) {
  StandardRun run(StandardRun::integers(1, 0.0, 2.0), 1000,
                  [](CVantorelSearchParameters& sp) { sp.META_DEFAULT = kDiversitySearch; });
  run.setUp();
  auto& factory = dynamic_cast<DiversityFactory&>(*run.def().solutionFactory);
  auto sequence = std::make_shared<test::ScriptedSequence>(std::vector<std::vector<double>>{{0.5}});
  factory.populateData->sequence = sequence;
  for (double x : {0.0, 1.0, 2.0}) suggest(run, x);
  factory.findSolutions();
  EXPECT_TRUE(run.queued().empty());
  EXPECT_TRUE(factory.isEnumerating);
  // From then on every pass goes straight to the enumeration.
  const std::int32_t asked = sequence->asked;
  factory.findSolutions();
  EXPECT_EQ(sequence->asked, asked);
}

TEST(DiversityFactory, EnumerationQueuesThePointsThePopulationsMissed) {
  // The high, middle and low points and every population point are already known.
  StandardRun run(StandardRun::integers(1, 0.0, 4.0), 1000,
                  [](CVantorelSearchParameters& sp) { sp.META_DEFAULT = kDiversitySearch; });
  run.setUp();
  auto& factory = dynamic_cast<DiversityFactory&>(*run.def().solutionFactory);
  factory.populateData->sequence =
      std::make_shared<test::ScriptedSequence>(std::vector<std::vector<double>>{{0.5}});
  for (double x : {0.0, 2.0, 4.0}) suggest(run, x);
  factory.findSolutions();
  ASSERT_TRUE(factory.isEnumerating);
  std::vector<double> values;
  for (const auto& s : run.queued()) values.push_back(s->varValues[0]);
  EXPECT_EQ(values, (std::vector<double>{1.0, 3.0}));
}

}  // namespace
}  // namespace vantorel
