// Whole runs of the standard factory through the driver's self-driven loop: a bounds-only
// continuous model optimised to its iteration limit, and a small integer model whose
// generators run dry; the candidates' provenance follows the schedule, no point is evaluated
// twice, and the run's seed alone decides the candidate sequence.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <vector>

#include "StandardRun.h"
#include "search/CVantorelSearchParameters.h"
#include "search/KrigGeneratorData.h"
#include "search/ReferenceSet.h"
#include "search/TerminationReason.h"
#include "search/VantorelDefinition.h"
#include "solution/Solution.h"

namespace vantorel {
namespace {

using test::generatorIdOf;
using test::StandardRun;

constexpr double kShift = 1.3;

// Five continuous variables in [-5, 5], the objective the sum of (x_i - 1.3)^2.
struct ShiftedSphereRun {
  explicit ShiftedSphereRun(std::int32_t seed,
                            const std::function<void(CVantorelSearchParameters&)>& tune = {})
      : run(StandardRun::continuous(5, -5.0, 5.0), 500, tune, seed, kShift) {
    run.opt.optimize();
  }

  std::vector<std::vector<double>> points() const {
    std::vector<std::vector<double>> values;
    for (const auto& s : run.evaluator.evaluated) values.push_back(s->varValues);
    return values;
  }
  std::vector<std::int32_t> ids() const {
    std::vector<std::int32_t> values;
    for (const auto& s : run.evaluator.evaluated) values.push_back(generatorIdOf(*s));
    return values;
  }

  StandardRun run;
};

TEST(FirstRun, ShiftedSphereEndsAtTheIterationLimit) {
  ShiftedSphereRun sphere(20);
  StandardRun& run = sphere.run;
  EXPECT_EQ(run.def().terminationReason, static_cast<std::int32_t>(TerminationReason::IterationLimit));
  ASSERT_EQ(run.evaluator.evaluated.size(), 500u);
  EXPECT_EQ(run.opt.getEvaluatedSolutionCount(), 500);

  // Every candidate is refused when it is the same as a queued or evaluated solution at the
  // factory's precision of the moment. Up to the first sub-population that is the starting
  // precision; each later population refines it, and the finest is the ending precision.
  const std::vector<std::int32_t> ids = sphere.ids();
  std::size_t firstRefined = 3;
  while (firstRefined < ids.size() && ids[firstRefined] == 6) ++firstRefined;
  while (firstRefined < ids.size() && ids[firstRefined] != 6) ++firstRefined;
  ASSERT_LT(firstRefined, ids.size());
  const auto& evaluated = run.evaluator.evaluated;
  for (std::size_t i = 0; i < evaluated.size(); ++i) {
    for (std::size_t j = i + 1; j < evaluated.size(); ++j) {
      const double tolerance = j < firstRefined ? 0.01 : 1e-8;
      ASSERT_FALSE(run.def().isSameSolution(*evaluated[i], *evaluated[j], tolerance)) << i << " " << j;
    }
  }

  // Mid, low and high; the zero point is the mid point and is refused; the first population
  // fills the queue to ten (its bound candidate may be refused as a corner already queued).
  ASSERT_GT(ids.size(), 11u);
  EXPECT_EQ(std::vector<std::int32_t>(ids.begin(), ids.begin() + 3), (std::vector<std::int32_t>{2, 4, 1}));
  std::size_t population = 3;
  while (ids[population] == 6) ++population;
  EXPECT_GE(population, 10u);
  EXPECT_LE(population, 11u);
  EXPECT_EQ((*run.def().internalStats.generatorDuplicateSolution)[5], 1);
  // Then the cycle: with a full reference set the combinations of its solutions with their
  // follow-up moves (variable swap, regression, cross entropy) and the centre of gravity, and
  // whenever the queue runs dry a restart with a sub-population; a new best puts a gradient
  // step at the head of the queue and the regression optimum after it.
  const std::set<std::int32_t> combinationIds = {10, 11, 12, 13, 14, 15, 17, 19, 26, 68};
  const std::set<std::int32_t> cycleIds = {6, 7, 21, 22, 23, 35};
  std::size_t centroids = 0;
  std::size_t combinations = 0;
  EXPECT_EQ(combinationIds.count(ids[population]), 1u) << ids[population];
  for (std::size_t i = population; i < ids.size(); ++i) {
    EXPECT_TRUE(cycleIds.count(ids[i]) == 1 || combinationIds.count(ids[i]) == 1) << i << ": " << ids[i];
    if (ids[i] == 7) ++centroids;
    if (combinationIds.count(ids[i]) == 1) ++combinations;
  }
  EXPECT_GE(centroids, 1u);
  EXPECT_GE(combinations, 1u);
  EXPECT_GE(run.factory().refSet->numRestarts, 1);

  // The search improves on its starting points.
  const auto best = run.opt.getNthBestSolution(1);
  ASSERT_TRUE(best.has_value());
  EXPECT_LT(best->solution->getObjectiveValue(), evaluated[0]->getObjectiveValue());
}

TEST(FirstRun, SameSeedGivesTheSameCandidatesAnotherSeedOthers) {
  ShiftedSphereRun first(20);
  ShiftedSphereRun again(20);
  ShiftedSphereRun other(21);
  EXPECT_EQ(first.points(), again.points());
  EXPECT_EQ(first.ids(), again.ids());
  EXPECT_NE(first.points(), other.points());
  // The starting points do not depend on the seed.
  const auto a = first.points();
  const auto b = other.points();
  EXPECT_EQ(std::vector<std::vector<double>>(a.begin(), a.begin() + 3),
            std::vector<std::vector<double>>(b.begin(), b.begin() + 3));
}

TEST(FirstRun, FastEvaluationsLaunchNoSurrogateSearch) {
  ShiftedSphereRun sphere(20);
  EXPECT_EQ(sphere.run.factory().asyncKrigData->lastKrig, 0);
}

TEST(FirstRun, SurrogateSearchIsScheduledOnceItsConditionsHold) {
  // Without the timing test the launch conditions hold once 100 solutions are evaluated; the
  // next launch would need numberOfIterations + 25 of them.
  ShiftedSphereRun sphere(20, [](CVantorelSearchParameters& sp) { sp.KRIG_SLOW_EVALUATIONS = 0; });
  EXPECT_EQ(sphere.run.factory().asyncKrigData->lastKrig, 500);
}

TEST(FirstRun, SmallIntegerModelEndsWithTheFullEnumeration) {
  StandardRun run(StandardRun::integers(3, 0.0, 3.0), 100000, {}, 20, kShift);
  run.opt.optimize();
  EXPECT_EQ(run.def().terminationReason, static_cast<std::int32_t>(TerminationReason::EnumerationComplete));
  // Every one of the 64 points, each once.
  const auto& evaluated = run.evaluator.evaluated;
  EXPECT_EQ(evaluated.size(), 64u);
  std::set<std::vector<double>> seen;
  for (const auto& s : evaluated) {
    EXPECT_TRUE(seen.insert(s->varValues).second) << "evaluated twice";
    for (double x : s->varValues) {
      EXPECT_GE(x, 0.0);
      EXPECT_LE(x, 3.0);
      EXPECT_EQ(x, static_cast<double>(static_cast<std::int32_t>(x)));
    }
  }
}

}  // namespace
}  // namespace vantorel
