// The gradient step: the neighbour it picks (nearest in variable space or in objective value,
// the earlier of equal ones, never the best itself or a point a tuple value does not name),
// the candidate best + GRADIENT_INCREMENT * (best - neighbour) with its provenance at the head
// of the queue, and the gates (switch, neighbour kind, share of the budget before the first step).
#include "generators/GradientAnalysis.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "StandardRun.h"
#include "model/CVantorelContinuousVariable.h"
#include "model/CVantorelDesignVariable.h"
#include "model/CVantorelTupleVariable.h"
#include "search/CVantorelSearchParameters.h"
#include "search/ReferenceSet.h"
#include "search/VantorelDefinition.h"
#include "solution/Solution.h"
#include "solution/SolutionInfo.h"
#include "solution/UnevaluatedSolutionManager.h"
#include "support/GeneratorRun_support.h"

namespace vantorel {
namespace {

using test::GeneratorRunModel;
using test::StandardRun;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

struct Evaluated {
  double x;
  double objective;
};

struct NeighbourCase {
  std::string name;
  std::int32_t gradientType;
  double increment;
  // The best solution first (the smallest objective), then the others.
  std::vector<Evaluated> evaluated;
  // The candidate's x and the iteration of the neighbour, or no candidate.
  bool proposes;
  double x;
  std::int32_t neighbourIteration;
};

class GradientNeighbour : public ::testing::TestWithParam<NeighbourCase> {};

// One continuous variable in [0, 10]; the evaluated solution k has iteration 10 + k.
TEST_P(GradientNeighbour, StepsAway) {
  const NeighbourCase& c = GetParam();
  GeneratorRunModel run;
  const auto x = run.add(std::make_shared<CVantorelContinuousVariable>("x", 0.0, 10.0));
  run.prepare();
  run.def.searchParams->GRADIENTTYPE = c.gradientType;
  run.def.searchParams->GRADIENT_INCREMENT = c.increment;
  run.def.currentIteration = 30;
  for (std::size_t k = 0; k < c.evaluated.size(); ++k) {
    run.fileInEvaluatedSet({c.evaluated[k].x}, 10 + static_cast<std::int32_t>(k), c.evaluated[k].objective);
  }
  run.def.queueUnevaluated->add(run.solution({0.5}));

  GradientAnalysis generator(run.def, 0.01);
  generator.generateSolutions();

  if (!c.proposes) {
    EXPECT_EQ(run.queued(), 1);
    return;
  }
  ASSERT_EQ(run.queued(), 2);
  const auto candidate = run.queuedSolutions().front();
  EXPECT_EQ(GeneratorRunModel::value(*candidate, *x), c.x);
  const SolutionInfo& info = *candidate->solutionInfo;
  EXPECT_EQ(info.algorithm, 21);
  EXPECT_EQ(info.permutationAlgorithm, -1);
  EXPECT_EQ(info.iteration, 0);
  EXPECT_FALSE(info.referenceSet.has_value());
  EXPECT_EQ(info.referenceSetPosition, -1);
  EXPECT_EQ(info.referenceIndex, 1);
  EXPECT_EQ(info.referenceSolution[0], 10);
  EXPECT_EQ(info.referenceSolution[1], c.neighbourIteration);
}

INSTANTIATE_TEST_SUITE_P(
    Pick, GradientNeighbour,
    ::testing::Values(
        NeighbourCase{
            "NearestGivesFourAndAHalf", 2, 0.5, {{4.0, 1.0}, {8.0, 2.0}, {3.0, 3.0}}, true, 4.5, 12},
        NeighbourCase{
            "EqualDistanceEarlierWins", 2, 0.5, {{4.0, 1.0}, {5.0, 2.0}, {3.0, 3.0}}, true, 3.5, 11},
        NeighbourCase{"EqualDistanceOtherOrder", 2, 0.5, {{4.0, 1.0}, {3.0, 2.0}, {5.0, 3.0}}, true, 4.5, 11},
        NeighbourCase{"WholeIncrement", 2, 1.0, {{4.0, 1.0}, {3.0, 2.0}}, true, 5.0, 11},
        NeighbourCase{
            "ClosestObjectiveHoweverFar", 1, 0.5, {{4.0, 1.0}, {3.0, 5.0}, {9.0, 1.5}}, true, 1.5, 12},
        NeighbourCase{"NaNObjectiveIsNoNeighbour", 1, 0.5, {{4.0, 1.0}, {3.0, kNaN}}, false, 0.0, 0},
        NeighbourCase{"OnlyTheBestGivesNone", 2, 0.5, {{4.0, 1.0}}, false, 0.0, 0},
        NeighbourCase{"TypeThreeGivesNone", 3, 0.5, {{4.0, 1.0}, {3.0, 2.0}}, false, 0.0, 0},
        NeighbourCase{"TypeZeroGivesNone", 0, 0.5, {{4.0, 1.0}, {3.0, 2.0}}, false, 0.0, 0},
        NeighbourCase{"EmptySetGivesNone", 2, 0.5, {}, false, 0.0, 0}),
    [](const ::testing::TestParamInfo<NeighbourCase>& info) { return info.param.name; });

TEST(GradientAnalysis, DistanceSumsTheSquaresOverTheVariables) {
  GeneratorRunModel run;
  const auto x = run.add(std::make_shared<CVantorelContinuousVariable>("x", 0.0, 10.0));
  const auto y = run.add(std::make_shared<CVantorelContinuousVariable>("y", 0.0, 10.0));
  run.prepare();
  run.fileInEvaluatedSet({4.0, 4.0}, 1, 1.0);
  // Squared distances 4 and 2: the second is nearer although it differs in both variables.
  run.fileInEvaluatedSet({4.0, 6.0}, 2, 2.0);
  run.fileInEvaluatedSet({5.0, 5.0}, 3, 3.0);
  GradientAnalysis generator(run.def, 0.01);
  generator.generateSolutions();
  ASSERT_EQ(run.queued(), 1);
  const auto candidate = run.queuedSolutions().front();
  EXPECT_EQ(GeneratorRunModel::value(*candidate, *x), 3.5);
  EXPECT_EQ(GeneratorRunModel::value(*candidate, *y), 3.5);
  EXPECT_EQ(candidate->solutionInfo->referenceSolution[1], 3);
}

struct PlaneCase {
  std::string name;
  // The solutions after the best one (4, 4), in the set's order; solution k has iteration 2 + k.
  std::vector<std::pair<double, double>> others;
  std::int32_t neighbourIteration;
};

class GradientPlane : public ::testing::TestWithParam<PlaneCase> {};

// The neighbour of (4, 4) over two continuous variables: the first of the smallest squared
// distances, whichever variable makes it up, and none whose distance is NaN.
TEST_P(GradientPlane, Nearest) {
  const PlaneCase& c = GetParam();
  GeneratorRunModel run;
  run.add(std::make_shared<CVantorelContinuousVariable>("x", 0.0, 10.0));
  run.add(std::make_shared<CVantorelContinuousVariable>("y", 0.0, 10.0));
  run.prepare();
  run.fileInEvaluatedSet({4.0, 4.0}, 1, 1.0);
  for (std::size_t k = 0; k < c.others.size(); ++k) {
    const auto [x, y] = c.others[k];
    run.fileInEvaluatedSet({x, y}, 2 + static_cast<std::int32_t>(k), 2.0 + static_cast<double>(k));
  }
  GradientAnalysis generator(run.def, 0.01);
  generator.generateSolutions();
  ASSERT_EQ(run.queued(), 1);
  EXPECT_EQ(run.queuedSolutions().front()->solutionInfo->referenceSolution[1], c.neighbourIteration);
}

INSTANTIATE_TEST_SUITE_P(
    Pick, GradientPlane,
    ::testing::Values(
        // Squared distances 9.25, 2 and 16.04: the x terms (0.25, 1 and 0.04) alone would
        // rank them the other way.
        PlaneCase{"NearInXOnly", {{4.5, 7.0}, {5.0, 5.0}, {4.2, 8.0}}, 3},
        // Distance 4 made of the y term, then of the x term, and the other way round.
        PlaneCase{"TieOfYFirst", {{4.0, 6.0}, {6.0, 4.0}}, 2},
        PlaneCase{"TieOfXFirst", {{6.0, 4.0}, {4.0, 6.0}}, 2},
        // A NaN in the second variable makes the whole distance NaN, though its x term is 0.
        PlaneCase{"NaNInYIsNone", {{4.0, kNaN}, {5.0, 5.0}}, 3}),
    [](const ::testing::TestParamInfo<PlaneCase>& info) { return info.param.name; });

TEST(GradientAnalysis, TupleMovesItsPointAndValuesNamingNoPointAreNoNeighbour) {
  GeneratorRunModel run;
  const auto t = run.add(std::make_shared<CVantorelTupleVariable>(
      "t", std::vector<std::vector<double>>{{0.0, 0.0}, {1.0, 0.0}, {3.0, 0.0}, {10.0, 0.0}}));
  run.prepare();
  run.def.searchParams->GRADIENT_INCREMENT = 2.0;
  run.fileInEvaluatedSet({2.0}, 1, 1.0);
  // Values 0 and 9 name no stored point; the neighbour is point 1 at distance 1, not point 4.
  run.fileInEvaluatedSet({0.0}, 2, 2.0);
  run.fileInEvaluatedSet({9.0}, 3, 3.0);
  run.fileInEvaluatedSet({4.0}, 4, 4.0);
  run.fileInEvaluatedSet({1.0}, 5, 5.0);
  GradientAnalysis generator(run.def, 0.01);
  generator.generateSolutions();
  ASSERT_EQ(run.queued(), 1);
  // (1, 0) + 2 * ((1, 0) - (0, 0)) = (3, 0), the third point.
  const auto candidate = run.queuedSolutions().front();
  EXPECT_EQ(GeneratorRunModel::value(*candidate, *t), 3.0);
  EXPECT_EQ(candidate->solutionInfo->referenceSolution[1], 5);
}

TEST(GradientAnalysis, BestNamingNoTuplePointGivesNone) {
  GeneratorRunModel run;
  run.add(std::make_shared<CVantorelTupleVariable>("t", std::vector<std::vector<double>>{{0.0}, {1.0}}));
  run.prepare();
  run.fileInEvaluatedSet({5.0}, 1, 1.0);
  run.fileInEvaluatedSet({1.0}, 2, 2.0);
  GradientAnalysis generator(run.def, 0.01);
  generator.generateSolutions();
  EXPECT_EQ(run.queued(), 0);
}

TEST(GradientAnalysis, NeighbourIsMeasuredAtTheValuesAStoredSolutionHasNow) {
  // A value written into a stored solution after it was filed (as a client can through its
  // handle) moves it nearer the best: the walk measures it there.
  GeneratorRunModel run;
  const auto x = run.add(std::make_shared<CVantorelContinuousVariable>("x", 0.0, 10.0));
  run.prepare();
  run.fileInEvaluatedSet({4.0}, 1, 1.0);
  run.fileInEvaluatedSet({6.0}, 2, 2.0);
  const auto far = run.fileInEvaluatedSet({9.0}, 3, 3.0);
  far->setVariableValue(x->id, 4.5);
  GradientAnalysis generator(run.def, 0.01);
  generator.generateSolutions();
  ASSERT_EQ(run.queued(), 1);
  const auto candidate = run.queuedSolutions().front();
  EXPECT_EQ(GeneratorRunModel::value(*candidate, *x), 3.75);
  EXPECT_EQ(candidate->solutionInfo->referenceSolution[1], 3);
}

TEST(GradientAnalysis, DesignVariablesTakeTheReferenceSetsBestValues) {
  for (const bool referenceBest : {false, true}) {
    SCOPED_TRACE(referenceBest ? "with a reference-set best" : "without one");
    GeneratorRunModel run;
    const auto x = run.add(std::make_shared<CVantorelContinuousVariable>("x", 0.0, 10.0));
    const auto d = run.add(std::make_shared<CVantorelDesignVariable>("d", 7));
    run.prepare();
    run.fileInEvaluatedSet({4.0, 3.0}, 1, 1.0);
    run.fileInEvaluatedSet({3.0, 1.0}, 2, 2.0);
    if (referenceBest) run.referenceSet().bestSolution.store(run.solution({0.0, 6.0}));
    GradientAnalysis generator(run.def, 0.01);
    generator.generateSolutions();
    ASSERT_EQ(run.queued(), 1);
    const auto candidate = run.queuedSolutions().front();
    EXPECT_EQ(GeneratorRunModel::value(*candidate, *x), 4.5);
    // The design level moves with the step (3 + 0.5 * 2) unless the reference set's best sets it.
    EXPECT_EQ(GeneratorRunModel::value(*candidate, *d), referenceBest ? 6.0 : 4.0);
  }
}

struct StartCase {
  std::string name;
  bool enabled;
  std::int32_t iterations;
  double start;
  std::int32_t currentIteration;
  bool steps;
};

class GradientStart : public ::testing::TestWithParam<StartCase> {};

TEST_P(GradientStart, WaitsForItsShareOfTheBudget) {
  const StartCase& c = GetParam();
  GeneratorRunModel run;
  run.add(std::make_shared<CVantorelContinuousVariable>("x", 0.0, 10.0));
  run.prepare();
  CVantorelSearchParameters& sp = *run.def.searchParams;
  sp.bGRADIENTANALYSIS = c.enabled;
  sp.GRADIENT_START = c.start;
  sp.DEFAULTNUMSOLUTIONS = 2000;
  run.def.numberOfIterations = c.iterations;
  run.def.currentIteration = c.currentIteration;
  run.fileInEvaluatedSet({4.0}, 1, 1.0);
  run.fileInEvaluatedSet({3.0}, 2, 2.0);
  GradientAnalysis generator(run.def, 0.01);
  generator.generateSolutions();
  EXPECT_EQ(run.queued(), c.steps ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Gate, GradientStart,
                         ::testing::Values(StartCase{"DefaultLimitBefore500", true, 250000, 0.25, 499, false},
                                           StartCase{"DefaultLimitAt500", true, 250000, 0.25, 500, true},
                                           StartCase{"OwnLimitAt250", true, 1000, 0.25, 250, true},
                                           StartCase{"OwnLimitBefore250", true, 1000, 0.25, 249, false},
                                           StartCase{"ZeroShareFromTheStart", true, 250000, 0.0, 0, true},
                                           StartCase{"NaNShareCountsAsZero", true, 250000, kNaN, 0, true},
                                           StartCase{"HugeShareNeverSteps", true, 1000, 1e300, 2147483646,
                                                     false},
                                           StartCase{"SwitchedOff", false, 250000, 0.0, 1000, false}),
                         [](const ::testing::TestParamInfo<StartCase>& info) { return info.param.name; });

// ---- the factory's step after a new best

// An evaluated solution of the run at x, with its objective value, iteration and generator id.
std::shared_ptr<Solution> evaluatedAt(StandardRun& run, double x, double objective, std::int32_t iteration,
                                      std::int32_t generator) {
  auto s = std::make_shared<Solution>(run.def());
  s->setVariableValue(0, x);
  s->solutionInfo = std::make_shared<SolutionInfo>(generator);
  s->setObjectiveValue(*run.def().objective, objective);
  s->iteration = iteration;
  s->isEvaluated = true;
  s->calculateHashValue();
  return s;
}

struct NewBestCase {
  std::string name;
  bool integer;
  std::int32_t bestGenerator;
  // The factory's count of consecutive gradient bests before the new best.
  std::int32_t gradientsBefore;
  bool steps;
};

class GradientAfterNewBest : public ::testing::TestWithParam<NewBestCase> {};

// One variable on [0, 10]: 3.0 is evaluated, then 4.0 becomes the new best. The step below the
// limit of consecutive gradient bests (100, or 10 with a discrete variable) puts 5.0 at the
// head of the queue.
TEST_P(GradientAfterNewBest, BelowTheLimit) {
  const NewBestCase& c = GetParam();
  const auto variables =
      c.integer ? StandardRun::integers(1, 0.0, 10.0) : StandardRun::continuous(1, 0.0, 10.0);
  StandardRun run(variables, 1000, [](CVantorelSearchParameters& sp) { sp.GRADIENT_INCREMENT = 1.0; });
  run.setUp();
  StandardSolutionFactory& factory = run.factory();
  auto waiting = std::make_shared<Solution>(run.def());
  waiting->setVariableValue(0, 9.0);
  run.def().queueUnevaluated->add(waiting);
  factory.processEvaluatedSolution(evaluatedAt(run, 3.0, 9.0, 1, 6));
  EXPECT_EQ(run.queuedIds(), (std::vector<std::int32_t>{-1}));
  factory.gradients = c.gradientsBefore;
  factory.processEvaluatedSolution(evaluatedAt(run, 4.0, 1.0, 2, c.bestGenerator));
  const auto queued = run.queued();
  if (!c.steps) {
    EXPECT_EQ(run.queuedIds(), (std::vector<std::int32_t>{-1}));
    return;
  }
  ASSERT_EQ(run.queuedIds(), (std::vector<std::int32_t>{21, -1}));
  EXPECT_EQ(queued.front()->varValues[0], 5.0);
  EXPECT_EQ(queued.front()->solutionInfo->referenceSolution[0], 2);
  EXPECT_EQ(queued.front()->solutionInfo->referenceSolution[1], 1);
}

INSTANTIATE_TEST_SUITE_P(Factory, GradientAfterNewBest,
                         ::testing::Values(NewBestCase{"OtherGeneratorResetsTheCount", false, 6, 100, true},
                                           NewBestCase{"GradientBestBelowTheLimit", false, 21, 98, true},
                                           NewBestCase{"GradientBestReachesTheLimit", false, 21, 99, false},
                                           NewBestCase{"DiscreteBelowTheLimit", true, 21, 8, true},
                                           NewBestCase{"DiscreteReachesTheLimit", true, 21, 9, false}),
                         [](const ::testing::TestParamInfo<NewBestCase>& info) { return info.param.name; });

// ---- a whole run

TEST(GradientRun, NewBestsOfAContinuousRunGiveGradientCandidates) {
  // Five variables in [-5, 5], the objective the sum of (x_i - 1.3)^2.
  StandardRun run(StandardRun::continuous(5, -5.0, 5.0), 300, {}, 20, 1.3);
  run.opt.optimize();
  std::map<std::int32_t, std::shared_ptr<Solution>> byIteration;
  for (const auto& s : run.evaluator.evaluated) byIteration[s->iteration] = s;
  std::int32_t steps = 0;
  std::int32_t inside = 0;
  for (const auto& s : run.evaluator.evaluated) {
    if (test::generatorIdOf(*s) != 21) continue;
    ++steps;
    const SolutionInfo& info = *s->solutionInfo;
    ASSERT_EQ(info.referenceIndex, 1);
    const auto best = byIteration.at(info.referenceSolution[0]);
    const auto neighbour = byIteration.at(info.referenceSolution[1]);
    // The best was evaluated before its step, and the neighbour before the best.
    EXPECT_LT(best->iteration, s->iteration);
    EXPECT_LT(neighbour->iteration, best->iteration);
    bool withinBounds = true;
    std::vector<double> expected;
    for (std::size_t i = 0; i < 5; ++i) {
      const double b = best->varValues[i];
      expected.push_back(b + 0.5 * (b - neighbour->varValues[i]));
      withinBounds = withinBounds && expected.back() >= -5.0 && expected.back() <= 5.0;
    }
    // The mapping brings a step beyond a bound back; one within the bounds is kept as it is.
    if (!withinBounds) continue;
    ++inside;
    EXPECT_EQ(s->varValues, expected) << s->iteration;
  }
  EXPECT_GE(steps, 5);
  EXPECT_GE(inside, 1);
  EXPECT_EQ((*run.def().internalStats.m_GeneratorSuccess)[21], steps);
}

}  // namespace
}  // namespace vantorel
