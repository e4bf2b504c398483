// The starting points: mid, low and high in that order, the quarter points of a model with
// requirements, the tuple points, and the two points forced through the LP mapper.
#include "generators/HighMidLow.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "model/CVantorelContinuousVariable.h"
#include "model/CVantorelDualRequirement.h"
#include "model/CVantorelIntegerVariable.h"
#include "model/CVantorelLEConstraint.h"
#include "model/CVantorelPermutationGroup.h"
#include "model/CVantorelPermutationVariable.h"
#include "model/CVantorelTupleVariable.h"
#include "solution/GeneratorIds.h"
#include "solution/Solution.h"
#include "solution/SolutionInfo.h"
#include "support/GeneratorRun_support.h"

namespace vantorel {
namespace {

using test::GeneratorRunModel;

struct Expected {
  SolutionGeneratorId id;
  double value;
};

void expectQueue(const GeneratorRunModel& run, const CVantorelVariable& x,
                 const std::vector<Expected>& expected) {
  const auto queued = run.queuedSolutions();
  ASSERT_EQ(queued.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    ASSERT_TRUE(queued[i]->solutionInfo) << i;
    EXPECT_EQ(queued[i]->solutionInfo->algorithm, toInt(expected[i].id)) << i;
    EXPECT_EQ(queued[i]->solutionInfo->permutationAlgorithm, -1) << i;
    EXPECT_EQ(queued[i]->solutionInfo->iteration, 7) << i;
    EXPECT_EQ(GeneratorRunModel::value(*queued[i], x), expected[i].value) << i;
  }
}

TEST(HighMidLow, MidLowHighThenTheQuarterPointsWithARequirement) {
  // x in [2, 10]: without requirements and constraints exactly mid, low and high; a
  // requirement adds the points at 0.25 and 0.75.
  using Id = SolutionGeneratorId;
  struct Case {
    bool requirement;
    std::vector<Expected> queue;
  } cases[] = {
      {false, {{Id::MidOriginalBounds, 6.0}, {Id::Low, 2.0}, {Id::High, 10.0}}},
      {true,
       {{Id::MidOriginalBounds, 6.0},
        {Id::Low, 2.0},
        {Id::High, 10.0},
        {Id::MidOriginalBounds, 4.0},
        {Id::MidOriginalBounds, 8.0}}},
  };
  for (const Case& c : cases) {
    GeneratorRunModel run;
    auto x = run.add(std::make_shared<CVantorelContinuousVariable>("x", 2.0, 10.0));
    if (c.requirement) {
      auto requirement = std::make_shared<CVantorelDualRequirement>();
      requirement->upperBound = 1.0;
      requirement->hasUserVariables = true;
      run.def.addRequirement(requirement);
    }
    run.prepare();
    run.def.currentIteration = 7;
    HighMidLow(run.def, 0.01).generateSolutions();
    SCOPED_TRACE(c.requirement ? "with a requirement" : "without requirements");
    expectQueue(run, *x, c.queue);
  }
}

TEST(HighMidLow, TuplePointsAreTheStoredTuplesNearestTheBoxCorners) {
  // The bounding box is [0, 10] x [0, 10]: the middle (5, 5) is nearest the third tuple, the
  // lower corner the first and the upper corner the fourth.
  GeneratorRunModel run;
  auto t = run.add(std::make_shared<CVantorelTupleVariable>(
      "t", std::vector<std::vector<double>>{{0.0, 1.0}, {10.0, 0.0}, {4.0, 6.0}, {9.0, 10.0}}));
  run.prepare();
  HighMidLow(run.def, 0.01).generateSolutions();
  const auto queued = run.queuedSolutions();
  ASSERT_EQ(queued.size(), 3u);
  EXPECT_EQ(GeneratorRunModel::value(*queued[0], *t), 3.0);
  EXPECT_EQ(GeneratorRunModel::value(*queued[1], *t), 1.0);
  EXPECT_EQ(GeneratorRunModel::value(*queued[2], *t), 4.0);
}

TEST(HighMidLow, SecondForcedPassKeepsTheUpperBoundsInitGave) {
  // x in [0, 10], n integer in [0, 5], x + n <= 12, and a tuple t whose lower corner (0, 0) is
  // its second tuple. The plain points are mid (5, 3, t 1), low (0, 0, t 2) and high mapped
  // onto the row (7, 5, t 1). Both forced points start at the lower bounds (t at its bound 1):
  // low holds n and t at their lowest step, high at their top step. With the first pass's
  // upper bound 0 left on the discrete columns the high pass would have no feasible point.
  GeneratorRunModel run;
  auto x = run.add(std::make_shared<CVantorelContinuousVariable>("x", 0.0, 10.0));
  auto n = run.add(std::make_shared<CVantorelIntegerVariable>("n", 0.0, 5.0));
  auto t = run.add(std::make_shared<CVantorelTupleVariable>(
      "t", std::vector<std::vector<double>>{{5.0, 5.0}, {0.0, 0.0}}));
  auto row = std::make_shared<CVantorelLEConstraint>(12.0);
  row->AddVariable(x, 1.0);
  row->AddVariable(n, 1.0);
  x->isInConstraint = true;
  n->isInConstraint = true;
  run.def.currentConstraints.push_back(row);
  run.prepare();
  HighMidLow(run.def, 0.01).generateSolutions();
  struct Point {
    SolutionGeneratorId id;
    double x, n, t;
  } expected[] = {
      {SolutionGeneratorId::MidOriginalBounds, 5.0, 3.0, 1.0},
      {SolutionGeneratorId::Low, 0.0, 0.0, 2.0},
      {SolutionGeneratorId::High, 7.0, 5.0, 1.0},
      {SolutionGeneratorId::Low, 0.0, 0.0, 1.0},
      {SolutionGeneratorId::High, 0.0, 5.0, 2.0},
  };
  const auto queued = run.queuedSolutions();
  ASSERT_EQ(queued.size(), std::size(expected));
  for (std::size_t i = 0; i < queued.size(); ++i) {
    EXPECT_EQ(queued[i]->solutionInfo->algorithm, toInt(expected[i].id)) << i;
    EXPECT_EQ(GeneratorRunModel::value(*queued[i], *x), expected[i].x) << i;
    EXPECT_EQ(GeneratorRunModel::value(*queued[i], *n), expected[i].n) << i;
    EXPECT_EQ(GeneratorRunModel::value(*queued[i], *t), expected[i].t) << i;
  }
}

TEST(HighMidLow, PermutationOrdersAreStampedWithTheirOperators) {
  // One group of three positions: mid 1, 3, 2 (mixed order), low 1, 2, 3, high 3, 2, 1.
  GeneratorRunModel run;
  run.add(std::make_shared<CVantorelContinuousVariable>("x", 2.0, 10.0));
  auto group = std::make_shared<CVantorelPermutationGroup>();
  for (std::int32_t i = 0; i < 3; ++i) {
    auto p = run.add(std::make_shared<CVantorelPermutationVariable>("p" + std::to_string(i)));
    p->permutationID = 0;
    p->numberInGroup = 3;
    group->variables.push_back(p);
  }
  run.def.permutationGroup.push_back(group);
  run.prepare();
  struct Point {
    PermutationAlgorithmId order;
    std::vector<double> values;
  } expected[] = {
      {PermutationAlgorithmId::MixedOrder, {6.0, 1.0, 3.0, 2.0}},
      {PermutationAlgorithmId::InOrder, {2.0, 1.0, 2.0, 3.0}},
      {PermutationAlgorithmId::ReverseOrder, {10.0, 3.0, 2.0, 1.0}},
  };
  HighMidLow(run.def, 0.01).generateSolutions();
  const auto queued = run.queuedSolutions();
  ASSERT_EQ(queued.size(), std::size(expected));
  for (std::size_t i = 0; i < queued.size(); ++i) {
    EXPECT_EQ(queued[i]->solutionInfo->permutationAlgorithm, toInt(expected[i].order)) << i;
    EXPECT_EQ(queued[i]->varValues, expected[i].values) << i;
  }
}

}  // namespace
}  // namespace vantorel
