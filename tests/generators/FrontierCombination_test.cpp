// The frontier's share of the combination step: with more than twice as many frontier
// solutions as reference solutions, the frontier solution nearest the reference set's centre
// joins the list and is combined with it (id 69); with fewer, nothing is added.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "generators/Combination.h"
#include "search/CombinationGeneratorData.h"
#include "solution/GeneratorIds.h"
#include "solution/SolutionInfo.h"
#include "support/Frontier_support.h"

namespace vantorel::test {
namespace {

// The x values of the queued candidates with id 69, after one combination step over the
// reference solution x = 5 and a frontier of that many solutions at x = 1, 2, ...
std::vector<double> frontierCandidates(std::int32_t frontierSize) {
  FrontierRunModel model;
  model.run.reference({5.0}, 100);
  for (std::int32_t i = 1; i <= frontierSize; ++i) model.offer(i, i, 10 - i);
  CombinationGeneratorData data;
  Combination generator(model.def(), 0.01);
  generator.combinationData = &data;
  generator.generateSolutions();
  std::vector<double> values;
  for (const auto& s : model.run.queuedSolutions()) {
    if (s->solutionInfo && s->solutionInfo->algorithm == toInt(SolutionGeneratorId::FrontierCombination))
      values.push_back(GeneratorRunModel::value(*s, *model.x));
  }
  return values;
}

TEST(FrontierCombination, NearestFrontierSolutionIsCombinedWithTheReferenceSet) {
  // The nearest of x = 1, 2, 3 to the centre x = 5 is 3; combined away from 5 (the reference
  // solution is not marked): 3 - u (5 - 3) / 3.
  const std::vector<double> values = frontierCandidates(3);
  ASSERT_EQ(values.size(), 1u);
  EXPECT_LE(values[0], 3.0);
  EXPECT_GE(values[0], 3.0 - 2.0 / 3.0);
}

TEST(FrontierCombination, FrontierOfAtMostTwiceTheReferenceSetAddsNothing) {
  EXPECT_TRUE(frontierCandidates(2).empty());
}

}  // namespace
}  // namespace vantorel::test
