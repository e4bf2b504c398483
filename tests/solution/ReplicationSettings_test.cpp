// The replication limits and their validation against the objectives at run set-up.
#include "solution/ReplicationSettings.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "model/CVantorelContinuousVariable.h"
#include "model/CVantorelStringObjective.h"
#include "model/CVantorelUserControlledObjective.h"
#include "model/CVantorelUserControlledVariable.h"
#include "model/ModelTestSupport.h"
#include "search/VantorelDefinition.h"
#include "solution/ConfidenceSettings.h"
#include "support/EngineError_support.h"
#include "support/ObjectiveFakes_support.h"

namespace vantorel {
namespace {

using test::addTo;
using test::expectEngineError;

// Exercises the check that settles the replication limits before a run, which either adjusts them
// or raises an engine error with a fixed code and text. The fixture builds a definition with one
// variable and one output. Each test then installs an objective, sets limits and calls
// checkReplicationSettings, which reads both through the definition. Refusals are table driven: a
// case arranges the fixture, and one shared body checks the error and that the limits are
// unchanged. The remaining tests cover accepted limits, the heat map setters and when confidence
// testing applies.
const char* const kMinimumText = "Bad value for minimum replications.";
const char* const kMaximumText = "Bad value for maximum replications.";
const char* const kMeanText = "You must use the Mean statistic when using replication confidence.";

class ReplicationSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    addTo(definition, std::make_shared<CVantorelContinuousVariable>("x", 0.0, 10.0));
    demand = addTo(definition, std::make_shared<CVantorelUserControlledVariable>("demand"));
    definition.buildVariableLists();
  }

  ReplicationSettings& settings() { return *definition.replicationSettings; }

  // Writes the fields directly, so even invalid pairs are stored and only checkReplicationSettings
  // judges them.
  void limits(std::int32_t minimum, std::int32_t maximum) {
    settings().minimumReplications = minimum;
    settings().maximumReplications = maximum;
  }

  // Installs a new objective in the definition, replacing the previous one, and returns it so that
  // a case can alter its confidence settings afterwards.
  std::shared_ptr<CVantorelUserControlledObjective> userObjective(std::int32_t statistic, bool confidence) {
    auto objective = std::make_shared<CVantorelUserControlledObjective>("cost", true);
    objective->replicationStatistic = ReplicationStatistic(statistic, 0.0);
    if (confidence) objective->confidenceSettings = std::make_shared<ConfidenceSettings>(1, 3, 0.05);
    definition.objective = objective;
    return objective;
  }

  // The expression reads the output demand, so demand's own statistic can matter to the check.
  // Confidence is always on here.
  std::shared_ptr<CVantorelStringObjective> expressionObjective(std::int32_t statistic) {
    auto objective = std::make_shared<CVantorelStringObjective>("cost", "demand * 2 + x", true);
    objective->replicationStatistic = ReplicationStatistic(statistic, 0.0);
    objective->confidenceSettings = std::make_shared<ConfidenceSettings>(2, 3, 0.05);
    definition.objective = objective;
    return objective;
  }

  VantorelDefinition definition;
  std::shared_ptr<CVantorelUserControlledVariable> demand;
};

TEST_F(ReplicationSettingsTest, WithoutConfidenceTheMinimumRisesToTheMaximum) {
  userObjective(0, false);
  limits(5, 10);
  settings().checkReplicationSettings();
  EXPECT_EQ(settings().minimumReplications, 10);
  EXPECT_EQ(settings().maximumReplications, 10);
  limits(3, -1);  // no maximum given
  // A maximum of -1 is not compared with the minimum: 3 stays 3, whereas a real maximum below the
  // minimum is refused.
  settings().checkReplicationSettings();
  EXPECT_EQ(settings().minimumReplications, 3);
  EXPECT_EQ(settings().maximumReplications, -1);
}

// Declared ahead because FailureCase takes a reference to this class while the class itself is
// parameterised by FailureCase.
class ReplicationRefusal;

// One refusal: arrange prepares the fixture, and code and message are what the check must raise.
// The name becomes part of the test's name, so it must be unique and hold only characters valid
// there.
struct FailureCase {
  const char* name;
  std::function<void(ReplicationRefusal&)> arrange;
  std::int32_t code;
  const char* message;
};

// Makes the fixture's protected helpers public, because the arrange lambdas in the table are not
// members and could not call them otherwise.
class ReplicationRefusal : public ReplicationSettingsTest, public ::testing::WithParamInterface<FailureCase> {
 public:
  using ReplicationSettingsTest::expressionObjective;
  using ReplicationSettingsTest::limits;
  using ReplicationSettingsTest::settings;
  using ReplicationSettingsTest::userObjective;
  std::shared_ptr<CVantorelUserControlledVariable>& output() { return demand; }
};

TEST_P(ReplicationRefusal, Raises) {
  const FailureCase& c = GetParam();
  c.arrange(*this);
  // Read after arrange and before the check, so a refusal that had already raised the minimum or
  // copied heat map limits would be noticed.
  const std::int32_t minimum = settings().minimumReplications;
  const std::int32_t maximum = settings().maximumReplications;
  expectEngineError([&] { settings().checkReplicationSettings(); }, c.code, c.message);
  EXPECT_EQ(settings().minimumReplications, minimum);
  EXPECT_EQ(settings().maximumReplications, maximum);
}

const FailureCase kFailures[] = {
    {"EqualLimitsWithConfidence",
     [](ReplicationRefusal& t) {
       t.userObjective(1, true);
       t.limits(5, 5);
     },
     -15004, kMaximumText},
    {"MissingMaximumWithConfidence",
     [](ReplicationRefusal& t) {
       t.userObjective(1, true);
       // The same missing maximum passes without confidence testing.
       t.limits(5, -1);
     },
     -15004, kMaximumText},
    {"MinimumOneBeforeAnyOtherTest",
     [](ReplicationRefusal& t) {
       // These limits also break the maximum rule (0 is below 1), and statistic 0 would fail the
       // mean rule. Getting the minimum's error shows that it is tested first.
       t.userObjective(0, true);
       t.limits(1, 0);
     },
     -15003, kMinimumText},
    {"MaximumBelowMinimum",
     [](ReplicationRefusal& t) {
       t.userObjective(0, false);
       t.limits(5, 4);
     },
     -15004, kMaximumText},
    {"HeatMapMinimumAboveMaximum",
     [](ReplicationRefusal& t) {
       // Each setter accepts its own value, since both are at least 1; the pair 3 and 2 is only
       // compared by the check.
       t.settings().setHeatMapMinimumReplications(3);
       t.settings().setHeatMapMaximumReplications(2);
     },
     -15004, kMaximumText},
    {"HeatMapMinimumBelowOne",
     [](ReplicationRefusal& t) {
       // The fields are written directly because the setter refuses 0 itself, and this case needs
       // the check to meet it.
       t.settings().runningHeatMapReplications = true;
       t.settings().heatMapMinReps = 0;
     },
     -15003, kMinimumText},
    {"UserObjectiveWithoutTheMean",
     [](ReplicationRefusal& t) {
       t.userObjective(0, true);
       t.limits(2, 10);
     },
     -15007, kMeanText},
    {"ExpressionObjectiveWithTheMedian",
     [](ReplicationRefusal& t) {
       t.expressionObjective(2);
       t.limits(2, 10);
     },
     -15007, kMeanText},
    {"ExpressionObjectiveReadingAMedianOutput",
     [](ReplicationRefusal& t) {
       // The objective has statistic 0, so the check turns to the outputs its expression reads and
       // meets demand's statistic 2.
       t.expressionObjective(0);
       t.output()->replicationStatistic = ReplicationStatistic(2, 0.0);
       t.limits(2, 10);
     },
     -15007, kMeanText},
    {"BadConfidenceType",
     [](ReplicationRefusal& t) {
       // Statistic 1 with limits 2 and 10 passes otherwise, so the confidence type is the only
       // thing left to refuse.
       t.userObjective(1, true)->confidenceSettings->confidenceType = 3;
       t.limits(2, 10);
     },
     -15000, "Bad value for replication confidence type."},
};

INSTANTIATE_TEST_SUITE_P(R, ReplicationRefusal, ::testing::ValuesIn(kFailures),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ReplicationSettingsTest, SamplingModeTakesTheHeatMapLimits) {
  settings().setHeatMapMinimumReplications(2);
  settings().setHeatMapMaximumReplications(4);
  EXPECT_TRUE(settings().runningHeatMapReplications);
  settings().checkReplicationSettings();
  // The minimum stays 2 instead of rising to the maximum of 4, as it would for ordinary limits
  // without confidence.
  EXPECT_EQ(settings().minimumReplications, 2);
  EXPECT_EQ(settings().maximumReplications, 4);
}

// A refused value must change nothing: the mode stays off and both limits keep their initial 1.
// The maximum's setter also reports the minimum's code and text.
TEST_F(ReplicationSettingsTest, HeatMapSettersRefuseBelowOne) {
  expectEngineError([&] { settings().setHeatMapMinimumReplications(0); }, -15003, kMinimumText);
  expectEngineError([&] { settings().setHeatMapMaximumReplications(0); }, -15003, kMinimumText);
  EXPECT_FALSE(settings().runningHeatMapReplications);
  EXPECT_EQ(settings().heatMapMinReps, 1);
  EXPECT_EQ(settings().heatMapMaxReps, 1);
}

TEST_F(ReplicationSettingsTest, ConfidenceWithTheMeanPasses) {
  userObjective(1, true);
  limits(2, 10);
  settings().checkReplicationSettings();
  EXPECT_EQ(settings().minimumReplications, 2);
  EXPECT_EQ(settings().maximumReplications, 10);
  // An expression objective without a statistic passes when its outputs carry the mean.
  expressionObjective(0);
  demand->replicationStatistic = ReplicationStatistic(1, 0.0);
  settings().checkReplicationSettings();
  // With the mean on the objective itself, demand's statistic 2 no longer matters; under statistic
  // 0 it would be refused.
  expressionObjective(1);
  demand->replicationStatistic = ReplicationStatistic(2, 0.0);
  settings().checkReplicationSettings();
}

// Confidence testing needs confidence settings on the objective, not just a statistic. For a
// multi-objective, one member that has them is enough.
TEST_F(ReplicationSettingsTest, ConfidenceTestingFollowsTheObjective) {
  EXPECT_FALSE(settings().confidenceTesting());
  userObjective(1, false);
  EXPECT_FALSE(settings().confidenceTesting());
  userObjective(1, true);
  EXPECT_TRUE(settings().confidenceTesting());
  auto multi = std::make_shared<test::PlainMultiObjective>();
  auto plain = std::make_shared<CVantorelUserControlledObjective>("a", true);
  auto tested = std::make_shared<CVantorelUserControlledObjective>("b", true);
  multi->objectives = {plain};
  definition.objective = multi;
  EXPECT_FALSE(settings().confidenceTesting());
  tested->confidenceSettings = std::make_shared<ConfidenceSettings>(1, 3, 0.05);
  // Added after the definition already holds the multi-objective, so the answer must come from its
  // current members rather than from an earlier result.
  multi->objectives.push_back(tested);
  EXPECT_TRUE(settings().confidenceTesting());
}

}  // namespace
}  // namespace vantorel
