// The sampling metric: its construction, objective pairs, inclusion flags and bin edges.
#include "metamodel/CVantorelSamplingMetric.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "model/CVantorelUserControlledObjective.h"
#include "search/VantorelDefinition.h"
#include "solution/Solution.h"
#include "support/EngineError_support.h"

namespace vantorel {
namespace {

// Drives a sampling metric through its public members: a new metric has open goals, AddObjective
// appends a response and its error side by side to one flat list, and inclusion flags and bin
// edges are then asked for by objective. Each test builds its own metric, so none depends on what
// another added. This helper makes the named objectives, and the tests hold on to the shared
// pointers when they need to compare or query the same objects later.
std::shared_ptr<CVantorelSingleObjective> objective(const std::string& name) {
  return std::make_shared<CVantorelUserControlledObjective>(name, true);
}

// The response and error objectives of one metric pair.
struct ObjectivePair {
  explicit ObjectivePair(const std::string& name)
      : response(objective(name + "@response")), error(objective(name + "@error")) {}
  // Declaration order matters here: structured bindings unpack a pair as response, then error, so
  // swapping the fields would silently exchange the two roles.
  std::shared_ptr<CVantorelSingleObjective> response;
  std::shared_ptr<CVantorelSingleObjective> error;
};

TEST(CVantorelSamplingMetric, StartsEmptyWithOpenGoals) {
  CVantorelSamplingMetric first;
  CVantorelSamplingMetric second;
  EXPECT_EQ(first.name, "");
  EXPECT_EQ(first.minGoal, -std::numeric_limits<double>::infinity());
  EXPECT_EQ(first.maxGoal, std::numeric_limits<double>::infinity());
  EXPECT_TRUE(first.isMinimize);
  EXPECT_TRUE(first.isChanged);
  EXPECT_TRUE(first.objectives.empty());
  // A second metric is built just for this check: comparing the two ids leaves the test
  // independent of where the counting starts.
  EXPECT_GT(second.uuid, first.uuid);
  EXPECT_EQ(first.getClassName(), "CVantorelSamplingMetric");
}

TEST(CVantorelSamplingMetric, PairsSitAtEvenAndOddPositions) {
  CVantorelSamplingMetric metric;
  const ObjectivePair a("a");
  const ObjectivePair b("b");
  // A new metric already has isChanged set, so it is cleared first; otherwise the check after
  // AddObjective would pass even if the call left the flag alone.
  metric.isChanged = false;
  metric.AddObjective(a.response, a.error, true, std::vector<double>{0.25, 0.5, 0.75});
  EXPECT_TRUE(metric.isChanged);
  metric.AddObjective(b.response, b.error, false, std::nullopt);
  // Pair i takes positions 2i and 2i + 1, so b, the second pair, lands at 2 and 3, and 4 is the
  // first position past the end.
  ASSERT_EQ(metric.objectives.size(), 4u);
  EXPECT_EQ(metric.GetObjectiveAt(0), a.response);
  EXPECT_EQ(metric.GetObjectiveAt(1), a.error);
  EXPECT_EQ(metric.GetObjectiveAt(2), b.response);
  EXPECT_EQ(metric.GetObjectiveAt(3), b.error);
  test::expectEngineError([&] { metric.GetObjectiveAt(4); }, -11045, CVantorelException(-11045).getMessage());
}

TEST(CVantorelSamplingMetric, OnlyResponsesCarryFlagsAndEdges) {
  CVantorelSamplingMetric metric;
  const ObjectivePair r("r");
  const ObjectivePair s("s");
  const auto& [response, error] = r;
  const auto& [plain, plainError] = s;
  // Never added to the metric: the lookups must answer false and no value for it instead of
  // throwing.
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
  const ObjectivePair pair("r");
  const auto& response = pair.response;
  metric.AddObjective(response, pair.error, false, std::nullopt);
  EXPECT_FALSE(metric.isObjectiveIncluded(*response));
  EXPECT_FALSE(metric.getRDSBins(*response).has_value());
  // The response still gets a map entry when no edges are given, so finding its key does not mean
  // that edges exist.
  EXPECT_EQ(metric.RDSBins.count(response->uuid), 1u);
}

TEST(CVantorelSamplingMetric, AMissingObjectiveIsRefusedBeforeAnythingChanges) {
  CVantorelSamplingMetric metric;
  metric.isChanged = false;
  // The response is valid and just the error is null, which would expose an AddObjective that
  // stored the first argument before checking the second.
  test::expectEngineError([&] { metric.AddObjective(objective("r"), nullptr, true, std::nullopt); }, -10000,
                          "Internal Vantorel Error. (Sampling metric objective is missing)");
  EXPECT_TRUE(metric.objectives.empty());
  EXPECT_FALSE(metric.isChanged);
}

TEST(CVantorelSamplingMetric, WritesNoXmlAndComputesNothing) {
  CVantorelSamplingMetric metric;
  // A pair is added so that the empty XML is shown for a filled metric too.
  metric.AddObjective(objective("r@response"), objective("r@error"), true, std::nullopt);
  EXPECT_EQ(metric.toXML(), "");
  VantorelDefinition definition;
  Solution solution(definition);
  metric.calculateObjective(solution);
  // The one slot a solution holds for the definition's absent objective keeps its value.
  ASSERT_EQ(solution.objectiveValues.size(), 1u);
  EXPECT_EQ(solution.objectiveValues[0].values.solutionValue, 0.0);
}

}  // namespace
}  // namespace vantorel
