// Or-selector variables, their creation by the problem definition, and the variables sorted
// by kind.
#include <gtest/gtest.h>

#include <memory>
#include <typeinfo>
#include <vector>

#include "ModelTestSupport.h"
#include "model/CVantorelBinaryVariable.h"
#include "model/CVantorelContinuousVariable.h"
#include "model/CVantorelDesignVariable.h"
#include "model/CVantorelDiscreteVariable.h"
#include "model/CVantorelEnumerationVariable.h"
#include "model/CVantorelGEConstraint.h"
#include "model/CVantorelIntegerVariable.h"
#include "model/CVantorelLEConstraint.h"
#include "model/CVantorelOrConstraint.h"
#include "model/CVantorelPermutationVariable.h"
#include "model/CVantorelStringVariable.h"
#include "model/CVantorelUserControlledVariable.h"
#include "model/OrExclusiveVariable.h"
#include "model/OrVariable.h"
#include "model/VariablesByType.h"
#include "search/VantorelDefinition.h"
#include "solution/Solution.h"
#include "support/EngineError_support.h"

namespace vantorel {
namespace {

using test::addTo;
using test::expectEngineError;

// Builds the one-term constraint v <= rhs. It returns the base type so that results of le and ge
// can sit in the same member list.
std::shared_ptr<CVantorelConstraint> le(const std::shared_ptr<CVantorelVariable>& v, double rhs) {
  auto c = std::make_shared<CVantorelLEConstraint>(rhs);
  c->AddVariable(v, 1.0);
  return c;
}

// The counterpart, v >= rhs. Paired as le(x, 2) and ge(x, 4), the two members leave out the values
// between 2 and 4.
std::shared_ptr<CVantorelConstraint> ge(const std::shared_ptr<CVantorelVariable>& v, double rhs) {
  auto c = std::make_shared<CVantorelGEConstraint>(rhs);
  c->AddVariable(v, 1.0);
  return c;
}

// The value of a selector is the index of a member, counted from 0. The upper bound is therefore
// the last index, and the number of values is the bound plus one.
TEST(OrVariable, CountsAndValidatesWholeMemberIndices) {
  OrVariable selector;
  // A fresh selector has the single index 0.
  EXPECT_EQ(selector.getNumberOfValues(), 1);
  EXPECT_EQ(selector.name, "");
  // Bound 2 stands for the three indices 0, 1 and 2.
  selector.SetUpperBound(2.0);
  EXPECT_EQ(selector.getNumberOfValues(), 3);
  EXPECT_EQ(selector.getNumberOfSubRanges(), 3);
  EXPECT_EQ(selector.GetStepSize(), 1.0);
  EXPECT_TRUE(selector.canEnumerate());
  EXPECT_FALSE(selector.isRestrictedToBounds());
  EXPECT_EQ(selector.toXML(), "");
  struct Case {
    double x;
    bool valid;
  };
  // Whole numbers from 0 to the bound are valid. With the second argument 0.0, even 1.0000001 is
  // refused, and 3.0 lies past the last index.
  const Case cases[] = {{0.0, true},  {1.0, true},        {2.0, true},
                        {1.5, false}, {1.0000001, false}, {3.0, false}};
  for (const auto& c : cases) EXPECT_EQ(selector.isValidValue(c.x, 0.0), c.valid) << c.x;
  selector.SetUpperBound(1e300);  // saturates instead of overflowing
  // The count is held at the largest 32-bit signed value, since 1e300 + 1 could not be represented
  // there.
  EXPECT_EQ(selector.getNumberOfValues(), 2147483647);
  // Here the two kinds differ: the plain selector above is not restricted to its bounds, the
  // exclusive one is.
  EXPECT_TRUE(OrExclusiveVariable().isRestrictedToBounds());
}

// The selector picks the first member that is met. If none is, it picks the one missed by the
// smallest amount, and the earlier one wins a tie.
TEST(OrVariable, ChoosesTheMetOrClosestMember) {
  VantorelDefinition definition;
  auto x = addTo(definition, std::make_shared<CVantorelContinuousVariable>("x", 0.0, 10.0));
  Solution solution(definition);
  // x stays at 5 for all cases, so the right-hand sides alone decide how far each member is
  // missed.
  solution.setVariableValue(x->id, 5.0);
  // Members x <= 5 - d: at x = 5 each misses by d (0 means met).
  auto selectorFor = [&](const std::vector<double>& deltas) {
    // Each call builds its own or-constraint and selector, so no case can influence another.
    auto orConstraint = std::make_shared<CVantorelOrConstraint>();
    for (double d : deltas) orConstraint->constraints.push_back(le(x, 5.0 - d));
    OrVariable selector;
    selector.orConstraint = orConstraint;
    return selector.getFeasibleOrClosestToFeasibleConst(solution);
  };
  struct Case {
    std::vector<double> deltas;
    std::int32_t index;
  };
  // For {2, 0.5, 0.5} the smallest miss is shared by indices 1 and 2, and 1 is chosen. For {2, 0,
  // 0} the first met member is again 1. For {3, 2, 2, 0} the met member at index 3 beats the
  // earlier, closer-looking tie at 2.
  const Case cases[] = {
      {{2.0, 0.5, 0.5}, 1}, {{2.0, 0.0, 0.0}, 1}, {{0.0, 3.0}, 0},      {{4.0}, 0},
      {{3.0, 2.0, 1.0}, 2}, {{1.0, 2.0, 0.5}, 2}, {{1.0, 2.0, 3.0}, 0}, {{3.0, 2.0, 2.0, 0.0}, 3},
  };
  for (const auto& c : cases) EXPECT_EQ(selectorFor(c.deltas), c.index) << c.deltas.size();

  // A selector without an or-constraint must still answer: index 0 as the choice and -1 as the ID.
  OrVariable lonely;
  EXPECT_EQ(lonely.getFeasibleOrClosestToFeasibleConst(solution), 0);
  EXPECT_EQ(lonely.GetConstraintDorvatID(), -1);
}

// Three or-constraints with two, three and one members show which kind of selector each gets, its
// position and its bound.
TEST(OrVariable, DefinitionCreatesOneSelectorPerOrConstraint) {
  VantorelDefinition definition;
  auto x = addTo(definition, std::make_shared<CVantorelContinuousVariable>("x", 0.0, 10.0));
  auto range = std::make_shared<CVantorelOrConstraint>();
  range->name = "x";
  range->constraints = {le(x, 2.0), ge(x, 4.0)};
  // These flags mark the pair as coming from an exclusive range. They are what separates it from
  // the otherwise identical pair at the end of this test.
  range->constraints[0]->createdByExclusiveRange = true;
  range->constraints[1]->createdByExclusiveRange = true;
  // Set on the first member, this ID is the one the selector reports later.
  range->constraints[0]->dorvatID = 6;
  auto three = std::make_shared<CVantorelOrConstraint>();
  three->constraints = {le(x, 1.0), le(x, 2.0), ge(x, 9.0)};
  auto single = std::make_shared<CVantorelOrConstraint>();
  single->constraints = {le(x, 1.0)};
  definition.orConstraints = {range, three, single};

  // Appends the selectors behind x in the order of the or-constraints, so positions 1, 2 and 3
  // belong to range, three and single.
  definition.initializeOrConstraintVariables();
  ASSERT_EQ(definition.allVariables.size(), 4u);
  const auto& first = definition.allVariables[1];
  // typeid compares the exact dynamic type, so an exclusive selector could not pass for a plain
  // one here or below.
  EXPECT_EQ(typeid(*first), typeid(OrExclusiveVariable));
  EXPECT_EQ(typeid(*definition.allVariables[2]), typeid(OrVariable));
  EXPECT_EQ(typeid(*definition.allVariables[3]), typeid(OrVariable));
  // The ids continue the positions in the list, which is the same rule addTo follows.
  for (std::int32_t i = 1; i < 4; ++i) EXPECT_EQ(definition.allVariables[static_cast<std::size_t>(i)]->id, i);
  // The cast is valid because the element is expected to be exactly an OrExclusiveVariable.
  const auto* exclusive = static_cast<const OrExclusiveVariable*>(first.get());
  EXPECT_EQ(exclusive->orConstraint, range);
  EXPECT_EQ(exclusive->GetProjectVariable(), x);
  EXPECT_EQ(exclusive->GetConstraintDorvatID(), 6);
  // The bound is the member count minus one: 2 members give 1, 3 give 2, and a single member gives
  // 0, which leaves one possible value.
  EXPECT_EQ(exclusive->upperBound, 1.0);
  EXPECT_EQ(definition.allVariables[2]->upperBound, 2.0);
  EXPECT_EQ(definition.allVariables[3]->upperBound, 0.0);
  EXPECT_EQ(definition.allVariables[3]->getNumberOfValues(), 1);
  // Two members not made from an exclusive range give a plain selector.
  VantorelDefinition plain;
  auto v = addTo(plain, std::make_shared<CVantorelContinuousVariable>("v", 0.0, 10.0));
  auto pair = std::make_shared<CVantorelOrConstraint>();
  pair->constraints = {le(v, 2.0), ge(v, 4.0)};
  plain.orConstraints = {pair};
  plain.initializeOrConstraintVariables();
  EXPECT_EQ(typeid(*plain.allVariables[1]), typeid(OrVariable));
}

// Turns a list into names that are easy to compare. A variable without a name is shown as
// "<selector>", which fits these tests because the selectors are the nameless ones.
std::vector<std::string> names(const VariablesByType::VariableList& list) {
  std::vector<std::string> result;
  for (const auto& v : list) result.push_back(v->name.empty() ? "<selector>" : v->name);
  return result;
}

TEST(VariablesByType, SortsTheExampleModel) {
  VantorelDefinition definition;
  auto x = addTo(definition, std::make_shared<CVantorelContinuousVariable>("x", 0.0, 10.0));
  addTo(definition, std::make_shared<CVantorelIntegerVariable>("k", 0.0, 5.0));
  addTo(definition, std::make_shared<CVantorelUserControlledVariable>("out"));
  auto either = std::make_shared<CVantorelOrConstraint>();
  either->constraints = {le(x, 2.0), ge(x, 4.0)};
  definition.orConstraints = {either};
  // The selectors must exist before the lists are built, or they would be missing from them. The
  // positions are then x 0, k 1, out 2 and the selector 3.
  definition.initializeOrConstraintVariables();
  definition.buildVariableLists();
  const VariablesByType& byType = *definition.varsByType;

  using Names = std::vector<std::string>;
  struct Case {
    std::int32_t code;
    Names expected;
  };
  // Each row pairs a code with the names its list must hold, in definition order. Codes 0 and 11
  // lie on either side of the known range and give an empty list instead of an error.
  const Case cases[] = {
      {1, {"x", "k"}},
      {2, {"x", "k", "<selector>"}},
      {3, {}},
      {4, {"<selector>"}},
      {5, {"x", "k", "<selector>"}},
      {6, {}},
      {7, {"out"}},
      {8, {"k"}},
      {9, {"x", "k"}},
      {10, {"x", "k"}},
      {0, {}},
      {11, {}},
  };
  for (const auto& c : cases) EXPECT_EQ(names(byType.getVarsByType(c.code)), c.expected) << c.code;
  // Comparing addresses shows that the call returns the stored list itself, not a copy.
  EXPECT_EQ(&byType.getVarsByType(1), &byType.varItrConDis);
  EXPECT_TRUE(byType.hasOrVariables);
  // The members were not marked as made from an exclusive range, so the selector counts as a plain
  // one.
  EXPECT_FALSE(byType.hasExclusiveOrVariables);
  EXPECT_TRUE(byType.hasDiscreteVariables);
  EXPECT_FALSE(byType.hasBinaryVariables);
  EXPECT_FALSE(byType.hasPermutationVariable);
  EXPECT_FALSE(byType.hasProjectVariable);
  EXPECT_FALSE(byType.hasDesignVariables);
  EXPECT_FALSE(byType.hasEnumerationVariable);
  EXPECT_EQ(names(definition.decVarsList), (Names{"x", "k"}));
  // ASSERT, because the next line dereferences the optional.
  ASSERT_TRUE(definition.varItrNonUserNonOr.has_value());
  // This list holds positions, not variables. The positions 2 and 3, of out and the selector, are
  // left out.
  EXPECT_EQ(*definition.varItrNonUserNonOr, (std::vector<std::int32_t>{0, 1}));
}

TEST(VariablesByType, RecordsWhichKindsOccur) {
  VantorelDefinition definition;
  addTo(definition, std::make_shared<CVantorelBinaryVariable>("b"));
  // A continuous variable from 0 to 1 whose inner values are excluded. It is still listed beside
  // the other decision variables below.
  auto zeroOne = addTo(definition, std::make_shared<CVantorelContinuousVariable>("z", 0.0, 1.0));
  zeroOne->SetExclusiveRange(0.0, 1.0);
  auto e = std::make_shared<CVantorelEnumerationVariable>("e", std::vector<double>{3.0, 1.0});
  definition.addVariable(e);
  // addVariable is used here instead of addTo, so the position is written to the id by hand.
  e->id = 2;
  addTo(definition, std::make_shared<CVantorelDesignVariable>("f", 3));
  addTo(definition, std::make_shared<CVantorelPermutationVariable>("p"));
  addTo(definition, std::make_shared<CVantorelStringVariable>("total", "b + z"));
  auto range = std::make_shared<CVantorelOrConstraint>();
  range->constraints = {le(zeroOne, 0.0), ge(zeroOne, 1.0)};
  // Marking one of the two members is enough for hasExclusiveOrVariables to become true.
  range->constraints[0]->createdByExclusiveRange = true;
  definition.orConstraints = {range};
  definition.initializeOrConstraintVariables();
  definition.buildVariableLists();
  const VariablesByType& byType = *definition.varsByType;

  using Names = std::vector<std::string>;
  EXPECT_TRUE(byType.hasBinaryVariables);
  EXPECT_TRUE(byType.hasDiscreteVariables);
  EXPECT_TRUE(byType.hasEnumerationVariable);
  EXPECT_TRUE(byType.hasDesignVariables);
  EXPECT_TRUE(byType.hasPermutationVariable);
  EXPECT_TRUE(byType.hasOrVariables);
  EXPECT_TRUE(byType.hasExclusiveOrVariables);
  // The permutation variable p is listed here and among the decision variables, but not in
  // varItrConDis. The text variable total appears in varItrUserVars instead.
  EXPECT_EQ(names(byType.varItrEnumerator), (Names{"b", "z", "e", "f", "p"}));
  EXPECT_EQ(names(byType.varItrDecisionVars), (Names{"b", "z", "e", "f", "p"}));
  EXPECT_EQ(names(byType.varItrConDis), (Names{"b", "z", "e", "f"}));
  EXPECT_EQ(names(byType.varItrDesign), (Names{"f"}));
  EXPECT_EQ(names(byType.varItrUserVars), (Names{"total"}));
  EXPECT_EQ(names(byType.varItrAllNonUser), (Names{"b", "z", "e", "f", "p", "<selector>"}));
  EXPECT_EQ(names(byType.varItrNonUserNonOr), (Names{"b", "z", "e", "f", "p"}));
  // The positions 0 to 4 are the decision variables. total at 5 and the selector at 6 are skipped.
  EXPECT_EQ(*definition.varItrNonUserNonOr, (std::vector<std::int32_t>{0, 1, 2, 3, 4}));

  VantorelDefinition outputsOnly;
  addTo(outputsOnly, std::make_shared<CVantorelUserControlledVariable>("out"));
  outputsOnly.buildVariableLists();
  // When nothing qualifies the optional stays unset, so a reader has to test it before use and
  // cannot expect an empty list.
  EXPECT_FALSE(outputsOnly.varItrNonUserNonOr.has_value());
}

// Adding an enumeration variable also prepares its ranges: the values 1, 2.5 and 7 have two gaps
// between neighbours, hence two exclusive ranges. They need not be given in order.
TEST(VantorelDefinition, AddsEnumerationVariablesWithTheirRanges) {
  VantorelDefinition definition;
  auto e = std::make_shared<CVantorelEnumerationVariable>("e", std::vector<double>{7.0, 1.0, 2.5});
  definition.addVariable(e);
  EXPECT_FALSE(e->dirtyValues);
  EXPECT_EQ(e->getNumberOfExclusiveRanges(), 2u);
  auto empty = std::make_shared<CVantorelEnumerationVariable>("none", std::vector<double>{});
  // An enumeration without values is refused and not appended, which is why the list still has one
  // entry afterwards.
  expectEngineError([&] { definition.addVariable(empty); }, -11094,
                    "The enumeration variables has no values set.");
  EXPECT_EQ(definition.allVariables.size(), 1u);
}

// Validation walks the variables in list order, adjusts stepped upper bounds and stops at the
// first error. What it changed before the error stays changed.
TEST(VantorelDefinition, ValidatesEveryDecisionVariable) {
  VantorelDefinition definition;
  auto d = addTo(definition, std::make_shared<CVantorelDiscreteVariable>("d", 0.0, 10.0, 4.0));
  auto out = addTo(definition, std::make_shared<CVantorelUserControlledVariable>("out"));
  auto crossed = addTo(definition, std::make_shared<CVantorelContinuousVariable>("crossed", 3.0, 2.0));
  auto later = addTo(definition, std::make_shared<CVantorelDiscreteVariable>("later", 0.0, 10.0, 3.0));
  expectEngineError([&] { definition.validateVariables(); }, -11088,
                    "Upper bound is smaller than lower bound. Error Token = crossed");
  // The upper bound is moved to a whole number of steps: 10 / 4 = 2.5 becomes 3 steps, so the
  // bound grows from 10 to 12.
  EXPECT_EQ(d->upperBound, 12.0);
  EXPECT_EQ(later->upperBound, 10.0);  // not reached
  // The bounds are now 1 and 2, so the second run gets past this variable and reaches the last
  // one.
  crossed->SetLowerBound(1.0);
  definition.validateVariables();
  // Here 10 / 3 is about 3.33, which becomes 3 steps, so the bound shrinks to 9.
  EXPECT_EQ(later->upperBound, 9.0);
  EXPECT_EQ(out->varRange, 1e-5);
}

}  // namespace
}  // namespace vantorel
