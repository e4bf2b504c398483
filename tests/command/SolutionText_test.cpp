// Solution texts, candidate texts, list replies and the value names with their suffixes.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "CommandModel.h"
#include "EngineError_support.h"
#include "command/VantorelSolution.h"
#include "model/CVantorelException.h"
#include "platform/NumberText.h"

namespace vantorel::test {
namespace {

TEST(SolutionText, AHandleWithoutRecordGivesTheEmptyStatus) {
  ScriptedModel run;
  EXPECT_EQ(Vantorel::BuildSolutionOutput(*run.model, VantorelSolution()), "\n-1 -1 -1 0 0 0 0");
}

TEST(SolutionText, ListBlocksAreNumberedFromZero) {
  ScriptedModel run;
  ASSERT_TRUE(run.started);
  const VantorelSolution none;
  EXPECT_EQ(Vantorel::BuildListOutput(*run.model, {}), "");
  EXPECT_EQ(Vantorel::BuildListOutput(*run.model, {none, none, none}),
            "--- 0\n-1 -1 -1 0 0 0 0\n--- 1\n-1 -1 -1 0 0 0 0\n--- 2\n-1 -1 -1 0 0 0 0");
}

TEST(SolutionText, NaNIsWrittenOnlyInTheCandidateText) {
  ScriptedModel run;
  VantorelSolution handle = run.model->CreateSolution();
  ASSERT_TRUE(handle.hasRecord());
  handle.csol->solution->setBeingEvaluated(false);
  ASSERT_TRUE(handle.SetValue("x", std::numeric_limits<double>::quiet_NaN()));
  EXPECT_EQ(Vantorel::BuildCandidateOutput(4, handle), "4 0\n1 1 1 0 0 1 0\nx NaN\ny 0.0");
  EXPECT_EQ(Vantorel::BuildSolutionOutput(*run.model, handle), "\n1 1 1 0 0 1 0\ny 0.0\nf 0.0\ncost 0.0");
}

// Lines of names up to 16 bytes are composed whole, longer ones piece by piece: names of every
// length from 1 to 40 give each the line of its name and its value's number text.
TEST(SolutionText, CandidateLinesOfShortAndLongNamesAreNameAndNumber) {
  auto model = std::make_shared<VantorelModel>();
  std::vector<std::string> names;
  for (std::size_t length = 1; length <= 40; ++length) {
    // Every byte differs from its neighbours, so a byte copied from the wrong place shows.
    const std::string name =
        std::string("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQR").substr(length % 4, length);
    names.push_back(name);
    ASSERT_TRUE(model->AddContinuousVariable(name, -1.0 - static_cast<double>(length), 3.0));
  }
  ASSERT_TRUE(model->AddOutputVariable("f"));
  ASSERT_TRUE(model->AddObjective("cost", "min", "f"));
  ASSERT_TRUE(model->Initialize());
  for (int candidate = 0; candidate < 3; ++candidate) {
    const VantorelSolution handle = model->CreateSolution();
    ASSERT_TRUE(handle.hasRecord());
    std::string expected = "4 " + std::to_string(handle.id) + "\n" + Vantorel::BuildStatusLine(handle);
    for (const std::string& name : names) expected += "\n" + name + " " + formatDouble(handle.GetValue(name));
    EXPECT_EQ(Vantorel::BuildCandidateOutput(4, handle), expected);
  }
}

TEST(SolutionText, SubmittedSolutionCarriesOutputsAndObjective) {
  ScriptedModel run;
  VantorelSolution handle = run.model->CreateSolution();
  ASSERT_TRUE(handle.hasRecord());
  ASSERT_TRUE(handle.SetValue("f", 2.5));
  ASSERT_EQ(handle.Submit(), 1);
  EXPECT_EQ(Vantorel::BuildSolutionOutput(*run.model, handle),
            "\n1 1 1 1 1 1 0\nx 0.0\ny 0.0\nf 2.5\ncost 2.5");
}

TEST(SolutionText, ValueNamesAndTheirSuffixes) {
  auto model = makeFacadeModel();
  ASSERT_TRUE(model->AddConstraint("c1", "x + y <= 4"));
  ASSERT_TRUE(model->SetReplications(2, 3));
  ASSERT_TRUE(model->SetObjectiveConfidence("cost", 1, 2, 0.05));
  ScriptedModel run(model);
  ASSERT_TRUE(run.started);
  VantorelSolution handle = run.model->CreateSolution();
  ASSERT_TRUE(handle.hasRecord());
  handle.csol->solution->setBeingEvaluated(false);
  ASSERT_TRUE(handle.SetValue("x", 1.5));
  ASSERT_TRUE(handle.SetValue("y", 2.0));
  EXPECT_EQ(handle.GetValue("c1;lhs"), 3.5);
  EXPECT_EQ(handle.GetValue("c1;RHS;1"), 4.0);
  EXPECT_TRUE(std::isnan(handle.GetValue("c1;mid")));
  EXPECT_NO_THROW(handle.GetValue("cost;CW"));
  EXPECT_THROW(handle.GetValue("cost;x"), CVantorelException);
  EXPECT_THROW(handle.GetValue(";;"), CVantorelException);
  EXPECT_TRUE(std::isnan(handle.GetValue("nothing")));
  // An output's replication 0 is taken and stores nothing; objectives are not set by name.
  EXPECT_TRUE(handle.SetValue("f;0", 7.0));
  EXPECT_TRUE(std::isnan(handle.GetValue("f;1")));
  EXPECT_FALSE(handle.SetValue("cost", 1.0));
  EXPECT_FALSE(handle.SetValue("c1", 1.0));
  EXPECT_FALSE(handle.SetValue("nothing", 1.0));
}

// Value lines tried at the places the model's order expects them set what the lines set one by
// one by name, in that order or any other, with repeated, unknown, suffixed and empty names.
TEST(SolutionText, ValuesSetInTheExpectedOrderAreThoseSetByName) {
  auto model = makeFacadeModel();
  ASSERT_TRUE(model->AddOutputVariable("g"));
  ASSERT_TRUE(model->SetReplications(2, 3));
  ASSERT_TRUE(model->SetObjectiveConfidence("cost", 1, 3, 0.05));
  ScriptedModel run(model);
  ASSERT_TRUE(run.started);
  using Lines = std::vector<std::pair<std::string, double>>;
  struct Case {
    Lines lines;
    ValueOrder after;
  };
  const Case cases[] = {
      {{{"x", 1.0}, {"y", 2.0}, {"f", 3.0}, {"g", 4.0}}, {2, 2}},
      {{{"g", 4.0}, {"f", 3.0}, {"y", 2.0}, {"x", 1.0}}, {1, 1}},
      {{{"x", 1.0}, {"x", 5.0}, {"y", 2.0}, {"f", 3.0}}, {2, 1}},
      {{{"nothing", 1.0}, {"x", 1.0}, {"cost", 9.0}, {"f;2", 6.0}, {"y", 2.0}, {"f", 3.0}}, {2, 1}},
      {{{"f;1", 7.0}, {"f", 3.0}, {"g", 4.0}, {"x", 1.0}}, {1, 2}},
  };
  for (const Case& c : cases) {
    VantorelSolution byName = run.model->GetEmptySolution();
    VantorelSolution inOrder = run.model->GetEmptySolution();
    ASSERT_TRUE(byName.hasRecord() && inOrder.hasRecord());
    ValueOrder order;
    for (const auto& [name, value] : c.lines) {
      const bool set = byName.SetValue(name, value);
      std::scoped_lock guard(run.model->modelLock());
      EXPECT_EQ(inOrder.SetValueLocked(name, value, order), set) << name;
    }
    EXPECT_EQ(Vantorel::BuildSolutionOutput(*run.model, inOrder),
              Vantorel::BuildSolutionOutput(*run.model, byName));
    EXPECT_EQ(order.input, c.after.input);
    EXPECT_EQ(order.output, c.after.output);
  }
  // The empty name fails by name and in order alike.
  VantorelSolution handle = run.model->GetEmptySolution();
  ValueOrder order;
  std::scoped_lock guard(run.model->modelLock());
  EXPECT_THROW(handle.SetValueLocked("", 1.0, order), CVantorelException);
}

TEST(SolutionText, ReplicationLinesStopAtTheHighestReplicationHeld) {
  for (const std::int32_t maximum : {3, 2147483647}) {
    auto model = makeFacadeModel();
    ASSERT_TRUE(model->SetReplications(2, maximum));
    // A confidence test keeps the minimum at 2 (without one every solution would get the
    // maximum, which the engine refuses to queue for a maximum in the billions).
    ASSERT_TRUE(model->SetObjectiveConfidence("cost", 1, 3, 0.05));
    ScriptedModel run(model);
    ASSERT_TRUE(run.started) << maximum;
    // An unlisted empty solution: the hand-out itself would queue a copy per replication.
    VantorelSolution handle = run.model->GetEmptySolution();
    ASSERT_TRUE(handle.hasRecord());
    ASSERT_TRUE(handle.SetValue("f;1", 1.0));
    ASSERT_TRUE(handle.SetValue("f;2", 3.0));
    const std::string text = Vantorel::BuildSolutionOutput(*run.model, handle);
    EXPECT_NE(text.find("\nf;1 1.0\nf;2 3.0"), std::string::npos) << text;
    EXPECT_EQ(text.find("f;3"), std::string::npos) << text;
  }
}

TEST(SolutionText, FixedBillionsOfReplicationsFailTheStartInsteadOfHanging) {
  // Without a confidence test every solution gets the maximum number of replications, all of
  // whose copies the first hand-out would queue.
  auto model = makeFacadeModel();
  ASSERT_TRUE(model->SetReplications(2, 2147483647));
  test::expectEngineError([&] { model->Initialize(); }, -10000,
                          "Internal Vantorel Error. (The minimum number of replications 2147483647 is more "
                          "than the 1000000 copies of a solution the engine queues.)");
}

TEST(SolutionText, WithoutReplicationsNoSuffixLinesAreWritten) {
  auto model = makeFacadeModel();
  ASSERT_TRUE(model->SetReplications(1, 3));
  ScriptedModel run(model);
  ASSERT_TRUE(run.started);
  VantorelSolution handle = run.model->CreateSolution();
  ASSERT_TRUE(handle.SetValue("f", 2.0));
  ASSERT_EQ(handle.Submit(), 1);
  const std::string text = Vantorel::BuildSolutionOutput(*run.model, handle);
  EXPECT_EQ(text.rfind("\n1 1 1 ", 0), 0u) << text;
  EXPECT_EQ(text.find(";"), std::string::npos) << text;
  expectEngineError([&] { handle.csol->GetReplicationCount(); }, -11092, "Replications are not being used.");
}

}  // namespace
}  // namespace vantorel::test
