// The definition's set-up of a run: validation of the replication statistics, preparation of
// text constraints, expression variables, exclusive ranges, selectors, permutation groups,
// LP ids and temporary constraints, and the reset before a repeated set-up.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "SetUpModel.h"
#include "model/CVantorelBinaryVariable.h"
#include "model/CVantorelContinuousVariable.h"
#include "model/CVantorelDualRequirement.h"
#include "model/CVantorelEnumerationVariable.h"
#include "model/CVantorelIntegerVariable.h"
#include "model/CVantorelOrConstraint.h"
#include "model/CVantorelOrRequirement.h"
#include "model/CVantorelPermutationGroup.h"
#include "model/CVantorelPermutationVariable.h"
#include "model/CVantorelStringObjective.h"
#include "model/CVantorelStringVariable.h"
#include "model/CVantorelUserControlledObjective.h"
#include "model/CVantorelUserControlledVariable.h"
#include "model/OrExclusiveVariable.h"
#include "model/OrVariable.h"
#include "search/CVantorelSearchParameters.h"
#include "support/EngineError_support.h"
#include "support/ObjectiveFakes_support.h"

namespace vantorel {
namespace {

using test::expectEngineError;
using test::Relation;
using test::SetUpModel;

// Both calls that meet the nested statistic, the full validation and the narrower check, are held
// to this one text.
constexpr const char* kNestedStatistic =
    "You have defined a statistic on a CVantorelStringObjective and the expression contains a "
    "CVantorelUserControlledVariable that also contains a statistic.";

// ---- validation of the replication statistics

// x, and the outputs "out" (read by no objective) and "used" (read by the text objective).
class ReplicationModel {
 public:
  // The tests call the validation directly and not the whole set-up, so the constructor builds the
  // variable and objective lists itself, after the variables and the objective are in place. In
  // both arguments 0 stands for no statistic.
  ReplicationModel(std::int32_t textStatistic, std::int32_t usedStatistic) {
    model.def.useReplications = true;
    model.add(std::make_shared<CVantorelContinuousVariable>("x", 0.0, 10.0));
    out = model.add(std::make_shared<CVantorelUserControlledVariable>("out"));
    used = model.add(std::make_shared<CVantorelUserControlledVariable>("used"));
    // Only this output gets the caller's statistic. "out" keeps its default, so whatever it holds
    // after validation was put there by the validation.
    used->SetReplicationStatistic(usedStatistic, 0.0);
    // The expression writes USED although the variable is named "used", so the validation must
    // match names without regard to case to find the link.
    text = std::make_shared<CVantorelStringObjective>("f", "x + 2*USED", true);
    text->SetReplicationStatistic(textStatistic, 0.0);
    reported = std::make_shared<CVantorelUserControlledObjective>("g", true);
    auto multi = std::make_shared<test::PlainMultiObjective>();
    multi->objectives = {text, reported};
    model.objective(multi);
    model.def.buildVariableLists();
    model.def.buildObjectiveLists();
  }

  SetUpModel model;
  // No objective reads it, so validation gives it the mean whatever statistic the text objective
  // has.
  std::shared_ptr<CVantorelUserControlledVariable> out;
  // The text objective reads it, so the objective's own statistic decides whether this output may
  // get the mean.
  std::shared_ptr<CVantorelUserControlledVariable> used;
  std::shared_ptr<CVantorelStringObjective> text;
  // An objective without an expression. It is expected to get the mean, while the text objective
  // next to it is left as it was.
  std::shared_ptr<CVantorelUserControlledObjective> reported;
};

// In these cases 0 is no statistic, 1 the mean, 2 the median and 15 the maximum. Validation fills
// gaps with the mean but leaves a statistic that is already set. It also skips an output read by a
// text objective with a statistic of its own, because a statistic would then be nested in another.
TEST(ReplicationValidation, MeanGoesToElementsWithoutAStatistic) {
  const struct {
    const char* name;
    std::int32_t textStatistic;
    std::int32_t usedStatistic;
    std::int32_t usedAfter;
  } cases[] = {
      {"text objective without a statistic", 0, 0, 1},
      {"text objective with the median", 2, 0, 0},
      {"text objective without a statistic, output with the maximum", 0, 15, 15},
  };
  for (const auto& c : cases) {
    ReplicationModel m(c.textStatistic, c.usedStatistic);
    // A requirement added by the client, not derived from a text. It starts without a statistic
    // and has to end with the mean.
    auto direct = std::make_shared<CVantorelDualRequirement>();
    m.model.def.addRequirement(direct);
    // The product of an output and x cannot be a linear row, so this text yields a requirement.
    // Initialising it before the validation makes requirements[0] exist.
    auto fromText = m.model.text("out * x <= 5");
    m.model.def.initializeStringConstraint(*fromText);
    ASSERT_EQ(fromText->requirements.size(), 1u);
    m.model.def.validateReplicationModel();
    EXPECT_EQ(m.out->replicationStatistic.statistic, 1) << c.name;
    EXPECT_EQ(m.out->replicationStatistic.statisticValue, 0.0) << c.name;
    // With (0, 0) the output goes from 0 to 1. With (2, 0) it stays 0 because the objective
    // already takes the median, and with (0, 15) it keeps its maximum.
    EXPECT_EQ(m.used->replicationStatistic.statistic, c.usedAfter) << c.name;
    EXPECT_EQ(direct->replicationStatistic.statistic, 1) << c.name;
    // Unlike the direct requirement above, one derived from a text stays without a statistic.
    EXPECT_EQ(fromText->requirements[0]->replicationStatistic.statistic, 0) << c.name;
    EXPECT_EQ(m.reported->replicationStatistic.statistic, 1) << c.name;
    // Validation does not write to the text objective: 0 stays 0 and 2 stays 2.
    EXPECT_EQ(m.text->replicationStatistic.statistic, c.textStatistic) << c.name;
  }
}

TEST(ReplicationValidation, OutputStatisticInsideATextObjectiveStatistic) {
  // The objective names the output as USED; names resolve without regard to case.
  ReplicationModel m(2, 4);
  // The full validation must stop with the same error as the check called alone, so a run cannot
  // begin with nested statistics.
  expectEngineError([&] { m.model.def.validateReplicationModel(); }, -15009, kNestedStatistic);
  expectEngineError([&] { m.model.def.checkForNestedStatistic(); }, -15009, kNestedStatistic);
  // The two outputs differ twice here: "used" has statistic 4 and is read by an objective with
  // statistic 2, while "out" has no statistic and no reader.
  EXPECT_FALSE(m.model.def.canSetStatisticToMean(*m.used));
  EXPECT_TRUE(m.model.def.canSetStatisticToMean(*m.out));
}

// Covers a definition without an objective, one with several and one with a single objective. The
// result keeps the order of the multi-objective and leaves out text objectives.
TEST(ReplicationValidation, UserControlledObjectivesInOrder) {
  SetUpModel model;
  EXPECT_TRUE(model.def.getUserControlledObjectives().empty());
  auto a = std::make_shared<CVantorelUserControlledObjective>("a", true);
  // No variable x is added to either model, so the query has to work from the kind of objective
  // without resolving the expression.
  auto t = std::make_shared<CVantorelStringObjective>("t", "x", true);
  auto b = std::make_shared<CVantorelUserControlledObjective>("b", false);
  auto multi = std::make_shared<test::PlainMultiObjective>();
  // The text objective stands between the other two, so leaving it out must close the gap: b moves
  // from position 2 to position 1.
  multi->objectives = {a, t, b};
  model.objective(multi);
  const auto reported = model.def.getUserControlledObjectives();
  ASSERT_EQ(reported.size(), 2u);
  EXPECT_EQ(reported[0], a);
  EXPECT_EQ(reported[1], b);

  SetUpModel single;
  single.objective(t);
  EXPECT_TRUE(single.def.getUserControlledObjectives().empty());
  // Replaces the text objective, so the same definition now goes from an empty result to a single
  // entry.
  single.def.objective = a;
  ASSERT_EQ(single.def.getUserControlledObjectives().size(), 1u);
  EXPECT_EQ(single.def.getUserControlledObjectives()[0], a);
}

// ---- text constraints

TEST(TextConstraintSetUp, OrRequirementMembersGoIntoBothLists) {
  SetUpModel model;
  model.add(std::make_shared<CVantorelContinuousVariable>("x", 0.0, 10.0));
  model.add(std::make_shared<CVantorelContinuousVariable>("y", 0.0, 10.0));
  // Linear in x and y, so it becomes a linear constraint and adds nothing to the requirements.
  auto linear = model.text("x + y <= 4");
  // The product makes this a requirement, and the second argument marks it as soft, which the
  // derived requirement must take over.
  auto goal = model.text("x * y >= 2", true);
  // One side of the "or" is a product, so the text as a whole becomes an or-requirement, even
  // though x >= 9 alone would be linear.
  auto either = model.text("x * y <= 1 or x >= 9");
  model.def.initializeStringConstraints();
  ASSERT_EQ(model.def.currentConstraints.size(), 1u);
  EXPECT_EQ(model.def.currentConstraints[0], linear->constraints[0]);
  ASSERT_EQ(model.def.orRequirements.size(), 1u);
  EXPECT_EQ(model.def.orRequirements[0], either->orRequirement);
  // One requirement from the goal plus the two members of the or-requirement, in the order of the
  // texts. The members are thus held twice, here and inside their or-requirement.
  ASSERT_EQ(model.def.requirements.size(), 3u);
  EXPECT_EQ(model.def.requirements[0], goal->requirements[0]);
  EXPECT_TRUE(goal->requirements[0]->isSoft);
  EXPECT_EQ(model.def.requirements[1], either->requirements[0]);
  EXPECT_EQ(model.def.requirements[2], either->requirements[1]);
}

// ---- expression variables

TEST(ExpressionVariableOrder, ComputableInputsFirstInDependencyOrder) {
  SetUpModel model;
  model.add(std::make_shared<CVantorelContinuousVariable>("x", 0.0, 10.0));
  // Added before b although it reads b, so the order of the variables alone would compute it too
  // early.
  auto a = model.add(std::make_shared<CVantorelStringVariable>("a", "b + 1"));
  auto b = model.add(std::make_shared<CVantorelStringVariable>("b", "2 * x"));
  model.add(std::make_shared<CVantorelUserControlledVariable>("out"));
  // It reads "out", whose value comes from the evaluation, so it counts as an output even though
  // its other operand, a, is an input.
  auto c = model.add(std::make_shared<CVantorelStringVariable>("c", "out + a"));
  model.def.initializeStringVariables();
  // b needs only x and comes first, then a, which needs b. Computing them in list order therefore
  // finds each operand ready.
  ASSERT_EQ(model.def.inputStringVars.size(), 2u);
  EXPECT_EQ(model.def.inputStringVars[0], b);
  EXPECT_EQ(model.def.inputStringVars[1], a);
  ASSERT_EQ(model.def.outputStringVars.size(), 1u);
  EXPECT_EQ(model.def.outputStringVars[0], c);
  // A second ordering starts afresh.
  model.def.initializeStringVariables();
  // Appending to the old lists would give 4 and 2 here instead of 2 and 1.
  EXPECT_EQ(model.def.inputStringVars.size(), 2u);
  EXPECT_EQ(model.def.outputStringVars.size(), 1u);
}

// A draw gives a new value each time, so an expression that uses one is not a fixed function of
// the inputs. The three spellings show that the function name is found without regard to case, and
// on either side of x.
TEST(ExpressionVariableOrder, RandomDrawsNeverEnterTheInputs) {
  for (const char* text : {"rand() * x", "RAND() + x", "x + Rand()"}) {
    SetUpModel model;
    model.add(std::make_shared<CVantorelContinuousVariable>("x", 0.0, 10.0));
    auto r = model.add(std::make_shared<CVantorelStringVariable>("r", text));
    // An expression over the random one is not an input either.
    auto s = model.add(std::make_shared<CVantorelStringVariable>("s", "r + 1"));
    model.def.initializeStringVariables();
    EXPECT_TRUE(model.def.inputStringVars.empty()) << text;
    // Both expressions land among the outputs, still in dependency order: r before s, which reads
    // it.
    ASSERT_EQ(model.def.outputStringVars.size(), 2u) << text;
    EXPECT_EQ(model.def.outputStringVars[0], r) << text;
    EXPECT_EQ(model.def.outputStringVars[1], s) << text;
  }
}

// Both cases end in the same error because in each an expression is left that can never be
// computed. In the cycle a and b wait for each other and the token shows b's text. In the other
// case a resolves from x, and b is left waiting for a name that does not exist.
TEST(ExpressionVariableOrder, CycleOrUnknownNameIsRefused) {
  const struct {
    const char* name;
    const char* a;
    const char* b;
    const char* message;
  } cases[] = {
      {"a cycle", "b + 1", "a * 2",
       "Error in equation. Reason: A circular dependency was detected among the expressions. "
       "Error Token = a * 2"},
      {"an unknown name", "2 * x", "nothere + a",
       "Error in equation. Reason: A circular dependency was detected among the expressions. "
       "Error Token = nothere + a"},
  };
  for (const auto& c : cases) {
    SetUpModel model;
    model.add(std::make_shared<CVantorelContinuousVariable>("x", 0.0, 10.0));
    model.add(std::make_shared<CVantorelStringVariable>("a", c.a));
    model.add(std::make_shared<CVantorelStringVariable>("b", c.b));
    expectEngineError([&] { model.def.initializeStringVariables(); }, -11067, 18, c.message);
  }
}

// ---- exclusive ranges and selectors

TEST(ExclusiveRangeSetUp, NoLinearConstraintNoOrConstraints) {
  SetUpModel model;
  auto x = model.add(std::make_shared<CVantorelContinuousVariable>("x", 0.0, 10.0));
  // The range alone has no effect here: with no linear constraint in the model, neither an
  // or-constraint nor a selector variable is made.
  x->SetExclusiveRange(2.0, 3.0);
  model.def.initializeExclusiveRanges();
  model.def.initializeOrConstraintVariables();
  EXPECT_TRUE(model.def.orConstraints.empty());
  EXPECT_EQ(model.def.allVariables.size(), 1u);
}

// Follows exclusive ranges through both steps. The first turns each range into "at most the lower
// end or at least the upper end", and the second adds one selector variable for each of these
// pairs.
TEST(ExclusiveRangeSetUp, EachRangeBecomesAnOrConstraintWithASelector) {
  SetUpModel model;
  auto x = model.add(std::make_shared<CVantorelContinuousVariable>("x", 0.0, 10.0));
  x->SetExclusiveRange(2.0, 3.0);
  x->SetExclusiveRange(5.0, 7.0);
  // Two allowed values leave one gap, so the enumeration adds a single range from 1 to 4, handled
  // like a range set by hand.
  auto e = model.add(std::make_shared<CVantorelEnumerationVariable>("e", std::vector<double>{1.0, 4.0}));
  // Needed for the whole test: without a linear constraint the first step makes no or-constraints,
  // as the test above shows.
  model.linear({{0, 1.0}}, Relation::LE, 9.0);
  model.def.initializeExclusiveRanges();
  ASSERT_EQ(model.def.orConstraints.size(), 3u);
  // The or-constraints follow the order of the variables, and for one variable the order in which
  // its ranges were set: x twice, then e.
  const struct {
    double lo;
    double hi;
    const char* name;
    bool fromEnumeration;
  } expected[] = {{2.0, 3.0, "x", false}, {5.0, 7.0, "x", false}, {1.0, 4.0, "e", true}};
  for (std::size_t i = 0; i < 3; ++i) {
    const CVantorelOrConstraint& either = *model.def.orConstraints[i];
    EXPECT_EQ(either.name, expected[i].name);
    ASSERT_EQ(either.constraints.size(), 2u);
    // The order of the two members is fixed. For the range from 2 to 3, the first is x <= 2 and
    // the second x >= 3.
    const CVantorelConstraint& below = *either.constraints[0];
    const CVantorelConstraint& above = *either.constraints[1];
    EXPECT_EQ(below.getConstraintType(), 0);
    EXPECT_EQ(above.getConstraintType(), 2);
    EXPECT_EQ(below.rhs, expected[i].lo);
    EXPECT_EQ(above.rhs, expected[i].hi);
    for (const CVantorelConstraint* member : {&below, &above}) {
      ASSERT_EQ(member->variables.size(), 1u);
      // Each member has a single term with coefficient 1, so its right side is directly a bound on
      // the variable.
      EXPECT_EQ(member->variables[0].variable->name, expected[i].name);
      EXPECT_EQ(member->variables[0].coefficient, 1.0);
      EXPECT_TRUE(member->createdByExclusiveRange);
      // Both kinds are marked as made from an exclusive range, and this second mark tells those
      // that come from an enumeration apart.
      EXPECT_EQ(member->createdByEnumerationVariable, expected[i].fromEnumeration);
      EXPECT_EQ(member->classification, -1);
      EXPECT_EQ(member->tolerance, 1e-05);
      EXPECT_TRUE(member->isTolerancePerVar);
      EXPECT_EQ(member->dorvatScale, 1.0);
      EXPECT_EQ(member->id, -1);
      // No row number yet, because SetDorvatIDs has not run in this test.
      EXPECT_EQ(member->dorvatID, -1);
      EXPECT_TRUE(member->isChanged);
    }
  }
  // Works from the or-constraints made above, so it has to come second. It appends three selectors
  // to the two variables, which gives five.
  model.def.initializeOrConstraintVariables();
  ASSERT_EQ(model.def.allVariables.size(), 5u);
  // Selectors start at index 2, behind x and e, so the one at index i belongs to or-constraint i -
  // 2.
  for (std::size_t i = 2; i < 5; ++i) {
    const auto* selector = dynamic_cast<const OrExclusiveVariable*>(model.def.allVariables[i].get());
    ASSERT_NE(selector, nullptr) << i;
    // The id must equal the position in allVariables, also for variables added during set-up.
    EXPECT_EQ(selector->id, static_cast<std::int32_t>(i));
    EXPECT_EQ(selector->orConstraint, model.def.orConstraints[i - 2]);
    EXPECT_EQ(selector->GetUpperBound(), 1.0);
  }
  // Appending the selectors must not renumber the variables that were there before.
  EXPECT_EQ(e->id, 1);
}

// ---- LP ids

TEST(LpIds, ConstraintsThenOneIdPerOrConstraint) {
  SetUpModel model;
  model.add(std::make_shared<CVantorelContinuousVariable>("x", 0.0, 10.0));
  model.add(std::make_shared<CVantorelUserControlledVariable>("out"));
  model.add(std::make_shared<CVantorelIntegerVariable>("i", 0.0, 5.0));
  auto p = model.add(std::make_shared<CVantorelPermutationVariable>("p"));
  std::vector<std::shared_ptr<CVantorelConstraint>> rows;
  // The terms name variables by position: 0 is x and 2 is the integer, with the output at position
  // 1 between them.
  for (double rhs : {1.0, 2.0, 3.0}) rows.push_back(model.linear({{0, 1.0}, {2, 1.0}}, Relation::LE, rhs));
  for (int k = 0; k < 2; ++k) {
    auto either = std::make_shared<CVantorelOrConstraint>();
    // The members have no terms, since only the numbering of rows is looked at.
    either->constraints = {test::makeConstraint(Relation::LE, 0.0), test::makeConstraint(Relation::GE, 1.0)};
    model.def.orConstraints.push_back(either);
  }
  model.def.buildVariableLists();
  model.def.SetDorvatIDs();
  std::vector<std::int32_t> ids;
  for (const auto& c : model.def.currentConstraints) ids.push_back(c->dorvatID);
  for (const auto& either : model.def.orConstraints) {
    for (const auto& member : either->constraints) ids.push_back(member->dorvatID);
  }
  // The three linear rows take 1 to 3. Both members of the first or-constraint share 4, and those
  // of the second share 5.
  EXPECT_EQ(ids, (std::vector<std::int32_t>{1, 2, 3, 4, 4, 5, 5}));
  // Columns are counted without gaps over x and the integer, which get 1 and 2. The output and the
  // permutation variable get no column and stay at -1.
  EXPECT_EQ(model.def.allVariables[0]->dorvatID, 1);
  EXPECT_EQ(model.def.allVariables[1]->dorvatID, -1);
  EXPECT_EQ(model.def.allVariables[2]->dorvatID, 2);
  EXPECT_EQ(p->dorvatID, -1);

  // Without linear constraints the or-constraints start at 1.
  model.def.currentConstraints.clear();
  // Numbering again overwrites the earlier ids: the or-constraints held 4 and 5 and now hold 1 and
  // 2.
  model.def.SetDorvatIDs();
  EXPECT_EQ(model.def.orConstraints[0]->constraints[1]->dorvatID, 1);
  EXPECT_EQ(model.def.orConstraints[1]->constraints[0]->dorvatID, 2);
}

// Runs the same model with and without elimination, to show where the equality goes and that the
// remaining rows are numbered without gaps.
TEST(LpIds, LinearSetUpEliminatesEqualitiesWhenAsked) {
  for (const bool eliminate : {false, true}) {
    auto sp = std::make_shared<CVantorelSearchParameters>();
    sp->bREMOVEEQUALITY = eliminate;
    SetUpModel model(sp);
    model.add(std::make_shared<CVantorelContinuousVariable>("x", 0.0, 10.0));
    model.add(std::make_shared<CVantorelContinuousVariable>("y", 0.0, 10.0));
    // Placed before the equality, so the equality would be row 2 if it stayed.
    model.linear({{0, 1.0}, {1, 1.0}}, Relation::LE, 8.0);
    auto equality = model.linear({{0, 1.0}, {1, -1.0}}, Relation::EQ, 0.0);
    // Set-up builds the variable lists before the linear set-up.
    model.def.buildVariableLists();
    model.def.initializeLinearConstraints();
    ASSERT_NE(model.def.varsByType, nullptr);
    // An eliminated equality is kept in calculatedConstraints instead of being dropped, and it has
    // no LP row any more, hence the -1 below.
    EXPECT_EQ(model.def.calculatedConstraints.size(), eliminate ? 1u : 0u);
    EXPECT_EQ(equality->dorvatID, eliminate ? -1 : 2);
    // Holds in both passes: ids 1 and 2 with the equality kept, and an unbroken count from 1
    // without it.
    for (std::size_t i = 0; i < model.def.currentConstraints.size(); ++i)
      EXPECT_EQ(model.def.currentConstraints[i]->dorvatID, static_cast<std::int32_t>(i) + 1);
  }
}

// ---- permutation groups

TEST(PermutationGroupSetUp, UndeclaredPositionsFormOneGroup) {
  SetUpModel model;
  model.add(std::make_shared<CVantorelContinuousVariable>("x", 0.0, 10.0));
  auto q0 = model.add(std::make_shared<CVantorelPermutationVariable>("q0"));
  auto q1 = model.add(std::make_shared<CVantorelPermutationVariable>("q1"));
  // Collects the undeclared permutation variables in model order, which is the order expected in
  // the group that set-up makes for them.
  std::vector<std::shared_ptr<CVantorelPermutationVariable>> free;
  for (const char* name : {"p0", "p1"})
    free.push_back(model.add(std::make_shared<CVantorelPermutationVariable>(name)));
  model.add(std::make_shared<CVantorelContinuousVariable>("y", 0.0, 10.0));
  // A continuous variable separates this one from p0 and p1, so the group must be gathered over
  // the whole model and not from neighbours only.
  free.push_back(model.add(std::make_shared<CVantorelPermutationVariable>("p2")));
  auto declared = std::make_shared<CVantorelPermutationGroup>();
  // Listed against the model order, as a client may do. Both variables must still get the same
  // group and the size 2.
  declared->variables = {q1, q0};
  model.def.permutationGroup = {std::make_shared<CVantorelPermutationGroup>(), declared};
  model.def.buildVariableLists();
  model.def.initializePermutationGroups();
  // The empty declared group takes index 0.
  EXPECT_EQ(q0->permutationID, 1);
  EXPECT_EQ(q1->permutationID, 1);
  EXPECT_EQ(q0->numberInGroup, 2);
  // The two declared groups, the empty one included, plus one made for the three undeclared
  // variables.
  ASSERT_EQ(model.def.permutationGroup.size(), 3u);
  EXPECT_EQ(model.def.permutationGroup[2]->variables, free);
  for (const auto& p : free) {
    EXPECT_EQ(p->permutationID, 2);
    EXPECT_EQ(p->numberInGroup, 3);
    // The upper bound follows the size of the group, so it is known only once the group is
    // complete.
    EXPECT_EQ(p->GetUpperBound(), 3.0);
  }
}

// A permutation variable stores a single group index, so q, listed in both groups, cannot be given
// a valid one. p is in the first group only and plays no part in the error.
TEST(PermutationGroupSetUp, VariableInTwoDeclaredGroupsIsRefused) {
  SetUpModel model;
  auto p = model.add(std::make_shared<CVantorelPermutationVariable>("p"));
  auto q = model.add(std::make_shared<CVantorelPermutationVariable>("q"));
  auto first = std::make_shared<CVantorelPermutationGroup>();
  first->variables = {p, q};
  auto second = std::make_shared<CVantorelPermutationGroup>();
  second->variables = {q};
  model.def.permutationGroup = {first, second};
  model.def.buildVariableLists();
  expectEngineError([&] { model.def.initializePermutationGroups(); }, -11300,
                    "Permuation Variables can belong only to one group.");
}

// ---- temporary constraints

TEST(TemporaryConstraints, RemovedFromTheEndAndTheEliminationVoided) {
  SetUpModel model;
  model.add(std::make_shared<CVantorelContinuousVariable>("x", 0.0, 10.0));
  // The order is kept, temporary, kept, temporary, so that removal is tried both between kept
  // constraints and at the end of the list.
  auto a = model.linear({{0, 1.0}}, Relation::LE, 1.0);
  auto t1 = model.linear({{0, 1.0}}, Relation::LE, 2.0);
  auto b = model.linear({{0, 1.0}}, Relation::GE, 0.0);
  auto t2 = model.linear({{0, 1.0}}, Relation::LE, 3.0);
  t1->isTemporary = true;
  t2->isTemporary = true;
  // Represents an equality taken out by an earlier elimination. That result rested on the full set
  // of constraints, so it must go when the set changes.
  model.def.calculatedConstraints.push_back(test::makeConstraint(Relation::EQ, 1.0));
  model.def.removeTemporaryConstraints();
  // The kept constraints are the same objects in their old order.
  EXPECT_EQ(model.def.currentConstraints, (std::vector<std::shared_ptr<CVantorelConstraint>>{a, b}));
  EXPECT_TRUE(model.def.calculatedConstraints.empty());
  // Without temporary constraints the elimination is still voided.
  model.def.calculatedConstraints.push_back(test::makeConstraint(Relation::EQ, 1.0));
  model.def.removeTemporaryConstraints();
  EXPECT_EQ(model.def.currentConstraints.size(), 2u);
  EXPECT_TRUE(model.def.calculatedConstraints.empty());
}

// ---- repeated set-up

// Everything set-up derives, written out without identities, so that two models built alike
// can be compared.
std::string describe(const VantorelDefinition& def) {
  // Values are written as text and pointers are followed to names, so equal strings mean equal
  // content even for separately built models, and a failed comparison shows where they part.
  std::ostringstream out;
  // Shared by linear constraints and the members of or-constraints, so a row reads the same in
  // both places.
  auto constraintText = [&](const CVantorelConstraint& c) {
    out << c.getClassName() << " rhs " << c.rhs << " row " << c.dorvatID << " class " << c.classification
        << (c.createdByExclusiveRange ? " range" : "") << (c.isTemporary ? " temporary" : "") << " [";
    for (const ConstraintBase& t : c.variables) out << " " << t.coefficient << "*" << t.variable->name;
    out << " ]";
  };
  out << "variables:";
  for (const auto& v : def.allVariables) {
    out << "\n  " << v->getClassName() << " " << v->name << " id " << v->id << " column " << v->dorvatID
        << " hash " << v->hashMultiplier << (v->isInConstraint ? " in constraint" : "");
    // The cast gives null for other kinds, so group data appears only for permutation variables.
    // The same pattern below adds statistics for outputs.
    if (const auto* p = dynamic_cast<const CVantorelPermutationVariable*>(v.get()))
      out << " group " << p->permutationID << " of " << p->numberInGroup;
    if (const auto* u = dynamic_cast<const CVantorelUserControlledVariable*>(v.get()))
      out << " statistic " << u->replicationStatistic.statistic;
  }
  out << "\nconstraints:";
  for (const auto& c : def.currentConstraints) {
    out << "\n  ";
    constraintText(*c);
  }
  // Only the number of eliminated equalities is compared, not their terms.
  out << "\ncalculated: " << def.calculatedConstraints.size() << "\nor-constraints:";
  for (const auto& either : def.orConstraints) {
    out << "\n  " << either->name << ":";
    for (const auto& member : either->constraints) {
      out << "\n    ";
      constraintText(*member);
    }
  }
  out << "\nrequirements:";
  for (const auto& r : def.requirements)
    out << "\n  " << r->lowerBound << " .. " << r->upperBound << " statistic "
        << r->replicationStatistic.statistic;
  out << "\nor-requirements: " << def.orRequirements.size();
  out << "\ntext constraints:";
  for (const auto& sc : def.constraintStrings)
    out << " " << sc->constraints.size() << "/" << sc->requirements.size() << (sc->orConstraint ? "/or" : "");
  out << "\nobjectives: " << def.stringObjs.size() << " text, " << def.singleObjs.size() << " single";
  for (const auto& o : def.singleObjs)
    out << " " << o->name << " statistic " << o->replicationStatistic.statistic;
  out << "\nexpressions:";
  for (const auto& v : def.inputStringVars) out << " in " << v->name;
  for (const auto& v : def.outputStringVars) out << " out " << v->name;
  out << "\npermutation groups:";
  for (const auto& g : def.permutationGroup) {
    out << " [";
    for (const auto& v : g->variables) out << " " << v->name;
    out << " ]";
  }
  // The lists may not have been built yet, so each pointer is tested before it is read and a
  // missing list counts as zero.
  out << "\nlists: " << (def.varsByType ? "built " : "none ") << def.decVarsList.size() << " "
      << (def.varItrNonUserNonOr ? def.varItrNonUserNonOr->size() : 0u);
  // The first flags are printed as an unbroken row of 0 and 1. The mapper shows only whether it
  // exists, because its address would differ between two models.
  out << "\nflags: " << def.hasEqualConstraints << def.useSelectionMapping << def.useMPICKNMapping
      << def.useTabuMapping << def.isMPickN << " " << def.mPickNMin << " " << def.mPickNMax << " "
      << def.isGreedy << def.isCanMIP << def.isResourceMappingOK << def.isPureBinary << def.isLinearChecked
      << def.isLinear << " " << def.numberOfDiscreteSolutions << " mapper "
      << (def.solutionMapper != nullptr);
  return out.str();
}

// A model that uses every step of set-up: an equality eliminated, a linear text constraint,
// an or text constraint, a stepped text constraint on an output, a client or-requirement, a
// direct requirement, exclusive ranges, expression variables, a declared and an undeclared
// permutation group, and replications.
void buildRetryModel(SetUpModel& model, const char* expressionOfS) {
  VantorelDefinition& def = model.def;
  // Switches on the elimination, without which the equality x - y = 0 below would simply stay a
  // row.
  def.searchParams->bREMOVEEQUALITY = true;
  def.useReplications = true;
  // The order of the variables is part of this model: the constraints refer to positions 0 and 1,
  // and the tests fetch "out" at 4 and "s" at 5. A variable inserted before these would break
  // them.
  auto x = model.add(std::make_shared<CVantorelContinuousVariable>("x", 0.0, 10.0));
  model.add(std::make_shared<CVantorelIntegerVariable>("y", 0.0, 6.0));
  model.add(std::make_shared<CVantorelBinaryVariable>("b"));
  model.add(std::make_shared<CVantorelEnumerationVariable>("e", std::vector<double>{1.0, 3.0, 5.0}));
  x->SetExclusiveRange(4.0, 5.0);
  model.add(std::make_shared<CVantorelUserControlledVariable>("out"));
  // The caller chooses whether set-up can succeed. With "2 * x" it is an input, while "t + 1"
  // closes a cycle with the next variable.
  model.add(std::make_shared<CVantorelStringVariable>("s", expressionOfS));
  model.add(std::make_shared<CVantorelStringVariable>("t", "s + out"));
  auto q0 = model.add(std::make_shared<CVantorelPermutationVariable>("q0"));
  auto q1 = model.add(std::make_shared<CVantorelPermutationVariable>("q1"));
  // These three are left out of the declared group, so set-up has to make a second group for them.
  for (const char* name : {"p0", "p1", "p2"}) model.add(std::make_shared<CVantorelPermutationVariable>(name));
  auto declared = std::make_shared<CVantorelPermutationGroup>();
  declared->variables = {q0, q1};
  def.permutationGroup.push_back(declared);
  model.linear({{0, 1.0}, {1, 1.0}}, Relation::LE, 8.0);
  model.linear({{0, 1.0}, {1, -1.0}}, Relation::EQ, 0.0);
  model.text("x + b <= 3");
  model.text("x <= 1 or y >= 2");
  model.text("out <= 10, 20");
  auto either = std::make_shared<CVantorelOrRequirement>();
  for (int k = 0; k < 2; ++k) either->requirements.push_back(std::make_shared<CVantorelDualRequirement>());
  // Put in by the client before set-up, so a reset must keep it while it drops what set-up
  // derives.
  def.orRequirements.push_back(either);
  def.addRequirement(std::make_shared<CVantorelDualRequirement>());
  auto multi = std::make_shared<test::PlainMultiObjective>();
  multi->objectives = {std::make_shared<CVantorelStringObjective>("cost", "x + y", true),
                       std::make_shared<CVantorelUserControlledObjective>("profit", false)};
  model.objective(multi);
}

TEST(SetUpRetryDoubledListsAndSpurious11300, RunResetAndRunAgainEqualOneRun) {
  SetUpModel once;
  buildRetryModel(once, "2 * x");
  // The reference for a model that has not been set up. Each reset below must lead back to exactly
  // this text.
  const std::string before = describe(once.def);
  test::runSetUpSteps(once.def);
  const std::string oneRun = describe(once.def);
  // Guards the comparisons that follow: if set-up left no trace in the description, they would
  // hold without proving anything.
  ASSERT_NE(oneRun, before);

  // The fault: a second set-up over the derived model appends again and refuses the groups.
  SetUpModel twice;
  buildRetryModel(twice, "2 * x");
  test::runSetUpSteps(twice.def);
  expectEngineError([&] { test::runSetUpSteps(twice.def); }, -11300,
                    "Permuation Variables can belong only to one group.");

  // Reset returns the model to its state before set-up; set-up then gives one run's result.
  once.def.resetDerivedModel();
  // Compares the whole description, so a single derived element or statistic left behind by the
  // reset shows up here.
  EXPECT_EQ(describe(once.def), before);
  test::runSetUpSteps(once.def);
  EXPECT_EQ(describe(once.def), oneRun);

  // A set-up that failed half-way (a cycle among the expressions), mended and run again.
  SetUpModel mended;
  // s reads t and t reads s, so set-up stops at the expressions and leaves behind the steps it had
  // already done.
  buildRetryModel(mended, "t + 1");
  expectEngineError([&] { test::runSetUpSteps(mended.def); }, -11067, 18,
                    "Error in equation. Reason: A circular dependency was detected among the "
                    "expressions. Error Token = s + out");
  // Position 5 is s in buildRetryModel. The cast is unchecked and relies on that order.
  static_cast<CVantorelStringVariable&>(*mended.def.allVariables[5]).expression = "2 * x";
  mended.def.resetDerivedModel();
  // The description does not contain expression texts, so this shows that the leftovers of the
  // failed run are gone. That the new expression is used shows in the next comparison.
  EXPECT_EQ(describe(mended.def), before);
  test::runSetUpSteps(mended.def);
  EXPECT_EQ(describe(mended.def), oneRun);
}

// A reset must tell what set-up derived from what the client changed afterwards, and undo only the
// former.
TEST(SetUpRetryDoubledListsAndSpurious11300, ResetKeepsClientChanges) {
  SetUpModel model;
  buildRetryModel(model, "2 * x");
  test::runSetUpSteps(model.def);
  // After the failed set-up the client sets a statistic of its own and adds a constraint.
  auto out = std::static_pointer_cast<CVantorelUserControlledVariable>(model.def.allVariables[4]);
  // Set-up itself gave the output the mean. The change to 2 that follows is therefore made over a
  // derived value, and the reset must not put the old one back.
  ASSERT_EQ(out->replicationStatistic.statistic, 1);
  out->replicationStatistic = ReplicationStatistic(2, 0.0);
  auto added = model.linear({{0, 1.0}}, Relation::GE, 0.5);
  model.def.resetDerivedModel();
  EXPECT_EQ(out->replicationStatistic.statistic, 2);
  // The inequality, the equality that elimination had taken out, and the client's addition. The
  // equality is back at position 1, ahead of the constraint added later.
  ASSERT_EQ(model.def.currentConstraints.size(), 3u);
  EXPECT_EQ(model.def.currentConstraints[2], added);
  EXPECT_EQ(model.def.currentConstraints[1]->getClassName(), "CVantorelEQConstraint");
  EXPECT_TRUE(model.def.calculatedConstraints.empty());
  // Exactly the variables that buildRetryModel adds, so the selectors of the exclusive ranges are
  // gone.
  EXPECT_EQ(model.def.allVariables.size(), 12u);
  // The declared group stays, and the group made for p0, p1 and p2 is removed.
  EXPECT_EQ(model.def.permutationGroup.size(), 1u);
  // Only the direct requirement is left. Those derived from the text constraints go, and the next
  // set-up derives them again.
  EXPECT_EQ(model.def.requirements.size(), 1u);
  EXPECT_EQ(model.def.orRequirements.size(), 1u);
  EXPECT_TRUE(model.def.orConstraints.empty());
}

}  // namespace
}  // namespace vantorel
