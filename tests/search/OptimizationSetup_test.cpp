// The driver's set-up of a run: the refusals, the one-time preparation, the process-wide
// multiply-add it installs, and a set-up run again after a failure.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "model/CVantorelContinuousVariable.h"
#include "model/CVantorelDualRequirement.h"
#include "model/CVantorelLEConstraint.h"
#include "model/CVantorelOrRequirement.h"
#include "model/CVantorelStringConstraint.h"
#include "model/CVantorelStringVariable.h"
#include "model/CVantorelUserControlledObjective.h"
#include "model/CVantorelUserControlledVariable.h"
#include "numeric/VTFMA.h"
#include "search/CVantorelSearchParameters.h"
#include "search/Optimization.h"
#include "search/TerminationReason.h"
#include "search/UserModelData.h"
#include "search/VantorelDefinition.h"
#include "solution/EvaluationReplicationsManager.h"
#include "solution/ReplicationSettings.h"
#include "solution/Timer.h"
#include "support/Driver_support.h"
#include "support/EngineError_support.h"

namespace vantorel {
namespace {

using test::expectEngineError;

// A failed set-up must not be final. It leaves RunError and isInitialized false, and the same
// driver must then set up normally once the objective is there, without being built anew.
TEST(OptimizationSetup, MissingObjectiveFailsAndTheRunSetsUpOnceItIsAdded) {
  Optimization opt;
  opt.addVariable(std::make_shared<CVantorelContinuousVariable>("x", 0.0, 1.0));
  expectEngineError([&] { opt.initializeOptimize(); }, -11045, "The objective could not be found.");
  EXPECT_EQ(opt.vantorelDef->terminationReason, static_cast<std::int32_t>(TerminationReason::RunError));
  EXPECT_FALSE(opt.isInitialized);
  opt.addObjective(std::make_shared<CVantorelUserControlledObjective>("f", true));
  opt.initializeOptimize();
  EXPECT_TRUE(opt.isInitialized);
  EXPECT_NE(opt.vantorelDef->evaluationManager, nullptr);
  EXPECT_NE(opt.vantorelDef->queueEvaluated, nullptr);
  EXPECT_EQ(opt.vantorelDef->currentIteration, 0);
  // The definition refers to the driver's own caller-side model, not to a copy.
  EXPECT_EQ(opt.vantorelDef->userModel, opt.userModel.get());
}

TEST(OptimizationSetup, ModelWithoutDecisionVariablesIsRefused) {
  Optimization opt;
  // An output variable is in the model but gives the search nothing to set, so having one variable
  // is not enough to pass. The objective is present, which keeps the -11045 refusal out of the
  // way.
  opt.addVariable(std::make_shared<CVantorelUserControlledVariable>("out"));
  opt.addObjective(std::make_shared<CVantorelUserControlledObjective>("f", true));
  expectEngineError([&] { opt.initializeOptimize(); }, -11071,
                    "The optimization problem has no decision variables.");
  EXPECT_EQ(opt.vantorelDef->terminationReason, static_cast<std::int32_t>(TerminationReason::RunError));
  EXPECT_FALSE(opt.isInitialized);
}

TEST(OptimizationSetup, SecondCallChangesNothing) {
  Optimization opt;
  test::addBoundsOnlyModel(opt, 2);
  opt.initializeOptimize();
  // A marker value: a second set-up that started the clock again would overwrite 12345. The
  // iteration count of 7 below serves the same purpose, since set-up leaves it at 0.
  opt.timer->m_BeginTimeMillis = 12345;
  const auto manager = opt.vantorelDef->evaluationManager;
  const auto store = opt.vantorelDef->queueEvaluated;
  opt.vantorelDef->currentIteration = 7;
  opt.initializeOptimize();
  EXPECT_EQ(opt.timer->m_BeginTimeMillis, 12345);
  // The same objects must still be in place. New ones would lose whatever the run had already
  // stored in them.
  EXPECT_EQ(opt.vantorelDef->evaluationManager, manager);
  EXPECT_EQ(opt.vantorelDef->queueEvaluated, store);
  EXPECT_EQ(opt.vantorelDef->currentIteration, 7);
}

TEST(OptimizationSetup, SetUpCopiesThresholdsAndInstallsAnImmortalMultiplyAdd) {
  // The order false, true, false makes the installed object change in both directions. The last
  // pass fails if a legacy choice from an earlier run stayed in force, which matters because the
  // setting belongs to the process and not to one driver.
  for (const bool legacy : {false, true, false}) {
    auto sp = std::make_shared<CVantorelSearchParameters>();
    sp->DO_LEGACY_FMA = legacy;
    // Three different values, so that two limits copied into each other's place would be noticed.
    sp->LARGEVARIABLES = 7;
    sp->LARGECONSTRAINTS = 8;
    sp->LARGEPRODUCT = 9;
    Optimization opt(nullptr, sp);
    test::addBoundsOnlyModel(opt, 2);
    opt.initializeOptimize();
    // The casts bring both instances to the common interface type, as the conditional operator
    // needs one type for its two branches. Comparing addresses shows that the shared instance
    // itself is installed, not an object owned by this driver, which is destroyed at the end of
    // each pass.
    const IVTFMA* expected = legacy ? static_cast<const IVTFMA*>(&VTLegacyFMA::instance())
                                    : static_cast<const IVTFMA*>(&VTFastFMA::instance());
    EXPECT_EQ(VTFMA::installed(), expected) << legacy;
    EXPECT_EQ(opt.vantorelDef->maxBoundVariables, 7);
    EXPECT_EQ(opt.vantorelDef->maxBoundConstraints, 8);
    EXPECT_EQ(opt.vantorelDef->maxBoundProduct, 9);
  }
}

TEST(OptimizationSetup, SamplingModeRunsHeatMapReplications) {
  auto sp = std::make_shared<CVantorelSearchParameters>();
  // The mode is a flag bit combined with a search type in the low bits, here 2, so code that reads
  // META_DEFAULT has to mask it instead of comparing the whole value.
  sp->META_DEFAULT = CVantorelSearchParameters::kSamplingModeBit | 2;
  Optimization opt(nullptr, sp);
  test::addSamplingModel(opt, 2);
  opt.vantorelDef->replicationSettings->heatMapMinReps = 2;
  opt.vantorelDef->replicationSettings->heatMapMaxReps = 3;
  opt.initializeOptimize();
  const ReplicationSettings& rs = *opt.vantorelDef->replicationSettings;
  EXPECT_TRUE(opt.vantorelDef->useReplications);
  EXPECT_TRUE(rs.runningHeatMapReplications);
  // The heat map limits 2 and 3 replace the ordinary minimum and maximum. Later code that reads
  // just those two fields therefore follows the sampling mode without asking for it.
  EXPECT_EQ(rs.minimumReplications, 2);
  EXPECT_EQ(rs.maximumReplications, 3);
}

TEST(OptimizationSetup, SearchParameterOutOfRangeFailsTheSetUp) {
  auto sp = std::make_shared<CVantorelSearchParameters>();
  // The value is accepted when the driver is constructed and refused at set-up. The message names
  // the parameter AUTOSTOPFREQUENCY, so a search for the field name does not lead to it; -5 is
  // below the 1 it requires.
  sp->AUTOSTOPCYCLES = -5;
  Optimization opt(nullptr, sp);
  test::addBoundsOnlyModel(opt, 2);
  expectEngineError([&] { opt.initializeOptimize(); }, -11051,
                    "Search parameter incorrect. (AUTOSTOPFREQUENCY < 1)");
  EXPECT_FALSE(opt.isInitialized);
  EXPECT_EQ(opt.vantorelDef->terminationReason, static_cast<std::int32_t>(TerminationReason::RunError));
}

// A model whose set-up derives something from each kind of element: a linear text
// constraint, an or-constraint of linear clauses (with its selector variable), a nonlinear
// text constraint (requirements), a model or-requirement whose members are filed as
// requirements, and two expression variables; cyclic makes them refer to each other.
struct RetryModel {
  explicit RetryModel(bool cyclic) {
    opt.addVariable(std::make_shared<CVantorelContinuousVariable>("x0", 0.0, 4.0));
    opt.addVariable(std::make_shared<CVantorelContinuousVariable>("x1", 0.0, 4.0));
    opt.addVariable(std::make_shared<CVantorelUserControlledVariable>("out"));
    a = std::make_shared<CVantorelStringVariable>("a", "b + 1");
    // Only b differs between the two forms. In the cyclic one a needs b and b needs a; in the
    // other the chain ends at x0, so one assignment to b repairs the model.
    b = std::make_shared<CVantorelStringVariable>("b", cyclic ? "a + 1" : "x0 + 1");
    opt.addVariable(a);
    opt.addVariable(b);
    opt.addConstraint(std::make_shared<CVantorelStringConstraint>("lin", "x0 + x1 <= 6"));
    opt.addConstraint(std::make_shared<CVantorelStringConstraint>("either", "x0 <= 1 or x1 <= 1"));
    opt.addConstraint(std::make_shared<CVantorelStringConstraint>("curve", "x0 * x1 <= 3"));
    auto orRequirement = std::make_shared<CVantorelOrRequirement>();
    orRequirement->name = "choice";
    for (int i = 0; i < 2; ++i) {
      auto member = std::make_shared<CVantorelDualRequirement>();
      member->name = "m" + std::to_string(i);
      member->lowerBound = static_cast<double>(i);
      member->upperBound = 10.0;
      // Set by hand, because these members are built directly and have no expression from which it
      // could be derived.
      member->hasUserVariables = true;
      orRequirement->requirements.push_back(member);
    }
    // Placed directly in the definition, while the text constraints above go through
    // addConstraint. Set-up therefore starts with one or-requirement in the list, and a retry has
    // to keep this one while dropping what it derived itself.
    opt.vantorelDef->orRequirements.push_back(orRequirement);
    opt.addObjective(std::make_shared<CVantorelUserControlledObjective>("f", true));
  }

  Optimization opt;
  std::shared_ptr<CVantorelStringVariable> a;
  std::shared_ptr<CVantorelStringVariable> b;
};

// The lengths of the lists set-up derives, and the names of the variables in order.
std::vector<std::string> derivedLists(const Optimization& opt) {
  const VantorelDefinition& def = *opt.vantorelDef;
  std::vector<std::string> out;
  // Name and id go in together, so the comparison catches a variable that was added twice, moved
  // or renumbered.
  for (const auto& v : def.allVariables) out.push_back("var " + v->name + " " + std::to_string(v->id));
  const auto count = [&](const char* what, std::size_t n) {
    out.push_back(std::string(what) + " " + std::to_string(n));
  };
  count("decVarsList", def.decVarsList.size());
  count("currentConstraints", def.currentConstraints.size());
  count("calculatedConstraints", def.calculatedConstraints.size());
  count("orConstraints", def.orConstraints.size());
  count("requirements", def.requirements.size());
  count("orRequirements", def.orRequirements.size());
  count("singleObjs", def.singleObjs.size());
  count("stringObjs", def.stringObjs.size());
  count("inputStringVars", def.inputStringVars.size());
  count("outputStringVars", def.outputStringVars.size());
  // The caller's copy of the model is counted too, as a repeated set-up must not add to it either.
  count("user requirements", opt.userModel->requirements.size());
  count("user variables", opt.userModel->variables.size());
  return out;
}

TEST(OptimizationSetup, RetryAfterALateFailureDoesNotDoubleTheDerivedLists) {
  // The reference is a model that never failed, so the test needs no fixed list lengths and stays
  // valid when set-up derives more or fewer entries.
  RetryModel fresh(false);
  fresh.opt.initializeOptimize();

  RetryModel retried(true);
  // The cycle is reported only after other elements have already been worked through, so the
  // definition holds derived entries when the error leaves set-up. A retry that simply appended to
  // them would, for example, list a second selector variable for the or-constraint.
  expectEngineError([&] { retried.opt.initializeOptimize(); }, -11067, 18,
                    "Error in equation. Reason: A circular dependency was detected among the expressions. "
                    "Error Token = a + 1");
  EXPECT_EQ(retried.opt.vantorelDef->terminationReason,
            static_cast<std::int32_t>(TerminationReason::RunError));
  EXPECT_FALSE(retried.opt.isInitialized);
  // The repair is made on the variable already in the model. Adding a corrected one under the same
  // name would be refused as a duplicate.
  retried.b->expression = "x0 + 1";
  retried.opt.initializeOptimize();
  EXPECT_TRUE(retried.opt.isInitialized);
  // Equal lists mean that the retried model has the same variables with the same ids, and the same
  // number of entries in each counted list, as one set up at the first attempt.
  EXPECT_EQ(derivedLists(retried.opt), derivedLists(fresh.opt));
}

}  // namespace
}  // namespace vantorel
