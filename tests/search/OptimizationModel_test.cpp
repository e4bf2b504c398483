// Building a model through the driver: the checks of variable names, the numbering of
// variables and constraints, the objective and the caller-side copy of the model.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "model/CVantorelContinuousVariable.h"
#include "model/CVantorelLEConstraint.h"
#include "model/CVantorelStringConstraint.h"
#include "model/CVantorelStringVariable.h"
#include "model/CVantorelUserControlledObjective.h"
#include "model/CVantorelUserControlledVariable.h"
#include "search/Optimization.h"
#include "search/UserModelData.h"
#include "search/VantorelDefinition.h"
#include "solution/Solution.h"
#include "support/EngineError_support.h"

namespace vantorel {
namespace {

using test::expectEngineError;

// Each call makes a new object over [0, 1], so two variables may share a name and still be told
// apart by pointer, and a refusal in these tests can only come from the name.
std::shared_ptr<CVantorelContinuousVariable> continuous(const std::string& name) {
  return std::make_shared<CVantorelContinuousVariable>(name, 0.0, 1.0);
}

// Builds the expected text with the exception class itself, so a table row needs just a code and a
// token. That alone would not notice a changed wording, which is why the refused-names test also
// compares one message with a literal.
std::string tokenMessage(std::int32_t code, const std::string& token) {
  return CVantorelException(code, 0, token).getMessage();
}

TEST(OptimizationModel, VariablesAreNumberedInTheOrderAdded) {
  Optimization opt;
  const auto x1 = continuous("x1");
  const auto y = continuous("y");
  const auto z = continuous("z");
  opt.addVariable(x1);
  opt.addVariable(y);
  opt.addVariable(z);
  EXPECT_EQ(x1->id, 0);
  EXPECT_EQ(y->id, 1);
  EXPECT_EQ(z->id, 2);
  ASSERT_EQ(opt.vantorelDef->allVariables.size(), 3u);
  EXPECT_EQ(opt.vantorelDef->allVariables[2], z);
  EXPECT_EQ(opt.getVariable("x1"), x1);
  // Lookup respects case, unlike the duplicate check: X1 is not found here, yet the next test
  // shows that it cannot be added beside x1.
  EXPECT_EQ(opt.getVariable("X1"), nullptr);
  EXPECT_EQ(opt.getVariable("w"), nullptr);
}

TEST(OptimizationModel, RefusedNamesLeaveTheModelUnchanged) {
  struct Row {
    const char* name;
    std::int32_t code;
  };
  // Each name is tried in a model that already holds x1. Code -11081 is a duplicate regardless of
  // case, -11093 a name that starts with a digit, and -11083 a name such as sin or PI, again in
  // any case.
  const Row rows[] = {
      {"X1", -11081},  {"x1", -11081},  {"1x", -11093},  {"9", -11093},
      {"sin", -11083}, {"SIN", -11083}, {"Exp", -11083}, {"PI", -11083},
  };
  for (const Row& row : rows) {
    Optimization opt;
    opt.addVariable(continuous("x1"));
    const auto refused = continuous(row.name);
    expectEngineError([&] { opt.addVariable(refused); }, row.code, 0, tokenMessage(row.code, row.name));
    // An id of -1 means the variable was never numbered. Together with the two list sizes it shows
    // that the name is checked before anything is stored, so a caller can catch the error and go
    // on with the same model.
    EXPECT_EQ(refused->id, -1) << row.name;
    EXPECT_EQ(opt.vantorelDef->allVariables.size(), 1u) << row.name;
    EXPECT_EQ(opt.userModel->variables.size(), 1u) << row.name;
  }
  EXPECT_EQ(tokenMessage(-11081, "X1"), "A variable name has been duplicated. Error Token = X1");
}

// Two variables with the same empty name would trip the duplicate check if it ran, yet both are
// stored.
TEST(OptimizationModel, EmptyNameSkipsTheNameChecks) {
  Optimization opt;
  opt.addVariable(continuous(""));
  opt.addVariable(continuous(""));
  EXPECT_EQ(opt.vantorelDef->allVariables.size(), 2u);
}

TEST(OptimizationModel, VariableAfterASuggestedSolutionIsRefused) {
  Optimization opt;
  opt.addVariable(continuous("x"));
  // The solution goes straight into the list, bypassing addSuggestedSolution. It was made for one
  // variable and would have no value for y, so the model may not grow while it waits.
  opt.vantorelDef->suggestedSolutions.push_back(std::make_shared<Solution>(*opt.vantorelDef));
  expectEngineError([&] { opt.addVariable(continuous("y")); }, -11070,
                    "Error in suggested solution.  Decision variables were added after the suggested "
                    "solution was added.");
  EXPECT_EQ(opt.vantorelDef->allVariables.size(), 1u);
}

// The caller-side model keeps two lists: all three variables are in the general one, while just x,
// which the search may set, is also in decisionVariables.
TEST(OptimizationModel, OutputVariablesAreNoDecisionVariables) {
  Optimization opt;
  const auto x = continuous("x");
  const auto out = std::make_shared<CVantorelUserControlledVariable>("out");
  const auto expr = std::make_shared<CVantorelStringVariable>("expr", "x + 1");
  opt.addVariable(x);
  opt.addVariable(out);
  opt.addVariable(expr);
  ASSERT_EQ(opt.userModel->variables.size(), 3u);
  ASSERT_EQ(opt.userModel->decisionVariables.size(), 1u);
  EXPECT_EQ(opt.userModel->decisionVariables[0], x);
}

TEST(OptimizationModel, EmptyTextConstraintConsumesItsId) {
  Optimization opt;
  opt.addVariable(continuous("x"));
  const auto empty = std::make_shared<CVantorelStringConstraint>("c0", "");
  expectEngineError([&] { opt.addConstraint(empty); }, -11061,
                    "Error defining constraint equation. Equation string is empty.");
  // The id is handed out before the text is examined. The refused constraint keeps 1 and the
  // number is not given back, so the next two constraints get 2 and 3, although the refused one is
  // in neither list.
  EXPECT_EQ(empty->id, 1);
  EXPECT_TRUE(opt.vantorelDef->constraintStrings.empty());
  EXPECT_TRUE(opt.userModel->stringConstraints.empty());

  const auto text = std::make_shared<CVantorelStringConstraint>("c1", "x <= 0.5", true);
  opt.addConstraint(text);
  EXPECT_EQ(text->id, 2);
  EXPECT_EQ(text->vantorelDef, opt.vantorelDef.get());
  ASSERT_EQ(opt.userModel->stringConstraints.size(), 1u);
  const auto& copy = *opt.userModel->stringConstraints[0];
  // The caller-side model holds its own object with the same name, equation and softness, so
  // pointer comparison with the added constraint must fail. Code that needs the live constraint
  // has to take it from the definition.
  EXPECT_NE(&copy, text.get());
  EXPECT_EQ(copy.name, "c1");
  EXPECT_EQ(copy.equation, "x <= 0.5");
  EXPECT_TRUE(copy.isSoft);

  const auto linear = std::make_shared<CVantorelLEConstraint>(1.0);
  opt.addConstraint(linear);
  EXPECT_EQ(linear->id, 3);
  // No run has started, so the addition is not marked as a change; the next test shows the
  // opposite case.
  EXPECT_FALSE(opt.isConstraintAdded);
  ASSERT_EQ(opt.userModel->constraints.size(), 1u);
  EXPECT_EQ(opt.vantorelDef->currentConstraints.back(), linear);
}

TEST(OptimizationModel, ConstraintAddedDuringARunIsMarked) {
  Optimization opt;
  // Set by hand in place of a set-up. The new constraint would otherwise be treated as part of
  // building the model, and a running driver relies on the mark to notice it in checkForChanges.
  opt.vantorelDef->terminationReason = 1;
  opt.addConstraint(std::make_shared<CVantorelLEConstraint>(1.0));
  EXPECT_TRUE(opt.isConstraintAdded);
}

TEST(OptimizationModel, SecondObjectiveIsRefused) {
  Optimization opt;
  const auto first = std::make_shared<CVantorelUserControlledObjective>("f", true);
  opt.addObjective(first);
  EXPECT_EQ(opt.vantorelDef->objective, first);
  EXPECT_EQ(opt.userModel->objective, first);
  EXPECT_EQ(first->vantorelDef, opt.vantorelDef.get());
  const auto second = std::make_shared<CVantorelUserControlledObjective>("g", true);
  expectEngineError([&] { opt.addObjective(second); }, -11044,
                    "Only one objective can be defined. You cannot add CVantorelObjective object to the "
                    "optimization and use this method.");
  EXPECT_EQ(opt.vantorelDef->objective, first);
  // The refused objective was not tied to the definition, so the refusal comes before any wiring
  // and the first objective stays in force.
  EXPECT_EQ(second->vantorelDef, nullptr);
}

}  // namespace
}  // namespace vantorel
