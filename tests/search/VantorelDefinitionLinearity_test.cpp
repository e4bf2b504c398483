// The model queries the LP mapping reads: LP ids of columns and rows, whole-problem linearity
// and its cache, the or-constraint shape it allows, and output-dependent text constraints.
#include <gtest/gtest.h>

#include <memory>

#include "model/CVantorelContinuousVariable.h"
#include "model/CVantorelDiscreteVariable.h"
#include "model/CVantorelDualRequirement.h"
#include "model/CVantorelGEConstraint.h"
#include "model/CVantorelLEConstraint.h"
#include "model/CVantorelOrConstraint.h"
#include "model/CVantorelStringConstraint.h"
#include "model/CVantorelStringObjective.h"
#include "model/CVantorelUserControlledVariable.h"
#include "model/ModelTestSupport.h"
#include "search/VantorelDefinition.h"

namespace vantorel {
namespace {

using test::addTo;

// Builds a one-variable constraint with coefficient 1: v <= rhs when upper is true, otherwise v >=
// rhs. It is not added to a definition, so a test can use it as a row of its own or as an
// or-member.
std::shared_ptr<CVantorelConstraint> bound(bool upper, const std::shared_ptr<CVantorelVariable>& v,
                                           double rhs) {
  std::shared_ptr<CVantorelConstraint> c;
  if (upper)
    c = std::make_shared<CVantorelLEConstraint>(rhs);
  else
    c = std::make_shared<CVantorelGEConstraint>(rhs);
  c->AddVariable(v, 1.0);
  return c;
}

// Joins two constraints into one or-constraint. The caller still has to put it into
// def.orConstraints.
std::shared_ptr<CVantorelOrConstraint> either(std::shared_ptr<CVantorelConstraint> a,
                                              std::shared_ptr<CVantorelConstraint> b) {
  auto o = std::make_shared<CVantorelOrConstraint>();
  o->constraints = {std::move(a), std::move(b)};
  return o;
}

// Columns and rows are numbered separately, both from 1. The output takes no column number, so d
// gets 2 and out stays at -1. The two linear constraints take rows 1 and 2, and then each
// or-constraint takes one row shared by both of its members: 3 and 4.
TEST(VantorelDefinitionLinearity, LpIdsNumberColumnsRowsAndSharedOrRows) {
  VantorelDefinition def;
  auto x = addTo(def, std::make_shared<CVantorelContinuousVariable>("x", 0.0, 1.0));
  auto out = addTo(def, std::make_shared<CVantorelUserControlledVariable>("out"));
  auto d = addTo(def, std::make_shared<CVantorelDiscreteVariable>("d", 0.0, 4.0, 1.0));
  auto c1 = bound(true, x, 1.0);
  auto c2 = bound(false, d, 1.0);
  def.addConstraint(c1);
  def.addConstraint(c2);
  auto o1 = either(bound(true, x, 0.2), bound(false, x, 0.8));
  auto o2 = either(bound(true, d, 1.0), bound(false, d, 3.0));
  def.orConstraints = {o1, o2};
  // Appends to allVariables, which is why position 3 exists below. It comes before
  // buildVariableLists() so that the lists cover the added variables as well.
  def.initializeOrConstraintVariables();
  def.buildVariableLists();
  def.SetDorvatIDs();
  EXPECT_EQ(x->dorvatID, 1);
  EXPECT_EQ(d->dorvatID, 2);
  EXPECT_EQ(out->dorvatID, -1);
  // A variable made for an or-constraint gets no column, just like an output.
  EXPECT_EQ(def.allVariables[3]->dorvatID, -1);
  EXPECT_EQ(c1->dorvatID, 1);
  EXPECT_EQ(c2->dorvatID, 2);
  for (const auto& member : o1->constraints) EXPECT_EQ(member->dorvatID, 3);
  for (const auto& member : o2->constraints) EXPECT_EQ(member->dorvatID, 4);
}

// The or-rows continue from the number of linear constraints, which is 0 here, so the first is row
// 1. The ids are assigned without buildVariableLists() having run.
TEST(VantorelDefinitionLinearity, OrRowsStartAtOneWithoutLinearConstraints) {
  VantorelDefinition def;
  auto x = addTo(def, std::make_shared<CVantorelContinuousVariable>("x", 0.0, 1.0));
  auto o = either(bound(true, x, 0.2), bound(false, x, 0.8));
  def.orConstraints = {o};
  def.SetDorvatIDs();
  EXPECT_EQ(x->dorvatID, 1);
  EXPECT_EQ(o->constraints[0]->dorvatID, 1);
  EXPECT_EQ(o->constraints[1]->dorvatID, 1);
}

// A constant term does not spoil linearity: 2*x + 3 is accepted. The requirement row keeps a
// linear expression, so its false comes from the requirement alone.
TEST(VantorelDefinitionLinearity, LinearityNeedsALinearObjectiveAndNoRequirement) {
  struct Case {
    const char* name;
    const char* expression;
    bool requirement;
    bool linear;
  } cases[] = {
      {"linear objective", "2*x + 3", false, true},
      {"nonlinear objective", "x * x", false, false},
      {"requirement", "2*x", true, false},
  };
  for (const Case& c : cases) {
    VantorelDefinition def;
    addTo(def, std::make_shared<CVantorelContinuousVariable>("x", 0.0, 1.0));
    auto objective = std::make_shared<CVantorelStringObjective>("cost", c.expression, true);
    objective->checkExpression(&def);
    def.objective = objective;
    if (c.requirement) def.addRequirement(std::make_shared<CVantorelDualRequirement>());
    def.buildVariableLists();
    EXPECT_EQ(def.isProblemLinear(), c.linear) << c.name;
    EXPECT_TRUE(def.isLinearChecked) << c.name;
  }
}

// A query made too early is costly: without an objective the answer is false, and that false
// remains after a linear objective is set. Ask for linearity once the model is complete.
TEST(VantorelDefinitionLinearity, FirstLinearityAnswerIsKept) {
  VantorelDefinition def;
  addTo(def, std::make_shared<CVantorelContinuousVariable>("x", 0.0, 1.0));
  EXPECT_FALSE(def.isProblemLinear());  // no objective yet
  auto objective = std::make_shared<CVantorelStringObjective>("cost", "x", true);
  objective->checkExpression(&def);
  def.objective = objective;
  EXPECT_FALSE(def.isProblemLinear());
}

TEST(VantorelDefinitionLinearity, OrConstraintsMustBeZeroOneExclusiveRanges) {
  struct Case {
    double first, second;
    bool exclusive, allowed;
  } cases[] = {
      {0.0, 1.0, true, true},  {0.000009, 0.99999, true, false}, {0.0, 1.000009, true, true},
      {0.5, 1.0, true, false}, {0.0, 1.0, false, false},
  };
  for (const Case& c : cases) {
    VantorelDefinition def;
    auto x = addTo(def, std::make_shared<CVantorelContinuousVariable>("x", 0.0, 1.0));
    auto o = either(bound(true, x, c.first), bound(false, x, c.second));
    // Both members get the same flag, so the last row tests a pair in which neither comes from an
    // exclusive range.
    for (const auto& member : o->constraints) member->createdByExclusiveRange = c.exclusive;
    def.orConstraints = {o};
    EXPECT_EQ(def.orConstraintsAreAllZeroOneExclusiveRanges(), c.allowed) << c.first << " " << c.second;
  }
  VantorelDefinition none;
  EXPECT_TRUE(none.orConstraintsAreAllZeroOneExclusiveRanges());
}

// The constraints are put into the list directly and never parsed, and the model has no variable
// named out. The answer therefore rests on the isVariable flag and not on the text.
TEST(VantorelDefinitionLinearity, VariableConstraintsAreTextConstraintsOnOutputs) {
  VantorelDefinition def;
  EXPECT_FALSE(def.hasVariableConstraints());
  auto onInputs = std::make_shared<CVantorelStringConstraint>("", "x <= 1", false);
  def.constraintStrings.push_back(onInputs);
  EXPECT_FALSE(def.hasVariableConstraints());
  auto onOutputs = std::make_shared<CVantorelStringConstraint>("", "out <= 1", false);
  // Set by hand in place of the set-up step. One flagged constraint is enough, even though the one
  // before it is not flagged.
  onOutputs->isVariable = true;
  def.constraintStrings.push_back(onOutputs);
  EXPECT_TRUE(def.hasVariableConstraints());
}

}  // namespace
}  // namespace vantorel
