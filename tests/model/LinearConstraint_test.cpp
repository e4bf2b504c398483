// Linear constraints and or-constraints: terms and the kinds they refuse, feasibility with
// and without tolerance, LP row scale, eliminated-variable value, copies and setup-log
// elements.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "ModelTestSupport.h"
#include "model/CVantorelBinaryVariable.h"
#include "model/CVantorelContinuousVariable.h"
#include "model/CVantorelDesignVariable.h"
#include "model/CVantorelDiscreteVariable.h"
#include "model/CVantorelEQConstraint.h"
#include "model/CVantorelGEConstraint.h"
#include "model/CVantorelGeolocationVariable.h"
#include "model/CVantorelIntegerVariable.h"
#include "model/CVantorelLEConstraint.h"
#include "model/CVantorelOrConstraint.h"
#include "model/CVantorelPermutationVariable.h"
#include "model/CVantorelStringVariable.h"
#include "model/CVantorelTupleVariable.h"
#include "model/CVantorelUserControlledVariable.h"
#include "search/VantorelDefinition.h"
#include "solution/Solution.h"
#include "support/EngineError_support.h"

namespace vantorel {
namespace {

using test::addTo;
using test::expectEngineError;

// Builds small constraints, evaluates them against a Solution and checks feasibility, violation,
// scale, copying and XML text. A constraint holds terms of a coefficient and a shared variable;
// its left-hand side sums coefficient times the value that the solution stores at the variable's
// id. The fixture therefore needs its variables in the definition before the solution is made. The
// tests of refused kinds, scale and XML need no solution and create their variables on their own.
class LinearConstraintTest : public ::testing::Test {
 protected:
  LinearConstraintTest()
      : x(addTo(definition, std::make_shared<CVantorelContinuousVariable>("x", -100.0, 100.0))),
        y(addTo(definition, std::make_shared<CVantorelContinuousVariable>("y", -100.0, 100.0))),
        z(addTo(definition, std::make_shared<CVantorelContinuousVariable>("z", -100.0, 100.0))),
        solution(definition) {}

  void set(double xv, double yv = 0.0, double zv = 0.0) {
    solution.setVariableValue(x->id, xv);
    solution.setVariableValue(y->id, yv);
    solution.setVariableValue(z->id, zv);
  }

  // Members are built in this order: the solution is made from the definition, which has to hold
  // x, y and z by then.
  VantorelDefinition definition;
  std::shared_ptr<CVantorelContinuousVariable> x, y, z;
  Solution solution;
};

TEST_F(LinearConstraintTest, LessOrEqualHonoursItsTolerancePerTerm) {
  CVantorelLEConstraint c(5.0);
  c.AddVariable(x, 1.0);
  struct Case {
    double x;
    bool feasible, exactlyFeasible;
  };
  const Case cases[] = {
      {5.000005, true, false}, {5.0001, false, false}, {5.0, true, true}, {-3.0, true, true}};
  for (const auto& k : cases) {
    set(k.x);
    // The last argument asks for the exact test: an excess of 5e-6 passes with the tolerance of
    // 1e-5 and fails without it.
    EXPECT_EQ(c.isFeasible(c.rhs, solution, false), k.feasible) << k.x;
    EXPECT_EQ(c.isFeasible(c.rhs, solution, true), k.exactlyFeasible) << k.x;
  }
  // Three terms allow 3e-5; a tolerance not per term allows 1e-5 whatever the terms.
  CVantorelLEConstraint three(5.0);
  three.AddVariable(x, 1.0);
  three.AddVariable(y, 1.0);
  three.AddVariable(z, 1.0);
  set(5.000025);
  // The excess is 2.5e-5. y and z are 0 here but still count as terms, so the limit is 3e-5 until
  // the flag is switched off.
  EXPECT_TRUE(three.isFeasible(three.rhs, solution, false));
  three.isTolerancePerVar = false;
  EXPECT_FALSE(three.isFeasible(three.rhs, solution, false));
}

TEST_F(LinearConstraintTest, KindsTestTheirRelations) {
  struct Case {
    std::shared_ptr<CVantorelConstraint> constraint;
    double x;
    bool feasible;
  };
  auto make = [&](std::shared_ptr<CVantorelConstraint> c) {
    c->AddVariable(x, 2.0);
    c->rhs = 4.0;
    return c;
  };
  const auto le = make(std::make_shared<CVantorelLEConstraint>());
  const auto eq = make(std::make_shared<CVantorelEQConstraint>());
  const auto ge = make(std::make_shared<CVantorelGEConstraint>());
  EXPECT_EQ(le->getConstraintType(), 0);
  EXPECT_EQ(eq->getConstraintType(), 1);
  EXPECT_EQ(ge->getConstraintType(), 2);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // The rows meet their limit at x = 2. For the equality 2.000004 gives 4.000008, off by 8e-6 and
  // inside 1e-5, while 2.00001 is off by 2e-5. Ordered comparisons with NaN are false, so a row
  // has to test that its relation holds, not that it is broken.
  const Case cases[] = {{le, 1.0, true},      {le, 3.0, false}, {eq, 2.0, true}, {eq, 2.000004, true},
                        {eq, 2.00001, false}, {eq, 1.0, false}, {ge, 3.0, true}, {ge, 1.0, false},
                        {le, nan, false},     {eq, nan, false}, {ge, nan, false}};
  for (const auto& k : cases) {
    set(k.x);
    EXPECT_EQ(k.constraint->isFeasible(k.constraint->rhs, solution, false), k.feasible)
        << k.constraint->getClassName() << " " << k.x;
  }
  set(nan);
  // The violation of a NaN row is itself NaN, so a check for a value above 0 would miss it.
  EXPECT_TRUE(std::isnan(le->getInfeasibilityDelta(solution)));
  // A NaN right-hand side or tolerance fails as well.
  set(1.0);
  // x = 1 gives 2 <= 4, so the refusal comes from the NaN alone.
  EXPECT_FALSE(le->isFeasible(nan, solution, false));
  le->tolerance = nan;
  EXPECT_FALSE(le->isFeasible(le->rhs, solution, false));
}

TEST_F(LinearConstraintTest, EmptyConstraintsHaveLeftHandSideZero) {
  CVantorelLEConstraint le;
  CVantorelEQConstraint eq;
  struct Case {
    double rhs;
    bool leFeasible, eqFeasible;
  };
  // The tolerance grows with the number of terms and is zero for none, so a right-hand side of
  // -1e-9 is refused even without the exact test.
  const Case cases[] = {{0.0, true, true}, {1.0, true, false}, {-1e-9, false, false}};
  for (const auto& k : cases) {
    EXPECT_EQ(le.isFeasible(k.rhs, solution, false), k.leFeasible) << k.rhs;
    EXPECT_EQ(eq.isFeasible(k.rhs, solution, false), k.eqFeasible) << k.rhs;
  }
  EXPECT_EQ(le.getLHSValue(solution), 0.0);
}

TEST_F(LinearConstraintTest, InfeasibilityDeltaIgnoresTheTolerance) {
  CVantorelLEConstraint c(5.0);
  c.AddVariable(x, 1.0);
  set(5.000001);
  EXPECT_TRUE(c.isFeasible(c.rhs, solution, false));
  // A row can be feasible and still report a violation: the excess of 1e-6 is inside the
  // tolerance.
  EXPECT_NEAR(c.getInfeasibilityDelta(solution), 1e-6, 1e-12);
  set(4.0);
  EXPECT_EQ(c.getInfeasibilityDelta(solution), 0.0);
  CVantorelGEConstraint g(5.0);
  g.AddVariable(x, 1.0);
  EXPECT_EQ(g.getInfeasibilityDelta(solution), 1.0);
}

TEST_F(LinearConstraintTest, RepeatedVariableGivesTwoTerms) {
  CVantorelLEConstraint c(10.0);
  c.AddVariable(x, 2.0);
  c.AddVariable(x, 3.0);
  set(1.0);
  EXPECT_EQ(c.variables.size(), 2u);
  // The lookup returns the coefficient of the first matching term, 2, not the total of 5 that the
  // left-hand side uses.
  EXPECT_EQ(c.getCoefficientOf(*x), 2.0);
  EXPECT_EQ(c.getLHSValue(solution), 5.0);
  c.isChanged = false;
  c.ChangeVariableCoefficient(*x, 7.0);
  EXPECT_EQ(c.GetCoefficientAt(0), 7.0);
  EXPECT_EQ(c.GetCoefficientAt(1), 3.0);
  EXPECT_TRUE(c.isChanged);
  c.isChanged = false;
  c.ChangeVariableCoefficient(*y, 1.0);
  EXPECT_FALSE(c.isChanged);
  // Zero also stands for an absent variable; containsVariable tells that apart from a term whose
  // coefficient is 0.
  EXPECT_EQ(c.getCoefficientOf(*y), 0.0);
  EXPECT_FALSE(c.containsVariable(*y));
  EXPECT_TRUE(c.containsVariable(*x));
  EXPECT_EQ(c.GetVariableAt(1), x);
  expectEngineError([&] { c.GetCoefficientAt(2); }, -10000,
                    "Internal Vantorel Error. (Constraint term index 2 out of bounds for length 2)");
}

TEST(LinearConstraint, RefusesKindsThatCannotEnterALinearRow) {
  struct Case {
    std::shared_ptr<CVantorelVariable> variable;
    std::int32_t code;
    const char* message;
    bool acceptedForExclusive;
  };
  // String variables share -11023 with the user controlled kind, and geolocation shares -11026
  // with tuples. The design variable is the one kind in this table that addVariableForExclusive
  // lets in.
  const Case cases[] = {
      {std::make_shared<CVantorelPermutationVariable>("p"), -11020,
       "Permutation variables cannot be used in constraints.", false},
      {std::make_shared<CVantorelUserControlledVariable>("out"), -11023,
       "User controlled variables cannot be used in constraints.", false},
      {std::make_shared<CVantorelStringVariable>("expr", "x"), -11023,
       "User controlled variables cannot be used in constraints.", false},
      {std::make_shared<CVantorelDesignVariable>("f", 3), -11025, "UNKNOWN ERROR", true},
      {std::make_shared<CVantorelTupleVariable>("t", std::vector<std::vector<double>>{{1.0}}), -11026,
       "Tuple variables cannot be used in constraints.", false},
      {std::make_shared<CVantorelGeolocationVariable>("g", std::vector<std::vector<double>>{{1.0, 2.0}}),
       -11026, "Tuple variables cannot be used in constraints.", false},
  };
  for (const auto& k : cases) {
    CVantorelLEConstraint c;
    c.isChanged = false;
    expectEngineError([&] { c.AddVariable(k.variable, 1.0); }, k.code, k.message);
    // The kind has to be checked before the row is touched, or a refused variable would stay
    // behind as a term.
    EXPECT_TRUE(c.variables.empty());
    EXPECT_FALSE(c.isChanged);
    if (k.acceptedForExclusive) {
      c.addVariableForExclusive(k.variable, 1.0);
      EXPECT_EQ(c.variables.size(), 1u);
      EXPECT_TRUE(c.isChanged);
    } else {
      expectEngineError([&] { c.addVariableForExclusive(k.variable, 1.0); }, k.code, k.message);
    }
  }
  CVantorelLEConstraint c;
  c.AddVariable(std::make_shared<CVantorelBinaryVariable>("b"), 1.0);
  c.AddVariable(std::make_shared<CVantorelIntegerVariable>("i", 0, 3), 1.0);
  EXPECT_EQ(c.variables.size(), 2u);
}

TEST(LinearConstraint, DorvatScaleIsTheSmallestShiftedMagnitude) {
  auto xc = std::make_shared<CVantorelContinuousVariable>("x", 0.0, 10.0);
  auto yc = std::make_shared<CVantorelContinuousVariable>("y", 0.0, 10.0);
  auto k = std::make_shared<CVantorelIntegerVariable>("k", 2.0, 9.0);
  auto d = std::make_shared<CVantorelDiscreteVariable>("d", 1.0, 9.0, 0.25);
  struct Term {
    std::shared_ptr<CVantorelVariable> variable;
    double coefficient;
  };
  struct Case {
    std::vector<Term> terms;
    double rhs, dorvatRHS, dorvatScale;
  };
  // dorvatRHS is the right-hand side minus coefficient times lower bound: 7 - 0.5 * 2 = 6, and 10
  // - 2 * 1 = 8 with d. dorvatScale is the smallest among that value and the absolute
  // coefficients, the latter times the step for a discrete variable: 3, 0.5 and 8 give 0.5, and 20
  // and 7 give 7. The scale is 1 where the smallest would be 0 or 1e-7, and a NaN coefficient is
  // passed over.
  const Case cases[] = {
      {{{xc, 2.0}, {yc, 0.0}}, 0.0, 0.0, 1.0}, {{{k, 0.5}}, 7.0, 6.0, 0.5},
      {{{xc, 1e-7}}, 4.0, 4.0, 1.0},           {{{xc, 3.0}, {d, 2.0}}, 10.0, 8.0, 0.5},  // 2 x step 0.25
      {{{xc, -20.0}}, 7.0, 7.0, 7.0},          {{{xc, std::nan("")}, {yc, 4.0}}, 9.0, 9.0, 4.0},
  };
  for (const auto& c : cases) {
    CVantorelLEConstraint row(c.rhs);
    for (const auto& t : c.terms) row.AddVariable(t.variable, t.coefficient);
    // The result depends on the terms and the right-hand side, so the call comes after the last
    // AddVariable.
    row.calculateDorvatScale();
    EXPECT_EQ(row.dorvatRHS, c.dorvatRHS) << c.rhs;
    EXPECT_EQ(row.dorvatScale, c.dorvatScale) << c.rhs;
  }
}

TEST_F(LinearConstraintTest, CalculatesTheEliminatedVariable) {
  CVantorelEQConstraint e(10.0);
  e.AddVariable(x, 2.0);
  e.AddVariable(y, 1.0);
  expectEngineError([&] { e.calculateVariable(solution); }, -10000,
                    "Internal Vantorel Error. (The constraint has no calculated variable.)");
  e.calculatedVariable = x;
  set(99.0, 4.0);
  // The stored 99 of the calculated variable is left out: (10 - 1 * 4) / 2 = 3.
  EXPECT_EQ(e.calculateVariable(solution), 3.0);
  e.calculatedVariable = z;  // no term: division by zero, nothing raised
  EXPECT_TRUE(std::isinf(e.calculateVariable(solution)) || std::isnan(e.calculateVariable(solution)));
}

TEST_F(LinearConstraintTest, CloneAndUpdateCopyTerms) {
  CVantorelGEConstraint c(3.0);
  c.name = "c";
  c.id = 4;
  c.tolerance = 0.5;
  c.createdByExclusiveRange = true;
  c.AddVariable(x, 1.0);
  c.calculatedVariable = y;
  const auto copy = c.clone();
  EXPECT_EQ(copy->getClassName(), "CVantorelGEConstraint");
  EXPECT_EQ(copy->name, "c");
  EXPECT_EQ(copy->id, 4);
  EXPECT_EQ(copy->tolerance, 0.5);
  EXPECT_TRUE(copy->createdByExclusiveRange);
  EXPECT_EQ(copy->calculatedVariable, y);
  copy->ChangeVariableCoefficient(*x, 9.0);
  // The copy has its own terms, so a new coefficient there does not reach the original; the
  // calculated variable is the same shared object in both.
  EXPECT_EQ(c.GetCoefficientAt(0), 1.0);

  CVantorelLEConstraint other(8.0);
  other.AddVariable(z, -2.0);
  c.isChanged = false;
  // update takes the right-hand side and the terms, even from another kind of constraint, and
  // keeps name, id and tolerance.
  c.update(other);
  EXPECT_EQ(c.rhs, 8.0);
  ASSERT_EQ(c.variables.size(), 1u);
  EXPECT_EQ(c.GetVariableAt(0), z);
  EXPECT_EQ(c.name, "c");
  EXPECT_EQ(c.tolerance, 0.5);
  EXPECT_EQ(c.id, 4);
  // Unlike AddVariable and ChangeVariableCoefficient, update does not raise isChanged, so code
  // that watches the flag gets no sign of the new terms.
  EXPECT_FALSE(c.isChanged);
  other.ChangeVariableCoefficient(*z, 1.0);
  EXPECT_EQ(c.GetCoefficientAt(0), -2.0);
}

TEST(LinearConstraint, WritesItsSetupLogElement) {
  auto xv = std::make_shared<CVantorelContinuousVariable>("x", 0.0, 1.0);
  auto yv = std::make_shared<CVantorelContinuousVariable>("y", 0.0, 1.0);
  xv->id = 3;
  yv->id = 5;
  auto c = std::make_shared<CVantorelLEConstraint>(10.0);
  c->name = "c1";
  c->id = 1;
  c->AddVariable(xv, 2.0);
  c->AddVariable(yv, -1.0);
  const std::string element =
      "<Constraint>\n<Type>CVantorelLEConstraint</Type>\n<Name>c1</Name>\n<ConstraintID>1</ConstraintID>\n"
      "<Coefficient>2.0</Coefficient>\n<VariableID>3</VariableID>\n<Coefficient>-1.0</Coefficient>\n"
      "<VariableID>5</VariableID>\n<RHSValue>10.0</RHSValue>\n</Constraint>\n";
  EXPECT_EQ(c->toXML(), element);
  EXPECT_EQ(c->typeToXml(), "<Type>CVantorelLEConstraint</Type>\n");

  auto g = std::make_shared<CVantorelGEConstraint>(1e-4);
  // An empty name writes no Name element, an unset id is written as -1, and 1e-4 takes the
  // exponent form 1.0E-4.
  EXPECT_EQ(g->toXML(),
            "<Constraint>\n<Type>CVantorelGEConstraint</Type>\n<ConstraintID>-1</ConstraintID>\n"
            "<RHSValue>1.0E-4</RHSValue>\n</Constraint>\n");
  CVantorelOrConstraint either;
  either.name = "either";
  either.constraints = {c, g};
  EXPECT_EQ(either.toXML(), "<OrConstraint>\n<Type>CVantorelOrConstraint</Type>\n<Name>either</Name>\n" +
                                element + g->toXML() + "</OrConstraint>\n");
  EXPECT_EQ(CVantorelEQConstraint().typeToXml(), "<Type>CVantorelEQConstraint</Type>\n");
}

TEST_F(LinearConstraintTest, OrConstraintHoldsWhenAnyMemberHolds) {
  auto below = std::make_shared<CVantorelLEConstraint>(2.0);
  below->AddVariable(x, 1.0);
  auto above = std::make_shared<CVantorelGEConstraint>(4.0);
  above->AddVariable(x, 1.0);
  CVantorelOrConstraint either;
  // With no members there is none that holds, so an empty or-constraint is infeasible, where an
  // empty row can hold (0 <= 0).
  EXPECT_FALSE(either.isFeasible(solution, false));
  either.constraints = {below, above};
  set(5.0);
  EXPECT_TRUE(either.isFeasible(solution, false));
  set(3.0);
  // 3 lies in the gap between x <= 2 and x >= 4.
  EXPECT_FALSE(either.isFeasible(solution, false));
  set(2.000001);
  // The excess of 1e-6 is inside the first member's tolerance; the exact flag has to reach the
  // members for the next check to fail.
  EXPECT_TRUE(either.isFeasible(solution, false));
  EXPECT_FALSE(either.isFeasible(solution, true));
  EXPECT_EQ(either.GetConstraintAt(1), above);
  expectEngineError([&] { either.GetConstraintAt(2); }, -10000,
                    "Internal Vantorel Error. (Or-constraint member index 2 out of bounds for length 2)");
}

TEST_F(LinearConstraintTest, VariableOutsideTheSolutionIsRefused) {
  auto stranger = std::make_shared<CVantorelContinuousVariable>("s", 0.0, 1.0);
  stranger->id = 7;
  CVantorelLEConstraint c;
  // Adding the term does not compare id 7 with a solution; the index is tested when the left-hand
  // side reads the solution, which holds 3 values.
  c.AddVariable(stranger, 1.0);
  expectEngineError([&] { c.getLHSValue(solution); }, -10000,
                    "Internal Vantorel Error. (Variable index 7 out of bounds for length 3)");
}

}  // namespace
}  // namespace vantorel
