// The nested search on the nonlinear input requirements: its parameters, the nested model and
// suggestions, its objective, the hand-back of its best solution, the failure count that ends
// in -1201, and the claim on the outer type that every outcome gives back.
#include "mapping/NonlinearOptimization.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "model/CVantorelContinuousVariable.h"
#include "model/CVantorelStringConstraint.h"
#include "model/CVantorelUserControlledObjective.h"
#include "search/CVantorelSearchParameters.h"
#include "search/Optimization.h"
#include "search/UserModelData.h"
#include "search/VantorelDefinition.h"
#include "solution/EvaluatedSolutionManager.h"
#include "solution/Solution.h"
#include "support/Driver_support.h"
#include "support/EngineError_support.h"
#include "support/Mapping_support.h"

namespace vantorel {
namespace {

using test::expectEngineError;
using Type = VantorelDefinition::OptimizationType;

constexpr const char* kNonlinearInfeasible =
    "Constraints are infeasible. (No feasible solutions can be found for the nonlinear input constraints.)";

// A prepared run over x, y in [0, 10] under one text constraint on the decision variables
// ("x * x <= 4" unless given), with a minimised objective.
class NestedModel {
 public:
  explicit NestedModel(const std::string& text = "x * x <= 4") : opt(&evaluator) {
    opt.addVariable(std::make_shared<CVantorelContinuousVariable>("x", 0.0, 10.0));
    opt.addVariable(std::make_shared<CVantorelContinuousVariable>("y", 0.0, 10.0));
    opt.addConstraint(std::make_shared<CVantorelStringConstraint>("", text));
    opt.addObjective(std::make_shared<CVantorelUserControlledObjective>("cost", true));
    opt.initializeOptimize();
  }

  VantorelDefinition& def() { return *opt.vantorelDef; }

  std::shared_ptr<Solution> candidate(double x, double y) {
    auto s = std::make_shared<Solution>(def());
    s->setVariableValue(0, x);
    s->setVariableValue(1, y);
    return s;
  }

  // Files an evaluated solution of the outer run with those values.
  void fileEvaluated(double x, double y) { test::fileEvaluated(def(), *def().objective, {x, y}); }

  test::SphereEvaluator evaluator;
  Optimization opt;
};

// The nested run of a NonlinearOptimization, set up, with a scripted factory that offers the
// points.
std::shared_ptr<test::ScriptedFactory> scriptNestedRun(NonlinearOptimization& nested,
                                                       std::vector<std::vector<double>> points) {
  nested.optimization->initializeOptimize();
  auto factory = std::make_shared<test::ScriptedFactory>(*nested.optimization->vantorelDef);
  for (auto& point : points) factory->points.push_back(std::move(point));
  nested.optimization->vantorelDef->solutionFactory = factory;
  return factory;
}

TEST(NonlinearSearchParams, DefaultsWithoutNestingAndWithTheCallersPrecision) {
  struct Case {
    double precision;
    double ending;
    double starting;
  };
  // At least 1e-4; a precision coarser than the default start raises the start to it.
  const Case cases[] = {
      {0.001, 0.001, 0.01}, {0.0001, 0.0001, 0.01}, {1e-6, 0.0001, 0.01}, {0.05, 0.05, 0.05}};
  const CVantorelSearchParameters defaults;
  for (const Case& c : cases) {
    const auto p = Solution::getNonlinearSearchParams(c.precision);
    EXPECT_FALSE(p->bHANDLE_NONLINEAR) << c.precision;
    EXPECT_FALSE(p->bKRIG_GENERATOR) << c.precision;
    EXPECT_TRUE(p->bAUTOSTOPCYCLES) << c.precision;
    EXPECT_EQ(p->AUTOSTOPCYCLES, defaults.AUTOSTOPCYCLES) << c.precision;
    EXPECT_EQ(p->ENDING_VARIABLE_PRECISION, c.ending) << c.precision;
    EXPECT_EQ(p->STARTING_VARIABLE_PRECISION, c.starting) << c.precision;
    EXPECT_TRUE(p->validateSearchParameters()) << c.precision;
  }
  EXPECT_NE(Solution::getNonlinearSearchParams(0.01), Solution::getNonlinearSearchParams(0.01));
}

TEST(NonlinearOptimization, NestsTheOuterModelWithOneSuggestionAtFirst) {
  NestedModel m;
  std::shared_ptr<Solution> c = m.candidate(3.0, 1.0);
  NonlinearOptimization nested(m.def(), *c, Solution::getNonlinearSearchParams(0.01));
  ASSERT_TRUE(nested.isBuilt());
  EXPECT_EQ(m.def().optimizationType.load(), Type::INNER_NONLINEAR);
  VantorelDefinition& inner = *nested.optimization->vantorelDef;
  EXPECT_EQ(inner.allVariables, m.def().allVariables);  // the outer objects themselves
  ASSERT_EQ(inner.constraintStrings.size(), 1u);
  EXPECT_NE(inner.constraintStrings[0], m.def().constraintStrings[0]);
  EXPECT_EQ(inner.constraintStrings[0]->equation, "x * x <= 4");
  EXPECT_EQ(inner.objective, nested.nonlinearObjective);
  EXPECT_EQ(nested.maxDistanceBetweenTwoSolutions, std::sqrt(2.0));
  EXPECT_EQ(nested.normOrigVarVals, (std::vector<double>{0.3, 0.1}));
  EXPECT_EQ(inner.numberOfIterations, 10000);
  EXPECT_EQ(inner.searchParams->AUTOSTOPCYCLES, 2);
  ASSERT_EQ(inner.suggestedSolutions.size(), 1u);
  EXPECT_EQ(inner.suggestedSolutions[0]->varValues, (std::vector<double>{3.0, 1.0}));
  EXPECT_FALSE(inner.suggestedSolutions[0]->suggestedEvaluated);
  EXPECT_FALSE(inner.suggestedSolutions[0]->ignoreMapping);
}

TEST(NonlinearOptimization, FeasibleOuterBestAddsASecondSuggestion) {
  NestedModel m;
  m.fileEvaluated(1.0, 2.0);
  std::shared_ptr<Solution> c = m.candidate(3.0, 1.0);
  NonlinearOptimization nested(m.def(), *c, Solution::getNonlinearSearchParams(0.01));
  VantorelDefinition& inner = *nested.optimization->vantorelDef;
  EXPECT_EQ(inner.numberOfIterations, 1000);
  EXPECT_EQ(inner.searchParams->AUTOSTOPCYCLES, 1);
  ASSERT_EQ(inner.suggestedSolutions.size(), 2u);
  EXPECT_EQ(inner.suggestedSolutions[0]->varValues, (std::vector<double>{3.0, 1.0}));
  EXPECT_EQ(inner.suggestedSolutions[1]->varValues, (std::vector<double>{1.0, 2.0}));
}

TEST(NonlinearOptimization, ObjectiveIsDistanceOrPenaltyAboveEveryDistance) {
  NestedModel m;
  std::shared_ptr<Solution> c = m.candidate(3.0, 1.0);
  NonlinearOptimization nested(m.def(), *c, Solution::getNonlinearSearchParams(0.01));
  nested.optimization->initializeOptimize();
  VantorelDefinition& inner = *nested.optimization->vantorelDef;
  auto score = [&](double x, double y) {
    auto s = std::make_shared<Solution>(inner);
    s->setVariableValue(0, x);
    s->setVariableValue(1, y);
    nested.Evaluate(CVantorelSolution(s));
    return s->getObjectiveValue(*nested.nonlinearObjective);
  };
  const double dx = 1.9 / 10.0 - 0.3;
  const double dy = 1.2 / 10.0 - 0.1;
  EXPECT_EQ(score(1.9, 1.2), std::sqrt(dx * dx + dy * dy));
  EXPECT_EQ(score(3.0, 1.0), 3.0 * 3.0 - 4.0 + std::sqrt(2.0));
  // A violation of 0.001 scores above the farthest feasible point.
  const double slightly = score(std::sqrt(4.001), 0.0);
  EXPECT_NEAR(slightly, 0.001 + std::sqrt(2.0), 1e-12);
  EXPECT_GT(slightly, score(0.0, 10.0));
}

TEST(NonlinearOptimization, NormalisesByRangeOrByOneForANarrowRange) {
  CVantorelContinuousVariable wide("w", 2.0, 6.0);
  CVantorelContinuousVariable narrow("n", 2.0, 2.000001);
  EXPECT_EQ(NonlinearOptimization::normalizeVariable(wide, 3.0), 0.25);
  EXPECT_EQ(NonlinearOptimization::normalizeVariable(narrow, 2.5), 0.5);
  EXPECT_EQ(NonlinearOptimization::getDistance({}, {}), 0.0);
  EXPECT_EQ(NonlinearOptimization::getDistance({0.0, 3.0}, {4.0, 0.0}), 5.0);
  expectEngineError(
      [] {
        NonlinearOptimization::getDistance({1.0}, {1.0, 2.0});
      },
      -10000, "Internal Vantorel Error. (Parameter v1 and v2 need to be the same length)");
}

TEST(NonlinearOptimization, NearestFeasibleNestedCandidateReplacesTheValues) {
  NestedModel m;
  std::shared_ptr<Solution> c = m.candidate(3.0, 1.0);
  NonlinearOptimization nested(m.def(), *c, Solution::getNonlinearSearchParams(0.01));
  scriptNestedRun(nested, {{1.0, 1.0}, {2.5, 1.0}, {1.9, 1.2}});
  EXPECT_TRUE(nested.improveSolutions());
  EXPECT_EQ(c->varValues, (std::vector<double>{1.9, 1.2}));
  EXPECT_EQ(m.def().internalStats.nonLinearSuccess.load(), 1);
  EXPECT_EQ(m.def().internalStats.nonLinearFailure.load(), 0);
  EXPECT_EQ(m.def().optimizationType.load(), Type::STANDARD);
}

// The model data's copies of the text constraints are never compiled and accept everything;
// the outer run's compiled constraints judge the nested best.
TEST(NonlinearOptimization, BestJudgedByCompiledTextsNotUncompiledCopies) {
  NestedModel m;
  std::shared_ptr<Solution> c = m.candidate(3.0, 1.0);
  NonlinearOptimization nested(m.def(), *c, Solution::getNonlinearSearchParams(0.01));
  scriptNestedRun(nested, {{2.5, 1.0}, {2.2, 1.0}});
  EXPECT_FALSE(nested.improveSolutions());
  EXPECT_EQ(c->varValues, (std::vector<double>{3.0, 1.0}));
  EXPECT_EQ(m.def().internalStats.nonLinearFailure.load(), 1);
  EXPECT_EQ(m.def().optimizationType.load(), Type::STANDARD);
}

TEST(MapNonlinear, FiveHundredthFailureWithoutASuccessRaises1201) {
  // No point meets x * x <= -1, so every nested run fails.
  NestedModel m("x * x <= -1");
  InternalStats& stats = m.def().internalStats;
  std::shared_ptr<Solution> c = m.candidate(3.0, 1.0);
  EXPECT_FALSE(c->mapNonlinear(0.01));
  EXPECT_FALSE(c->mapNonlinear(0.01));
  EXPECT_EQ(stats.nonLinearFailure.load(), 2);
  stats.nonLinearFailure = 498;
  EXPECT_FALSE(c->mapNonlinear(0.01));  // the 499th
  EXPECT_EQ(m.def().optimizationType.load(), Type::STANDARD);
  expectEngineError([&] { c->mapNonlinear(0.01); }, -1201, kNonlinearInfeasible);  // the 500th
  EXPECT_EQ(stats.nonLinearFailure.load(), 500);
  EXPECT_EQ(m.def().optimizationType.load(), Type::STANDARD);
  expectEngineError([&] { c->mapNonlinear(0.01); }, -1201, kNonlinearInfeasible);
  EXPECT_EQ(c->varValues, (std::vector<double>{3.0, 1.0}));
}

TEST(MapNonlinear, NoFailureCountRaisesAfterASuccess) {
  NestedModel m("x * x <= -1");
  InternalStats& stats = m.def().internalStats;
  stats.nonLinearSuccess = 1;
  stats.nonLinearFailure = 1000;
  std::shared_ptr<Solution> c = m.candidate(3.0, 1.0);
  EXPECT_FALSE(c->mapNonlinear(0.01));
  EXPECT_EQ(stats.nonLinearFailure.load(), 1001);
  EXPECT_EQ(m.def().optimizationType.load(), Type::STANDARD);
}

TEST(MapNonlinear, RefusesWithoutHandlingOrWhileANestedSearchHoldsTheType) {
  struct Case {
    bool handle;
    Type held;
  };
  const Case cases[] = {{false, Type::STANDARD}, {true, Type::INNER_KRIG}, {true, Type::INNER_NONLINEAR}};
  for (const Case& c : cases) {
    NestedModel m;
    m.def().searchParams->bHANDLE_NONLINEAR = c.handle;
    m.def().optimizationType = c.held;
    std::shared_ptr<Solution> s = m.candidate(3.0, 1.0);
    EXPECT_FALSE(s->mapNonlinear(0.01)) << static_cast<int>(c.held);
    // Another search's claim is left alone.
    EXPECT_EQ(m.def().optimizationType.load(), c.held);
    EXPECT_EQ(m.def().internalStats.nonLinearFailure.load(), 0);
  }
}

TEST(NonlinearOptimization, HeldTypeBuildsNothing) {
  NestedModel m;
  m.def().optimizationType = Type::INNER_KRIG;
  std::shared_ptr<Solution> c = m.candidate(3.0, 1.0);
  NonlinearOptimization nested(m.def(), *c, Solution::getNonlinearSearchParams(0.01));
  EXPECT_FALSE(nested.isBuilt());
  EXPECT_FALSE(nested.improveSolutions());
  EXPECT_EQ(m.def().optimizationType.load(), Type::INNER_KRIG);
}

TEST(MapNonlinear, ThrowingNestedSetUpGivesTheTypeBack) {
  NestedModel m("x * x <= -1");
  // A text the nested run cannot compile: its set-up raises.
  m.opt.userModel->stringConstraints.push_back(std::make_shared<CVantorelStringConstraint>("", "z * z <= 1"));
  std::shared_ptr<Solution> c = m.candidate(3.0, 1.0);
  expectEngineError([&] { c->mapNonlinear(0.01); }, -11064, 6,
                    "Error in constraint equation. Reason: The variable was not found. Error Token = z * z");
  EXPECT_EQ(m.def().optimizationType.load(), Type::STANDARD);
  // Nonlinear mapping stays on: the next call runs a nested search again.
  m.opt.userModel->stringConstraints.pop_back();
  EXPECT_FALSE(c->mapNonlinear(0.01));
  EXPECT_EQ(m.def().internalStats.nonLinearFailure.load(), 1);
}

TEST(NonlinearOptimization, ThrowingBuildGivesTheTypeBack) {
  NestedModel m;
  // A variable the nested run cannot add (its name is taken) makes the build raise.
  m.opt.userModel->variables.push_back(std::make_shared<CVantorelContinuousVariable>("X", 0.0, 1.0));
  std::shared_ptr<Solution> c = m.candidate(3.0, 1.0);
  expectEngineError(
      [&] { NonlinearOptimization nested(m.def(), *c, Solution::getNonlinearSearchParams(0.01)); }, -11081,
      "A variable name has been duplicated. Error Token = X");
  EXPECT_EQ(m.def().optimizationType.load(), Type::STANDARD);
}

// The run's thread maps with nested searches while a second thread, standing for the
// surrogate search, maps for the same definition only while it holds the INNER_KRIG claim: the
// claims never overlap, a candidate mapped under the surrogate's claim starts no nested run,
// and the type is STANDARD at the end (run under TSan). The nested runs rewrite the bounds of
// the shared variables, so the two threads touch the model only under their claims.
TEST(NonlinearOptimizationThreads, ClaimsOfTheTypeNeverOverlap) {
  NestedModel m("x * x <= -1");
  InternalStats& stats = m.def().internalStats;
  stats.nonLinearSuccess = 1;  // failures only return false
  std::atomic<bool> stop{false};
  std::atomic<std::int32_t> nested{0};
  std::atomic<std::int32_t> surrogateMaps{0};
  std::atomic<std::int32_t> overlaps{0};
  auto run = [&] {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
    while (std::chrono::steady_clock::now() < until) {
      NestedSearchClaim probe(m.def(), Type::INNER_NONLINEAR);
      if (!probe.held()) continue;  // the surrogate search holds the type
      probe.release();
      std::shared_ptr<Solution> c = m.candidate(3.0, 1.0);
      if (c->mapNonlinear(0.01)) overlaps.fetch_add(1);  // nothing meets x * x <= -1
      nested.fetch_add(1);
      std::this_thread::yield();  // room for the surrogate's claim
    }
  };
  auto surrogate = [&] {
    while (!stop.load()) {
      NestedSearchClaim krig(m.def(), Type::INNER_KRIG);
      if (!krig.held()) continue;
      const std::int32_t before = stats.nonLinearFailure.load();
      std::shared_ptr<Solution> c = m.candidate(3.0, 1.0);
      if (c->mapNonlinear(0.01)) overlaps.fetch_add(1);
      if (m.def().optimizationType.load() != Type::INNER_KRIG) overlaps.fetch_add(1);
      if (stats.nonLinearFailure.load() != before) overlaps.fetch_add(1);
      surrogateMaps.fetch_add(1);
    }
  };
  std::thread background(surrogate);
  std::thread main(run);
  main.join();
  stop = true;
  background.join();
  EXPECT_GT(surrogateMaps.load(), 0);
  EXPECT_EQ(overlaps.load(), 0);
  // Only the run's thread ran nested searches; each of them failed once. A call that found the
  // type taken between the probe and its own claim refused without counting.
  EXPECT_LE(stats.nonLinearFailure.load(), nested.load());
  EXPECT_EQ(m.def().optimizationType.load(), Type::STANDARD);
}

}  // namespace
}  // namespace vantorel
