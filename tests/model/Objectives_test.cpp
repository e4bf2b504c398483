// Objectives: compiling and evaluating expression objectives, the failure value, linear
// coefficients, replication statistics, member access and the setup-log elements.
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <memory>
#include <string>

#include "TextModelSupport.h"
#include "model/CVantorelException.h"
#include "model/CVantorelMultiObjective.h"
#include "model/CVantorelStringObjective.h"
#include "model/CVantorelUserControlledObjective.h"
#include "support/EngineError_support.h"

namespace vantorel {
namespace {

using test::TextModel;

// A multi-objective kind for the tests of the base class.
class TestMultiObjective : public CVantorelMultiObjective {
 public:
  std::string getClassName() const override { return "CVantorelTestMultiObjective"; }
  // Leaves the solution untouched. A test that wants member values stored must therefore call
  // calculateObjective on each member itself.
  void calculateObjective(Solution& /*solution*/) override {}
  std::string toXML() const override { return std::string(); }
};

using test::expectEngineError;

// Makes the objective the definition's current one, replacing whatever was set before, but does
// not compile its text. The tests that read a value back call this first, then checkExpression,
// and create the solution last.
std::shared_ptr<CVantorelStringObjective> objectiveOf(TextModel& model, const std::string& text,
                                                      bool minimize) {
  auto objective = std::make_shared<CVantorelStringObjective>("cost", text, minimize);
  model.definition.objective = objective;
  return objective;
}

TEST(Objectives, ExpressionObjectiveStoresItsValueOnTheSolution) {
  TextModel model;
  auto objective = objectiveOf(model, "3*x + 2*y + 7", true);
  objective->checkExpression(&model.definition);
  auto solution = model.solution(1.0, 2.0);
  objective->recalculateObjective(*solution);
  // recalculateObjective leaves isChanged false, so the compiled text counts as up to date
  // afterwards.
  EXPECT_FALSE(objective->isChanged);
  // With x = 1 and y = 2 the text gives 3*1 + 2*2 + 7 = 14.
  EXPECT_EQ(solution->getObjectiveValue(*objective), 14.0);
}

TEST(Objectives, FailedEvaluationStoresTheWorstValueForTheDirection) {
  for (const bool minimize : {true, false}) {
    TextModel model;
    auto objective = objectiveOf(model, "%5 + x", minimize);
    // Must be cleared before checkExpression, which then accepts this text without testing it for
    // linearity. The failure is left to show up during evaluation.
    objective->isLinearCheck = false;
    objective->checkExpression(&model.definition);
    auto solution = model.solution(1.0, 2.0);
    EXPECT_NO_THROW(objective->calculateObjective(*solution));
    // The stored value is the worst one for the direction: 1e24 when minimizing and -1e24 when
    // maximizing, so a failed evaluation loses against any ordinary result. No exception reaches
    // the caller.
    EXPECT_EQ(solution->getObjectiveValue(*objective), minimize ? 1e24 : -1e24);
  }
}

// Runs through three states: a good text is compiled, a broken text replaces it, and the failed
// recompilation leaves no solver behind. Evaluating in that last state must still store a value.
TEST(Objectives, ObjectiveWithoutACompiledSolverStoresTheFailureValue) {
  TextModel model;
  auto objective = objectiveOf(model, "x + y", true);
  objective->checkExpression(&model.definition);
  auto solution = model.solution(1.0, 2.0);
  objective->expression = "x +";
  // Changing the text does not recompile it by itself. The raised flag is what makes
  // recalculateObjective compile "x +" and raise the error.
  objective->isChanged = true;
  expectEngineError([&] { objective->recalculateObjective(*solution); }, -11063, 7,
                    "Error in objective function equation. Reason: Incomplete equation.");
  // The solver of the earlier good text is gone too, so a stale "x + y" cannot be evaluated by
  // mistake.
  EXPECT_EQ(objective->equationSolver, nullptr);
  objective->calculateObjective(*solution);
  // With no solver the objective stores the same failure value as a failed evaluation, 1e24
  // because it minimizes.
  EXPECT_EQ(solution->getObjectiveValue(*objective), 1e24);
}

TEST(Objectives, CheckExpressionRefusesMissingDefinitionEmptyAndBadText) {
  TextModel model;
  CVantorelStringObjective empty("e", "", true);
  // This objective has two faults, no definition and no text. The missing definition is reported
  // first.
  expectEngineError([&] { empty.CheckExpression(); }, -11074,
                    "Object must be added to CVantorelOptimization object before calling CheckExpression().");
  // Passing the definition as an argument gets past the first check, so the empty text is now
  // reported.
  expectEngineError([&] { empty.checkExpression(&model.definition); }, -11060,
                    "Error defining objective equation. Equation string is empty.");
  // The model knows x and y but not z. The error token is the whole text "z + 1", not just the
  // unknown name.
  CVantorelStringObjective bad("b", "z + 1", true);
  expectEngineError(
      [&] { bad.checkExpression(&model.definition); }, -11063, 6,
      "Error in objective function equation. Reason: The variable was not found. Error Token = z + 1");
}

// Coefficients can be read only from an objective that was checked and found linear. The three
// objectives cover a linear text, a product, and a linear text whose check was switched off.
TEST(Objectives, LinearityAndCoefficients) {
  TextModel model;
  auto linear = objectiveOf(model, "3*x + 2*y + 7", true);
  linear->checkExpression(&model.definition);
  EXPECT_TRUE(linear->IsLinear());
  // The coefficient is looked up by variable: x, at position 0, has 3 and y, at position 1, has 2.
  // The constant 7 belongs to neither.
  EXPECT_EQ(linear->getCoefficientAt(*model.definition.allVariables[0]), 3.0);
  EXPECT_EQ(linear->getCoefficientAt(*model.definition.allVariables[1]), 2.0);

  // This objective is not set on the definition. Handing the definition to checkExpression is
  // enough for its variables to be found.
  CVantorelStringObjective product("p", "x*y", true);
  product.checkExpression(&model.definition);
  EXPECT_FALSE(product.IsLinear());

  CVantorelStringObjective unchecked("u", "x + y", true);
  // "x + y" is linear, but with the check switched off the objective reports that it is not. A
  // false IsLinear can thus also mean that linearity was not tested.
  unchecked.isLinearCheck = false;
  unchecked.checkExpression(&model.definition);
  EXPECT_FALSE(unchecked.IsLinear());
  // Asking for a coefficient then raises an internal error instead of returning 0, so callers must
  // ask IsLinear first.
  expectEngineError(
      [&] { unchecked.getCoefficientAt(*model.definition.allVariables[0]); }, -10000,
      "Internal Vantorel Error. (CVantorelStringObjective.GetCoefficientAt(): Objective is not linear)");
}

TEST(Objectives, ReplicationStatisticIsValidatedAndMarksTheObjectiveChanged) {
  CVantorelStringObjective objective("o", "x", true);
  // Cleared by hand so that the next line can show that setting a statistic raises the flag again.
  objective.isChanged = false;
  objective.SetReplicationStatistic(3, 0.0);
  EXPECT_TRUE(objective.isChanged);
  // Both ends of the percentile range are allowed: 0.0 was accepted above and 1.0 is accepted
  // here, while 1.5 is refused below.
  objective.SetReplicationStatistic(3, 1.0);
  EXPECT_EQ(objective.replicationStatistic.statistic, 3);
  EXPECT_EQ(objective.replicationStatistic.statisticValue, 1.0);
  expectEngineError([&] { objective.SetReplicationStatistic(3, 1.5); }, -15011,
                    "The percentile must be a value between 0.0 and 1.0.");
  // The value 0.0 is one that statistic 3 accepts, so it is the code that gets these calls
  // refused.
  for (const std::int32_t code : {5, 7, 9, 10, 11, 12, 13, -1}) {
    expectEngineError([&] { objective.SetReplicationStatistic(code, 0.0); }, -13102,
                      "Bad statistic or statistic value.");
  }
  // The refused calls changed nothing: the last accepted pair, 3 and 1.0, is still in place.
  // Validation has to come before the assignment for this to hold.
  EXPECT_EQ(objective.replicationStatistic.statistic, 3);
  EXPECT_EQ(objective.replicationStatistic.statisticValue, 1.0);
}

// With one member, index 0 is the sole valid index. The index equal to the size and a negative
// index raise the same error.
TEST(Objectives, GetObjectiveAtPastTheEndRaises) {
  TestMultiObjective multi;
  multi.objectives.push_back(std::make_shared<CVantorelUserControlledObjective>("a", true));
  EXPECT_EQ(multi.GetObjectiveAt(0)->name, "a");
  expectEngineError([&] { multi.GetObjectiveAt(1); }, -11045, "The objective could not be found.");
  expectEngineError([&] { multi.GetObjectiveAt(-1); }, -11045, "The objective could not be found.");
}

TEST(Objectives, MultiObjectiveChecksEveryMemberAndSolutionsHoldMemberSlots) {
  TextModel model;
  auto multi = std::make_shared<TestMultiObjective>();
  auto first = std::make_shared<CVantorelStringObjective>("f", "x", true);
  auto second = std::make_shared<CVantorelStringObjective>("s", "2*y", false);
  multi->objectives = {first, second};
  // Set before the solution is created, because the solution gets its objective slots from the
  // definition's objective.
  model.definition.objective = multi;
  multi->checkExpression(&model.definition);
  // Checking the whole hands the definition on to its members, so they need no separate
  // checkExpression call before they are evaluated.
  EXPECT_EQ(first->vantorelDef, &model.definition);
  auto solution = model.solution(3.0, 4.0);
  // Two members and the whole make three slots. The members come first and the whole last, at
  // index 2. ASSERT stops the test here if the count differs, since the next line indexes the
  // list.
  ASSERT_EQ(solution->objectiveValues.size(), 3u);
  EXPECT_TRUE(solution->objectiveValues[2].element->equals(*multi));
  // The members are evaluated one by one because the test class computes nothing. With x = 3 and y
  // = 4 they give 3 and 2*4 = 8, each stored in its own slot.
  first->calculateObjective(*solution);
  second->calculateObjective(*solution);
  EXPECT_EQ(solution->getObjectiveValue(*first), 3.0);
  EXPECT_EQ(solution->getObjectiveValue(*second), 8.0);
}

TEST(Objectives, AsMultiAndSingleObjectiveAnswerAsTheDynamicCasts) {
  // A derived multi-objective answers itself, the single kinds null, as a dynamic_cast does;
  // and the other way round for the single kinds.
  const TestMultiObjective multi;
  const CVantorelUserControlledObjective caller("cost", true);
  const CVantorelStringObjective text("cost", "x", true);
  // The casts give the three addresses one common type, without which the braced list could not be
  // looped over.
  for (const CVantorelObjective* objective :
       {static_cast<const CVantorelObjective*>(&multi), static_cast<const CVantorelObjective*>(&caller),
        static_cast<const CVantorelObjective*>(&text)}) {
    SCOPED_TRACE(objective->getClassName());
    EXPECT_EQ(objective->asMultiObjective(), dynamic_cast<const CVantorelMultiObjective*>(objective));
    EXPECT_EQ(objective->asSingleObjective(), dynamic_cast<const CVantorelSingleObjective*>(objective));
  }
  // Pins the results directly as well, so the test does not rest on the comparison with
  // dynamic_cast alone.
  EXPECT_EQ(multi.asMultiObjective(), &multi);
  EXPECT_EQ(caller.asMultiObjective(), nullptr);
  EXPECT_EQ(multi.asSingleObjective(), nullptr);
  EXPECT_EQ(caller.asSingleObjective(), &caller);
  EXPECT_EQ(text.asSingleObjective(), &text);
}

// Two objectives with the same name are still different, and an objective equals itself. The hash
// is the uuid, which keeps equality and hash consistent.
TEST(Objectives, EqualityIsByUuidAlone) {
  CVantorelStringObjective a("same", "x", true);
  CVantorelUserControlledObjective b("same", true);
  EXPECT_FALSE(a.equals(b));
  EXPECT_TRUE(a.equals(a));
  EXPECT_EQ(a.hashCode(), a.uuid);
}

// Goals are optional: nothing is written until one is set. The minimum is written before the
// maximum even though the maximum was set first here, and 10 appears as "10.0".
TEST(Objectives, GoalText) {
  CVantorelUserControlledObjective objective("o", true);
  EXPECT_EQ(objective.goalToXML(), "");
  objective.maxGoal = 10;
  EXPECT_EQ(objective.goalToXML(), "<MultiObjectiveMaxGoal>10.0</MultiObjectiveMaxGoal>\n");
  objective.minGoal = -0.5;
  EXPECT_EQ(objective.goalToXML(),
            "<MultiObjectiveMinGoal>-0.5</MultiObjectiveMinGoal>\n<MultiObjectiveMaxGoal>10.0</"
            "MultiObjectiveMaxGoal>\n");
}

TEST(Objectives, SetupLogElements) {
  // The "<" in the text must come out as "&lt;", or the element would not be well-formed XML.
  CVantorelStringObjective expression("profit", "x < 2*y", false);
  expression.confidenceSettings = std::make_shared<ConfidenceSettings>(1, 3, 0.05);
  EXPECT_EQ(expression.toXML(),
            "<Objective>\n"
            "<Type>CVantorelStringObjective</Type>\n"
            "<Name>profit</Name>\n"
            "<ObjectiveDirection>Maximize</ObjectiveDirection>\n"
            "<ConfidenceSettings>\n"
            "<ConfidenceType>1</ConfidenceType>\n"
            "<ConfidenceLevel>3</ConfidenceLevel>\n"
            "<ConfidenceErrorPercent>0.05</ConfidenceErrorPercent>\n"
            "</ConfidenceSettings>\n"
            "<Equation>x &lt; 2*y</Equation>\n"
            "</Objective>\n");
  // An empty name leaves out the Name element, and a user-controlled objective writes no Equation.
  // The goal 1e-4 appears in exponent form as "1.0E-4".
  CVantorelUserControlledObjective user("", true);
  user.minGoal = 1e-4;
  EXPECT_EQ(user.toXML(),
            "<Objective>\n"
            "<Type>CVantorelUserControlledObjective</Type>\n"
            "<ObjectiveDirection>Minimize</ObjectiveDirection>\n"
            "<MultiObjectiveMinGoal>1.0E-4</MultiObjectiveMinGoal>\n"
            "</Objective>\n");
}

// The checks run in the order type, level, fraction and stop at the first failure, so settings
// with several bad values report the earliest one.
TEST(ConfidenceSettings, ChecksTypeLevelAndFractionInOrder) {
  struct Check {
    std::int32_t type;
    std::int32_t level;
    double fraction;
    std::int32_t code;
    const char* message;
  };
  constexpr const char* kType = "Bad value for replication confidence type.";
  constexpr const char* kLevel = "Bad value for replication confidence level.";
  constexpr const char* kPercent = "Bad value for the replication confidence error percent.";
  // The first row has a bad type, level and fraction, and the type is reported. Level 7 is refused
  // while 6 is accepted further down. For the fraction both ends are excluded: 0.0 and 1.0 fail
  // just as -0.2 does.
  for (const Check& c : {Check{3, 0, 0.0, -15000, kType}, Check{1, 0, 0.5, -15001, kLevel},
                         Check{2, 7, 0.5, -15001, kLevel}, Check{1, 3, 0.0, -15002, kPercent},
                         Check{1, 3, 1.0, -15002, kPercent}, Check{1, 3, -0.2, -15002, kPercent}}) {
    ConfidenceSettings settings(c.type, c.level, c.fraction);
    SCOPED_TRACE(c.code);
    expectEngineError([&] { settings.checkConfidenceSettings(); }, c.code, c.message);
  }
  // A NaN fraction raises nothing here. NaN compares false with every number, so a change to how
  // the range test is phrased could alter this result.
  EXPECT_NO_THROW(
      ConfidenceSettings(2, 6, std::numeric_limits<double>::quiet_NaN()).checkConfidenceSettings());
  // The constructor also prepares the two statistics the settings work with: code 1 for the mean
  // and code 4 for the standard deviation.
  const ConfidenceSettings settings(1, 3, 0.05);
  EXPECT_EQ(settings.meanStatistic.statistic, 1);
  EXPECT_EQ(settings.stdDevStatistic.statistic, 4);
}

}  // namespace
}  // namespace vantorel
