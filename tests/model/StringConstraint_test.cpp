// Constraints written as text: checking, generation of linear constraints and requirements,
// evaluation, feasibility, clause sides, stepped bounds and the setup-log element.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>

#include "TextModelSupport.h"
#include "model/CVantorelDesignVariable.h"
#include "model/CVantorelException.h"
#include "model/CVantorelPermutationVariable.h"
#include "model/CVantorelTupleVariable.h"
#include "model/CVantorelUserControlledVariable.h"
#include "support/EngineError_support.h"

namespace vantorel {
namespace {

using test::TextModel;

using test::expectEngineError;

// The terms of a linear constraint as (name, coefficient) text, e.g. "1*x 1*y".
std::string termsOf(const CVantorelConstraint& c) {
  // Writes the terms in stored order with a blank between them. The coefficient is cut to a whole
  // number, so 2.5 would appear as 2; the helper suits texts with whole coefficients.
  std::string text;
  for (const ConstraintBase& term : c.variables) {
    if (!text.empty()) text += ' ';
    text += std::to_string(static_cast<int>(term.coefficient)) + "*" + term.variable->name;
  }
  return text;
}

// A linear text turns into a constraint with its constants moved to the right: x + y + 5 <= 10
// becomes x + y <= 5.
TEST(StringConstraintGeneration, LinearRelationBecomesOneLEConstraint) {
  TextModel model;
  auto c = model.constraint("x + y + 5 <= 10");
  ASSERT_EQ(c->constraints.size(), 1u);
  const CVantorelConstraint& le = *c->constraints[0];
  // In these tests type 0 is <=, 1 is = and 2 is >=.
  EXPECT_EQ(le.getConstraintType(), 0);
  EXPECT_EQ(le.rhs, 5.0);
  EXPECT_EQ(termsOf(le), "1*x 1*y");
  // With no tolerance set on the text, the constraint gets 1e-5, applied per variable.
  EXPECT_EQ(le.tolerance, 1e-5);
  EXPECT_TRUE(le.isTolerancePerVar);
  EXPECT_EQ(le.name, "");
  EXPECT_EQ(c->numClauses, 1);
  // The clause type is 0 for a single relation, 1 for a double-sided one and 2 for clauses joined
  // by "or".
  EXPECT_EQ(c->typeOfClauses, 0);
  EXPECT_TRUE(c->isLinear);
  EXPECT_TRUE(c->requirements.empty());
  ASSERT_EQ(model.definition.currentConstraints.size(), 1u);
  // The definition holds the same object as the text constraint, not a copy, so later changes to
  // it reach both.
  EXPECT_EQ(model.definition.currentConstraints[0], c->constraints[0]);
}

// The left bound becomes x + y >= 2 and comes first, the right bound becomes x + y <= 10 and comes
// second. Both are parts of one text and must hold together.
TEST(StringConstraintGeneration, DoubleSidedRelationBecomesGEThenLE) {
  TextModel model;
  auto c = model.constraint("2 <= x + y <= 10");
  ASSERT_EQ(c->constraints.size(), 2u);
  EXPECT_EQ(c->constraints[0]->getConstraintType(), 2);
  EXPECT_EQ(c->constraints[0]->rhs, 2.0);
  EXPECT_EQ(c->constraints[1]->getConstraintType(), 0);
  EXPECT_EQ(c->constraints[1]->rhs, 10.0);
  EXPECT_EQ(c->numClauses, 2);
  EXPECT_EQ(c->typeOfClauses, 1);
}

TEST(StringConstraintGeneration, EqualityAndToleranceAndTinyCoefficients) {
  TextModel model;
  // Built by hand because the tolerance has to be in place before optimizeInit generates the
  // constraint. The definition must be set as well, since the variables are looked up in it.
  auto eq = std::make_shared<CVantorelStringConstraint>("", "x - y = -0");
  eq->vantorelDef = &model.definition;
  eq->tolerance = 0.5;
  eq->optimizeInit();
  ASSERT_EQ(eq->constraints.size(), 1u);
  EXPECT_EQ(eq->constraints[0]->getConstraintType(), 1);
  // -0.0 and 0.0 compare equal, so the sign bit is tested to show that the right-hand side is not
  // stored as negative zero.
  EXPECT_FALSE(std::signbit(eq->constraints[0]->rhs));
  EXPECT_EQ(eq->constraints[0]->tolerance, 0.5);
  // A tolerance set by the user is taken over as it is and no longer applied per variable.
  EXPECT_FALSE(eq->constraints[0]->isTolerancePerVar);

  // The tiny coefficient of x is dropped along with its term. Had it been kept, termsOf would show
  // "0*x" in front.
  auto tiny = model.constraint("1e-6*x + y <= 3");
  ASSERT_EQ(tiny->constraints.size(), 1u);
  EXPECT_EQ(termsOf(*tiny->constraints[0]), "1*y");
}

// A relation that is not linear cannot become a constraint, so it becomes a requirement with the
// open-side values where the text gives no bound.
TEST(StringConstraintGeneration, NonlinearRelationBecomesARequirement) {
  struct Case {
    const char* text;
    double lower;
    double upper;
    double tolerance;
  };
  // The tolerance shrinks with small bounds: 0.5 gives 0.5 * 1e-5 = 5e-6 and 0 gives none at all.
  // It does not grow with large ones, as 10 still gives 1e-5.
  for (const Case& k :
       {Case{"x*y <= 10", -2147483648.0, 10, 1e-5}, Case{"x*y <= 0.5", -2147483648.0, 0.5, 5e-6},
        Case{"x*y <= 0", -2147483648.0, 0, 0}, Case{"1 <= x*y <= 5", 1, 5, 1e-5}}) {
    // A new model for each text keeps the definition's requirement count at one.
    TextModel model;
    auto c = model.constraint(k.text);
    ASSERT_EQ(c->requirements.size(), 1u) << k.text;
    const CVantorelDualRequirement& r = *c->requirements[0];
    EXPECT_EQ(r.lowerBound, k.lower) << k.text;
    EXPECT_EQ(r.upperBound, k.upper) << k.text;
    EXPECT_EQ(r.boundTolerance, k.tolerance) << k.text;
    EXPECT_FALSE(r.isSoft);
    EXPECT_TRUE(r.isPenalized);
    EXPECT_TRUE(c->constraints.empty());
    EXPECT_FALSE(c->isLinear);
    ASSERT_EQ(model.definition.requirements.size(), 1u);
  }
}

TEST(StringConstraintGeneration, OrClausesOfLinearRelationsBecomeAnOrConstraint) {
  TextModel model;
  auto c = model.constraint("x <= 1 or y >= 2");
  ASSERT_EQ(c->constraints.size(), 2u);
  EXPECT_EQ(c->constraints[0]->getConstraintType(), 0);
  EXPECT_EQ(c->constraints[1]->getConstraintType(), 2);
  ASSERT_NE(c->orConstraint, nullptr);
  // The or-constraint shares the generated constraints, in clause order.
  EXPECT_EQ(c->orConstraint->constraints, c->constraints);
  EXPECT_EQ(c->typeOfClauses, 2);
  EXPECT_EQ(c->numClauses, 2);
  // The clauses must not be listed as ordinary constraints, because then each of them would have
  // to hold instead of one.
  EXPECT_TRUE(model.definition.currentConstraints.empty());
  ASSERT_EQ(model.definition.orConstraints.size(), 1u);
  // The point (0.5, 0) meets x <= 1 and (5, 3) meets y >= 2. The point (5, 1) meets neither and is
  // infeasible.
  EXPECT_TRUE(c->isFeasible(*model.solution(0.5, 0), true));
  EXPECT_TRUE(c->isFeasible(*model.solution(5, 3), true));
  EXPECT_FALSE(c->isFeasible(*model.solution(5, 1), true));
}

// One clause that is not linear is enough: both clauses become requirements, including the linear
// x <= 1.
TEST(StringConstraintGeneration, OrRequirementOfNonlinearClausesCanFail) {
  TextModel model;
  auto c = model.constraint("x <= 1 or x*y >= 2");
  ASSERT_EQ(c->requirements.size(), 2u);
  // A single clause may fail without harm, so the members are soft and carry no penalty. The
  // or-requirement, which is not soft, decides whether the text holds.
  for (const auto& r : c->requirements) {
    EXPECT_TRUE(r->isSoft);
    EXPECT_FALSE(r->isPenalized);
  }
  ASSERT_NE(c->orRequirement, nullptr);
  EXPECT_FALSE(c->orRequirement->isSoft);
  ASSERT_EQ(model.definition.orRequirements.size(), 1u);
  // The members are requirements of the definition as well, in clause order.
  ASSERT_EQ(model.definition.requirements.size(), 2u);
  EXPECT_EQ(model.definition.requirements[0], c->requirements[0]);
  EXPECT_EQ(model.definition.requirements[1], c->requirements[1]);

  auto violating = model.solution(2, 0.5);  // 2 > 1 and 2 * 0.5 < 2
  // Stores the value of each clause in its requirement's slot: x = 2 for the first and x*y = 2 *
  // 0.5 = 1 for the second.
  c->solveEquation(*violating);
  EXPECT_EQ(violating->getRequirementValue(*c->requirements[0]), 2.0);
  EXPECT_EQ(violating->getRequirementValue(*c->requirements[1]), 1.0);
  EXPECT_FALSE(c->isFeasible(*violating, false));

  // x = 2 still breaks the first clause, but 2 * 1.5 = 3 meets the second, and one is enough.
  auto meeting = model.solution(2, 1.5);
  c->solveEquation(*meeting);
  EXPECT_TRUE(c->isFeasible(*meeting, false));

  // Feasibility comes from the stored values, not from a fresh evaluation.
  meeting->setRequirementValue(*c->requirements[1], 0.0);
  EXPECT_FALSE(c->isFeasible(*meeting, false));
}

// The same text and the same violating point as in the test before, but marked as a goal. The flag
// lands on the or-requirement, so the solution stays feasible.
TEST(StringConstraintGeneration, GoalOrClausesNeverMakeASolutionInfeasible) {
  TextModel model;
  auto c = model.constraint("x <= 1 or x*y >= 2", true);
  ASSERT_NE(c->orRequirement, nullptr);
  EXPECT_TRUE(c->orRequirement->isSoft);
  auto violating = model.solution(2, 0.5);
  c->solveEquation(*violating);
  EXPECT_TRUE(c->isFeasible(*violating, false));
}

// The text is linear, but a goal is turned into a requirement, since that is the kind that can be
// soft. At (10, 10) the sum is 20, twice the bound, and the solution is still feasible.
TEST(StringConstraintGeneration, GoalBecomesASoftRequirement) {
  TextModel model;
  auto c = model.constraint("x + y <= 10", true);
  EXPECT_TRUE(c->constraints.empty());
  ASSERT_EQ(c->requirements.size(), 1u);
  EXPECT_TRUE(c->requirements[0]->isSoft);
  EXPECT_EQ(c->typeOfClauses, 0);
  EXPECT_TRUE(c->isFeasible(*model.solution(10, 10), false));
}

TEST(StringConstraintGeneration, UserVariablesAreRecordedOnTheRequirement) {
  TextModel model;
  model.add(std::make_shared<CVantorelUserControlledVariable>("out"));
  // The text has a linear form, yet a user-controlled variable in it leads to a requirement
  // instead of a constraint, and the requirement records that such a variable is involved.
  auto c = model.constraint("out + x <= 3");
  ASSERT_EQ(c->requirements.size(), 1u);
  EXPECT_TRUE(c->requirements[0]->hasUserVariables);
}

TEST(StringConstraintCheck, BadTextsAreRefused) {
  struct Bad {
    const char* text;
    std::int32_t reason;
    const char* message;
  };
  // Each text has its own fault: two operators in an or-clause, a stepped bound in an or-clause,
  // no operator, a half-finished sum, and an unknown variable. The first two carry reason 0
  // because they break rules for clauses, not for equations.
  for (const Bad& b : {
           Bad{"x <= 1 or 0 <= y <= 2", 0,
               "Error in constraint equation. (All or clauses must have only one operator.)"},
           Bad{"x <= (1, 2) or y >= 3", 0,
               "Error in constraint equation. (All or clauses must be non-variable)"},
           Bad{"x + y", 11, "Error in constraint equation. Reason: Cannot find the comparison operator."},
           Bad{"x + <= 3", 7, "Error in constraint equation. Reason: Incomplete equation."},
           Bad{"q <= 3", 6,
               "Error in constraint equation. Reason: The variable was not found. Error Token = q"},
       }) {
    TextModel model;
    // The last argument holds back the initialization, so that the error appears in the call under
    // test.
    auto c = model.constraint(b.text, false, false);
    expectEngineError([&] { c->optimizeInit(); }, -11064, b.reason, b.message);
    // A refused text leaves nothing half-built behind.
    EXPECT_TRUE(c->constraints.empty());
    EXPECT_TRUE(c->requirements.empty());
  }
  CVantorelStringConstraint alone("", "x <= 1");
  expectEngineError([&] { alone.CheckExpression(); }, -11074,
                    "Object must be added to CVantorelOptimization object before calling CheckExpression().");
}

// An "or" with nothing after it, or nothing between two of them, makes an empty clause. It is
// reported as a missing operator, reason 11, and the valid clauses around it do not save the text.
TEST(StringConstraintCheck, BlankClauseFailsWithoutAComparisonOperator) {
  for (const char* text : {"x <= 5 or ", "x <= 5 or", "x <= 5 or  or y >= 1"}) {
    TextModel model;
    auto c = model.constraint(text, false, false);
    expectEngineError([&] { c->CheckExpression(); }, -11064, 11,
                      "Error in constraint equation. Reason: Cannot find the comparison operator.");
  }
}

TEST(StringConstraintCheck, RestrictedKindIsRefusedOnEitherSideInAnyCase) {
  struct Kind {
    std::function<std::shared_ptr<CVantorelVariable>()> make;
    std::int32_t code;
  };
  // Functions are stored instead of variables, because each of the twelve combinations of kind and
  // text adds a new variable to its own model.
  const Kind kinds[] = {
      {[] { return std::make_shared<CVantorelDesignVariable>("d", 3); }, -11025},
      {[] { return std::make_shared<CVantorelPermutationVariable>("d"); }, -11020},
      {[] {
         return std::make_shared<CVantorelTupleVariable>("d",
                                                         std::vector<std::vector<double>>{{1, 2}, {3, 4}});
       },
       -11026},
  };
  for (const Kind& kind : kinds) {
    // The four texts put the variable on the left, on the right, in upper case, and inside a
    // product in the second or-clause. Each must be found and refused.
    for (const char* text : {"d <= 10", "10 >= d", "x + D <= 10", "x <= 1 or 2 <= d*2"}) {
      TextModel model;
      model.add(kind.make());
      auto c = model.constraint(text, false, false);
      try {
        c->CheckExpression();
        // Records the failure and goes on, so that one accepted text does not hide the results of
        // the others.
        ADD_FAILURE() << text << " was accepted";
      } catch (const CVantorelException& e) {
        EXPECT_EQ(e.errorCode, kind.code) << text;
      }
    }
  }
}

TEST(StringConstraintCheck, ResetFromLinearToNonlinearRaises) {
  TextModel model;
  auto c = model.constraint("x + y <= 10");
  // Assigning the text has no effect on the generated constraint. The new text is checked when
  // resetForNewEquation is called, and the error names it.
  c->equation = "x*y <= 10";
  expectEngineError(
      [&] { c->resetForNewEquation(); }, -11066,
      "The linearity of a constraint cannot be changed (i.e. linear to non-linear) (x*y <= 10)");
}

TEST(StringConstraintCheck, ResetOfALinearTextUpdatesTheRegisteredConstraint) {
  TextModel model;
  auto c = model.constraint("x + y <= 10");
  // Keeps hold of the generated object, to show later that the reset changes it in place.
  const auto registered = c->constraints[0];
  c->equation = "2*x + y <= 12";
  c->resetForNewEquation();
  ASSERT_EQ(c->constraints.size(), 1u);
  // The object must stay the same because the definition refers to it. A replacement would leave
  // the definition with the old equation.
  EXPECT_EQ(c->constraints[0], registered);
  EXPECT_EQ(registered->rhs, 12.0);
  EXPECT_EQ(termsOf(*registered), "2*x 1*y");

  // This text is linear too, but it turns <= into >=. The kind of the constraint is fixed once it
  // is generated, so the change is refused with the same error.
  c->equation = "2*x + y >= 12";
  expectEngineError(
      [&] { c->resetForNewEquation(); }, -11066,
      "The linearity of a constraint cannot be changed (i.e. linear to non-linear) (2*x + y >= 12)");
  // After the refusal the registered constraint is still in its place.
  EXPECT_EQ(c->constraints[0], registered);

  // A change in the number or type of clauses is refused as well, even though each clause is
  // linear.
  c->equation = "x <= 1 or y <= 2";
  test::expectEngineError(
      [&] { c->resetForNewEquation(); }, -11066,
      "The linearity of a constraint cannot be changed (i.e. linear to non-linear) (x <= 1 or y <= 2)");
}

// A requirement may get new bounds as long as it stays a requirement. The change flag tells its
// users that the bound moved from 10 to 20.
TEST(StringConstraintCheck, ResetOfARequirementCopiesTheNewBounds) {
  TextModel model;
  auto c = model.constraint("x*y <= 10");
  c->equation = "x*y <= 20";
  c->resetForNewEquation();
  EXPECT_EQ(c->requirements[0]->upperBound, 20.0);
  EXPECT_TRUE(c->requirements[0]->isChanged);
}

TEST(StringConstraintEvaluation, FailedClauseStoresTheValueThatViolatesIt) {
  struct Case {
    const char* text;
    double value;
  };
  // The stored value lies on the wrong side of the bound: 1e24 for an upper bound and -1e24 for a
  // lower one. The double-sided text gets -1e24, which falls below its lower bound 1.
  for (const Case& k : {Case{"%5 <= 10", 1e24}, Case{"%5 >= 3", -1e24}, Case{"1 <= %5 <= 5", -1e24}}) {
    TextModel model;
    auto c = model.constraint(k.text, false, false);
    // The linearity check must be off before the initialization, which is why the constraint was
    // created without it. The text then becomes a requirement and fails during evaluation.
    c->checkLinear = false;
    model.definition.initializeStringConstraint(*c);
    auto solution = model.solution(1, 1);
    EXPECT_NO_THROW(c->solveEquation(*solution));
    EXPECT_EQ(solution->getRequirementValue(*c->requirements[0]), k.value) << k.text;
    EXPECT_FALSE(c->isFeasible(*solution, false));
  }
}

// Here isFeasible is called on new solutions without a solveEquation call before it.
TEST(StringConstraintEvaluation, FreshFeasibilityUsesTheBoundTolerance) {
  TextModel model;
  auto c = model.constraint("x*y <= 10");
  // The product 10.00001 exceeds the bound by no more than the tolerance 1e-5; 10.0001 exceeds it
  // by ten times as much.
  EXPECT_TRUE(c->isFeasible(*model.solution(10.00001, 1), false));
  EXPECT_TRUE(c->isFeasible(*model.solution(10, 1), false));
  EXPECT_FALSE(c->isFeasible(*model.solution(10.0001, 1), false));
  // A bound of 0 gets no tolerance, so a product of just 1e-9 already breaks it.
  auto zero = model.constraint("x*y <= 0");
  EXPECT_FALSE(zero->isFeasible(*model.solution(1e-9, 1), false));
  // The root of -1 is NaN, which makes the solution infeasible without raising an error. For x = 9
  // and y = 1 the left side is 3 - 1 = 2, which meets the bound.
  auto root = model.constraint("sqrt(x) - y >= 1");
  EXPECT_FALSE(root->isFeasible(*model.solution(-1, 0), false));  // NaN
  EXPECT_TRUE(root->isFeasible(*model.solution(9, 1), false));
}

TEST(StringConstraintEvaluation, AllRequirementsListOrMembersTwice) {
  TextModel model;
  // Two clauses give four entries: the two requirements, then the same two as members of the
  // or-requirement. Code that adds up over this list counts each of them twice.
  EXPECT_EQ(model.constraint("x <= 1 or x*y >= 2")->getAllRequirements().size(), 4u);
  EXPECT_EQ(model.constraint("x*y >= 2")->getAllRequirements().size(), 1u);
}

TEST(StringConstraintEvaluation, ClauseSides) {
  TextModel model;
  auto solution = model.solution(3, 4);
  auto single = model.constraint("x + y <= 10");
  // The text of a side is returned as written, including the blank before the operator.
  EXPECT_EQ(single->getEquationClause(1, 0), "x + y ");
  // Clauses are numbered from 1 here. With x = 3 and y = 4 the left side is 7.
  EXPECT_EQ(single->solveLHS(*solution, 1), 7.0);
  EXPECT_EQ(single->solveRHS(*solution, 1), 10.0);
  auto either = model.constraint("x <= 1 or y >= 3");
  EXPECT_EQ(either->solveLHS(*solution, 2), 4.0);
  EXPECT_EQ(either->solveRHS(*solution, 2), 3.0);
  // A double-sided text is read as two clauses that share the middle: 2 <= x + y and x + y <= 10.
  // The value 7 is therefore the right side of the first and the left side of the second.
  auto between = model.constraint("2 <= x + y <= 10");
  EXPECT_EQ(between->solveLHS(*solution, 1), 2.0);
  EXPECT_EQ(between->solveRHS(*solution, 1), 7.0);
  EXPECT_EQ(between->solveLHS(*solution, 2), 7.0);
  EXPECT_EQ(between->solveRHS(*solution, 2), 10.0);
  expectEngineError([&] { between->solveRHS(*solution, 3); }, -11064, 11,
                    "Error in constraint equation. Reason: Cannot find the comparison operator.");
  // In contrast to the clause numbers, constraint indices start at 0, so 1 is already past the end
  // of a list with one entry.
  expectEngineError([&] { EXPECT_EQ(single->getConstraint(1), nullptr); }, -10000,
                    "Internal Vantorel Error. (Constraint index 1 out of bounds for length 1)");
}

TEST(StringConstraintSteps, SteppedLinearBoundMovesTheRightHandSide) {
  TextModel model;
  // The values after the operator are successive bounds. The constant 5 is subtracted from each,
  // which gives right-hand sides of 5 and then 15.
  auto c = model.constraint("x + y + 5 <= 10, 20");
  ASSERT_EQ(c->constraints.size(), 1u);
  EXPECT_TRUE(c->isVariable);
  EXPECT_EQ(c->constraints[0]->rhs, 5.0);
  // Cleared so that the flag seen after the step is known to come from the step.
  c->constraints[0]->isChanged = false;
  EXPECT_TRUE(c->canChangeVariableBoundsByForce());
  EXPECT_TRUE(c->changeVariableBoundsByForce());
  EXPECT_EQ(c->constraints[0]->rhs, 15.0);
  EXPECT_TRUE(c->constraints[0]->isChanged);
  // The last bound is in use now. Further steps are refused by the return value, not by an error.
  EXPECT_FALSE(c->canChangeVariableBoundsByForce());
  EXPECT_FALSE(c->changeVariableBoundsByForce());
}

// Step k of n is due at limit * k / n, rounded: for a limit of 300 and n = 3 these are the
// iterations 100, 200 and 300.
TEST(StringConstraintSteps, DuePointsOfThreeStepsWithinThreeHundred) {
  EXPECT_EQ(CVantorelStringConstraint::dueStep(300, 1, 3), 100);
  EXPECT_EQ(CVantorelStringConstraint::dueStep(300, 2, 3), 200);
  EXPECT_EQ(CVantorelStringConstraint::dueStep(300, 3, 3), 300);
  // The product wraps in 32 bits: 2147483647 * 2 is -2, and round(-2 / 3) is -1.
  EXPECT_EQ(CVantorelStringConstraint::dueStep(2147483647, 2, 3), -1);

  TextModel model;
  auto c = model.constraint("x + y <= 10, 20, 30");
  auto solution = model.solution(3, 4);
  EXPECT_EQ(c->solveRHS(*solution, 1), 10.0);
  EXPECT_EQ(c->solveLHS(*solution, 1), 7.0);
  EXPECT_FALSE(c->checkChangeVariableBoundsByIteration(99, 300));
  EXPECT_TRUE(c->checkChangeVariableBoundsByIteration(100, 300));
  // A call before the due point is harmless, so callers may call at each iteration without asking
  // first.
  c->changeVariableBoundsByIteration(99, 300);
  EXPECT_EQ(c->constraints[0]->rhs, 10.0);
  c->changeVariableBoundsByIteration(100, 300);
  EXPECT_EQ(c->constraints[0]->rhs, 20.0);
  // The right side of the clause follows the current step, as the generated constraint does.
  EXPECT_EQ(c->solveRHS(*solution, 1), 20.0);
  // At 250 the second due point, 200, has passed, so the bound moves on to 30. The iteration need
  // not hit the point exactly.
  c->changeVariableBoundsByIteration(250, 300);
  EXPECT_EQ(c->constraints[0]->rhs, 30.0);
  EXPECT_EQ(c->solveRHS(*solution, 1), 30.0);
  // All steps taken: still "due" from 300 on, but nothing changes.
  EXPECT_FALSE(c->checkChangeVariableBoundsByIteration(299, 300));
  EXPECT_TRUE(c->checkChangeVariableBoundsByIteration(300, 300));
  c->changeVariableBoundsByIteration(300, 300);
  EXPECT_EQ(c->constraints[0]->rhs, 30.0);
}

TEST(StringConstraintSteps, WithoutATimeLimitAStepIsDueAtEveryCheck) {
  TextModel model;
  auto c = model.constraint("x*y <= 1, 2, 3");
  ASSERT_EQ(c->requirements.size(), 1u);
  // A limit of -1 means that there is none, so a step is due even at time 0.
  EXPECT_TRUE(c->checkChangeVariableBoundsByTime(0, -1));
  c->changeVariableBoundsByTime(0, -1);
  EXPECT_EQ(c->requirements[0]->upperBound, 2.0);
  EXPECT_TRUE(c->requirements[0]->isChanged);
  // Each call takes one step, from 1 to 2 and now from 2 to 3, even though the time has not moved.
  c->changeVariableBoundsByTime(0, -1);
  EXPECT_EQ(c->requirements[0]->upperBound, 3.0);
}

TEST(StringConstraintSteps, TextWithoutStepsNeverSteps) {
  TextModel model;
  auto c = model.constraint("x + y <= 10");
  EXPECT_FALSE(c->isVariable);
  // Iteration 1000 is far beyond the limit of 300, but with a single bound there is no step to
  // take.
  EXPECT_FALSE(c->checkChangeVariableBoundsByIteration(1000, 300));
  EXPECT_FALSE(c->canChangeVariableBoundsByForce());
}

TEST(StringConstraintSetupLog, GoalElement) {
  TextModel model;
  // The element can be written without a definition or a check; the equation appears as the text
  // that was given, with "<" escaped.
  auto c = std::make_shared<CVantorelStringConstraint>("g1", "x <= 5", true);
  c->id = 3;
  EXPECT_EQ(c->toXML(),
            "<Constraint>\n"
            "<Type>CVantorelStringConstraint</Type>\n"
            "<Name>g1</Name>\n"
            "<ConstraintID>3</ConstraintID>\n"
            "<Equation>x &lt;= 5</Equation>\n"
            "<ConstraintMarkedAsGoal>true</ConstraintMarkedAsGoal>\n"
            "</Constraint>\n");
  // Without a name the Name element is left out, while the ID is still written, as -1 when none
  // was assigned.
  CVantorelStringConstraint plain("", "x >= 1");
  EXPECT_EQ(plain.toXML(),
            "<Constraint>\n<Type>CVantorelStringConstraint</Type>\n<ConstraintID>-1</ConstraintID>\n"
            "<Equation>x &gt;= 1</Equation>\n<ConstraintMarkedAsGoal>false</ConstraintMarkedAsGoal>\n"
            "</Constraint>\n");
}

}  // namespace
}  // namespace vantorel
