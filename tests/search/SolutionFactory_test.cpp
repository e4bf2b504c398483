// The solution factory base: its set-up (precisions, the precision iterations, the generators'
// state records), the order of effects of an evaluated solution, the improvement test, the
// precision schedule and the cycle count, the per-generator statistics, the cached
// enumerability test and the re-check after model changes.
#include "search/SolutionFactory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "EngineError_support.h"
#include "ObjectiveFakes_support.h"
#include "model/CVantorelBinaryVariable.h"
#include "model/CVantorelDiscreteVariable.h"
#include "model/CVantorelStringObjective.h"
#include "model/CVantorelUserControlledVariable.h"
#include "search/BinaryGeneratorData.h"
#include "search/CombinationGeneratorData.h"
#include "search/EfficientFrontier.h"
#include "search/EnumerationGeneratorData.h"
#include "search/FrontierHooks.h"
#include "search/KrigGeneratorData.h"
#include "search/PopulateGeneratorData.h"
#include "search/ReferenceSet.h"
#include "search/RegressionGeneratorData.h"
#include "search/SearchRunModel.h"
#include "solution/EvaluatedSet.h"
#include "solution/SolutionManager.h"

namespace vantorel {
namespace {

using Events = std::vector<std::string>;

std::string named(const char* what, const Solution& s) {
  return std::string(what) + " S" + std::to_string(s.iteration);
}

// A factory that records the calls of its virtual hooks.
class RecordingFactory : public SolutionFactory {
 public:
  RecordingFactory(VantorelDefinition& definition, Events& log) : SolutionFactory(definition), events(log) {}
  void findSolutions() override {}
  void generateSolutionsUsingNewBest(const std::shared_ptr<Solution>& s) override {
    events.push_back(named("newBest", *s));
  }
  void setStartingInfeasibleSolution(const std::shared_ptr<Solution>& s) override {
    events.push_back(named("infeasible", *s));
  }
  // Whether another thread can take the factory's lock now.
  bool lockIsFree() {
    bool free = false;
    std::thread other([&] {
      free = factoryLock.try_lock();
      if (free) factoryLock.unlock();
    });
    other.join();
    return free;
  }

  Events& events;
};

// A factory with the base's behaviour everywhere but the generation step.
class PlainFactory : public SolutionFactory {
 public:
  using SolutionFactory::SolutionFactory;
  void findSolutions() override {}
};

// Records the frontier calls in the factory's event list.
class RecordingFrontier : public FrontierHooks {
 public:
  explicit RecordingFrontier(Events& log) : events(log) {}
  void calculateObjective(VantorelDefinition&, Solution&) override {}
  void recalculateObjective(VantorelDefinition&, Solution&) override {}
  void updateObjectiveRanges(VantorelDefinition&, Solution& s) override {
    events.push_back(named("ranges", s));
  }
  void updateUndominated(const std::shared_ptr<Solution>& s) override {
    events.push_back(named("undominated", *s));
  }
  void multiObjectivePhaseSwitch(VantorelDefinition&, std::int32_t) override {}
  Events& events;
};

TEST(SolutionFactoryTest, ConstructionSetsTheFieldsAndCreatesTheRecords) {
  test::SearchRunModel model;
  model.prepare();
  PlainFactory factory(model.def);
  EXPECT_EQ(factory.noChange, 0);
  EXPECT_EQ(factory.autoStopCount, 0);
  EXPECT_EQ(factory.vantorelDef, &model.def);
  EXPECT_EQ(factory.objPrecision, 0.001);
  EXPECT_EQ(factory.varPrecision, 0.01);
  EXPECT_FALSE(factory.isPopulated);
  EXPECT_FALSE(factory.highMidLowHasRun);
  EXPECT_FALSE(factory.isEnumerating);
  EXPECT_EQ(factory.numAtPrecision, 0);
  EXPECT_EQ(factory.precisionIterations, 100);
  EXPECT_TRUE(factory.isEnumerationChecked);
  EXPECT_FALSE(factory.isEnumerable);  // x in [0, 10] cannot be enumerated
  EXPECT_EQ(factory.searchParams, model.def.searchParams);
  EXPECT_EQ(factory.modelVariables, model.def.varsByType);
  ASSERT_NE(factory.evaluatedSet, nullptr);
  EXPECT_EQ(factory.evaluatedSet->size(), 0);
  ASSERT_NE(factory.refSet, nullptr);
  EXPECT_EQ(&factory.refSet->vantorelDef, &model.def);
  EXPECT_EQ(factory.refSet->currentRefSize, 3);

  ASSERT_NE(factory.combinationData, nullptr);
  const CombinationGeneratorData& combination = *factory.combinationData;
  EXPECT_EQ(combination.batch, 0);
  for (const bool stage :
       {combination.isRoundOff1, combination.isRoundOff2, combination.isRoundOff3, combination.isRoundOff4,
        combination.isRoundOff5, combination.isRoundOff6, combination.isRoundOff7}) {
    EXPECT_FALSE(stage);
  }
  ASSERT_NE(factory.enumerationData, nullptr);
  const EnumerationGeneratorData& enumeration = *factory.enumerationData;
  EXPECT_FALSE(enumeration.isEnumerable);
  EXPECT_EQ(enumeration.numberOfVariablesToFix, -1);
  EXPECT_TRUE(enumeration.thisNumComplete);
  EXPECT_FALSE(enumeration.selectedVariables.has_value());
  EXPECT_FALSE(enumeration.isFillEnumeration);
  EXPECT_FALSE(enumeration.isFillEnumerationFailed);
  EXPECT_FALSE(enumeration.fullEnumerationInitialized);
  EXPECT_FALSE(enumeration.enumAllValues.has_value());
  EXPECT_FALSE(enumeration.enumValueIndex.has_value());
  ASSERT_NE(factory.binaryData, nullptr);
  EXPECT_EQ(factory.binaryData->curIdx, 0);
  EXPECT_FALSE(factory.binaryData->lastIdx.has_value());
  ASSERT_NE(factory.populateData, nullptr);
  EXPECT_EQ(factory.populateData->binaryData, factory.binaryData);
  EXPECT_TRUE(factory.populateData->popSolutions.empty());
  EXPECT_EQ(factory.populateData->sequence, nullptr);
  ASSERT_NE(factory.regressionData, nullptr);
  EXPECT_EQ(factory.regressionData->lastRegressionIteration, -1);
  ASSERT_NE(factory.asyncKrigData, nullptr);
  ASSERT_NE(factory.refsetKrigData, nullptr);
  EXPECT_NE(factory.asyncKrigData, factory.refsetKrigData);
  EXPECT_EQ(factory.asyncKrigData->lastKrig, 0);
  EXPECT_EQ(factory.refsetKrigData->lastKrig, 0);
}

TEST(SolutionFactoryTest, BaseHooksDoNothing) {
  test::SearchRunModel model;
  model.prepare();
  PlainFactory factory(model.def);
  auto s = model.evaluated(1.0, 1);
  factory.generateSolutionsUsingNewBest(s);
  factory.setStartingInfeasibleSolution(s);
  factory.restart();
  EXPECT_FALSE(factory.isDone());
  EXPECT_FALSE(factory.isEvaluated());
  EXPECT_EQ(factory.evaluatedSet->size(), 0);
  EXPECT_EQ(factory.refSet->numRestarts, 0);
  EXPECT_EQ(factory.refSet->getBestSolution(), nullptr);
}

TEST(SolutionFactoryTest, StartingPrecisionsAreTheSearchParameters) {
  test::SearchRunModel model;
  model.params().STARTING_VARIABLE_PRECISION = 0.5;
  model.params().STARTING_OBJECTIVE_PRECISION = 0.25;
  model.prepare();
  PlainFactory factory(model.def);
  EXPECT_EQ(factory.varPrecision, 0.5);
  EXPECT_EQ(factory.objPrecision, 0.25);
}

struct IterationsCase {
  std::string name;
  std::int32_t numberOfIterations;
  std::int32_t defaultSolutions;
  std::int32_t variables;
  std::int32_t expected;
};

class FactoryIterations : public ::testing::TestWithParam<IterationsCase> {};

TEST_P(FactoryIterations, FromBudgetAndVariables) {
  const IterationsCase& c = GetParam();
  test::SearchRunModel model;  // x is the first variable
  for (std::int32_t i = 1; i < c.variables; ++i) {
    test::addTo(model.def, std::make_shared<CVantorelContinuousVariable>("v" + std::to_string(i), 0.0, 1.0));
  }
  model.def.numberOfIterations = c.numberOfIterations;
  model.params().DEFAULTNUMSOLUTIONS = c.defaultSolutions;
  model.prepare();
  PlainFactory factory(model.def);
  EXPECT_EQ(factory.precisionIterations, c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, FactoryIterations,
                         ::testing::Values(IterationsCase{"ThreeVariablesRaisedTo100", 250000, 2000, 3, 100},
                                           IterationsCase{"DefaultsTwentyVariables", 250000, 2000, 20, 1000},
                                           IterationsCase{"ThousandIterationsFiveVars", 1000, 2000, 5, 125},
                                           IterationsCase{"DefaultLimitUsesDefault", 250000, 1000, 5, 125},
                                           IterationsCase{"ExplicitBudgetKept", 2000, 1000, 9, 729},
                                           IterationsCase{"CubeRootJustBelowTen", 2000, 2000, 10, 1000},
                                           IterationsCase{"SmallBudgetTwentieth", 100, 2000, 1, 5},
                                           IterationsCase{"NoBudget", 0, 2000, 1, 0},
                                           IterationsCase{"NegativeBudget", -10, 2000, 2, 0}),
                         [](const ::testing::TestParamInfo<IterationsCase>& info) {
                           return info.param.name;
                         });

struct PrecisionStep {
  double var;
  double obj;
  std::int32_t numAtPrecision;
  std::int32_t autoStopCount;
};

// Requests one precision change per step and checks the state after each.
void expectSchedule(SolutionFactory& factory, const std::vector<PrecisionStep>& expected) {
  for (std::size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE("request " + std::to_string(i + 1));
    factory.changePrecision();
    EXPECT_EQ(factory.varPrecision, expected[i].var);
    EXPECT_EQ(factory.objPrecision, expected[i].obj);
    EXPECT_EQ(factory.numAtPrecision, expected[i].numAtPrecision);
    EXPECT_EQ(factory.autoStopCount, expected[i].autoStopCount);
  }
}

// With the defaults (variable 0.01 to 1e-8, objective 0.001 to 1e-8) a cycle is ten requests:
// six refinements, three waiting requests and the restart.
TEST(SolutionFactoryTest, PrecisionScheduleWithTheDefaults) {
  test::SearchRunModel model;
  model.prepare();
  PlainFactory factory(model.def);
  const std::vector<PrecisionStep> expected{
      {0.001, 0.0001, 0, 0},
      {0.0001, 1e-05, 0, 0},
      {1e-05, 1.0000000000000002e-06, 0, 0},
      {1.0000000000000002e-06, 1.0000000000000002e-07, 0, 0},
      {1.0000000000000002e-07, 1.0000000000000002e-08, 0, 0},
      {1.0000000000000002e-08, 1.0000000000000003e-09, 0, 0},
      {1.0000000000000002e-08, 1.0000000000000003e-09, 1, 0},
      {1.0000000000000002e-08, 1.0000000000000003e-09, 2, 0},
      {1.0000000000000002e-08, 1.0000000000000003e-09, 3, 0},
      {0.01, 0.001, 0, 1},
      {0.001, 0.0001, 0, 1},
  };
  expectSchedule(factory, expected);
}

TEST(SolutionFactoryTest, PrecisionStopsRefiningWhenEitherReachesItsEnd) {
  test::SearchRunModel model;
  model.params().ENDING_VARIABLE_PRECISION = 0.001;  // reached after one division
  model.prepare();
  PlainFactory factory(model.def);
  const std::vector<PrecisionStep> expected{
      {0.001, 0.0001, 0, 0}, {0.001, 0.0001, 1, 0}, {0.001, 0.0001, 2, 0},
      {0.001, 0.0001, 3, 0}, {0.01, 0.001, 0, 1},
  };
  expectSchedule(factory, expected);
}

struct ObjectiveKindCase {
  std::string name;
  std::shared_ptr<CVantorelObjective> (*make)();
  std::int32_t cycles;  // after 30 precision requests
};

std::shared_ptr<CVantorelObjective> makeUserControlled() {
  return std::make_shared<CVantorelUserControlledObjective>("cost", true);
}
std::shared_ptr<CVantorelObjective> makeStringObjective() {
  return std::make_shared<CVantorelStringObjective>("cost", "x + 1", true);
}
std::shared_ptr<CVantorelObjective> makeMultiObjective() {
  auto multi = std::make_shared<test::PlainMultiObjective>();
  multi->objectives = {std::make_shared<CVantorelUserControlledObjective>("a", true),
                       std::make_shared<CVantorelUserControlledObjective>("b", false)};
  return multi;
}

class FactoryCycles : public ::testing::TestWithParam<ObjectiveKindCase> {};

TEST_P(FactoryCycles, OnlySingleObjectivesCount) {
  const ObjectiveKindCase& c = GetParam();
  test::SearchRunModel model;
  model.def.objective = c.make();
  model.prepare();
  PlainFactory factory(model.def);
  for (int i = 0; i < 30; ++i) factory.changePrecision();
  EXPECT_EQ(factory.autoStopCount, c.cycles);
  EXPECT_EQ(factory.varPrecision, 0.01);
  EXPECT_EQ(factory.numAtPrecision, 0);
}

// The same through the intake: with precisionIterations 0 every solution that does not improve
// requests a precision change.
TEST_P(FactoryCycles, IntakeWithoutImprovement) {
  const ObjectiveKindCase& c = GetParam();
  test::SearchRunModel model;
  model.def.objective = c.make();
  model.prepare();
  PlainFactory factory(model.def);
  factory.precisionIterations = 0;
  for (std::int32_t i = 1; i <= 31; ++i) factory.processEvaluatedSolution(model.evaluated(5.0, i));
  EXPECT_EQ(factory.autoStopCount, c.cycles);
  EXPECT_EQ(factory.noChange, 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, FactoryCycles,
                         ::testing::Values(ObjectiveKindCase{"UserControlled", makeUserControlled, 3},
                                           ObjectiveKindCase{"StringObjective", makeStringObjective, 3},
                                           ObjectiveKindCase{"MultiObjective", makeMultiObjective, 0}),
                         [](const ::testing::TestParamInfo<ObjectiveKindCase>& info) {
                           return info.param.name;
                         });

// A run with one hard requirement <= 5: the value 0 is feasible, 10 infeasible.
class SolutionFactoryIntakeTest : public ::testing::Test {
 protected:
  SolutionFactoryIntakeTest() {
    requirement = model.requirement(5.0);
    model.prepare();
    factory = std::make_unique<RecordingFactory>(model.def, events);
  }

  std::shared_ptr<Solution> solution(double objective, bool feasible) {
    return model.evaluated(objective, ++iteration, {{requirement.get(), feasible ? 0.0 : 10.0}});
  }
  std::shared_ptr<Solution> process(double objective, bool feasible) {
    auto s = solution(objective, feasible);
    factory->processEvaluatedSolution(s);
    return s;
  }

  test::SearchRunModel model;
  std::shared_ptr<CVantorelDualRequirement> requirement;
  Events events;
  std::unique_ptr<RecordingFactory> factory;
  std::int32_t iteration = 0;
};

TEST_F(SolutionFactoryIntakeTest, FirstSolutionBecomesTheBestEverywhere) {
  factory->noChange = 7;
  auto s = process(10.0, true);
  EXPECT_EQ(factory->noChange, 0);
  EXPECT_EQ(model.def.bestSolution, s);
  EXPECT_EQ(factory->refSet->getBestSolution(), s);
  EXPECT_EQ(factory->refSet->getRefSetSolutions(), (std::vector<std::shared_ptr<Solution>>{s}));
  EXPECT_EQ(factory->evaluatedSet->getSolutionAt(0), s);
  EXPECT_EQ(s->penObjValue, 10.0);
  EXPECT_EQ(factory->refSet->objectiveRange(), 120.0);
  ASSERT_EQ(model.def.orderedBestSolutions.size(), 1u);
  EXPECT_EQ(model.def.orderedBestSolutions[0].iteration, 1);
  EXPECT_EQ(model.def.orderedBestSolutions[0].objective, 10.0);
  EXPECT_EQ(events, (Events{"newBest S1"}));
  EXPECT_TRUE(factory->lockIsFree());
}

TEST_F(SolutionFactoryIntakeTest, InfeasibleAfterFeasibleBestSkipsPrecisionTest) {
  factory->precisionIterations = 0;
  process(10.0, true);
  process(1.0, false);  // better objective, but infeasible
  EXPECT_EQ(factory->noChange, 1);
  EXPECT_EQ(factory->objPrecision, 0.001);  // 1 > 0, yet no precision change
  EXPECT_EQ(factory->refSet->getBestSolution()->iteration, 1);
  process(12.0, true);  // the next comparable solution runs the test
  EXPECT_EQ(factory->noChange, 0);
  EXPECT_EQ(factory->objPrecision, 0.0001);
  EXPECT_EQ(events, (Events{"newBest S1", "infeasible S2"}));
  ASSERT_EQ(model.def.orderedBestSolutions.size(), 1u);
}

TEST_F(SolutionFactoryIntakeTest, FeasibleAfterAnInfeasibleBestResetsTheCount) {
  process(10.0, false);
  process(11.0, false);
  EXPECT_EQ(factory->noChange, 1);
  auto s = process(50.0, true);
  EXPECT_EQ(factory->noChange, 0);
  EXPECT_EQ(factory->refSet->getBestSolution(), s);
  EXPECT_EQ(events, (Events{"newBest S1", "infeasible S1", "infeasible S2", "newBest S3"}));
  ASSERT_EQ(model.def.orderedBestSolutions.size(), 1u);  // only feasible bests are recorded
  EXPECT_EQ(model.def.orderedBestSolutions[0].iteration, 3);
}

TEST_F(SolutionFactoryIntakeTest, InfeasibleAfterAnInfeasibleBestRunsTheTest) {
  factory->precisionIterations = 1;
  process(10.0, false);
  process(11.0, false);
  EXPECT_EQ(factory->noChange, 1);
  process(12.0, false);
  EXPECT_EQ(factory->noChange, 0);
  EXPECT_EQ(factory->objPrecision, 0.0001);
}

TEST_F(SolutionFactoryIntakeTest, FrontierCallsBetweenNewBestAndInfeasibleHook) {
  model.def.frontierHooks = std::make_shared<RecordingFrontier>(events);
  process(10.0, false);
  process(12.0, true);
  process(13.0, true);
  EXPECT_EQ(events, (Events{"newBest S1", "ranges S1", "undominated S1", "infeasible S1", "newBest S2",
                            "ranges S2", "undominated S2", "ranges S3", "undominated S3"}));
}

TEST_F(SolutionFactoryIntakeTest, IntakeOffersEverySolutionToTheEfficientFrontier) {
  model.def.efficientFrontier = std::make_shared<EfficientFrontier>(model.def);
  auto start = solution(20.0, false);
  model.def.efficientFrontier->AddPoint(start);
  auto s1 = process(30.0, true);  // a feasible solution replaces an infeasible one
  EXPECT_EQ(model.def.efficientFrontier->m_Points[0]->m_Solution, s1);
  process(40.0, true);  // worse: the point keeps s1
  EXPECT_EQ(model.def.efficientFrontier->m_Points[0]->m_Solution, s1);
  auto s3 = process(25.0, true);
  EXPECT_EQ(model.def.efficientFrontier->m_Points[0]->m_Solution, s3);
}

struct NewBestHookCase {
  std::string name;
  bool generateNewSolutions;
  bool succeededLP;
  bool stopOnSuccessfulLP;
  bool called;
};

class FactoryNewBestHook : public ::testing::TestWithParam<NewBestHookCase> {};

TEST_P(FactoryNewBestHook, FollowsTheSettings) {
  const NewBestHookCase& c = GetParam();
  test::SearchRunModel model;
  model.params().generateNewSolutions = c.generateNewSolutions;
  model.def.succeededLP = c.succeededLP;
  model.def.stopOnSuccessfulLP = c.stopOnSuccessfulLP;
  model.prepare();
  Events events;
  RecordingFactory factory(model.def, events);
  factory.processEvaluatedSolution(model.evaluated(5.0, 1));
  factory.processEvaluatedSolution(model.evaluated(6.0, 2));  // not the best: never called
  EXPECT_EQ(events, c.called ? Events{"newBest S1"} : Events{});
}

INSTANTIATE_TEST_SUITE_P(Cases, FactoryNewBestHook,
                         ::testing::Values(NewBestHookCase{"Defaults", true, false, false, true},
                                           NewBestHookCase{"GenerationOff", false, false, false, false},
                                           NewBestHookCase{"SolvedByLPAndStopping", true, true, true, false},
                                           NewBestHookCase{"SolvedByLPNotStopping", true, true, false, true},
                                           NewBestHookCase{"StopWithoutLPSuccess", true, false, true, true}),
                         [](const ::testing::TestParamInfo<NewBestHookCase>& info) {
                           return info.param.name;
                         });

TEST_F(SolutionFactoryIntakeTest, FailureOfTheIntakeReleasesTheLock) {
  auto unevaluated = solution(1.0, true);
  unevaluated->isEvaluated = false;
  test::expectEngineError([&] { factory->processEvaluatedSolution(unevaluated); }, -10000,
                          "Internal Vantorel Error. (IsFeasible() - solution has not been evaluated.)");
  EXPECT_TRUE(factory->lockIsFree());
  EXPECT_EQ(factory->evaluatedSet->size(), 0);
}

struct ImprovementCase {
  std::string name;
  bool minimize;
  double objective;  // against a best of 10, objective range 100, precision 0.001: margin 0.1
  std::int32_t noChange;
};

class FactoryImprovement : public ::testing::TestWithParam<ImprovementCase> {};

TEST_P(FactoryImprovement, ExceedsPrecisionTimesRange) {
  const ImprovementCase& c = GetParam();
  test::SearchRunModel model;
  model.cost->isMinimize = c.minimize;
  model.prepare();
  PlainFactory factory(model.def);
  factory.refSet->bestSolution.store(model.evaluated(10.0, 1));
  factory.noChange = 4;
  factory.checkForImprovement(model.evaluated(c.objective, 2));
  EXPECT_EQ(factory.noChange, c.noChange);
}

INSTANTIATE_TEST_SUITE_P(Cases, FactoryImprovement,
                         ::testing::Values(ImprovementCase{"MinBeyondMargin", true, 9.8, 0},
                                           ImprovementCase{"MinAtMargin", true, 9.9, 5},
                                           ImprovementCase{"MinWithinMargin", true, 9.95, 5},
                                           ImprovementCase{"MinWorse", true, 11.0, 5},
                                           ImprovementCase{"MaxBeyondMargin", false, 10.2, 0},
                                           ImprovementCase{"MaxWithinMargin", false, 10.05, 5},
                                           ImprovementCase{"MaxWorse", false, 9.0, 5}),
                         [](const ::testing::TestParamInfo<ImprovementCase>& info) {
                           return info.param.name;
                         });

TEST(SolutionFactoryTest, ImprovementTestWithoutABestChangesNothing) {
  test::SearchRunModel model;
  model.prepare();
  PlainFactory factory(model.def);
  factory.noChange = 3;
  factory.checkForImprovement(model.evaluated(1.0, 1));
  EXPECT_EQ(factory.noChange, 3);
}

TEST(SolutionFactoryTest, CountAbovePrecisionIterationsChangesPrecisionAndResets) {
  test::SearchRunModel model;
  model.prepare();
  PlainFactory factory(model.def);
  factory.precisionIterations = 2;
  factory.refSet->bestSolution.store(model.evaluated(10.0, 1));
  std::vector<std::int32_t> counts;
  for (std::int32_t i = 0; i < 4; ++i) {
    factory.checkForImprovement(model.evaluated(11.0, 2 + i));
    counts.push_back(factory.noChange);
  }
  EXPECT_EQ(counts, (std::vector<std::int32_t>{1, 2, 0, 1}));
  EXPECT_EQ(factory.objPrecision, 0.0001);
  factory.noChange = 5;
  factory.checkForImprovement(model.evaluated(1.0, 9));  // an improvement resets, no change
  EXPECT_EQ(factory.noChange, 0);
  EXPECT_EQ(factory.objPrecision, 0.0001);
}

struct StatsCase {
  std::string name;
  bool hasInfo;
  std::int32_t algorithm;
  std::int32_t permutation;
  std::int32_t referenceSetPosition;
  bool isNewBest;
  // Expected nonzero entries: generator tables at index g, permutation tables at index p.
  std::int32_t g;
  bool success, ref, best;
  std::int32_t p;
  bool pSuccess, pRef, pBest;
};

class FactoryStats : public ::testing::TestWithParam<StatsCase> {};

std::int32_t total(const InternalStats::GeneratorCounts& table) {
  std::int32_t sum = 0;
  for (const auto& count : table) sum += count;
  return sum;
}
std::int32_t total(const InternalStats::PermutationCounts& table) {
  std::int32_t sum = 0;
  for (const auto& count : table) sum += count;
  return sum;
}

TEST_P(FactoryStats, CountByGeneratorAndOperator) {
  const StatsCase& c = GetParam();
  test::SearchRunModel model;
  model.prepare();
  PlainFactory factory(model.def);
  auto s = model.evaluated(1.0, 1);
  if (c.hasInfo) {
    s->solutionInfo = std::make_shared<SolutionInfo>(c.algorithm);
    s->solutionInfo->permutationAlgorithm = c.permutation;
    s->solutionInfo->referenceSetPosition = c.referenceSetPosition;
  }
  factory.updateInternalStats(*s, c.isNewBest);
  const InternalStats& stats = model.def.internalStats;
  const auto at = [](const auto& table, std::int32_t i) {
    return i < 0 ? 0 : table[static_cast<std::size_t>(i)].load();
  };
  EXPECT_EQ(total(*stats.m_GeneratorSuccess), c.success ? 1 : 0);
  EXPECT_EQ(at(*stats.m_GeneratorSuccess, c.g), c.success ? 1 : 0);
  EXPECT_EQ(total(*stats.m_GeneratorRefSuccess), c.ref ? 1 : 0);
  EXPECT_EQ(at(*stats.m_GeneratorRefSuccess, c.g), c.ref ? 1 : 0);
  EXPECT_EQ(total(*stats.m_GeneratorBestSuccess), c.best ? 1 : 0);
  EXPECT_EQ(at(*stats.m_GeneratorBestSuccess, c.g), c.best ? 1 : 0);
  EXPECT_EQ(total(*stats.m_PGeneratorSuccess), c.pSuccess ? 1 : 0);
  EXPECT_EQ(at(*stats.m_PGeneratorSuccess, c.p), c.pSuccess ? 1 : 0);
  EXPECT_EQ(total(*stats.m_PGeneratorRefSuccess), c.pRef ? 1 : 0);
  EXPECT_EQ(at(*stats.m_PGeneratorRefSuccess, c.p), c.pRef ? 1 : 0);
  EXPECT_EQ(total(*stats.m_PGeneratorBestSuccess), c.pBest ? 1 : 0);
  EXPECT_EQ(at(*stats.m_PGeneratorBestSuccess, c.p), c.pBest ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, FactoryStats,
                         ::testing::Values(StatsCase{"NoProvenance", false, 0, -1, -1, true, -1, false, false,
                                                     false, -1, false, false, false},
                                           StatsCase{"PlainGenerator", true, 10, -1, -1, false, 10, true,
                                                     false, false, -1, false, false, false},
                                           StatsCase{"FromTheReferenceSetNewBest", true, 10, 1005, 2, true,
                                                     10, true, true, true, 5, true, true, true},
                                           StatsCase{"NegativeGeneratorAtZero", true, -4, -1, -1, true, 0,
                                                     true, false, true, -1, false, false, false},
                                           StatsCase{"GeneratorPastTheTable", true, 70, 1021, 0, false, -1,
                                                     false, false, false, 21, true, true, false},
                                           StatsCase{"OperatorPastTheTable", true, 5, 1022, 0, false, 5, true,
                                                     true, false, -1, false, false, false},
                                           StatsCase{"OperatorZeroSkipped", true, 5, 1000, -1, true, 5, true,
                                                     false, true, -1, false, false, false}),
                         [](const ::testing::TestParamInfo<StatsCase>& info) { return info.param.name; });

TEST_F(SolutionFactoryIntakeTest, IntakeCountsGeneratorSuccessAndNewBests) {
  const auto from = [&](double objective, std::int32_t algorithm) {
    auto s = solution(objective, true);
    s->solutionInfo = std::make_shared<SolutionInfo>(algorithm);
    factory->processEvaluatedSolution(s);
  };
  from(10.0, 3);  // new best
  from(12.0, 3);
  from(8.0, 7);  // new best
  const InternalStats& stats = model.def.internalStats;
  EXPECT_EQ((*stats.m_GeneratorSuccess)[3], 2);
  EXPECT_EQ((*stats.m_GeneratorBestSuccess)[3], 1);
  EXPECT_EQ((*stats.m_GeneratorSuccess)[7], 1);
  EXPECT_EQ((*stats.m_GeneratorBestSuccess)[7], 1);
  // Each reference-set intake counts once more for its generator.
  EXPECT_EQ((*stats.m_GeneratorRefSuccess)[3], 2);
  EXPECT_EQ((*stats.m_GeneratorRefSuccess)[7], 1);
}

struct EnumerateCase {
  std::string name;
  double xUpper;  // x starts at 0
  bool binary;
  bool discrete;
  bool output;
  bool expected;
};

class FactoryEnumerate : public ::testing::TestWithParam<EnumerateCase> {};

TEST_P(FactoryEnumerate, WhenEveryNonUserVariableIs) {
  const EnumerateCase& c = GetParam();
  test::SearchRunModel model;
  model.x->SetUpperBound(c.xUpper);
  if (c.binary) test::addTo(model.def, std::make_shared<CVantorelBinaryVariable>("b"));
  if (c.discrete) test::addTo(model.def, std::make_shared<CVantorelDiscreteVariable>("d", 0.0, 4.0, 1.0));
  if (c.output) test::addTo(model.def, std::make_shared<CVantorelUserControlledVariable>("out"));
  model.prepare();
  PlainFactory factory(model.def);
  EXPECT_TRUE(factory.isEnumerationChecked);
  EXPECT_EQ(factory.isEnumerable, c.expected);
  EXPECT_EQ(factory.canEnumerate(), c.expected);
  EXPECT_EQ(factory.enumerationData->isEnumerable, c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, FactoryEnumerate,
                         ::testing::Values(EnumerateCase{"FreeContinuous", 10.0, false, false, false, false},
                                           EnumerateCase{"FixedContinuous", 0.0, false, false, false, true},
                                           EnumerateCase{"FreeAmongDiscrete", 10.0, true, true, false, false},
                                           EnumerateCase{"DiscreteKinds", 0.0, true, true, false, true},
                                           EnumerateCase{"OutputsAreNotWalked", 0.0, false, false, true,
                                                         true}),
                         [](const ::testing::TestParamInfo<EnumerateCase>& info) { return info.param.name; });

TEST(SolutionFactoryTest, CanEnumerateIsCachedAfterTheFirstAnswer) {
  test::SearchRunModel model;
  model.prepare();
  PlainFactory factory(model.def);
  EXPECT_FALSE(factory.canEnumerate());
  model.x->SetUpperBound(0.0);  // now enumerable, but the answer stands
  EXPECT_FALSE(factory.canEnumerate());
  factory.isEnumerationChecked = false;  // asking again walks the list
  EXPECT_TRUE(factory.canEnumerate());
  EXPECT_TRUE(factory.isEnumerable);
}

TEST(SolutionFactoryTest, EmptyVariableListIsEnumerable) {
  VantorelDefinition def;
  def.buildVariableLists();
  PlainFactory factory(def);
  EXPECT_TRUE(factory.isEnumerable);
  EXPECT_TRUE(factory.enumerationData->isEnumerable);
}

TEST_F(SolutionFactoryIntakeTest, RecheckKeepsOnlyTheBest) {
  process(5.0, true);
  auto best = process(3.0, true);
  process(4.0, true);
  ASSERT_EQ(factory->refSet->refSet->getNumberOfSolutions(), 3);
  factory->recheckSolutions();
  EXPECT_EQ(factory->refSet->getRefSetSolutions(), (std::vector<std::shared_ptr<Solution>>{best}));
  EXPECT_EQ(factory->refSet->getBestSolution(), best);
  EXPECT_EQ(factory->evaluatedSet->size(), 3);
}

TEST_F(SolutionFactoryIntakeTest, RecheckOfAnEmptyReferenceSetLeavesItEmpty) {
  factory->recheckSolutions();
  EXPECT_EQ(factory->refSet->refSet->getNumberOfSolutions(), 0);
  EXPECT_EQ(factory->refSet->getBestSolution(), nullptr);
}

}  // namespace
}  // namespace vantorel
