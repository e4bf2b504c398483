// Replication values of a solution: folding returned evaluations into the parent through the
// statistics, the count of replications, and when the parent has enough of them.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <vector>

#include "model/CVantorelContinuousVariable.h"
#include "model/CVantorelDualRequirement.h"
#include "model/CVantorelUserControlledObjective.h"
#include "model/CVantorelUserControlledVariable.h"
#include "model/ModelTestSupport.h"
#include "search/VantorelDefinition.h"
#include "solution/ConfidenceSettings.h"
#include "solution/EvaluatedSolutionManager.h"
#include "solution/ReplicationSettings.h"
#include "solution/Solution.h"
#include "support/ObjectiveFakes_support.h"

namespace vantorel {
namespace {

using test::addTo;
using test::expectEngineError;

// x in [0, 10], the output "out" and the caller's minimised objective "cost", with a
// requirement the caller reports; replications on.
class SolutionReplicationsTest : public ::testing::Test {
 protected:
  // The order of the additions matters: x takes index 0 and out index 1, and the tests read the
  // output straight from varValues[1].
  void SetUp() override {
    addTo(def, std::make_shared<CVantorelContinuousVariable>("x", 0.0, 10.0));
    out = addTo(def, std::make_shared<CVantorelUserControlledVariable>("out"));
    cost = std::make_shared<CVantorelUserControlledObjective>("cost", true);
    def.objective = cost;
    def.singleObjs = {cost};
    requirement = std::make_shared<CVantorelDualRequirement>();
    requirement->hasUserVariables = true;
    def.addRequirement(requirement);
    def.buildVariableLists();
    // Folding records and combines evaluations only under this flag; the first test switches it
    // off again to see the difference.
    def.useReplications = true;
    // Ten lies well above the two or three evaluations folded in these tests, so the maximum ends
    // nothing unless a test lowers it.
    def.replicationSettings->maximumReplications = 10;
  }

  // The evaluation of replication r of the parent, with its outputs.
  std::shared_ptr<Solution> evaluation(const Solution& parent, std::int32_t r, double objective,
                                       double output = 0.0, double requirementValue = 0.0) {
    // The copy starts with the values and objective of the parent, so the setters below are what
    // turn it into a separate evaluation with its own results.
    auto rep = std::make_shared<Solution>(def, parent);
    rep->replicationId = r;
    // The offset of 100 keeps the completion order distinct from the replication number:
    // replication 2 gets 102, so a mix-up of the two would show in completionOrderMap.
    rep->completionOrder = 100 + r;
    rep->setObjectiveValue(*cost, objective);
    rep->setVariableValue(out->id, output);
    rep->setRequirementValue(*requirement, requirementValue);
    return rep;
  }

  // A parent whose own first evaluation gave the first values, folded with the rest.
  std::shared_ptr<Solution> folded(const std::vector<double>& objectives,
                                   const std::vector<double>& outputs = {},
                                   const std::vector<double>& requirementValues = {}) {
    // Runs the whole path a parent takes: value 0 becomes its own first evaluation, and each
    // further value arrives as a separate solution. Outputs and requirement values may be shorter
    // than the objectives; the gaps are filled with 0.0.
    auto parent = std::make_shared<Solution>(def);
    for (std::size_t i = 0; i < objectives.size(); ++i) {
      const double output = i < outputs.size() ? outputs[i] : 0.0;
      const double req = i < requirementValues.size() ? requirementValues[i] : 0.0;
      // Replication numbers start at 1, so objectives[0] belongs to replication 1 and
      // objectives[2] to replication 3.
      const auto r = static_cast<std::int32_t>(i) + 1;
      if (i == 0) {
        parent->replicationId = 1;
        parent->completionOrder = 101;
        parent->setObjectiveValue(*cost, objectives[0]);
        parent->setVariableValue(out->id, output);
        parent->setRequirementValue(*requirement, req);
        // The parent is folded into itself, so that its own evaluation is recorded and counted
        // like the later ones. Three objectives therefore give numReps 3 and the completed set 1,
        // 2, 3.
        parent->aggregrateReplicationSolutions(*parent);
      } else {
        parent->aggregrateReplicationSolutions(*evaluation(*parent, r, objectives[i], output, req));
      }
    }
    return parent;
  }

  // Files an evaluated, feasible solution of that objective value as the store's best.
  void bestInStore(double objective) {
    // A new store replaces the previous one, so the solution added below is the only candidate for
    // the best.
    def.queueEvaluated = std::make_shared<EvaluatedSolutionManager>(def);
    auto best = std::make_shared<Solution>(def);
    best->setObjectiveValue(*cost, objective);
    best->isEvaluated = true;
    def.queueEvaluated->addSolution(best);
  }

  VantorelDefinition def;
  std::shared_ptr<CVantorelUserControlledVariable> out;
  std::shared_ptr<CVantorelUserControlledObjective> cost;
  std::shared_ptr<CVantorelDualRequirement> requirement;
};

// The evaluation brings 9.0 and the output 3.0, yet the parent keeps 4.0 and 0.0 and records no
// replication. Only numReps moves, from 0 to 1.
TEST_F(SolutionReplicationsTest, WithoutReplicationsAFoldOnlyCountsOne) {
  def.useReplications = false;
  Solution parent(def);
  parent.setObjectiveValue(*cost, 4.0);
  auto rep = evaluation(parent, 2, 9.0, 3.0);
  parent.aggregrateReplicationSolutions(*rep);
  EXPECT_EQ(parent.numReps, 1);
  EXPECT_EQ(parent.getObjectiveValue(), 4.0);
  EXPECT_EQ(parent.varValues[1], 0.0);
  EXPECT_TRUE(parent.completionOrderMap.empty());
  EXPECT_TRUE(parent.getCompletedReplications().empty());
}

TEST_F(SolutionReplicationsTest, ObjectiveFollowsItsStatistic) {
  struct Case {
    std::int32_t statistic;
    double expected;
  };
  // Over 10, 12 and 14 the statistic 1 gives the mean 36 / 3 = 12 and 16 the sum 36. The result 14
  // is both the last and the largest value, and 10 both the first and the smallest, so these
  // inputs alone don't tell such statistics apart.
  for (const Case c : {Case{1, 12.0}, Case{0, 14.0}, Case{15, 14.0}, Case{14, 10.0}, Case{16, 36.0}}) {
    // The statistic has to be in place before the folding, because that is when the evaluations
    // are combined into the parent's value.
    cost->replicationStatistic = ReplicationStatistic(c.statistic, 0.0);
    auto parent = folded({10.0, 12.0, 14.0});
    EXPECT_EQ(parent->getObjectiveValue(), c.expected) << c.statistic;
    EXPECT_EQ(parent->numReps, 3);
    EXPECT_EQ(parent->getCompletedReplications(), (std::set<std::int32_t>{1, 2, 3}));
    EXPECT_EQ(parent->replicationsCompleteSet, (std::set<std::int32_t>{1, 2, 3}));
    EXPECT_EQ(parent->completionOrderMap,
              (std::map<std::int32_t, std::int32_t>{{1, 101}, {2, 102}, {3, 103}}));
    EXPECT_EQ(parent->getReplicationValue(*cost, 2), 12.0);
    // A replication that was never folded answers with no value instead of 0.0, which could be a
    // real result.
    EXPECT_EQ(parent->getReplicationValue(*cost, 4), std::nullopt);
  }
}

// With its initial statistic the output takes the value of the last fold, 4.0, while the earlier
// 9.0 stays readable under replication 2. Statistic 1 gives (5 + 9 + 4) / 3 = 6.
TEST_F(SolutionReplicationsTest, OutputVariableFollowsItsStatistic) {
  auto latest = folded({1.0, 1.0, 1.0}, {5.0, 9.0, 4.0});
  EXPECT_EQ(latest->varValues[1], 4.0);
  EXPECT_EQ(latest->getReplicationValue(*out, 2), 9.0);
  out->replicationStatistic = ReplicationStatistic(1, 0.0);
  auto mean = folded({1.0, 1.0, 1.0}, {5.0, 9.0, 4.0});
  EXPECT_EQ(mean->varValues[1], 6.0);
}

// Without a statistic the requirement keeps 2.0 from the parent's own evaluation, and later folds
// don't replace it. With statistic 1 it becomes (2 + 4 + 9) / 3 = 5.
TEST_F(SolutionReplicationsTest, RequirementTakesItsStatisticOnlyWithOne) {
  auto kept = folded({1.0, 1.0, 1.0}, {}, {2.0, 4.0, 9.0});
  EXPECT_EQ(kept->getRequirementValue(*requirement), 2.0);
  requirement->replicationStatistic = ReplicationStatistic(1, 0.0);
  auto mean = folded({1.0, 1.0, 1.0}, {}, {2.0, 4.0, 9.0});
  EXPECT_EQ(mean->getRequirementValue(*requirement), 5.0);
}

TEST_F(SolutionReplicationsTest, RecordedOutputValuesCanBeSetPerReplication) {
  Solution s(def);
  // Replication 3 can be recorded directly, without a fold and without replications 1 and 2 being
  // there first.
  s.setReplicationValue(*out, 3, 7.5);
  EXPECT_EQ(s.getReplicationValue(*out, 3), 7.5);
  EXPECT_EQ(s.getReplicationValue(*out, 1), std::nullopt);
  // This variable was never added to the definition, so the solution has no output slot for it,
  // and the lookup raises an error instead of answering with no value.
  CVantorelContinuousVariable stranger("y", 0.0, 1.0);
  expectEngineError([&] { s.getReplicationValue(stranger, 1); }, -10000,
                    "Internal Vantorel Error. (Variable y has no output slot in the solution.)");
}

TEST_F(SolutionReplicationsTest, CompletedReplicationsSkipAMultiObjective) {
  auto multi = std::make_shared<test::PlainMultiObjective>();
  def.objective = multi;
  def.singleObjs.clear();
  Solution s(def);
  // The value is written straight into the slot under replication 1, yet the completed set stays
  // empty because the definition's objective is a multi-objective.
  s.objectiveValues[0].values.replications[1] = 3.0;
  EXPECT_TRUE(s.getCompletedReplications().empty());
}

// The objective has no confidence settings here, so the count alone decides: one replication of
// two leaves reason 0, the second completes the parent with reason 1.
TEST_F(SolutionReplicationsTest, MinimumReplicationsWithoutConfidence) {
  def.replicationSettings->minimumReplications = 2;
  auto parent = folded({10.0});
  EXPECT_FALSE(parent->replicationsComplete());
  EXPECT_EQ(parent->terminationReason, 0);
  parent->aggregrateReplicationSolutions(*evaluation(*parent, 2, 11.0));
  EXPECT_TRUE(parent->replicationsComplete());
  EXPECT_EQ(parent->terminationReason, 1);
}

// Confidence type 2 at 95 % with a 1 % error: two values 0.1 apart have the half-width
// 4.303 * sqrt(0.005) / sqrt(2) = 0.21515, which never meets 1 % of a mean below 21.5.
class ConfidenceStopTest : public SolutionReplicationsTest {
 protected:
  void SetUp() override {
    // The base must run first, since it creates the cost objective that the next lines configure.
    SolutionReplicationsTest::SetUp();
    cost->replicationStatistic = ReplicationStatistic(1, 0.0);
    cost->confidenceSettings = std::make_shared<ConfidenceSettings>(2, 3, 0.01);
  }
};

// The mean is 20.05 and 1 % of it 0.2005, just under the half-width 0.21515, so the confidence
// isn't met. The parent still stops, because when minimising it is clearly worse than the stored
// 10.0.
TEST_F(ConfidenceStopTest, WorseParentStopsWithReasonThree) {
  bestInStore(10.0);
  auto parent = folded({20.0, 20.1});
  EXPECT_FALSE(parent->metConfidence());
  EXPECT_NEAR(parent->getConfidenceWidth(*cost), 0.21515, 1e-5);
  EXPECT_TRUE(parent->replicationsComplete());
  EXPECT_EQ(parent->terminationReason, 3);
}

TEST_F(ConfidenceStopTest, ParentAtLeastAsGoodAsTheBestNeverStopsForIt) {
  bestInStore(10.0);
  // The means are 5.05 and 9.95, both below the stored 10.0, and their 1 % limits are far below
  // the half-width. Neither ground for stopping applies, so the reason stays 0.
  for (const std::vector<double>& values : {std::vector<double>{5.0, 5.1}, std::vector<double>{10.0, 9.9}}) {
    auto parent = folded(values);
    EXPECT_FALSE(parent->replicationsComplete());
    EXPECT_EQ(parent->terminationReason, 0);
  }
  // Reversing the direction turns the 20.05 that was worse than 10.0 in the previous test into the
  // better value, so the parent goes on.
  cost->isMinimize = false;
  auto larger = folded({20.0, 20.1});
  EXPECT_FALSE(larger->replicationsComplete());
  EXPECT_EQ(larger->terminationReason, 0);
}

TEST_F(ConfidenceStopTest, TypeOneOrNoBestNeverStopsAWorseParent) {
  auto parent = folded({20.0, 20.1});
  EXPECT_FALSE(parent->replicationsComplete());  // nothing evaluated yet
  bestInStore(10.0);
  // The settings are changed on the shared objective after the folding, and the same parent is
  // asked again: the type is looked up at the time of the call.
  cost->confidenceSettings->confidenceType = 1;
  EXPECT_FALSE(parent->replicationsComplete());
  EXPECT_EQ(parent->terminationReason, 0);
}

TEST_F(ConfidenceStopTest, ConfidenceMetAndTheMaximumComplete) {
  // The spread is the same 0.1, but 1 % of the mean 100.05 is 1.0005, well above 0.21515, so the
  // confidence is met and the reason is 2.
  auto precise = folded({100.0, 100.1});
  EXPECT_TRUE(precise->metConfidence());
  EXPECT_TRUE(precise->replicationsComplete());
  EXPECT_EQ(precise->terminationReason, 2);
  // With the maximum lowered to 2, two replications are enough even though 20.0 and 20.1 miss the
  // confidence; the reason is then 1 and not 2.
  def.replicationSettings->maximumReplications = 2;
  auto atLimit = folded({20.0, 20.1});
  EXPECT_TRUE(atLimit->replicationsComplete());
  EXPECT_EQ(atLimit->terminationReason, 1);
}

// Values as far apart as 1 and 50 still pass, because an objective without settings sets no limit
// to meet. Asking it for a width is an error, so callers must check for settings before they do.
TEST_F(SolutionReplicationsTest, ObjectiveWithoutConfidenceSettingsAlwaysPasses) {
  auto parent = folded({1.0, 50.0});
  EXPECT_TRUE(parent->metConfidence(*cost));
  EXPECT_TRUE(parent->metConfidence());
  expectEngineError([&] { parent->getConfidenceWidth(*cost); }, -10000,
                    "Internal Vantorel Error. (Objective cost has no confidence settings.)");
}

}  // namespace
}  // namespace vantorel
