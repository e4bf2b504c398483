// The Nelder-Mead moves of an infeasible start: the initial simplex handed out one vertex per
// call (the start unchanged, then each variable moved by its range / sqrt(n), down from its
// upper bound), the provenance of each vertex, the end of a record after its last vertex (by
// the convergence test on the unset vertex values, or by the candidate limit), the ranking of
// vertex values, and the point a factor away from the centroid of the other vertices.
#include "generators/NandMGenerator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "StandardRun.h"
#include "generators/NandMData.h"
#include "model/CVantorelContinuousVariable.h"
#include "model/CVantorelDualRequirement.h"
#include "search/InternalStats.h"
#include "search/VantorelDefinition.h"
#include "solution/EvaluatedSolutionManager.h"
#include "solution/SolutionInfo.h"
#include "solution/UnevaluatedSolutionManager.h"
#include "support/EngineError_support.h"
#include "support/GeneratorRun_support.h"

namespace vantorel {
namespace {

using test::GeneratorRunModel;
using test::StandardRun;

// x in [0, 4] and y in [0, 9] (ranges 4 and 9) and a record around the start (1, 2) of
// iteration 7, which is not in the evaluated store unless a test files it there.
class SimplexRun : public GeneratorRunModel {
 public:
  explicit SimplexRun(double startX = 1.0, double startY = 2.0) {
    x = add(std::make_shared<CVantorelContinuousVariable>("x", 0.0, 4.0));
    y = add(std::make_shared<CVantorelContinuousVariable>("y", 0.0, 9.0));
    prepare();
    record = std::make_unique<NandMData>(def);
    record->startingSolution = solution({startX, startY});
    record->startingSolution->iteration = 7;
  }

  // One call of a new generator on the record; true when it queued a candidate.
  bool step() {
    const std::int32_t before = queued();
    NandMGenerator generator(def, 0.01, *record);
    generator.generateSolutions();
    return queued() != before;
  }

  std::vector<double> values(const Solution& s) const { return {value(s, *x), value(s, *y)}; }

  std::shared_ptr<CVantorelContinuousVariable> x;
  std::shared_ptr<CVantorelContinuousVariable> y;
  std::unique_ptr<NandMData> record;
};

TEST(NandMGenerator, SimplexFromOneTwoWithRangesFourAndNine) {
  SimplexRun run;
  // A solution already queued: every vertex goes to the tail.
  run.def.queueUnevaluated->add(run.solution({3.0, 3.0}));
  const double sqrt2 = std::sqrt(2.0);
  const std::vector<std::vector<double>> expected = {
      {1.0, 2.0}, {1.0 + 4.0 / sqrt2, 2.0}, {1.0, 2.0 + 9.0 / sqrt2}};
  for (std::size_t k = 0; k < expected.size(); ++k) {
    ASSERT_TRUE(run.step()) << k;
    const auto vertex = run.queuedSolutions().back();
    EXPECT_EQ(run.values(*vertex), expected[k]) << k;
    EXPECT_EQ(run.record->p[k], vertex) << k;
    const SolutionInfo& info = *vertex->solutionInfo;
    EXPECT_EQ(info.algorithm, 48);
    EXPECT_EQ(info.permutationAlgorithm, -1);
    EXPECT_EQ(info.iteration, 0);
    EXPECT_FALSE(info.referenceSet.has_value());
    EXPECT_EQ(info.referenceSetPosition, -1);
    EXPECT_EQ(info.referenceIndex, 0);
    EXPECT_EQ(info.referenceSolution[0], 7);
  }
  // The start itself is left as it was.
  EXPECT_EQ(run.values(*run.record->startingSolution), (std::vector<double>{1.0, 2.0}));

  EXPECT_FALSE(run.step());
  EXPECT_FALSE(run.step());
  const NandMData& record = *run.record;
  EXPECT_EQ(run.queued(), 4);
  EXPECT_EQ(record.nfunk, 3);
  EXPECT_EQ(record.nm_state, 3);
  EXPECT_EQ(record.iInitialSimplex, 3);
  EXPECT_EQ(run.values(*record.psum),
            (std::vector<double>{1.0 + (1.0 + 4.0 / sqrt2) + 1.0, 2.0 + 2.0 + (2.0 + 9.0 / sqrt2)}));
  // All vertex values are 0.0: the last of the equal lowest is exchanged with vertex 0.
  EXPECT_EQ(record.ilo, 2);
  EXPECT_EQ(record.ihi, 1);
  EXPECT_EQ(record.inhi, 0);
  EXPECT_EQ(run.values(*record.p[0]), expected[2]);
  EXPECT_EQ(run.values(*record.p[2]), expected[0]);
}

struct UpperBoundCase {
  std::string name;
  double start;
  double moved;
};

class SimplexUpperBound : public ::testing::TestWithParam<UpperBoundCase> {};

// One variable in [0, 4]: vertex 1 moves it by its whole range, before any mapping.
TEST_P(SimplexUpperBound, MovesVertexOne) {
  const UpperBoundCase& c = GetParam();
  GeneratorRunModel run;
  const auto x = run.add(std::make_shared<CVantorelContinuousVariable>("x", 0.0, 4.0));
  run.prepare();
  NandMData record(run.def);
  record.startingSolution = run.solution({c.start});
  NandMGenerator generator(run.def, 0.01, record);
  auto vertex0 = std::make_shared<Solution>(run.def, *record.startingSolution);
  ASSERT_TRUE(generator.findNextSimplex(vertex0, *record.startingSolution, record.ytry));
  EXPECT_EQ(GeneratorRunModel::value(*vertex0, *x), c.start);
  auto vertex1 = std::make_shared<Solution>(run.def, *record.startingSolution);
  ASSERT_TRUE(generator.findNextSimplex(vertex1, *record.startingSolution, record.ytry));
  EXPECT_EQ(GeneratorRunModel::value(*vertex1, *x), c.moved);
  EXPECT_FALSE(generator.findNextSimplex(vertex1, *record.startingSolution, record.ytry));
  EXPECT_EQ(record.nfunk, 0);  // only generateSolutions counts candidates
}

INSTANTIATE_TEST_SUITE_P(
    Vertex, SimplexUpperBound,
    ::testing::Values(UpperBoundCase{"AtTheBound", 4.0, 0.0},
                      UpperBoundCase{"JustBelowWithinTolerance", 3.999995, 3.999995 - 4.0},
                      UpperBoundCase{"JustAboveWithinTolerance", 4.000005, 4.000005 - 4.0},
                      UpperBoundCase{"BelowTheTolerance", 3.99998, 3.99998 + 4.0},
                      UpperBoundCase{"AtTheLowerBound", 0.0, 4.0}),
    [](const ::testing::TestParamInfo<UpperBoundCase>& info) { return info.param.name; });

TEST(NandMGenerator, EvaluatedStartMakesTheFirstVertexADuplicate) {
  SimplexRun run;
  run.record->startingSolution = run.fileEvaluated({1.0, 2.0}, 7);
  EXPECT_FALSE(run.step());
  // Refused, but counted and kept as vertex 0; the next call builds vertex 1.
  EXPECT_EQ(run.duplicatesOf(SolutionGeneratorId::NelderAndMead), 1);
  EXPECT_EQ(run.record->nfunk, 1);
  ASSERT_TRUE(run.record->p[0]);
  EXPECT_EQ(run.values(*run.record->p[0]), (std::vector<double>{1.0, 2.0}));
  ASSERT_TRUE(run.step());
  EXPECT_EQ(run.values(*run.queuedSolutions().back()),
            (std::vector<double>{1.0 + 4.0 / std::sqrt(2.0), 2.0}));
}

TEST(NandMGenerator, EmptyVariableListOrNoStartGivesNothing) {
  SimplexRun run;
  run.record->startingSolution = nullptr;
  EXPECT_FALSE(run.step());
  EXPECT_EQ(run.record->nm_state, 0);
  run.record->startingSolution = run.solution({1.0, 2.0});
  run.record->varList.clear();
  EXPECT_FALSE(run.step());
  EXPECT_EQ(run.record->nm_state, 0);
  EXPECT_EQ(run.record->nfunk, 0);
}

TEST(NandMGenerator, CandidateLimitEndsTheRecordWithoutRanking) {
  SimplexRun run;
  run.record->NMAX = 2;
  for (int k = 0; k < 3; ++k) ASSERT_TRUE(run.step());
  const auto first = run.record->p[0];
  EXPECT_FALSE(run.step());
  EXPECT_EQ(run.record->nm_state, 3);
  // No ranking took place: vertex 0 stays in its place.
  EXPECT_EQ(run.record->p[0], first);
  EXPECT_EQ(run.record->ilo, 0);
  EXPECT_EQ(run.record->ihi, 0);
}

struct RankCase {
  std::string name;
  std::vector<double> y;
  std::int32_t ilo;
  std::int32_t ihi;
  std::int32_t inhi;
  bool exchanged;
};

class SimplexRanking : public ::testing::TestWithParam<RankCase> {};

// Vertex values set by hand (nothing in the run sets them): the ranking, and the exchange of
// the lowest vertex into place 0 when the values have converged. Either way the record ends.
TEST_P(SimplexRanking, RanksAndEnds) {
  const RankCase& c = GetParam();
  SimplexRun run;
  for (int k = 0; k < 3; ++k) ASSERT_TRUE(run.step());
  const std::vector<std::shared_ptr<Solution>> vertices = run.record->p;
  run.record->y = c.y;
  EXPECT_FALSE(run.step());
  const NandMData& record = *run.record;
  EXPECT_EQ(record.ilo, c.ilo);
  EXPECT_EQ(record.ihi, c.ihi);
  EXPECT_EQ(record.inhi, c.inhi);
  EXPECT_EQ(record.nm_state, 3);
  const auto lowest = static_cast<std::size_t>(c.ilo);
  EXPECT_EQ(record.p[0], c.exchanged ? vertices[lowest] : vertices[0]);
  EXPECT_EQ(record.y[0], c.exchanged ? c.y[lowest] : c.y[0]);
  EXPECT_FALSE(run.step());
}

INSTANTIATE_TEST_SUITE_P(
    Rank, SimplexRanking,
    ::testing::Values(RankCase{"AllZero", {0.0, 0.0, 0.0}, 2, 1, 0, true},
                      RankCase{"Spread", {3.0, 1.0, 2.0}, 1, 0, 2, false},
                      RankCase{"Rising", {0.0, 1.0, 2.0}, 0, 2, 1, false},
                      RankCase{"HighestFirst", {2.0, 1.0 + 1e-7, 1.0}, 2, 0, 1, false},
                      RankCase{"ConvergedExchangesTheLowest", {1.0 + 2e-7, 1.0 + 1e-7, 1.0}, 2, 0, 1, true}),
    [](const ::testing::TestParamInfo<RankCase>& info) { return info.param.name; });

TEST(NandMGenerator, NewSolutionLiesAFactorAwayFromTheCentroidOfTheOthers) {
  SimplexRun run;
  for (int k = 0; k < 3; ++k) ASSERT_TRUE(run.step());
  EXPECT_FALSE(run.step());
  NandMGenerator generator(run.def, 0.01, *run.record);
  const NandMData& record = *run.record;
  // Reflection of vertex 1, (1 + 4 / sqrt 2, 2), through the centroid (1, 2 + 4.5 / sqrt 2)
  // of the other two: c + f (p - c) with f = -1.
  auto reflected = std::make_shared<Solution>(run.def);
  generator.createNewSolution(*reflected, 1, *record.psum, record.alpha);
  const double s = std::sqrt(2.0);
  EXPECT_NEAR(run.value(*reflected, *run.x), 1.0 - 4.0 / s, 1e-12);
  EXPECT_NEAR(run.value(*reflected, *run.y), 2.0 + 9.0 / s, 1e-12);
  // f = 0.5 halves the way to the centroid.
  generator.createNewSolution(*reflected, 1, *record.psum, record.beta);
  EXPECT_NEAR(run.value(*reflected, *run.x), 1.0 + 2.0 / s, 1e-12);
  EXPECT_NEAR(run.value(*reflected, *run.y), 2.0 + 2.25 / s, 1e-12);
  test::expectEngineError([&] { generator.createNewSolution(*reflected, 3, *record.psum, 1.0); }, -10000,
                          "Internal Vantorel Error. (Vertex index 3 out of bounds for length 3)");
}

TEST(NandMGenerator, NewSolutionFromAVertexNotBuiltIsRefused) {
  SimplexRun run;
  ASSERT_TRUE(run.step());
  NandMGenerator generator(run.def, 0.01, *run.record);
  auto candidate = std::make_shared<Solution>(run.def);
  test::expectEngineError([&] { generator.createNewSolution(*candidate, 2, *run.record->psum, 1.0); }, -10000,
                          "Internal Vantorel Error. (NandMGenerator: vertex 2 is not built)");
}

// ---- the factory's processing of infeasible starts

// Two continuous variables in [0, 10] (ranges 10), set up for calls of the factory.
struct FactoryRun : StandardRun {
  FactoryRun() : StandardRun(StandardRun::continuous(2, 0.0, 10.0), 1000) { setUp(); }

  // An evaluated solution at (x, y) from the high point, iteration 5; filed in the evaluated
  // store when asked.
  std::shared_ptr<Solution> start(double x, double y, bool filed) {
    auto s = std::make_shared<Solution>(def());
    s->setVariableValue(0, x);
    s->setVariableValue(1, y);
    s->solutionInfo = std::make_shared<SolutionInfo>(SolutionGeneratorId::High);
    s->iteration = 5;
    s->setObjectiveValue(*def().objective, 1.0);
    s->completeEvaluation();
    s->isEvaluated = true;
    s->calculateHashValue();
    if (filed) def().queueEvaluated->addSolution(s);
    return s;
  }
  std::size_t records() { return factory().data ? factory().data->size() : 0; }
};

TEST(NelderMeadStep, EachPassStepsTheRecordUntilItsSimplexIsHandedOut) {
  FactoryRun run;
  StandardSolutionFactory& factory = run.factory();
  factory.setStartingInfeasibleSolution(run.start(1.0, 2.0, false));
  ASSERT_EQ(run.records(), 1u);
  const double move = 10.0 / std::sqrt(2.0);
  const std::vector<std::vector<double>> vertices = {{1.0, 2.0}, {1.0 + move, 2.0}, {1.0, 2.0 + move}};
  for (std::size_t k = 0; k < vertices.size(); ++k) {
    factory.infeasibleSolutionProcessing();
    ASSERT_EQ(run.queued().size(), k + 1);
    EXPECT_EQ(run.queued().back()->varValues, vertices[k]);
    EXPECT_EQ(test::generatorIdOf(*run.queued().back()), 48);
    EXPECT_EQ(run.records(), 1u);
  }
  factory.infeasibleSolutionProcessing();
  EXPECT_EQ(run.queued().size(), 3u);
  EXPECT_EQ(run.records(), 0u);
}

TEST(NelderMeadStep, RecordRefusedAsDuplicateIsDroppedTheNextStillSteps) {
  FactoryRun run;
  StandardSolutionFactory& factory = run.factory();
  // The first start is in the evaluated store, so its unchanged copy is refused.
  factory.setStartingInfeasibleSolution(run.start(1.0, 2.0, true));
  factory.setStartingInfeasibleSolution(run.start(3.0, 4.0, false));
  ASSERT_EQ(run.records(), 2u);
  factory.infeasibleSolutionProcessing();
  EXPECT_EQ(run.def().internalStats.m_DuplicateSolution, 1);
  ASSERT_EQ(run.records(), 1u);
  EXPECT_EQ(factory.data->front()->startingSolution->varValues, (std::vector<double>{3.0, 4.0}));
  ASSERT_EQ(run.queued().size(), 1u);
  EXPECT_EQ(run.queued().front()->varValues, (std::vector<double>{3.0, 4.0}));
}

// ---- a whole run

TEST(NelderMeadRun, InfeasibleStartsAreSteppedAndTheirFirstVertexRefused) {
  // Two variables in [0, 10] and a requirement no evaluation meets: every point is infeasible.
  // The low and high points and the first population points start records; the next pass
  // steps each, and its first vertex, the unchanged start, is refused as a duplicate of the
  // evaluated start, so the record is dropped and no vertex is ever evaluated.
  StandardRun run(StandardRun::continuous(2, 0.0, 10.0), 60, {}, 20);
  auto requirement = std::make_shared<CVantorelDualRequirement>();
  requirement->lowerBound = 1.0;
  requirement->hasUserVariables = true;
  run.opt.addRequirement(requirement);
  run.opt.optimize();
  const auto& evaluated = run.evaluator.evaluated;
  ASSERT_EQ(evaluated.size(), 60u);
  std::int32_t starts = 0;
  for (const auto& s : evaluated) {
    EXPECT_FALSE(s->isFeasible());
    EXPECT_NE(test::generatorIdOf(*s), 48);
    const std::int32_t g = test::generatorIdOf(*s);
    if (g == 1 || g == 3 || g == 4 || g == 6) ++starts;
  }
  const std::int32_t refused = (*run.def().internalStats.generatorDuplicateSolution)[48];
  EXPECT_GE(refused, 1);
  EXPECT_LE(refused, starts);
  const auto* records = run.factory().data.get();
  EXPECT_LE(records ? records->size() : 0u, 3u);
}

}  // namespace
}  // namespace vantorel
