// The designed experiments: the generated factors of the fractional design, its runs and
// mirrors, the full factorial batches, the analysed solutions, the table design, and the
// standard factory's two design steps.
#include "generators/DOEGenerator.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "StandardRun.h"
#include "generators/DOEExperiment.h"
#include "model/CVantorelContinuousVariable.h"
#include "model/CVantorelDesignVariable.h"
#include "search/CVantorelSearchParameters.h"
#include "solution/EvaluatedSet.h"
#include "solution/GeneratorIds.h"
#include "solution/Solution.h"
#include "solution/SolutionInfo.h"
#include "support/EngineError_support.h"
#include "support/GeneratorRun_support.h"

namespace vantorel {
namespace {

using test::GeneratorRunModel;

// The duplicates refused under a generator id in a run of the standard factory.
std::int32_t duplicatesOf(test::StandardRun& run, SolutionGeneratorId id) {
  return (*run.def().internalStats.generatorDuplicateSolution)[static_cast<std::size_t>(toInt(id))];
}

// A prepared run of n continuous variables x0 ... in [0, 10] with bDOE set.
struct DesignRun {
  explicit DesignRun(std::int32_t n, double lower = 0.0, double upper = 10.0) {
    for (std::int32_t i = 0; i < n; ++i) {
      run.add(std::make_shared<CVantorelContinuousVariable>("x" + std::to_string(i), lower, upper));
    }
    run.prepare();
    run.def.searchParams->bDOE = true;
  }

  DOEGenerator generator() { return DOEGenerator(run.def, 0.01); }

  // The queued solutions' values, head first.
  std::vector<std::vector<double>> queuedPoints() const {
    std::vector<std::vector<double>> points;
    for (const auto& s : run.queuedSolutions()) points.push_back(s->varValues);
    return points;
  }

  GeneratorRunModel run;
};

// The generated factors of the fractional design for k variables, as "t = ABC" with the base
// factors named A, B, C, ... in variable order.
std::vector<std::string> generatedFactors(std::int32_t k, std::int64_t* start = nullptr) {
  const std::int32_t m = DOEGenerator::baseFactors(k);
  const std::int64_t runs = std::int64_t{1} << m;
  const std::vector<std::vector<std::int32_t>> words = DOEGenerator::buildWordTable(m);
  std::vector<std::int32_t> columnMap;
  const std::int64_t s = DOEGenerator::createInitialDesignGenerators(m, k, columnMap);
  if (start != nullptr) *start = s;
  EXPECT_EQ(columnMap.size(), static_cast<std::size_t>(runs) + 1);
  std::vector<std::string> factors;
  for (std::int64_t col = m + 1; col < runs; ++col) {
    const std::int32_t t = columnMap[static_cast<std::size_t>(col)];
    if (t == 0) continue;
    std::string letters;
    const std::vector<std::int32_t>& word = words[static_cast<std::size_t>(col)];
    EXPECT_EQ(word.front(), 0);
    EXPECT_EQ(word.back(), 0);
    for (std::size_t i = 1; i + 1 < word.size(); ++i) letters += static_cast<char>('A' + word[i] - 1);
    factors.push_back(std::to_string(t) + " = " + letters);
  }
  return factors;
}

struct FactorCase {
  std::int32_t k;
  std::int32_t m;
  std::int64_t start;
  std::vector<std::string> factors;
};

class GeneratedFactors : public ::testing::TestWithParam<FactorCase> {};

TEST_P(GeneratedFactors, MatchTheDesignTable) {
  const FactorCase& c = GetParam();
  EXPECT_EQ(DOEGenerator::baseFactors(c.k), c.m);
  std::int64_t start = 0;
  EXPECT_EQ(generatedFactors(c.k, &start), c.factors);
  EXPECT_EQ(start, c.start);
}

INSTANTIATE_TEST_SUITE_P(
    Fractional, GeneratedFactors,
    ::testing::Values(FactorCase{2, 2, 2, {}}, FactorCase{3, 2, 3, {"3 = AB"}},
                      FactorCase{4, 3, 6, {"4 = BC"}}, FactorCase{5, 3, 6, {"4 = AC", "5 = BC"}},
                      FactorCase{6, 3, 6, {"4 = AB", "5 = AC", "6 = BC"}},
                      FactorCase{7, 3, 7, {"4 = AB", "5 = AC", "6 = BC", "7 = ABC"}},
                      FactorCase{8, 4, 14, {"5 = ABC", "6 = ABD", "7 = ACD", "8 = BCD"}},
                      FactorCase{9, 4, 14, {"5 = CD", "6 = ABC", "7 = ABD", "8 = ACD", "9 = BCD"}},
                      FactorCase{15,
                                 4,
                                 15,
                                 {"5 = AB", "6 = AC", "7 = BC", "8 = AD", "9 = BD", "10 = CD", "11 = ABC",
                                  "12 = ABD", "13 = ACD", "14 = BCD", "15 = ABCD"}},
                      FactorCase{16,
                                 5,
                                 30,
                                 {"6 = ABE", "7 = ACE", "8 = BCE", "9 = ADE", "10 = BDE", "11 = CDE",
                                  "12 = ABCD", "13 = ABCE", "14 = ABDE", "15 = ACDE", "16 = BCDE"}},
                      FactorCase{20,
                                 5,
                                 30,
                                 {"6 = ABC", "7 = ABD", "8 = ACD", "9 = BCD", "10 = ABE", "11 = ACE",
                                  "12 = BCE", "13 = ADE", "14 = BDE", "15 = CDE", "16 = ABCD", "17 = ABCE",
                                  "18 = ABDE", "19 = ACDE", "20 = BCDE"}},
                      FactorCase{21,
                                 5,
                                 31,
                                 {"6 = ABC", "7 = ABD", "8 = ACD", "9 = BCD", "10 = ABE", "11 = ACE",
                                  "12 = BCE", "13 = ADE", "14 = BDE", "15 = CDE", "16 = ABCD", "17 = ABCE",
                                  "18 = ABDE", "19 = ACDE", "20 = BCDE", "21 = ABCDE"}}),
    [](const ::testing::TestParamInfo<FactorCase>& info) { return "K" + std::to_string(info.param.k); });

TEST(DOEGenerator, FiveHundredVariablesHave491GeneratedFactors) {
  std::int64_t start = 0;
  const std::vector<std::string> factors = generatedFactors(500, &start);
  EXPECT_EQ(DOEGenerator::baseFactors(500), 9);
  EXPECT_EQ(start, 511);
  ASSERT_EQ(factors.size(), 491u);
  // The lowest generated column is the twelfth interaction of two base factors.
  EXPECT_EQ(factors.front(), "10 = BF");
  EXPECT_EQ(factors.back(), "500 = ABCDEFGHI");
}

TEST(DOEGenerator, BinomialsAndFirstPositions) {
  EXPECT_EQ(DOEGenerator::combinations(10, 4), 210);
  EXPECT_EQ(DOEGenerator::combinations(32, 16), 601080390);
  EXPECT_EQ(DOEGenerator::initializeIndexArray(4), (std::vector<std::int64_t>{0, 1, 5, 11, 15}));
}

TEST(DOEGenerator, FourVariablesGiveTheFullFactorial) {
  DesignRun d(4);
  DOEGenerator g = d.generator();
  EXPECT_TRUE(g.generateFractionalDOE(false));
  const std::vector<std::vector<double>> points = d.queuedPoints();
  ASSERT_EQ(points.size(), 16u);
  EXPECT_EQ(g.addedSolutions.size(), 16u);
  EXPECT_EQ(std::set<std::vector<double>>(points.begin(), points.end()).size(), 16u);
  // Run 0 has every base factor low and 4 = BC high; its mirror follows it.
  EXPECT_EQ(points[0], (std::vector<double>{0, 0, 0, 10}));
  EXPECT_EQ(points[1], (std::vector<double>{10, 10, 10, 0}));
  for (const auto& s : d.run.queuedSolutions()) {
    EXPECT_EQ(s->solutionInfo->algorithm, toInt(SolutionGeneratorId::Doe));
    EXPECT_EQ(s->solutionInfo->iteration, 0);
    EXPECT_FALSE(s->solutionInfo->referenceSet.has_value());
    EXPECT_EQ(s->solutionInfo->referenceSolution, (std::vector<std::int32_t>{0, 0}));
    EXPECT_EQ(s->solutionInfo->referenceIndex, -1);
  }
}

struct FoldOverCase {
  std::int32_t k;
  std::size_t offered;
  std::size_t distinct;
};

class FoldOver : public ::testing::TestWithParam<FoldOverCase> {};

// A mirror that repeats a base run is refused and recorded as the run it repeats.
TEST_P(FoldOver, MirrorsThatRepeatARunAreRefused) {
  const FoldOverCase& c = GetParam();
  DesignRun d(c.k);
  DOEGenerator g = d.generator();
  EXPECT_TRUE(g.generateFractionalDOE(false));
  EXPECT_EQ(g.addedSolutions.size(), c.offered);
  EXPECT_EQ(static_cast<std::size_t>(d.run.queued()), c.distinct);
  EXPECT_EQ(d.run.duplicatesOf(SolutionGeneratorId::Doe), static_cast<std::int32_t>(c.offered - c.distinct));
  std::set<const Solution*> recorded;
  for (const auto& s : g.addedSolutions) recorded.insert(s.get());
  EXPECT_EQ(recorded.size(), c.distinct);
}

INSTANTIATE_TEST_SUITE_P(Fractional, FoldOver,
                         ::testing::Values(FoldOverCase{2, 8, 4}, FoldOverCase{8, 32, 16},
                                           FoldOverCase{5, 16, 16}),
                         [](const ::testing::TestParamInfo<FoldOverCase>& info) {
                           return "K" + std::to_string(info.param.k);
                         });

TEST(DOEGenerator, FractionalDesignRefusesTooFewOrTooManyVariables) {
  for (std::int32_t k : {0, 1, 4}) {
    DesignRun d(k);
    d.run.def.searchParams->DOE_MAX_VAR = 3;
    DOEGenerator g = d.generator();
    EXPECT_FALSE(g.generateFractionalDOE(false)) << k;
    EXPECT_EQ(d.run.queued(), 0) << k;
    EXPECT_TRUE(g.addedSolutions.empty()) << k;
  }
}

TEST(DOEGenerator, CheckOnlyQueuesNothing) {
  DesignRun d(3);
  DOEGenerator g = d.generator();
  EXPECT_TRUE(g.generateFractionalDOE(true));
  EXPECT_EQ(d.run.queued(), 0);
  // The design of the standard factory's step runs only with bDOE.
  d.run.def.searchParams->bDOE = false;
  d.generator().generateSolutions();
  EXPECT_EQ(d.run.queued(), 0);
  d.run.def.searchParams->bDOE = true;
  d.generator().generateSolutions();
  EXPECT_EQ(d.run.queued(), 8);
}

TEST(DOEGenerator, FullFactorialOfThreeVariablesEndsAtPointSeven) {
  DesignRun d(3);
  DOEGenerator g = d.generator();
  EXPECT_EQ(g.generateFactorialDOE(2, -1), 7);
  const std::vector<std::vector<double>> points = d.queuedPoints();
  ASSERT_EQ(points.size(), 8u);
  EXPECT_EQ(points[5], (std::vector<double>{10, 0, 10}));
  EXPECT_EQ(points[6], (std::vector<double>{0, 10, 10}));
  EXPECT_EQ(g.addedSolutions.size(), 8u);
}

TEST(DOEGenerator, FullFactorialThreeLevelsPutLevelOneMidRange) {
  DesignRun d(2);
  DOEGenerator g = d.generator();
  EXPECT_EQ(g.generateFactorialDOE(3, -1), 8);
  EXPECT_EQ(d.queuedPoints()[5], (std::vector<double>{10, 5}));
}

// The digits go over the design-of-experiments variables, which hold the permutation
// positions as well: point 2 sets the first position high and point 4 the second.
TEST(DOEGenerator, FullFactorialDigitsGoOverTheDesignVariables) {
  GeneratorRunModel run;
  run.add(std::make_shared<CVantorelContinuousVariable>("x0", 0.0, 10.0));
  run.addPermutationGroup(2);
  run.prepare();
  DOEGenerator g(run.def, 0.01);
  ASSERT_EQ(g.doeVarList.size(), 3u);
  ASSERT_EQ(g.varList.size(), 1u);
  EXPECT_EQ(g.generateFactorialDOE(2, -1), 7);
  ASSERT_EQ(g.addedSolutions.size(), 8u);
  EXPECT_EQ(g.addedSolutions[2]->varValues, (std::vector<double>{0, 2, 1}));
  EXPECT_EQ(g.addedSolutions[4]->varValues, (std::vector<double>{0, 1, 2}));
  EXPECT_EQ(g.addedSolutions[3]->varValues[0], 10.0);
}

TEST(DOEGenerator, FullFactorialBatchStopsAfter8193Queued) {
  DesignRun d(20);
  DOEGenerator g = d.generator();
  EXPECT_EQ(g.generateFactorialDOE(2, -1), 8192);
  EXPECT_EQ(d.run.queued(), 8193);
  // A batch from an earlier point: the points up to 8192 are refused as queued already and do
  // not count towards the batch's size.
  DOEGenerator next = d.generator();
  EXPECT_EQ(next.generateFactorialDOE(2, 4095), 2 * 8193 - 1);
  EXPECT_EQ(d.run.queued(), 2 * 8193);
  EXPECT_EQ(next.addedSolutions.size(), 4097u + 8193u);
}

TEST(FullFactorialRefusedPoints, BatchEndsAfterTheLimitOfRefusalsInARow) {
  // Fixed variables: every point is the same solution.
  DesignRun d(21, 4.0, 4.0);
  DOEGenerator g = d.generator();
  EXPECT_EQ(g.numRefusedPerTry, 1048576);
  g.numRefusedPerTry = 50;
  EXPECT_EQ(g.generateFactorialDOE(2, -1), 50);
  EXPECT_EQ(d.run.queued(), 1);
  EXPECT_EQ(g.addedSolutions.size(), 51u);
}

TEST(DOEGenerator, FullFactorialPointIndicesStayWithin64Bits) {
  DesignRun d(70);
  DOEGenerator g = d.generator();
  const std::int64_t largest = std::numeric_limits<std::int64_t>::max();
  EXPECT_EQ(g.generateFactorialDOE(2, largest), largest);
  EXPECT_EQ(d.run.queued(), 0);
  // Near the top, the 64 low digits of the index set the first 64 variables.
  EXPECT_EQ(g.generateFactorialDOE(2, largest - 2), largest);
  ASSERT_EQ(d.run.queued(), 2);
  const std::vector<double> top = d.queuedPoints()[1];
  EXPECT_EQ(top[0], 10.0);
  EXPECT_EQ(top[62], 10.0);
  EXPECT_EQ(top[63], 0.0);
  // An index below -1 starts at point 0.
  DesignRun small(2);
  EXPECT_EQ(small.generator().generateFactorialDOE(2, -5), 3);
  EXPECT_EQ(small.queuedPoints().front(), (std::vector<double>{0, 0}));
}

TEST(DOEGenerator, FullFactorialRefusesFewerThanTwoLevels) {
  DesignRun d(2);
  DOEGenerator g = d.generator();
  test::expectEngineError(
      [&] { g.generateFactorialDOE(1, -1); }, -10000,
      "Internal Vantorel Error. (DOEGenerator: a full factorial design needs at least two levels, not 1)");
  EXPECT_EQ(d.run.queued(), 0);
}

TEST(DOEGenerator, TableDesignSetsTheLevelsOfEachRow) {
  DesignRun d(3);
  const DOEExperiment design(24, 3, true, {"1 1 2", "0 2 1", "1 1 2"});
  d.generator().generateExperiments(design);
  EXPECT_EQ(d.queuedPoints(), (std::vector<std::vector<double>>{{5, 5, 10}, {0, 10, 5}}));
  EXPECT_EQ(d.generator().parseLevels(design, 1), (std::vector<std::int32_t>{0, 2, 1}));
  d.run.def.searchParams->bDOE = false;
  d.generator().generateExperiments(DOEExperiment(3, 2, false, {"101"}));
  EXPECT_EQ(d.run.queued(), 2);
}

// A design result: a design point with that objective value in the factory's evaluated set.
void addResult(GeneratorRunModel& run, std::vector<double> values, double y, std::int32_t algorithm = 30) {
  auto s = std::make_shared<Solution>(run.def);
  for (std::size_t i = 0; i < values.size(); ++i)
    s->setVariableValue(static_cast<std::int32_t>(i), values[i]);
  s->solutionInfo = std::make_shared<SolutionInfo>(algorithm);
  s->isEvaluated = true;
  s->penObjValue = y;
  run.def.solutionFactory->evaluatedSet->addSolution(s);
}

TEST(DOEGenerator, AnalysedSolutionsWithoutResults) {
  DesignRun d(3);
  DOEGenerator g = d.generator();
  g.generateAnalyzedSolution();
  EXPECT_EQ(d.queuedPoints(), (std::vector<std::vector<double>>{{10, 10, 10}, {0, 0, 0}, {5, 5, 5}}));
  std::vector<std::int32_t> ids;
  for (const auto& s : d.run.queuedSolutions()) ids.push_back(s->solutionInfo->algorithm);
  EXPECT_EQ(ids, (std::vector<std::int32_t>{31, 32, 33}));
}

TEST(DOEGenerator, OneVariableSetsTheEffectRuleMidRange) {
  DesignRun d(1);
  addResult(d.run, {10}, 1.0);
  addResult(d.run, {0}, 5.0);
  d.generator().generateAnalyzedSolution();
  // Minimising: the upper bound gave the lower mean.
  EXPECT_EQ(d.queuedPoints(), (std::vector<std::vector<double>>{{10}, {0}, {5}}));
}

TEST(DOEGenerator, AnalysedSolutionsFollowTheEffects) {
  DesignRun d(3);
  // x0 high is worse (minimising), x1 high is better, x2 has no effect; solutions of other
  // generators are not design results.
  addResult(d.run, {10, 10, 0}, 4.0);
  addResult(d.run, {10, 0, 10}, 8.0);
  addResult(d.run, {0, 10, 10}, 0.0);
  addResult(d.run, {0, 0, 0}, 4.0);
  addResult(d.run, {0, 0, 0}, 1000.0, 6);
  d.generator().generateAnalyzedSolution();
  // Effects 4, -4, 0: mean 0, spread 4; neither passes mean +- spread, so R3 is mid-range.
  EXPECT_EQ(d.queuedPoints(), (std::vector<std::vector<double>>{{0, 10, 10}, {10, 0, 0}, {5, 5, 5}}));
}

TEST(DOEGenerator, MaximisingTakesTheHigherMean) {
  DesignRun d(2);
  d.run.cost->isMinimize = false;
  addResult(d.run, {10, 0}, 6.0);
  addResult(d.run, {0, 10}, 2.0);
  d.generator().generateAnalyzedSolution();
  EXPECT_EQ(d.queuedPoints().at(0), (std::vector<double>{10, 0}));
  EXPECT_EQ(d.queuedPoints().at(1), (std::vector<double>{0, 10}));
}

TEST(DOEGenerator, DesignVariableOrBDOEOffGivesNoAnalysedSolutions) {
  GeneratorRunModel run;
  run.add(std::make_shared<CVantorelContinuousVariable>("x0", 0.0, 10.0));
  run.add(std::make_shared<CVantorelDesignVariable>("d", 3));
  run.prepare();
  run.def.searchParams->bDOE = true;
  DOEGenerator(run.def, 0.01).generateAnalyzedSolution();
  EXPECT_EQ(run.queued(), 0);
  DesignRun d(2);
  d.run.def.searchParams->bDOE = false;
  d.generator().generateAnalyzedSolution();
  EXPECT_EQ(d.run.queued(), 0);
}

// The standard factory with bDOE: the fractional design replaces the zero point and the first
// population, and the analysed solutions follow once, at the start of the first cycle.
TEST(StandardSolutionFactoryDesign, DesignReplacesTheFirstPopulation) {
  test::StandardRun run(test::StandardRun::continuous(3, 0.0, 10.0), 1000,
                        [](CVantorelSearchParameters& sp) { sp.bDOE = true; });
  run.setUp();
  StandardSolutionFactory& factory = run.factory();
  factory.findSolutions();
  // Mid, low and high, then the design's runs (two of the corners are already queued).
  const std::vector<std::int32_t> ids = run.queuedIds();
  ASSERT_EQ(ids.size(), 3u + 6u);
  EXPECT_EQ((std::vector<std::int32_t>{ids[0], ids[1], ids[2]}), (std::vector<std::int32_t>{2, 4, 1}));
  for (std::size_t i = 3; i < ids.size(); ++i) EXPECT_EQ(ids[i], 30) << i;
  EXPECT_EQ(duplicatesOf(run, SolutionGeneratorId::Doe), 2);
  EXPECT_EQ(duplicatesOf(run, SolutionGeneratorId::Zero), 0);
  EXPECT_EQ(duplicatesOf(run, SolutionGeneratorId::Populate), 0);
  // The next call takes the analysed step: without results the three points are the high,
  // low and mid points already queued, refused under their own ids.
  EXPECT_FALSE(factory.doeHasRun);
  factory.findSolutions();
  EXPECT_TRUE(factory.doeHasRun);
  EXPECT_EQ(duplicatesOf(run, SolutionGeneratorId::DoeRule1), 1);
  EXPECT_EQ(duplicatesOf(run, SolutionGeneratorId::DoeRule2), 1);
  EXPECT_EQ(duplicatesOf(run, SolutionGeneratorId::DoeRule3), 1);
  // Only once.
  factory.findSolutions();
  EXPECT_EQ(duplicatesOf(run, SolutionGeneratorId::DoeRule1), 1);
}

}  // namespace
}  // namespace vantorel
