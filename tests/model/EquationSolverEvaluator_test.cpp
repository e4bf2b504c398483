// The expression evaluator: every built-in function, the aggregates over arrays, rand, the
// failures of evaluation and the lock around it.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "ExpressionTestModel.h"
#include "model/CVantorelException.h"
#include "model/EquationSolver.h"
#include "numeric/CVantorelBetaDistribution.h"
#include "numeric/CVantorelChiSquareDistribution.h"
#include "numeric/CVantorelExponentialDistribution.h"
#include "numeric/CVantorelGammaDistribution.h"
#include "numeric/CVantorelLogNormalDistribution.h"
#include "numeric/CVantorelNormalDistribution.h"
#include "numeric/CVantorelParetoDistribution.h"
#include "numeric/CVantorelPoissonDistribution.h"
#include "numeric/CVantorelTDistribution.h"
#include "numeric/CVantorelWeibullDistribution.h"
#include "platform/Numbers.h"
#include "search/NumberEngine.h"
#include "support/CaseName_support.h"
#include "support/FloatBits_support.h"

namespace vantorel {
namespace {

using test::ExpressionTestModel;

using test::bitsOf;

double evaluate(const std::string& text) {
  EquationSolver solver;
  if (!solver.evaluateEquation(text)) {
    ADD_FAILURE() << text << " did not compile: reason " << solver.m_errReason;
    return 0.0;
  }
  return solver.EquationSolve(nullptr);
}

struct FunctionCase {
  const char* text;
  std::function<double()> expected;  // computed from the function the evaluator must call
};

void PrintTo(const FunctionCase& c, std::ostream* os) {
  *os << c.text;
}

class BuiltInFunction : public ::testing::TestWithParam<FunctionCase> {};

TEST_P(BuiltInFunction, Value) {
  const double expected = GetParam().expected();
  const double actual = evaluate(GetParam().text);
  if (std::isnan(expected)) {
    EXPECT_TRUE(std::isnan(actual)) << GetParam().text << " gave " << actual;
  } else {
    EXPECT_EQ(bitsOf(actual), bitsOf(expected))
        << GetParam().text << " gave " << actual << ", expected " << expected;
  }
}

const double kNaN = std::nan("");

// Every one of the 50 functions at least once, with the values the language documents.
INSTANTIATE_TEST_SUITE_P(
    Elementary, BuiltInFunction,
    ::testing::Values(
        FunctionCase{"abs(-2.5)", [] { return 2.5; }}, FunctionCase{"sqrt(9)", [] { return 3.0; }},
        FunctionCase{"sqrt(-1)", [] { return kNaN; }}, FunctionCase{"sin(0.5)", [] { return std::sin(0.5); }},
        FunctionCase{"cos(0.5)", [] { return std::cos(0.5); }},
        FunctionCase{"exp(1)", [] { return std::exp(1.0); }}, FunctionCase{"pow(2, 3)", [] { return 8.0; }},
        FunctionCase{"2^3", [] { return 8.0; }}, FunctionCase{"min(2, 3)", [] { return 2.0; }},
        FunctionCase{"max(2, 3)", [] { return 3.0; }}, FunctionCase{"max(sqrt(-1), 3)", [] { return kNaN; }},
        FunctionCase{"cosh(0)", [] { return 1.0; }},
        FunctionCase{"cosh(1)", [] { return 1.5430806348152437; }},
        FunctionCase{"floor(-1.5)", [] { return -2.0; }},
        FunctionCase{"atan2(1, 0)", [] { return 1.5707963267948966; }},
        FunctionCase{"log10(100)", [] { return 2.0; }},
        FunctionCase{"log10(1000)", [] { return 2.9999999999999996; }},
        FunctionCase{"fmod(5, 3)", [] { return -1.0; }}, FunctionCase{"fmod(4, 3)", [] { return 1.0; }},
        FunctionCase{"tanh(1)", [] { return 0.7615941559557649; }},
        FunctionCase{"tanh(0)", [] { return 0.0; }}, FunctionCase{"sinh(0)", [] { return 0.0; }},
        FunctionCase{"sinh(1)", [] { return (std::exp(1.0) - std::exp(-1.0)) * 0.5; }},
        FunctionCase{"acos(0.5)", [] { return std::acos(0.5); }},
        FunctionCase{"asin(0.5)", [] { return std::asin(0.5); }},
        FunctionCase{"atan(1)", [] { return std::atan(1.0); }}, FunctionCase{"ceil(1.2)", [] { return 2.0; }},
        FunctionCase{"log(10)", [] { return std::log(10.0); }},
        FunctionCase{"log(0)", [] { return -INFINITY; }},
        FunctionCase{"tan(0.5)", [] { return std::tan(0.5); }},
        FunctionCase{"dtor(180)", [] { return 3.14159265358979; }},
        FunctionCase{"rtod(3.141592653589793)", [] { return 180.00000000000017; }},
        FunctionCase{"1/0", [] { return INFINITY; }}),
    test::CaseNamedBy<&FunctionCase::text>{});

INSTANTIATE_TEST_SUITE_P(
    Choices, BuiltInFunction,
    ::testing::Values(
        FunctionCase{"clamp(5, 0, 3)", [] { return 3.0; }},
        FunctionCase{"clamp(-1, 0, 3)", [] { return 0.0; }},
        FunctionCase{"clamp(2, 3, 1)", [] { return 3.0; }}, FunctionCase{"signum(-7)", [] { return -1.0; }},
        FunctionCase{"signum(0.25)", [] { return 1.0; }},
        FunctionCase{"signum(1/(-1/0))", [] { return -0.0; }},
        FunctionCase{"signum(sqrt(-1))", [] { return kNaN; }}, FunctionCase{"eq(1, 1)", [] { return 1.0; }},
        FunctionCase{"eq(sqrt(-1), sqrt(-1))", [] { return 0.0; }},
        FunctionCase{"ne(1, 1)", [] { return 0.0; }},
        FunctionCase{"ne(sqrt(-1), sqrt(-1))", [] { return 1.0; }},
        FunctionCase{"lt(1, 2)", [] { return 1.0; }}, FunctionCase{"lt(2, 2)", [] { return 0.0; }},
        FunctionCase{"le(2, 2)", [] { return 1.0; }}, FunctionCase{"le(sqrt(-1), 1)", [] { return 0.0; }},
        FunctionCase{"gt(3, 2)", [] { return 1.0; }}, FunctionCase{"ge(2, 3)", [] { return 0.0; }},
        FunctionCase{"if(sqrt(-1), 1, 2)", [] { return 1.0; }},
        FunctionCase{"if(0, 1, 2)", [] { return 2.0; }},
        FunctionCase{"if(1/(-1/0), 1, 2)", [] { return 2.0; }}, FunctionCase{"finite(1)", [] { return 1.0; }},
        FunctionCase{"finite(1/0)", [] { return 0.0; }},
        FunctionCase{"finite(sqrt(-1))", [] { return 0.0; }}),
    test::CaseNamedBy<&FunctionCase::text>{});

INSTANTIATE_TEST_SUITE_P(
    Aggregates, BuiltInFunction,
    ::testing::Values(FunctionCase{"sum(1, 2, 3)", [] { return 6.0; }},
                      FunctionCase{"sum()", [] { return 0.0; }},
                      FunctionCase{"sum(array(1, 2), 3)", [] { return 6.0; }},
                      FunctionCase{"sum(array(1, 2), array(3, 4))", [] { return 10.0; }},
                      FunctionCase{"sum(3, array())", [] { return 3.0; }},
                      FunctionCase{"average(1, 2, 3, 4)", [] { return 2.5; }},
                      FunctionCase{"average(array(1, 2, 3), 5)", [] { return 2.75; }},
                      FunctionCase{"average()", [] { return kNaN; }},
                      FunctionCase{"sumproduct(array(1, 2, 3), array(4, 5, 6))", [] { return 32.0; }},
                      FunctionCase{"sumproduct(array(1, 2), array(3, 4), array(5, 6))", [] { return 63.0; }},
                      FunctionCase{"sumproduct()", [] { return 0.0; }},
                      // A top-level array leaves its values on the stack; the result is the bottom one.
                      FunctionCase{"array(1, 2)", [] { return 1.0; }}),
    test::CaseNamedBy<&FunctionCase::text>{});

INSTANTIATE_TEST_SUITE_P(
    Quantiles, BuiltInFunction,
    ::testing::Values(
        FunctionCase{"betappf(0.3, 2, 3)", [] { return CVantorelBetaDistribution::PPF(0.3, 2, 3); }},
        FunctionCase{"cauchyppf(0.75, 2, 1)", [] { return 3.0; }},
        FunctionCase{"cauchyppf(0.5, 0, 1)", [] { return kNaN; }},
        FunctionCase{"chisqppf(0.5, 3)", [] { return CVantorelChiSquareDistribution::PPF(0.5, 3); }},
        FunctionCase{"expppf(0.5, 2)", [] { return CVantorelExponentialDistribution::PPF(0.5, 2); }},
        FunctionCase{"gammappf(0.5, 1, 2)", [] { return CVantorelGammaDistribution::PPF(0.5, 1, 2); }},
        FunctionCase{"lognormppf(0.3, 1, 2)", [] { return CVantorelLogNormalDistribution::PPF(0.3, 1, 2); }},
        FunctionCase{"normppf(0.975, 3, 2)", [] { return CVantorelNormalDistribution::PPF(0.975, 3, 2); }},
        FunctionCase{"normppf(0, 0, 1)", [] { return CVantorelNormalDistribution::PPF(1e-06, 0, 1); }},
        FunctionCase{"normppf(1, 0, 1)", [] { return CVantorelNormalDistribution::PPF(0.999999, 0, 1); }},
        FunctionCase{"normppf(sqrt(-1), 0, 1)", [] { return kNaN; }},
        FunctionCase{"paretoppf(0.75, 2, 0, 1)", [] { return 2.0; }},
        FunctionCase{"paretoppf(0.3, 2, 10, 3)",
                     [] { return CVantorelParetoDistribution::PPF(0.3, 2, 1.0, 10, 3); }},
        FunctionCase{"poissonppf(0.5, 3)", [] { return 3.0; }},
        FunctionCase{"tppf(0.5, 5)", [] { return 0.0; }},
        FunctionCase{"tppf(0.9, 5)", [] { return CVantorelTDistribution::PPF(0.9, 5); }},
        FunctionCase{"uniformppf(2, 0, 10)", [] { return 9.99999; }},
        FunctionCase{"uniformppf(0.25, 2, 6)", [] { return 3.0; }},
        FunctionCase{"uniformppf(0.5, 2, 1)", [] { return kNaN; }},
        FunctionCase{"weibullppf(0.5, 2, 3)", [] { return CVantorelWeibullDistribution::PPF(0.5, 2, 3); }}),
    test::CaseNamedBy<&FunctionCase::text>{});

// Where e^a overflows, the quotient of the defining formula would be infinity over infinity.
TEST(EquationSolverEvaluator, TanhOfALargeArgumentIsPlusOrMinusOne) {
  EXPECT_EQ(evaluate("tanh(800)"), 1.0);
  EXPECT_EQ(evaluate("tanh(-800)"), -1.0);
  EXPECT_EQ(evaluate("tanh(1/0)"), 1.0);
  EXPECT_EQ(evaluate("tanh(-1/0)"), -1.0);
  EXPECT_EQ(evaluate("tanh(709)"), 1.0);  // still finite exponentials
  EXPECT_TRUE(std::isnan(evaluate("tanh(sqrt(-1))")));
}

// Each aggregate takes only the arrays among its own arguments.
TEST(EquationSolverEvaluator, NestedAggregatesTakeOnlyTheirOwnArrays) {
  EXPECT_EQ(bitsOf(evaluate("sum(array(1,2), sqrt(sum(array(3,4))))")), bitsOf(5.6457513110645906));
  EXPECT_EQ(bitsOf(evaluate("average(array(1, 2), sum(array(3, 4)))")), bitsOf(10.0 / 3.0));
  EXPECT_EQ(evaluate("sumproduct(array(sum(array(1, 2)), 2), array(3, 4))"), 17.0);
  EXPECT_EQ(evaluate("sum(array(1, 2), sumproduct(array(1, 2), array(3, 4)))"), 14.0);
  EXPECT_EQ(evaluate("sum(3, array(1, 2)) * average(array(2, 4))"), 18.0);
}

// An array among the arguments of an array belongs to it: the aggregate over the outer array
// takes the inner array's elements too, instead of leaving them on the stack.
TEST(EquationSolverEvaluator, ArrayInsideArrayIsNotDroppedByTheAggregate) {
  struct Case {
    const char* text;
    double value;
  };
  for (const Case& c : {Case{"sum(array(array(1, 2), 3))", 6.0}, Case{"average(array(array(1, 2), 3))", 2.0},
                        Case{"sum(array(4, array(1, 2), array()), 3)", 10.0},
                        Case{"sum(array(array(array(1), 2), 3), 4)", 10.0},
                        Case{"sumproduct(array(array(1, 2), 3), array(4, 5, 6))", 32.0},
                        Case{"array(array(1, 2), 3)", 1.0}}) {
    EXPECT_EQ(evaluate(c.text), c.value) << c.text;
  }
}

TEST(EquationSolverEvaluator, SumProductOfArraysOfDifferentLengthsFails) {
  struct Failure {
    const char* text;
    std::int32_t code;
    const char* message;
  };
  for (const Failure& f : {Failure{"sumproduct(array(1, 2), array(3, 4, 5))", -11063,
                                   "Error in objective function equation. (Arrays are not the same length)"},
                           Failure{"sumproduct(array(1, 2), 3)", -10000,
                                   "Internal Vantorel Error. (Arrays are not the same length)"},
                           Failure{"sumproduct(3, array(1, 2))", -10000,
                                   "Internal Vantorel Error. (Arrays are not the same length)"}}) {
    EquationSolver solver;
    ASSERT_TRUE(solver.evaluateEquation(f.text)) << f.text;
    try {
      solver.EquationSolve(nullptr);
      ADD_FAILURE() << f.text << " evaluated";
    } catch (const CVantorelException& e) {
      EXPECT_EQ(e.errorCode, f.code) << f.text;
      EXPECT_EQ(e.getMessage(), f.message) << f.text;
    }
  }
}

TEST(EquationSolverEvaluator, UnconsumedArrayDoesNotPoisonTheNextEvaluation) {
  EquationSolver solver;
  ASSERT_TRUE(solver.evaluateEquation("array(1, 2)"));
  EXPECT_EQ(solver.EquationSolve(nullptr), 1.0);
  EXPECT_EQ(solver.EquationSolve(nullptr), 1.0);
}

TEST(EquationSolverEvaluator, FailedEvaluationDoesNotPoisonTheNextEvaluation) {
  ExpressionTestModel model{{"x"}, {"y"}};
  ExpressionTestModel smaller{{"x"}};
  EquationSolver solver(&model.definition);
  ASSERT_TRUE(solver.evaluateEquation("sum(array(1, 2), y)"));
  const auto shortSolution = smaller.solution({1.0});
  try {
    solver.EquationSolve(shortSolution.get());
    FAIL() << "expected a failure for a variable outside the solution";
  } catch (const CVantorelException& e) {
    EXPECT_EQ(e.errorCode, -10000);
    EXPECT_EQ(e.getMessage(), "Internal Vantorel Error. (Variable index 1 out of bounds for length 1)");
  }
  const auto solution = model.solution({0.0, 5.0});
  EXPECT_EQ(solver.EquationSolve(solution.get()), 8.0);
}

TEST(EquationSolverEvaluator, StackErrorsCarryTheExpressionAsToken) {
  EquationSolver solver;
  ASSERT_EQ(solver.EquationSplit("%5 <= 3"), "%5 ");
  ASSERT_TRUE(solver.evaluateEquation(solver.m_sEquationStr));
  try {
    solver.EquationSolve(nullptr);
    FAIL();
  } catch (const CVantorelException& e) {
    EXPECT_EQ(e.errorCode, -11001);
    EXPECT_EQ(e.reasonCode, 0);
    EXPECT_EQ(e.getMessage(), "A stack error has occurred in the solving of an equation. Error Token = %5 ");
  }
}

TEST(EquationSolverEvaluator, VariablesReadTheSolutionOrZeroWithoutOne) {
  ExpressionTestModel model{{"x"}, {"y"}};
  EquationSolver solver(&model.definition);
  ASSERT_TRUE(solver.evaluateEquation("10*x + y + 1"));
  EXPECT_EQ(solver.EquationSolve(nullptr), 1.0);
  const auto solution = model.solution({2.0, 3.0});
  EXPECT_EQ(solver.EquationSolve(solution.get()), 24.0);
}

TEST(EquationSolverEvaluator, EmptyProgramReturnsTheOldBottomValue) {
  EquationSolver solver;
  EXPECT_EQ(solver.EquationSolve(nullptr), 0.0);
  ASSERT_TRUE(solver.evaluateEquation("7"));
  EXPECT_EQ(solver.EquationSolve(nullptr), 7.0);
  EXPECT_FALSE(solver.evaluateEquation("()"));
  EXPECT_EQ(solver.EquationSolve(nullptr), 7.0);
}

// Reference values from tools/expression_rand_reference.py, which runs the generator's
// definition (seed 1352452, multiplier 0x5DEECE66D, addend 0xB, 53 bits per draw).
TEST(EquationSolverEvaluator, RandWithoutDefinitionStartsTheSolverSequence) {
  EquationSolver first;
  EquationSolver second;
  ASSERT_TRUE(first.evaluateEquation("rand()"));
  ASSERT_TRUE(second.evaluateEquation("rand()"));
  EXPECT_EQ(first.EquationSolve(nullptr), 0.4880529015441848);
  EXPECT_EQ(second.EquationSolve(nullptr), 0.4880529015441848);
  EXPECT_EQ(first.EquationSolve(nullptr), 0.7218977259283585);
  EXPECT_EQ(first.EquationSolve(nullptr), 0.15536159960529972);
}

TEST(EquationSolverEvaluator, RandWithDefinitionDrawsFromTheRunsEngine) {
  ExpressionTestModel model{};
  model.definition.numberEngine.setState(12345);
  NumberEngine reference(12345);
  EquationSolver solver(&model.definition);
  ASSERT_TRUE(solver.evaluateEquation("rand() + 10*rand()"));
  const double a = reference.getNextDouble();
  const double b = reference.getNextDouble();
  EXPECT_EQ(solver.EquationSolve(nullptr), a + 10 * b);
  // The same seed gives the same values again.
  model.definition.numberEngine.setState(12345);
  EXPECT_EQ(solver.EquationSolve(nullptr), a + 10 * b);
  EXPECT_EQ(model.definition.numberEngine.getState(), reference.getState());
}

// The evaluator runs a decoded copy of the program: a new compilation must replace it.
TEST(EquationSolverEvaluator, RecompilingReplacesTheProgramThatRuns) {
  ExpressionTestModel model{{"x"}, {"y"}};
  EquationSolver solver(&model.definition);
  const auto solution = model.solution({2.0, 3.0});
  ASSERT_TRUE(solver.evaluateEquation("x + 1"));
  EXPECT_EQ(solver.EquationSolve(solution.get()), 3.0);
  ASSERT_TRUE(solver.evaluateEquation("x*y - 4*y"));
  EXPECT_EQ(solver.EquationSolve(solution.get()), -6.0);
  EXPECT_FALSE(solver.evaluateEquation("x +"));
  ASSERT_TRUE(solver.evaluateEquation("sqrt(y*y) / x"));
  EXPECT_EQ(solver.EquationSolve(solution.get()), 1.5);
}

// A solution of a smaller model lacks some of the program's variables: the read of the first
// missing one fails, and a full solution evaluates normally afterwards.
TEST(EquationSolverEvaluator, SolutionWithoutAProgramVariableFailsAtItsRead) {
  ExpressionTestModel model{{"x"}, {"y"}, {"z"}};
  ExpressionTestModel smaller{{"a"}, {"b"}};
  EquationSolver solver(&model.definition);
  ASSERT_TRUE(solver.evaluateEquation("x + 2*z"));
  const auto shortSolution = smaller.solution({1.0, 2.0});
  try {
    solver.EquationSolve(shortSolution.get());
    FAIL();
  } catch (const CVantorelException& e) {
    EXPECT_EQ(e.errorCode, -10000);
    EXPECT_EQ(e.getMessage(), "Internal Vantorel Error. (Variable index 2 out of bounds for length 2)");
  }
  const auto solution = model.solution({1.0, 2.0, 3.0});
  EXPECT_EQ(solver.EquationSolve(solution.get()), 7.0);
}

// Every way the decoding fuses an operator with the pushes of its operands, for every operator
// and for pow, min and max: the value is the operator's on the operands as written, and the
// checked run (no solution: variables read 0) agrees bit for bit with the unchecked run on a
// solution of zeros.
TEST(EquationSolverEvaluator, FusedOperatorStepsApplyTheOperatorToTheirOperands) {
  using Binary = double (*)(double, double);
  struct Operator {
    const char* infix;     // "+", or null for a function
    const char* function;  // "pow", or null for an operator
    Binary apply;
  };
  const Operator operators[] = {
      {"+", nullptr, [](double a, double b) { return a + b; }},
      {"*", nullptr, [](double a, double b) { return a * b; }},
      {"-", nullptr, [](double a, double b) { return a - b; }},
      {"/", nullptr, [](double a, double b) { return a / b; }},
      {"^", nullptr, [](double a, double b) { return std::pow(a, b); }},
      {nullptr, "pow", [](double a, double b) { return std::pow(a, b); }},
      {nullptr, "min", [](double a, double b) { return nanMin(a, b); }},
      {nullptr, "max", [](double a, double b) { return nanMax(a, b); }},
  };
  const double x = 1.5;
  const double y = -2.25;
  const double z = 0.5;
  // The operands as written and as the test computes them.
  struct Operands {
    const char* left;
    const char* right;
    double a;
    double b;
  };
  const Operands operands[] = {
      {"(x + 0)", "(y + 0)", x + 0, y + 0},  // both from the stack
      {"(x + 0)", "1.5", x + 0, 1.5},        // top and a constant
      {"(x + 0)", "y", x + 0, y},            // top and a variable
      {"1.5", "y", 1.5, y},                  // a constant and a variable pushed
      {"x", "1.5", x, 1.5},                  // a variable and a constant pushed
      {"x", "y", x, y},                      // two variables pushed
      {"z", "(3*y)", z, 3 * y},              // top and a product of a constant and a variable
      {"z", "(x*y)", z, x * y},              // top and a product of two variables
  };
  ExpressionTestModel model{{"x"}, {"y"}, {"z"}};
  EquationSolver solver(&model.definition);
  const auto solution = model.solution({x, y, z});
  const auto zeros = model.solution({0.0, 0.0, 0.0});
  for (const Operator& op : operators) {
    for (const Operands& o : operands) {
      const std::string text = op.infix != nullptr
                                   ? std::string(o.left) + " " + op.infix + " " + o.right
                                   : std::string(op.function) + "(" + o.left + ", " + o.right + ")";
      ASSERT_TRUE(solver.evaluateEquation(text)) << text;
      EXPECT_EQ(bitsOf(solver.EquationSolve(solution.get())), bitsOf(op.apply(o.a, o.b))) << text;
      EXPECT_EQ(bitsOf(solver.EquationSolve(nullptr)), bitsOf(solver.EquationSolve(zeros.get()))) << text;
    }
  }
}

// A square is pow's value bit for bit in every form the decoding gives it (a variable, a
// computed base, a variable exponent, the function), in both runs, on squares where pow and the
// product differ, ties, the fast path's limits, zeros, infinities and NaNs of both signs.
TEST(EquationSolverEvaluator, SquaresAreThePowValueBitForBit) {
  const double bases[] = {1.5,
                          -0x1.d55444efbccecp+91,
                          0x1.55e6a00f6c179p-16,
                          0x1.6a09e84p-16,
                          0x1.0000002p+27,
                          0x1.6a09e6dp+28,
                          0x1.fffffffffffffp+511,
                          0x1.b9817044fac18p-474,
                          -0.0,
                          5e-324,
                          -std::numeric_limits<double>::infinity(),
                          std::numeric_limits<double>::quiet_NaN(),
                          -std::numeric_limits<double>::quiet_NaN()};
  // pow(x, 2) of the C library; the exponent goes through memory so the compiler keeps the call.
  const auto libraryPow = [](double x) {
    volatile double two = 2.0;
    return std::pow(x, two);
  };
  const struct {
    const char* text;
    std::function<double(double)> expected;
  } cases[] = {
      {"x^2", libraryPow},
      {"x**2", libraryPow},
      {"pow(x, 2)", libraryPow},
      {"x^y", libraryPow},
      {"(x + 0)^2", [&](double x) { return libraryPow(x + 0); }},
      {"pow(x + 0, y)", [&](double x) { return libraryPow(x + 0); }},
      {"1 + x^2", [&](double x) { return 1 + libraryPow(x); }},
  };
  ExpressionTestModel model{{"x"}, {"y"}};
  EquationSolver solver(&model.definition);
  for (const auto& c : cases) {
    ASSERT_TRUE(solver.evaluateEquation(c.text)) << c.text;
    for (const double x : bases) {
      const auto solution = model.solution({x, 2.0});
      EXPECT_EQ(bitsOf(solver.EquationSolve(solution.get())), bitsOf(c.expected(x))) << c.text << " x=" << x;
    }
  }
  // The checked run (no solution, variables read 0) squares as the unchecked one does.
  ASSERT_TRUE(solver.evaluateEquation("(1.5 + x)^2 + pow(0.1 + x, 2)"));
  EXPECT_EQ(bitsOf(solver.EquationSolve(nullptr)), bitsOf(libraryPow(1.5) + libraryPow(0.1)));
}

// The inline one-argument functions and a function fused with the push of its variable.
TEST(EquationSolverEvaluator, FusedFunctionStepsApplyTheFunctionToTheArgument) {
  ExpressionTestModel model{{"x"}, {"y"}};
  EquationSolver solver(&model.definition);
  const double x = -2.25;
  const double y = 0.75;
  const auto solution = model.solution({x, y});
  const auto zeros = model.solution({0.0, 0.0});
  const struct {
    const char* text;
    double expected;
  } cases[] = {
      {"abs(x)", std::fabs(x)},         {"sqrt(x)", std::sqrt(x)},       {"sqrt(y)", std::sqrt(y)},
      {"abs(x - y)", std::fabs(x - y)}, {"sin(y)", std::sin(y)},         {"sin(y + 0)", std::sin(y + 0)},
      {"2 - exp(x)", 2 - std::exp(x)},  {"log(y) * x", std::log(y) * x},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(solver.evaluateEquation(c.text)) << c.text;
    EXPECT_EQ(bitsOf(solver.EquationSolve(solution.get())), bitsOf(c.expected)) << c.text;
    EXPECT_EQ(bitsOf(solver.EquationSolve(nullptr)), bitsOf(solver.EquationSolve(zeros.get()))) << c.text;
  }
}

#if defined(__x86_64__)
// With two NaN operands the result is the first operand's NaN, its sign included, whether the
// right operand comes from the stack, a variable or a product of two variables.
TEST(EquationSolverEvaluator, SumAndProductOfTwoNaNsKeepTheFirstOperandsNaN) {
  ExpressionTestModel model{{"x"}, {"y"}, {"z"}};
  EquationSolver solver(&model.definition);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const auto solution = model.solution({-nan, nan, nan});
  const std::uint64_t negativeNaN = 0xFFF8000000000000ULL;
  for (const char* text : {"x + y", "x*y", "x + (y)", "x*(y + 0)", "x + y*z", "(x + 0) * (y + 0)"}) {
    ASSERT_TRUE(solver.evaluateEquation(text)) << text;
    EXPECT_EQ(std::bit_cast<std::uint64_t>(solver.EquationSolve(solution.get())), negativeNaN) << text;
  }
}
#endif

TEST(EquationSolverEvaluator, TwoThreadsEvaluatingOneSolverGetTheirOwnValues) {
  // A program with aggregates (the checked run), one whose steps call nothing out of line and
  // spill values to the stack (the call-free run), and one that calls functions.
  const struct {
    const char* text;
    double first;   // at x = 1, y = 2
    double second;  // at x = 3, y = 5
  } cases[] = {
      {"sum(array(x, y), 3) * x - sumproduct(array(x, y), array(y, x)) + max(x, y)",
       (1 + 2 + 3) * 1 - (1 * 2 + 2 * 1) + 2, (3 + 5 + 3) * 3 - (3 * 5 + 5 * 3) + 5},
      {"x*y*x + y*x*y - (x - y)*(y + x)", 1 * 2 * 1 + 2 * 1 * 2 - (1 - 2) * (2 + 1),
       3 * 5 * 3 + 5 * 3 * 5 - (3 - 5) * (5 + 3)},
      {"pow(x, 2) + abs(sin(y)) * 0 + x*(y - x)", 1 + 0 + 1 * (2 - 1), 9 + 0 + 3 * (5 - 3)},
  };
  ExpressionTestModel model{{"x"}, {"y"}};
  const auto first = model.solution({1.0, 2.0});
  const auto second = model.solution({3.0, 5.0});
  for (const auto& c : cases) {
    EquationSolver solver(&model.definition);
    ASSERT_TRUE(solver.evaluateEquation(c.text)) << c.text;
    auto run = [&solver](const Solution* s, double expected, int* wrong) {
      for (int i = 0; i < 100000; ++i) {
        if (solver.EquationSolve(s) != expected) ++*wrong;
      }
    };
    int wrongFirst = 0;
    int wrongSecond = 0;
    std::thread a(run, first.get(), c.first, &wrongFirst);
    std::thread b(run, second.get(), c.second, &wrongSecond);
    a.join();
    b.join();
    EXPECT_EQ(wrongFirst, 0) << c.text;
    EXPECT_EQ(wrongSecond, 0) << c.text;
  }
}

}  // namespace
}  // namespace vantorel
