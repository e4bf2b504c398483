// The engine model from Initialize on: the settings it applies, the lists, the client's
// termination codes, set-up failures and the copying of solutions between models.
#include <gtest/gtest.h>

#include <vector>

#include "CommandModel.h"
#include "EngineError_support.h"
#include "command/VantorelModel.h"
#include "generators/CVantorelFrontierMultiObjective.h"
#include "generators/FrontierMultiObjective.h"
#include "model/CVantorelStringObjective.h"
#include "search/NumberEngine.h"
#include "search/VantorelDefinition.h"
#include "solution/ReplicationSettings.h"
#include "solution/Solution.h"

namespace vantorel::test {
namespace {

// Creates and submits n candidates with f = 10 * k + 1 for candidate k (k from 0).
void evaluate(VantorelModel& model, std::int32_t n) {
  // Candidates are created and submitted one at a time, so candidate k already has a result when
  // candidate k + 1 is asked for. For n = 3 the submitted values are 1, 11 and 21.
  for (std::int32_t k = 0; k < n; ++k) {
    VantorelSolution handle = model.CreateSolution();
    // A failed ASSERT leaves just this helper, not the calling test. The caller then goes on, and
    // its own counts and lists show the shortfall.
    ASSERT_TRUE(handle.hasRecord());
    ASSERT_TRUE(handle.SetValue("f", 10.0 * k + 1.0));
    ASSERT_GE(handle.Submit(), 1);
  }
}

std::vector<double> costs(const std::vector<VantorelSolution>& handles) {
  std::vector<double> values;
  // A handle without a record gives -1. No submitted cost is negative here, so a missing record
  // shows up as a mismatch in the compared list.
  for (const VantorelSolution& h : handles) values.push_back(h.hasRecord() ? h.GetValue("cost") : -1.0);
  return values;
}

TEST(VantorelModelLifeCycle, TheParallelHintIsBoundedToOneAndFiveThousand) {
  struct Case {
    std::int32_t hint;
    std::int32_t evaluators;
  };
  // The first case is raised to the lower bound, 6000 is cut to the upper one, and 1 and 7 pass
  // through unchanged. Each case takes a new model because the hint has to be in place before
  // Initialize.
  for (const Case c : {Case{0, 1}, Case{1, 1}, Case{6000, 5000}, Case{7, 7}}) {
    auto model = makeFacadeModel();
    ASSERT_TRUE(model->SetParallelHint(c.hint));
    ASSERT_TRUE(model->Initialize());
    EXPECT_EQ(model->run->parallelEvaluators, c.evaluators) << c.hint;
  }
}

TEST(VantorelModelLifeCycle, SeedZeroKeepsTheEngineAndFiveReplacesIt) {
  auto plain = makeFacadeModel();
  // Both values are read before Initialize, so the later comparison shows that a seed of zero
  // changed neither the stored seed nor the engine's state.
  const std::uint64_t defaultState = plain->definition().numberEngine.getState();
  const std::int32_t defaultSeed = plain->definition().randomSeed;
  ASSERT_TRUE(plain->SetRandomSeed(0));
  ASSERT_TRUE(plain->Initialize());
  EXPECT_EQ(plain->definition().randomSeed, defaultSeed);
  EXPECT_EQ(plain->definition().numberEngine.getState(), defaultState);
  auto seeded = makeFacadeModel();
  ASSERT_TRUE(seeded->SetRandomSeed(5));
  ASSERT_TRUE(seeded->Initialize());
  EXPECT_EQ(seeded->definition().randomSeed, 5);
  // The comparison is with an engine freshly built from 5. It therefore also requires that set-up
  // leaves the state exactly as seeding made it.
  EXPECT_EQ(seeded->definition().numberEngine.getState(), NumberEngine(5).getState());
}

TEST(VantorelModelLifeCycle, StopSettingsReachTheRun) {
  auto model = makeFacadeModel();
  ASSERT_TRUE(model->SetStopCycles(3));
  // One call fills three fields: the switch, the fraction and the number of solutions. The
  // fraction is expected back as 0.1, not rescaled to a percentage.
  ASSERT_TRUE(model->SetStopImprovement(0.1, 60));
  ASSERT_TRUE(model->SetStopTime(9));
  ASSERT_TRUE(model->Initialize());
  const CVantorelSearchParameters& sp = *model->definition().searchParams;
  EXPECT_TRUE(sp.bAUTOSTOPCYCLES);
  EXPECT_EQ(sp.AUTOSTOPCYCLES, 3);
  EXPECT_TRUE(sp.bAUTOSTOPPERCENTIMPROVE);
  EXPECT_EQ(sp.AUTOSTOPPERCENTIMPROVE, 0.1);
  EXPECT_EQ(sp.AUTOSTOPNUMSOLUTIONS, 60);
  EXPECT_EQ(model->definition().numberOfSeconds, 9);
}

TEST(VantorelModelLifeCycle, BestSolutionsByCount) {
  ScriptedModel run;
  ASSERT_TRUE(run.started);
  // With nothing evaluated yet, the list is empty and asking for three is no error.
  EXPECT_TRUE(run.model->GetBestSolutions(3).empty());
  evaluate(*run.model, 10);
  struct Case {
    std::int32_t n;
    std::vector<double> costs;
  };
  const std::vector<double> all = {1, 11, 21, 31, 41, 51, 61, 71, 81, 91};
  // A positive count takes that many from the best end and a negative one takes from the worst
  // end, worst first. Zero or a count beyond the ten held gives the whole list. The smallest
  // 32-bit integer has no positive counterpart, so its sign cannot simply be flipped; it must
  // still give all ten in reverse.
  const Case cases[] = {
      {0, all},
      {3, {1, 11, 21}},
      {-2, {91, 81}},
      {20, all},
      {-2147483648, {91, 81, 71, 61, 51, 41, 31, 21, 11, 1}},
      {1, {1}},
  };
  for (const Case& c : cases) EXPECT_EQ(costs(run.model->GetBestSolutions(c.n)), c.costs) << c.n;
  EXPECT_EQ(run.model->GetAllSolutions().size(), 10u);
  EXPECT_EQ(run.model->GetNumberOfCompletedIterations(), 10);
}

TEST(VantorelModelLifeCycle, ClientCodesFollowTheStoringRule) {
  ScriptedModel run;
  ASSERT_TRUE(run.started);
  VantorelDefinition& def = run.model->definition();
  EXPECT_EQ(def.terminationReason, 1);
  run.model->copt->SetTerminationReason(8);
  EXPECT_EQ(def.terminationReason, 8);
  // Code 8 is stored but does not end the run: a further candidate can still be created.
  EXPECT_TRUE(run.model->CreateSolution().hasRecord());
  run.model->copt->SetTerminationReason(6);
  // Code 6 arrives while 8 is stored and is dropped, so the earlier code stays.
  EXPECT_EQ(def.terminationReason, 8);
  // The stop flag is raised by hand to show that code 1 does two things: it replaces the stored 8
  // and it lets generation go on again.
  def.stopSolutionGeneration = true;
  run.model->copt->SetTerminationReason(1);
  EXPECT_EQ(def.terminationReason, 1);
  EXPECT_FALSE(def.stopSolutionGeneration);
}

TEST(VantorelModelLifeCycle, AFailedSetUpLeavesCodeTenAndRefusesFromThenOn) {
  auto model = makeFacadeModel();
  // The fraction 0.5 makes set-up fail, whereas 0.1 with the same 60 solutions is accepted in
  // StopSettingsReachTheRun.
  ASSERT_TRUE(model->SetStopImprovement(0.5, 60));
  EXPECT_THROW(model->Initialize(), CVantorelException);
  EXPECT_EQ(model->terminationReason(), 10);
  // The first call throws, but a repeated one returns false. From then on the model answers with
  // empty handles and refusals rather than further exceptions.
  EXPECT_FALSE(model->Initialize());
  EXPECT_FALSE(model->GetEmptySolution().hasRecord());
  EXPECT_FALSE(model->AddSuggestSolution(CVantorelSolution()));
  // The client can still overwrite the failure code with 1 after the failed set-up.
  model->copt->SetTerminationReason(1);
  EXPECT_EQ(model->terminationReason(), 1);
}

TEST(VantorelModelLifeCycle, SeveralObjectivesMakeOneFrontierObjective) {
  auto model = makeFacadeModel();
  // The model from makeFacadeModel already has the objective cost, so this makes two. Their order
  // inside the frontier objective is the order in which they were added.
  ASSERT_TRUE(model->AddObjective("other", "max", "f"));
  ASSERT_TRUE(model->Initialize());
  VantorelDefinition& def = model->definition();
  const auto* frontier = dynamic_cast<const CVantorelFrontierMultiObjective*>(def.objective.get());
  ASSERT_NE(frontier, nullptr);
  ASSERT_EQ(frontier->objectives.size(), 2u);
  EXPECT_EQ(frontier->objectives[0]->name, "cost");
  EXPECT_EQ(frontier->objectives[1]->name, "other");
  EXPECT_EQ(def.frontierHooks, frontier->getFrontierHooks());
  EXPECT_EQ(frontier->frontier->phaseReset, 4);
}

TEST(VantorelModelLifeCycle, MinimumReplicationsBelowTwoAreRefused) {
  auto model = makeFacadeModel();
  expectEngineError([&] { model->copt->SetMinimumReplications(1); }, -15003,
                    "Bad value for minimum replications.");
  // The limit itself is accepted, and the refused call just before does not keep the same model
  // from taking a valid value.
  model->copt->SetMinimumReplications(2);
  EXPECT_EQ(model->definition().replicationSettings->minimumReplications, 2);
}

TEST(VantorelModelLifeCycle, RejectionsAndARejectOfAnEvaluatedRecord) {
  ScriptedModel run;
  VantorelSolution handle = run.model->CreateSolution();
  ASSERT_TRUE(handle.hasRecord());
  EXPECT_EQ(handle.Reject(), 1);
  // A record can be rejected once; the second attempt returns -1.
  EXPECT_EQ(handle.Reject(), -1);
  VantorelSolution second = run.model->CreateSolution();
  ASSERT_TRUE(second.SetValue("f", 3.0));
  // The result is 2 although the first candidate was rejected and not submitted.
  ASSERT_EQ(second.Submit(), 2);
  EXPECT_EQ(second.Reject(), -1);
  // The refused Reject must leave the evaluated result in place, so the cost is still readable.
  EXPECT_EQ(second.GetValue("cost"), 3.0);
}

TEST(VantorelModelLifeCycle, CopiesNeedTheSameNamesAndASelfCopyDoublesTheCount) {
  ScriptedModel run;
  evaluate(*run.model, 3);
  auto differentOutputs = std::make_shared<VantorelModel>();
  differentOutputs->AddContinuousVariable("x", 0, 10);
  differentOutputs->AddContinuousVariable("y", 0, 10);
  // The output is named g here, while the run's own output is f. The copy between the two models
  // must be refused for that mismatch.
  differentOutputs->AddOutputVariable("g");
  differentOutputs->AddObjective("cost", "min", "g");
  ScriptedModel other(differentOutputs);
  EXPECT_FALSE(other.model->AddAllSolutions(*run.model));
  // Source and target are the same model, so the list being read belongs to the model that takes
  // the copies. The three solutions must be taken once and not feed on themselves.
  ASSERT_TRUE(run.model->AddAllSolutions(*run.model));
  for (std::int32_t k = 0; k < 3; ++k) {
    VantorelSolution handle = run.model->CreateSolution();
    ASSERT_TRUE(handle.hasRecord());
    // A copied solution may come back with its result already present. The output is set just for
    // a record that still needs one, and both kinds are then submitted.
    if (!handle.csol->solution->isEvaluated) {
      ASSERT_TRUE(handle.SetValue("f", 5.0));
    }
    handle.Submit();
  }
  // Three original evaluations and three copies make six.
  EXPECT_EQ(run.model->GetNumberOfCompletedIterations(), 6);
}

}  // namespace
}  // namespace vantorel::test
