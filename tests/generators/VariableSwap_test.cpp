// The variable swap around the best evaluated solution: two variables with the same bounds
// exchange their values, bounds that differ by 1e-5 or more or an or-selector give nothing,
// and a model of permutation positions only gets two positions swapped.
#include "generators/VariableSwap.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "model/CVantorelContinuousVariable.h"
#include "model/OrVariable.h"
#include "solution/EvaluatedSolutionManager.h"
#include "solution/GeneratorIds.h"
#include "solution/Solution.h"
#include "solution/SolutionInfo.h"
#include "support/GeneratorRun_support.h"

namespace vantorel {
namespace {

using test::GeneratorRunModel;

// One row of the bounds table. Both lower bounds are 0.0 and x's upper bound stays at 10.0, so
// secondUpper alone decides whether the two variables count as exchangeable.
struct BoundsCase {
  const char* name;
  double secondUpper;
  bool swaps;
};

class VariableSwapBounds : public ::testing::TestWithParam<BoundsCase> {};

// From the best point x = 2, y = 9 the swap must give x = 9, y = 2. A case that must not swap ends
// at the empty queue, since there is no solution to look at.
TEST_P(VariableSwapBounds, SwapsOnSameBounds) {
  GeneratorRunModel run;
  const auto x = run.add(std::make_shared<CVantorelContinuousVariable>("x", 0.0, 10.0));
  const auto y = run.add(std::make_shared<CVantorelContinuousVariable>("y", 0.0, GetParam().secondUpper));
  run.prepare();
  // The 7 here and the 5 filed with the best solution differ on purpose: the checks on
  // solutionInfo would fail if the generator's iteration and the reference's number were mixed up.
  run.def.currentIteration = 7;
  run.fileInEvaluatedSet({2.0, 9.0}, 5, 1.0);

  VariableSwap(run.def, 0.01).generateSolutions();
  if (!GetParam().swaps) {
    EXPECT_EQ(run.queued(), 0);
    return;
  }
  ASSERT_EQ(run.queued(), 1);
  const Solution& s = *run.queuedSolutions().front();
  EXPECT_EQ(GeneratorRunModel::value(s, *x), 9.0);
  EXPECT_EQ(GeneratorRunModel::value(s, *y), 2.0);
  EXPECT_EQ(s.solutionInfo->algorithm, toInt(SolutionGeneratorId::VariableSwap));
  EXPECT_EQ(s.solutionInfo->iteration, 7);
  // -1 stands here because the model has no permutation group; the permutation test below expects
  // the Swap id in the same field.
  EXPECT_EQ(s.solutionInfo->permutationAlgorithm, -1);
  EXPECT_EQ(s.solutionInfo->referenceIndex, 0);
  EXPECT_EQ(s.solutionInfo->referenceSolution.front(), 5);
}

// The upper bounds are 0.5, 0.000001 and 0 apart, one case above the 1e-5 limit and two below it.
// The name becomes part of the test name, so it must be unique and hold only letters and digits.
INSTANTIATE_TEST_SUITE_P(Cases, VariableSwapBounds,
                         ::testing::Values(BoundsCase{"HalfApart", 10.5, false},
                                           BoundsCase{"MillionthApart", 10.000001, true},
                                           BoundsCase{"Equal", 10.0, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(VariableSwap, NothingWithoutAnEvaluatedSolutionOrWithOneVariable) {
  GeneratorRunModel run;
  run.add(std::make_shared<CVantorelContinuousVariable>("x", 0.0, 10.0));
  run.prepare();
  VariableSwap(run.def, 0.01).generateSolutions();
  EXPECT_EQ(run.queued(), 0);
  // From here on a best solution exists, so the second call can only come out empty for want of a
  // partner for x.
  run.fileInEvaluatedSet({2.0}, 1, 1.0);
  VariableSwap(run.def, 0.01).generateSolutions();
  EXPECT_EQ(run.queued(), 0);
}

TEST(VariableSwap, EqualValuesGiveTheBestAgainRefusedAsADuplicate) {
  GeneratorRunModel run;
  run.add(std::make_shared<CVantorelContinuousVariable>("x", 0.0, 10.0));
  run.add(std::make_shared<CVantorelContinuousVariable>("y", 0.0, 10.0));
  run.prepare();
  const auto best = run.fileInEvaluatedSet({4.0, 4.0}, 1, 1.0);
  // The exchange of 4 and 4 gives the point (4, 4) again, and it has to meet an equal solution in
  // queueEvaluated to be refused.
  run.def.queueEvaluated->addSolution(best);
  VariableSwap(run.def, 0.01).generateSolutions();
  EXPECT_EQ(run.queued(), 0);
  // An empty queue alone could also mean that no pair was found; the count of 1 shows that a
  // candidate was built and then refused.
  EXPECT_EQ(run.duplicatesOf(SolutionGeneratorId::VariableSwap), 1);
}

TEST(VariableSwap, AnOrSelectorAmongTheVariablesGivesNothing) {
  GeneratorRunModel run;
  run.add(std::make_shared<CVantorelContinuousVariable>("x", 0.0, 10.0));
  run.add(std::make_shared<CVantorelContinuousVariable>("y", 0.0, 10.0));
  auto selector = run.add(std::make_shared<OrVariable>());
  // The selector gets the upper bound of x and y, so a difference in upper bounds cannot be the
  // reason for the empty queue. The values 2 and 9 of x and y would be exchanged without it.
  selector->SetUpperBound(10.0);
  run.prepare();
  run.fileInEvaluatedSet({2.0, 9.0, 0.0}, 1, 1.0);
  VariableSwap(run.def, 0.01).generateSolutions();
  EXPECT_EQ(run.queued(), 0);
}

TEST(VariableSwap, OfFiveVariablesTwoDrawnOnesExchangeTheRestStays) {
  GeneratorRunModel run;
  std::vector<std::shared_ptr<CVantorelContinuousVariable>> vars;
  for (const char* name : {"a", "b", "c", "d", "e"})
    vars.push_back(run.add(std::make_shared<CVantorelContinuousVariable>(name, 0.0, 10.0)));
  run.prepare();
  // The five values are all different, so an exchange of any pair shows up at both places. Keep
  // them equal to the values filed on the next line.
  const std::vector<double> bestValues{1.0, 2.0, 3.0, 4.0, 5.0};
  run.fileInEvaluatedSet({1.0, 2.0, 3.0, 4.0, 5.0}, 3, 1.0);

  VariableSwap(run.def, 0.01).generateSolutions();
  ASSERT_EQ(run.queued(), 1);
  const Solution& s = *run.queuedSolutions().front();
  // Which pair is drawn is left open, so the test finds it: if b and d were exchanged, moved is
  // {1, 3} and b holds 4.0, which is bestValues[3].
  std::vector<std::size_t> moved;
  std::multiset<double> values;
  for (std::size_t i = 0; i < vars.size(); ++i) {
    const double v = GeneratorRunModel::value(s, *vars[i]);
    values.insert(v);
    if (v != bestValues[i]) moved.push_back(i);
  }
  // This must stop the test on failure, because the next check reads moved[0] and moved[1].
  ASSERT_EQ(moved.size(), 2u);
  EXPECT_EQ(GeneratorRunModel::value(s, *vars[moved[0]]), bestValues[moved[1]]);
  // Together with the check above this settles the second variable too: three values stayed, the
  // first moved one has the other's value, so only its own old value is left.
  EXPECT_EQ(values, (std::multiset<double>{1.0, 2.0, 3.0, 4.0, 5.0}));
}

TEST(VariableSwap, PermutationPositionsOnlySwapTwoPositions) {
  GeneratorRunModel run;
  const auto positions = run.addPermutationGroup(4);
  run.prepare();
  run.fileInEvaluatedSet({1.0, 2.0, 3.0, 4.0}, 2, 1.0);

  VariableSwap(run.def, 0.01).generateSolutions();
  ASSERT_EQ(run.queued(), 1);
  const Solution& s = *run.queuedSolutions().front();
  EXPECT_EQ(s.solutionInfo->algorithm, toInt(SolutionGeneratorId::VariableSwap));
  EXPECT_EQ(s.solutionInfo->permutationAlgorithm, toInt(PermutationAlgorithmId::Swap));
  EXPECT_EQ(s.solutionInfo->referenceSolution.front(), 2);
  std::int32_t moved = 0;
  std::multiset<double> values;
  for (std::size_t i = 0; i < positions.size(); ++i) {
    const double v = GeneratorRunModel::value(s, *positions[i]);
    values.insert(v);
    // Position i started with the value i + 1. An exchange of the first and third gives 3, 2, 1,
    // 4, which counts two moved positions.
    if (v != static_cast<double>(i + 1)) ++moved;
  }
  EXPECT_EQ(moved, 2);
  // Two moved positions and an unchanged set of values leave only an exchange, so the pair itself
  // need not be looked up.
  EXPECT_EQ(values, (std::multiset<double>{1.0, 2.0, 3.0, 4.0}));
}

}  // namespace
}  // namespace vantorel
