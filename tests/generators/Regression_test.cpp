// The regression generator: when a fit is due, the growth of its multiplier, the exact fit of
// a linear objective with the fitted model's LP optimum as candidate, the windows that give no
// fit (an infeasible or an invalid solution), and its places in the standard factory.
#include "generators/Regression.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "StandardRun.h"
#include "model/CVantorelContinuousVariable.h"
#include "model/CVantorelLEConstraint.h"
#include "search/CVantorelSearchParameters.h"
#include "search/RegressionGeneratorData.h"
#include "search/VantorelDefinition.h"
#include "solution/SolutionInfo.h"
#include "solution/UnevaluatedSolutionManager.h"
#include "support/EvaluatedSet_support.h"
#include "support/GeneratorRun_support.h"
#include "support/Mapping_support.h"

namespace vantorel {
namespace {

using test::addRow;
using test::fileInEvaluatedSet;
using test::GeneratorRunModel;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// x, y in [0, 10] with x + y <= 8; the evaluated objective is 3 + 2x - y (minimised).
class RegressionRun : public GeneratorRunModel {
 public:
  RegressionRun() {
    x = add(std::make_shared<CVantorelContinuousVariable>("x", 0.0, 10.0));
    y = add(std::make_shared<CVantorelContinuousVariable>("y", 0.0, 10.0));
    addRow<CVantorelLEConstraint>(def, {{x, 1.0}, {y, 1.0}}, 8.0);
    prepare();
  }

  static double linear(double xv, double yv) { return 3.0 + 2.0 * xv - yv; }

  // A solution at (xv, yv) of that iteration with the linear objective's value.
  std::shared_ptr<Solution> fileLinear(double xv, double yv, std::int32_t iteration) {
    return this->fileInEvaluatedSet({xv, yv}, iteration, linear(xv, yv));
  }

  std::shared_ptr<CVantorelContinuousVariable> x;
  std::shared_ptr<CVantorelContinuousVariable> y;
  RegressionGeneratorData record;
};

TEST(Regression, MultiplierGrowsByHalfUpToFive) {
  RegressionRun run;
  run.fileLinear(1.0, 2.0, 1);
  run.fileLinear(3.0, 1.0, 2);
  const std::vector<double> expected = {1.0, 1.5, 2.25, 3.375, 5.0, 5.0};
  const std::vector<std::int32_t> windows = {2, 3, 4, 6, 10, 10};
  for (std::size_t attempt = 0; attempt < expected.size(); ++attempt) {
    EXPECT_EQ(run.def.searchParams->REGRESSION_MULT, expected[attempt]) << attempt;
    run.def.currentIteration = static_cast<std::int32_t>(100 * (attempt + 1));
    Regression generator(run.def, 1e-8, run.record);
    EXPECT_EQ(generator.numSolutions, windows[attempt]) << attempt;
    generator.generateSolutions();
    EXPECT_EQ(run.record.lastRegressionIteration, run.def.currentIteration) << attempt;
  }
  EXPECT_EQ(run.def.searchParams->REGRESSION_MULT, 5.0);
}

TEST(Regression, WaitsForNumSolutionsIterationsSinceTheLastFit) {
  RegressionRun run;
  run.fileLinear(1.0, 2.0, 1);
  run.fileLinear(3.0, 1.0, 2);
  Regression generator(run.def, 1e-8, run.record);
  ASSERT_EQ(generator.numSolutions, 2);
  // Fresh record (-1): due once currentIteration passes -1 + 2.
  run.def.currentIteration = 1;
  EXPECT_FALSE(generator.TimeForRegression());
  run.def.currentIteration = 2;
  EXPECT_TRUE(generator.TimeForRegression());
  run.def.searchParams->REGRESSION_MAX_VARIABLES = 1;
  EXPECT_FALSE(generator.TimeForRegression());
}

TEST(Regression, OneEvaluatedSolutionChangesNothing) {
  RegressionRun run;
  run.fileLinear(1.0, 2.0, 1);
  run.def.currentIteration = 50;
  Regression(run.def, 1e-8, run.record).generateSolutions();
  EXPECT_EQ(run.queued(), 0);
  EXPECT_EQ(run.record.lastRegressionIteration, -1);
  EXPECT_EQ(run.def.searchParams->REGRESSION_MULT, 1.0);
}

TEST(Regression, LinearObjectiveGetsItsExactCoefficientsAndTheLpOptimum) {
  RegressionRun run;
  // Window of 3 = n * 1.5 over iterations 2 .. 4: three affinely independent points.
  run.def.searchParams->REGRESSION_MULT = 1.5;
  run.fileLinear(5.0, 5.0, 1);
  run.fileLinear(0.0, 0.0, 2);
  run.fileLinear(1.0, 0.0, 3);
  run.fileLinear(0.0, 1.0, 4);
  run.def.currentIteration = 4;
  Regression generator(run.def, 1e-8, run.record);
  generator.generateSolutions();
  ASSERT_EQ(generator.coefficients.size(), 3u);
  EXPECT_NEAR(generator.coefficients[0], 3.0, 1e-9);
  EXPECT_NEAR(generator.coefficients[1], 2.0, 1e-9);
  EXPECT_NEAR(generator.coefficients[2], -1.0, 1e-9);
  const auto queued = run.queuedSolutions();
  ASSERT_EQ(queued.size(), 1u);
  // Minimising 3 + 2x - y over x + y <= 8 in the box: x = 0, y = 8.
  EXPECT_NEAR(RegressionRun::value(*queued[0], *run.x), 0.0, 1e-9);
  EXPECT_NEAR(RegressionRun::value(*queued[0], *run.y), 8.0, 1e-9);
  ASSERT_TRUE(queued[0]->solutionInfo);
  EXPECT_EQ(queued[0]->solutionInfo->algorithm, 23);
  EXPECT_EQ(queued[0]->solutionInfo->iteration, 4);
  EXPECT_EQ(run.record.lastRegressionIteration, 4);
  EXPECT_EQ(run.def.searchParams->REGRESSION_MULT, 2.25);
}

// A window over iterations 1 .. 3 whose second solution, at (x, 0), has that objective value.
struct NoFitCase {
  std::string name;
  double x;
  double objective;
};

class RegressionNoFit : public ::testing::TestWithParam<NoFitCase> {};

// No fit and no candidate, yet the attempt counts: the record and the multiplier are updated.
TEST_P(RegressionNoFit, AttemptCounts) {
  const NoFitCase& c = GetParam();
  RegressionRun run;
  run.def.searchParams->REGRESSION_MULT = 1.5;
  run.fileLinear(0.0, 0.0, 1);
  run.fileInEvaluatedSet({c.x, 0.0}, 2, c.objective);
  run.fileLinear(0.0, 1.0, 3);
  run.def.currentIteration = 4;
  Regression generator(run.def, 1e-8, run.record);
  EXPECT_NO_THROW(generator.generateSolutions());
  EXPECT_EQ(run.queued(), 0);
  EXPECT_EQ(generator.coefficients, (std::vector<double>{0.0, 0.0, 0.0}));
  EXPECT_EQ(run.record.lastRegressionIteration, 4);
  EXPECT_EQ(run.def.searchParams->REGRESSION_MULT, 2.25);
}

INSTANTIATE_TEST_SUITE_P(
    Window, RegressionNoFit,
    ::testing::Values(NoFitCase{"InfeasibleSolution", 1.0, kNaN},
                      // A client's evaluated solution, filed unmapped: x = 11 breaks its bound and
                      // x + y <= 8, with a finite objective value.
                      NoFitCase{"InvalidClientSolutionNotAnError", 11.0, RegressionRun::linear(11.0, 0.0)},
                      // x = -1 breaks only its lower bound: x + y <= 8 holds.
                      NoFitCase{"BelowItsLowerBoundOnly", -1.0, RegressionRun::linear(-1.0, 0.0)},
                      NoFitCase{"InfiniteObjective", 1.0, std::numeric_limits<double>::infinity()}),
    [](const ::testing::TestParamInfo<NoFitCase>& info) { return info.param.name; });

TEST(Regression, NotValidWithAPermutationVariableOrSwitchedOff) {
  GeneratorRunModel run;
  run.add(std::make_shared<CVantorelContinuousVariable>("x", 0.0, 10.0));
  run.addPermutationGroup(3);
  run.prepare();
  RegressionGeneratorData record;
  EXPECT_FALSE(Regression(run.def, 1e-8, record).isValidGenerator());
  RegressionRun plain;
  EXPECT_TRUE(Regression(plain.def, 1e-8, plain.record).isValidGenerator());
  plain.def.searchParams->bREGRESSIONANALYSIS = false;
  EXPECT_FALSE(Regression(plain.def, 1e-8, plain.record).isValidGenerator());
}

// A standard run over x, y in [0, 10] with three evaluated solutions and one queued candidate;
// a fit is due.
struct FactoryRegressionRun : test::StandardRun {
  FactoryRegressionRun() : test::StandardRun(test::StandardRun::continuous(2, 0.0, 10.0), 1000) {
    setUp();
    fileInEvaluatedSet(def(), {1.0, 2.0}, 1, 3.0 + 2.0 - 2.0);
    fileInEvaluatedSet(def(), {3.0, 1.0}, 2, 3.0 + 6.0 - 1.0);
    fileInEvaluatedSet(def(), {2.0, 5.0}, 3, 3.0 + 4.0 - 5.0);
    def().currentIteration = 3;
    auto seed = std::make_shared<Solution>(def());
    seed->setVariableValue(0, 7.0);
    seed->setVariableValue(1, 7.0);
    def().queueUnevaluated->add(seed);
  }
};

TEST(StandardSolutionFactory, CombineQueuesTheRegressionOptimumAtTheTail) {
  FactoryRegressionRun run;
  run.factory().combine();
  const std::vector<std::int32_t> ids = run.queuedIds();
  ASSERT_GE(ids.size(), 2u);
  EXPECT_EQ(ids[0], -1);
  EXPECT_EQ(std::count(ids.begin(), ids.end(), 23), 1);
  EXPECT_EQ(run.factory().regressionData->lastRegressionIteration, 3);
  EXPECT_EQ(run.def().searchParams->REGRESSION_MULT, 1.5);
}

TEST(StandardSolutionFactory, NewBestQueuesTheRegressionOptimumAtTheHead) {
  FactoryRegressionRun run;
  run.factory().generateSolutionsUsingNewBest(nullptr);
  const std::vector<std::int32_t> ids = run.queuedIds();
  ASSERT_GE(ids.size(), 2u);
  EXPECT_EQ(ids[0], 23);
  EXPECT_EQ(ids.back(), -1);
  EXPECT_EQ(run.factory().regressionData->lastRegressionIteration, 3);
}

}  // namespace
}  // namespace vantorel
