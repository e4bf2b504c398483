// An all-binary model driven by a client: ten zero-one variables, an output f that the client
// sets to the Hamming distance of the candidate from a fixed pattern, and the objective
// "o min f". The binary combination methods and the single-variable population take part, and
// the search reaches the pattern.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <set>
#include <string>

#include "command/VantorelModel.h"
#include "command/VantorelSolution.h"
#include "search/VantorelDefinition.h"
#include "solution/Solution.h"
#include "solution/SolutionInfo.h"

namespace vantorel {
namespace {

constexpr std::array<double, 10> kPattern = {1, 0, 1, 1, 0, 0, 1, 0, 1, 1};

TEST(BinaryHamming, ReachesThePatternWithTheBinaryMethods) {
  auto model = std::make_shared<VantorelModel>();
  for (std::size_t i = 0; i < kPattern.size(); ++i)
    ASSERT_TRUE(model->AddBinaryVariable("b" + std::to_string(i)));
  ASSERT_TRUE(model->AddOutputVariable("f"));
  ASSERT_TRUE(model->AddObjective("o", "min", "f"));
  ASSERT_TRUE(model->Initialize());
  std::set<std::int32_t> ids;
  std::int32_t reachedAt = -1;
  for (std::int32_t k = 1; k <= 300 && reachedAt < 0; ++k) {
    VantorelSolution candidate = model->CreateSolution();
    if (!candidate.hasRecord()) break;
    const Solution& s = *candidate.csol->solution;
    if (s.solutionInfo) ids.insert(s.solutionInfo->algorithm);
    double distance = 0.0;
    for (std::size_t i = 0; i < kPattern.size(); ++i) {
      if (candidate.GetValue("b" + std::to_string(i)) != kPattern[i]) distance += 1.0;
    }
    ASSERT_TRUE(candidate.SetValue("f", distance));
    candidate.Submit();
    if (distance == 0.0) reachedAt = k;
  }
  std::string seen;
  for (std::int32_t id : ids) seen += std::to_string(id) + " ";
  EXPECT_TRUE(model->definition().isPureBinary) << seen;
  EXPECT_GE(reachedAt, 1) << seen;
  for (std::int32_t id : {57, 58, 59, 60, 61, 65}) EXPECT_EQ(ids.count(id), 1u) << id << " in " << seen;
}

}  // namespace
}  // namespace vantorel
