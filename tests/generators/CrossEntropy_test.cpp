// The cross-entropy generator: its starting distributions and their update from the elite,
// the size of the evaluated set it waits for, the models it leaves alone, the zero-one draws,
// and its place in the standard factory's combination step.
#include "generators/CrossEntropy.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "StandardRun.h"
#include "model/CVantorelBinaryVariable.h"
#include "model/CVantorelContinuousVariable.h"
#include "model/CVantorelDesignVariable.h"
#include "model/CVantorelDualRequirement.h"
#include "search/CVantorelSearchParameters.h"
#include "search/CrossEntropyData.h"
#include "search/VantorelDefinition.h"
#include "solution/SolutionInfo.h"
#include "solution/UnevaluatedSolutionManager.h"
#include "support/EvaluatedSet_support.h"
#include "support/GeneratorRun_support.h"

namespace vantorel {
namespace {

using test::fileInEvaluatedSet;
using test::GeneratorRunModel;

// x in [2, 10] and a zero-one b, with whatever else a case adds before the set-up.
class EntropyRun : public GeneratorRunModel {
 public:
  explicit EntropyRun(const std::function<void(EntropyRun&)>& extend = {}) {
    x = add(std::make_shared<CVantorelContinuousVariable>("x", 2.0, 10.0));
    b = add(std::make_shared<CVantorelBinaryVariable>("b"));
    if (extend) extend(*this);
    prepare();
  }

  // count evaluated solutions at (x, b), iterations 1 .. count, objective values 1 .. count.
  void fileElite(std::int32_t count, double xValue, double bValue) {
    for (std::int32_t i = 1; i <= count; ++i) this->fileInEvaluatedSet({xValue, bValue}, i, i);
  }

  std::shared_ptr<CVantorelContinuousVariable> x;
  std::shared_ptr<CVantorelBinaryVariable> b;
  CrossEntropyData data;
};

TEST(CrossEntropy, StartsAtHalfTheRangeAndMixesInTheElite) {
  EntropyRun run;
  run.def.searchParams->CROSSENTROPY_ELITE = 10;
  run.fileElite(10, 9.0, 1.0);
  CrossEntropy generator(run.def, 1e-8, run.data);
  generator.setupStartingDistribution();
  // The lower bound 2 is not added: the mean starts at half the range.
  EXPECT_EQ((*run.data.mu)[0], 4.0);
  EXPECT_EQ((*run.data.sigma)[0], 8.0 / 6.0);
  EXPECT_EQ((*run.data.mu)[1], 0.5);
  EXPECT_TRUE(generator.recalculateDistribution());
  EXPECT_EQ((*run.data.mu)[0], 6.0);
  // Every elite value is 9: only the kept share of the old deviation remains.
  EXPECT_EQ((*run.data.sigma)[0], 0.6 * (8.0 / 6.0));
  EXPECT_DOUBLE_EQ((*run.data.sigma)[0], 0.8);
  EXPECT_EQ((*run.data.mu)[1], 0.4 * 1.0 + 0.6 * 0.5);
}

TEST(CrossEntropy, WaitsForAFullEliteThenQueuesFiveSamples) {
  EntropyRun run;
  for (std::int32_t i = 1; i <= 99; ++i)
    run.fileInEvaluatedSet({2.0 + 0.08 * i, static_cast<double>(i % 2)}, i, i);
  CrossEntropy(run.def, 1e-8, run.data).generateSolutions();
  EXPECT_EQ(run.queued(), 0);
  EXPECT_FALSE(run.data.mu.has_value());
  run.fileInEvaluatedSet({9.0, 1.0}, 100, 100.0);
  CrossEntropy(run.def, 1e-8, run.data).generateSolutions();
  ASSERT_TRUE(run.data.mu.has_value());
  const auto queued = run.queuedSolutions();
  ASSERT_EQ(queued.size(), 5u);
  for (const auto& s : queued) {
    ASSERT_TRUE(s->solutionInfo);
    EXPECT_EQ(s->solutionInfo->algorithm, 35);
    EXPECT_EQ(s->solutionInfo->iteration, 0);
    EXPECT_FALSE(s->solutionInfo->referenceSet.has_value());
    EXPECT_EQ(s->solutionInfo->permutationAlgorithm, -1);
  }
}

struct DisabledCase {
  std::string name;
  std::function<void(EntropyRun&)> extend;
  std::function<void(CVantorelSearchParameters&)> tune;
};

class CrossEntropyOff : public ::testing::TestWithParam<DisabledCase> {};

TEST_P(CrossEntropyOff, NothingChanges) {
  const DisabledCase& c = GetParam();
  EntropyRun run(c.extend);
  run.def.searchParams->CROSSENTROPY_ELITE = 10;
  if (c.tune) c.tune(*run.def.searchParams);
  run.fileElite(10, 9.0, 1.0);
  const auto state = run.def.numberEngine.getState();
  CrossEntropy generator(run.def, 1e-8, run.data);
  EXPECT_FALSE(generator.isValidGenerator());
  generator.generateSolutions();
  EXPECT_EQ(run.queued(), 0);
  EXPECT_FALSE(run.data.mu.has_value());
  EXPECT_EQ(run.def.numberEngine.getState(), state);
}

INSTANTIATE_TEST_SUITE_P(
    Validity, CrossEntropyOff,
    ::testing::Values(
        DisabledCase{"DesignVariable",
                     [](EntropyRun& r) { r.add(std::make_shared<CVantorelDesignVariable>("g", 3)); },
                     {}},
        DisabledCase{"PermutationVariable", [](EntropyRun& r) { r.addPermutationGroup(3); }, {}},
        DisabledCase{
            "Requirement",
            [](EntropyRun& r) { r.def.requirements.push_back(std::make_shared<CVantorelDualRequirement>()); },
            {}},
        DisabledCase{"SwitchedOff", {}, [](CVantorelSearchParameters& sp) { sp.bCROSSENTROPY = false; }},
        DisabledCase{
            "EliteLargerThanTheSet", {}, [](CVantorelSearchParameters& sp) { sp.CROSSENTROPY_ELITE = 11; }}),
    [](const ::testing::TestParamInfo<DisabledCase>& info) { return info.param.name; });

TEST(CrossEntropy, NoZeroOneVariableGeneratesNothing) {
  GeneratorRunModel run;
  run.add(std::make_shared<CVantorelContinuousVariable>("x", 2.0, 10.0));
  run.prepare();
  run.def.searchParams->CROSSENTROPY_ELITE = 10;
  for (std::int32_t i = 1; i <= 10; ++i) run.fileInEvaluatedSet({9.0}, i, i);
  CrossEntropyData data;
  CrossEntropy generator(run.def, 1e-8, data);
  EXPECT_FALSE(generator.isValidGenerator());
  generator.generateSolutions();
  EXPECT_EQ(run.queued(), 0);
  EXPECT_FALSE(data.mu.has_value());
}

TEST(CrossEntropy, ZeroOneMeanOfOneAlwaysDrawsOneAndOfZeroAlwaysZero) {
  EntropyRun run([](EntropyRun& r) { r.add(std::make_shared<CVantorelBinaryVariable>("c")); });
  run.def.searchParams->CROSSENTROPY_SOLUTIONS = 20;
  // x spread widely, so that the samples differ from each other.
  run.data.mu = std::vector<double>{6.0, 1.0, 0.0};
  run.data.sigma = std::vector<double>{3.0, 0.0, 0.0};
  CrossEntropy(run.def, 1e-8, run.data).generateNewSolutions();
  const auto queued = run.queuedSolutions();
  EXPECT_GE(queued.size(), 15u);
  for (const auto& s : queued) {
    EXPECT_EQ(s->varValues[1], 1.0);
    EXPECT_EQ(s->varValues[2], 0.0);
  }
}

TEST(CrossEntropy, SameSeedSameSamples) {
  std::vector<std::vector<double>> runs;
  for (int r = 0; r < 2; ++r) {
    EntropyRun run;
    run.def.searchParams->CROSSENTROPY_ELITE = 10;
    for (std::int32_t i = 1; i <= 10; ++i)
      run.fileInEvaluatedSet({2.0 + i * 0.5, static_cast<double>(i % 2)}, i, i);
    CrossEntropy(run.def, 1e-8, run.data).generateSolutions();
    std::vector<double> values;
    for (const auto& s : run.queuedSolutions())
      values.insert(values.end(), s->varValues.begin(), s->varValues.end());
    runs.push_back(values);
  }
  EXPECT_EQ(runs[0].size(), 10u);
  EXPECT_EQ(runs[0], runs[1]);
}

// The combination step runs the cross-entropy generator with the factory's own record, which
// is made on the first call and kept for the next.
TEST(StandardSolutionFactory, CombineRunsCrossEntropyWithTheFactoryRecord) {
  test::StandardRun run(test::StandardRun::continuous(1, 2.0, 10.0), 1000, [](CVantorelSearchParameters& sp) {
    sp.CROSSENTROPY_ELITE = 10;
    sp.bREGRESSIONANALYSIS = false;
  });
  run.opt.addVariable(std::make_shared<CVantorelBinaryVariable>("b"));
  run.setUp();
  for (std::int32_t i = 1; i <= 10; ++i)
    fileInEvaluatedSet(run.def(), {2.0 + i * 0.5, static_cast<double>(i % 2)}, i, i);
  // A queued candidate, so that the follow-up moves of the combination step run.
  auto seed = std::make_shared<Solution>(run.def());
  seed->setVariableValue(0, 3.0);
  run.def().queueUnevaluated->add(seed);
  StandardSolutionFactory& factory = run.factory();
  ASSERT_FALSE(factory.ceData);
  factory.combine();
  ASSERT_TRUE(factory.ceData);
  ASSERT_TRUE(factory.ceData->mu.has_value());
  const std::vector<std::int32_t> ids = run.queuedIds();
  EXPECT_EQ(std::count(ids.begin(), ids.end(), 35), 5);
  const double firstMean = (*factory.ceData->mu)[0];
  factory.combine();
  // The second update starts from the first one's distributions.
  EXPECT_NE((*factory.ceData->mu)[0], firstMean);
  const std::vector<std::int32_t> later = run.queuedIds();
  EXPECT_EQ(std::count(later.begin(), later.end(), 35), 10);
}

}  // namespace
}  // namespace vantorel
