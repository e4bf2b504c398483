// The sampling metric: its construction, objective pairs, inclusion flags and bin edges.
#include "metamodel/CVantorelSamplingMetric.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <optional>
#include <vector>

#include "model/CVantorelUserControlledObjective.h"
#include "model/ModelTestSupport.h"
#include "search/VantorelDefinition.h"
#include "solution/Solution.h"

namespace vantorel {
namespace {

std::shared_ptr<CVantorelSingleObjective> objective(const char* name) {
  return std::make_shared<CVantorelUserControlledObjective>(name, true);
}

TEST(CVantorelSamplingMetric, StartsEmptyWithOpenGoals) {
  CVantorelSamplingMetric first;
  CVantorelSamplingMetric second;
  EXPECT_EQ(first.name, "");
  EXPECT_EQ(first.minGoal, -std::numeric_limits<double>::infinity());
  EXPECT_EQ(first.maxGoal, std::numeric_limits<double>::infinity());
  EXPECT_TRUE(first.isMinimize);
  EXPECT_TRUE(first.isChanged);
  EXPECT_TRUE(first.objectives.empty());
  EXPECT_GT(second.uuid, first.uuid);
  EXPECT_EQ(first.getClassName(), "CVantorelSamplingMetric");
}

TEST(CVantorelSamplingMetric, PairsSitAtEvenAndOddPositions) {
  CVantorelSamplingMetric metric;
  const auto r1 = objective("a@response");
  const auto e1 = objective("a@error");
  const auto r2 = objective("b@response");
  const auto e2 = objective("b@error");
  metric.isChanged = false;
  metric.AddObjective(r1, e1, true, std::vector<double>{0.25, 0.5, 0.75});
  EXPECT_TRUE(metric.isChanged);
  metric.AddObjective(r2, e2, false, std::nullopt);
  ASSERT_EQ(metric.objectives.size(), 4u);
  EXPECT_EQ(metric.GetObjectiveAt(0), r1);
  EXPECT_EQ(metric.GetObjectiveAt(1), e1);
  EXPECT_EQ(metric.GetObjectiveAt(2), r2);
  EXPECT_EQ(metric.GetObjectiveAt(3), e2);
  testing::expectEngineError([&] { metric.GetObjectiveAt(4); }, -11045,
                             CVantorelException(-11045).getMessage());
}

TEST(CVantorelSamplingMetric, OnlyResponsesCarryFlagsAndEdges) {
  CVantorelSamplingMetric metric;
  const auto response = objective("r@response");
  const auto error = objective("r@error");
  const auto plain = objective("s@response");
  const auto plainError = objective("s@error");
  const auto stranger = objective("t");
  metric.AddObjective(response, error, true, std::vector<double>{1.0, 2.0});
  metric.AddObjective(plain, plainError, true, std::vector<double>{});

  EXPECT_TRUE(metric.isObjectiveIncluded(*response));
  EXPECT_TRUE(metric.isObjectiveIncluded(*plain));
  // The error of a pair is never included, whatever was passed.
  EXPECT_FALSE(metric.isObjectiveIncluded(*error));
  EXPECT_FALSE(metric.isObjectiveIncluded(*plainError));
  EXPECT_FALSE(metric.isObjectiveIncluded(*stranger));

  EXPECT_EQ(metric.getRDSBins(*response), (std::vector<double>{1.0, 2.0}));
  // No edges (one bin) is not the same as no target distribution.
  ASSERT_TRUE(metric.getRDSBins(*plain).has_value());
  EXPECT_TRUE(metric.getRDSBins(*plain)->empty());
  EXPECT_FALSE(metric.getRDSBins(*error).has_value());
  EXPECT_FALSE(metric.getRDSBins(*stranger).has_value());
}

TEST(CVantorelSamplingMetric, ExcludedResponsesAndMissingEdges) {
  CVantorelSamplingMetric metric;
  const auto response = objective("r@response");
  metric.AddObjective(response, objective("r@error"), false, std::nullopt);
  EXPECT_FALSE(metric.isObjectiveIncluded(*response));
  EXPECT_FALSE(metric.getRDSBins(*response).has_value());
  EXPECT_EQ(metric.RDSBins.count(response->uuid), 1u);
}

TEST(CVantorelSamplingMetric, AMissingObjectiveIsRefusedBeforeAnythingChanges) {
  CVantorelSamplingMetric metric;
  metric.isChanged = false;
  testing::expectEngineError([&] { metric.AddObjective(objective("r"), nullptr, true, std::nullopt); },
                             -10000, "Internal Vantorel Error. (Sampling metric objective is missing)");
  EXPECT_TRUE(metric.objectives.empty());
  EXPECT_FALSE(metric.isChanged);
}

TEST(CVantorelSamplingMetric, WritesNoXmlAndComputesNothing) {
  CVantorelSamplingMetric metric;
  metric.AddObjective(objective("r@response"), objective("r@error"), true, std::nullopt);
  EXPECT_EQ(metric.toXML(), "");
  VantorelDefinition definition;
  Solution solution(definition);
  metric.calculateObjective(solution);
  EXPECT_TRUE(solution.objectiveValues.empty());
}

}  // namespace
}  // namespace vantorel
