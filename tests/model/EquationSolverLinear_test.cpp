// The linearity probe: coefficients, the shifted relation bounds, the probe points and the
// expressions and variable kinds that are not linear.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ExpressionTestModel.h"
#include "model/EquationSolver.h"
#include "support/CaseName_support.h"

namespace vantorel {
namespace {

using test::ExpressionTestModel;

// x and y continuous on [0, 10], z continuous on [-5000, 5000].
ExpressionTestModel standardModel() {
  // add() numbers variables in this order, so x, y and z get ids 0, 1 and 2, and the vectors
  // expected below read as {x, y, z}.
  return ExpressionTestModel{{"x", 0, 10}, {"y", 0, 10}, {"z", -5000, 5000}};
}

TEST(EquationSolverLinear, LinearExpressionGivesCoefficientsAndShiftedBounds) {
  ExpressionTestModel model = standardModel();
  EquationSolver solver(&model.definition);
  ASSERT_EQ(solver.EquationSplit("3*x + 2*y + 7 <= 100"), "3*x + 2*y + 7 ");
  ASSERT_TRUE(solver.EquationLinearCoefficients(solver.m_sEquationStr));
  EXPECT_TRUE(solver.m_bLinear);
  EXPECT_EQ(solver.m_pCoefficients, (std::vector<double>{3, 2, 0}));
  // The constant 7 is subtracted from both bounds, even where the relation sets none: -2147483648
  // - 7 here, 100 - 7 = 93 for the upper. A shifted bound therefore no longer equals
  // kNoLowerBound.
  EXPECT_EQ(solver.m_dConstraintLBound, -2147483655.0);
  EXPECT_EQ(solver.m_dConstraintUBound, 93.0);
}

TEST(EquationSolverLinear, ConstantExpressionIsLinearWithZeroCoefficients) {
  ExpressionTestModel model = standardModel();
  EquationSolver solver(&model.definition);
  // The split takes the left number as a lower bound of 7 and " 10" as the expression. Probing the
  // text "7" then shifts that bound by its constant: 7 - 7 = 0.
  solver.EquationSplit("7 <= 10");
  ASSERT_EQ(solver.m_sEquationStr, " 10");
  ASSERT_TRUE(solver.EquationLinearCoefficients("7"));
  EXPECT_EQ(solver.m_pCoefficients, (std::vector<double>{0, 0, 0}));
  EXPECT_EQ(solver.m_dConstraintLBound, 0.0);
  EXPECT_EQ(solver.m_dConstraintUBound, EquationSolver::kNoUpperBound - 7);
}

TEST(EquationSolverLinear, AggregatesAndTinyCoefficientsStayLinear) {
  ExpressionTestModel model = standardModel();
  EquationSolver solver(&model.definition);
  ASSERT_TRUE(solver.EquationLinearCoefficients("sum(x, y)"));
  EXPECT_EQ(solver.m_pCoefficients, (std::vector<double>{1, 1, 0}));
  // This coefficient is smaller than the 0.5e-5 difference that equivalentCoefficients lets pass,
  // yet it has to come out as 1e-06 and not as zero.
  ASSERT_TRUE(solver.EquationLinearCoefficients("0.000001*x"));
  EXPECT_NEAR(solver.m_pCoefficients[0], 1e-06, 1e-18);
  ASSERT_TRUE(solver.EquationLinearCoefficients("x - 0.5*z"));
  EXPECT_EQ(solver.m_pCoefficients, (std::vector<double>{1, 0, -0.5}));
}

struct NotLinear {
  const char* text;
};

class NonLinearExpression : public ::testing::TestWithParam<NotLinear> {};

TEST_P(NonLinearExpression, IsRefused) {
  ExpressionTestModel model = standardModel();
  EquationSolver solver(&model.definition);
  solver.m_bLinear = true;
  EXPECT_FALSE(solver.EquationLinearCoefficients(GetParam().text)) << GetParam().text;
}

// abs(x) equals x on the whole range [0, 10], so its slope there is constant, and it is still
// expected to be refused. "x +" lacks an operand.
INSTANTIATE_TEST_SUITE_P(Expressions, NonLinearExpression,
                         ::testing::Values(NotLinear{"x*y"}, NotLinear{"x^2"}, NotLinear{"sin(x)"},
                                           NotLinear{"abs(x)"}, NotLinear{"x/y"}, NotLinear{"1/0 * x"},
                                           NotLinear{"x +"}),
                         test::CaseNamedBy<&NotLinear::text>{});

TEST(EquationSolverLinear, ProductIsRefusedAtThePassThatSeesIt) {
  ExpressionTestModel model = standardModel();
  EquationSolver solver(&model.definition);
  EXPECT_FALSE(solver.EquationLinearCoefficients("x*y"));
  // Zero coefficients also come out of a valid constant expression, so the return value or
  // m_bLinear has to be read before them.
  EXPECT_FALSE(solver.m_bLinear);
  // Pass 1 probes at the low point, where the product has no slope.
  EXPECT_EQ(solver.m_pCoefficients, (std::vector<double>{0, 0, 0}));
}

TEST(EquationSolverLinear, ProbePointsFollowTheModes) {
  ExpressionTestModel model = standardModel();
  EquationSolver solver(&model.definition);
  Solution low(model.definition);
  Solution high(model.definition);
  struct Mode {
    std::int32_t mode;
    std::vector<double> low;
    std::vector<double> high;
  };
  for (const Mode& m : {Mode{1, {0, 0, -1000}, {10, 10, 0}}, Mode{2, {0, 0, -1000}, {9, 9, 0}},
                        Mode{3, {0, 0, -5000}, {10, 10, -2500}}}) {
    // Both solutions are reused, so a mode has to overwrite what the last one left. In mode 1 z
    // starts at -1000, not at its bound -5000, and ends 1000 higher at 0.
    solver.SetLowerAndUpper(low, high, m.mode);
    EXPECT_EQ(low.varValues, m.low) << "mode " << m.mode;
    EXPECT_EQ(high.varValues, m.high) << "mode " << m.mode;
  }
}

TEST(EquationSolverLinear, ProbePointsOfAFixedVariableAreSeparated) {
  ExpressionTestModel model{{"a", 5, 5}, {"b", 0, 0}, {"c", 500, 3000}};
  EquationSolver solver(&model.definition);
  Solution low(model.definition);
  Solution high(model.definition);
  // A slope needs two different points. a and b have equal bounds, so their high points go past
  // the upper bound, to 5.5 and 0.1. c ends at 500 + 1000 = 1500, short of 3000.
  solver.SetLowerAndUpper(low, high, 1);
  EXPECT_EQ(low.varValues, (std::vector<double>{5, 0, 500}));
  EXPECT_EQ(high.varValues, (std::vector<double>{5.5, 0.1, 1500}));
}

TEST(EquationSolverLinear, VariablesTheProbeCannotMoveAreNotLinear) {
  for (const char* kind : {"CVantorelUserControlledVariable", "CVantorelStringVariable",
                           "CVantorelDesignVariable", "CVantorelPermutationVariable"}) {
    // Both variables are FakeVariable objects, so the solver can tell the kinds apart by
    // getClassName but not by a cast.
    ExpressionTestModel model{{"x", 0, 10}, {"w", 0, 10, kind}};
    EquationSolver solver(&model.definition);
    EXPECT_FALSE(solver.EquationLinearCoefficients("x + w")) << kind;
    ASSERT_TRUE(solver.evaluateEquation("x + w"));
    EXPECT_TRUE(solver.HasNonLinearVariables()) << kind;
    const bool user = std::string(kind) == "CVantorelUserControlledVariable" ||
                      std::string(kind) == "CVantorelStringVariable";
    EXPECT_EQ(solver.HasUserVariables(), user) << kind;
    // The flags describe the last evaluated expression: w is still in the model, but "x + 1" does
    // not use it, so both are cleared.
    ASSERT_TRUE(solver.evaluateEquation("x + 1"));
    EXPECT_FALSE(solver.HasNonLinearVariables());
    EXPECT_FALSE(solver.HasUserVariables());
  }
}

TEST(EquationSolverLinear, EquivalentCoefficientsUseAStrictTolerance) {
  ExpressionTestModel model{{"x"}, {"y"}};
  EquationSolver solver(&model.definition);
  EXPECT_TRUE(solver.equivalentCoefficients({1, 2}, {1 + 0.5e-5, 2}));
  EXPECT_FALSE(solver.equivalentCoefficients({1, 2}, {1, 2.5}));
  EXPECT_FALSE(solver.equivalentCoefficients({1, 2}, {1, 2 + 1.5e-5}));
}

TEST(EquationSolverLinear, SolverWithoutDefinitionCannotProbe) {
  EquationSolver solver;
  // "7" names no variable, so the refusal comes from the missing definition and not from an
  // unknown name.
  EXPECT_FALSE(solver.EquationLinearCoefficients("7"));
  EXPECT_FALSE(solver.m_bLinear);
}

}  // namespace
}  // namespace vantorel
