// The all-zero starting point: built with zeros whatever the bounds, then mapped and queued
// like any candidate.
#include "generators/ZeroGenerator.h"

#include <gtest/gtest.h>

#include <memory>

#include "model/CVantorelContinuousVariable.h"
#include "solution/GeneratorIds.h"
#include "solution/Solution.h"
#include "solution/SolutionInfo.h"
#include "support/GeneratorRun_support.h"

namespace vantorel {
namespace {

using test::GeneratorRunModel;

TEST(ZeroGenerator, ZerosOutsideTheBoundsAreMappedOntoThem) {
  GeneratorRunModel run;
  auto x = run.add(std::make_shared<CVantorelContinuousVariable>("x", 5.0, 10.0));
  auto y = run.add(std::make_shared<CVantorelContinuousVariable>("y", -3.0, 3.0));
  run.prepare();
  ZeroGenerator(run.def, 0.01).generateSolutions();
  ASSERT_EQ(run.queued(), 1);
  const Solution& s = *run.queuedSolutions().front();
  EXPECT_EQ(GeneratorRunModel::value(s, *x), 5.0);
  EXPECT_EQ(GeneratorRunModel::value(s, *y), 0.0);
  EXPECT_EQ(s.solutionInfo->algorithm, toInt(SolutionGeneratorId::Zero));
  EXPECT_EQ(s.solutionInfo->permutationAlgorithm, -1);
  // A second zero point is the same candidate: refused and counted under its id.
  ZeroGenerator(run.def, 0.01).generateSolutions();
  EXPECT_EQ(run.queued(), 1);
  EXPECT_EQ(run.duplicatesOf(SolutionGeneratorId::Zero), 1);
}

}  // namespace
}  // namespace vantorel
