// The expression compiler: vocabulary, lexical rules, precedence, the compiled program, the
// failure reasons and tokens, token-retrieval mode and the nesting limit.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "ExpressionTestModel.h"
#include "model/CVantorelException.h"
#include "model/EquationSolver.h"
#include "support/CaseName_support.h"
#include "support/EngineError_support.h"
#include "support/FloatBits_support.h"

namespace vantorel {
namespace {

using test::ExpressionTestModel;

using test::bitsOf;

// Values of x and y in the value tables.
constexpr double kX = 3.0;
constexpr double kY = 4.0;

struct ValueCase {
  const char* text;
  double value;
};

class CompiledValue : public ::testing::TestWithParam<ValueCase> {};

// Compiles the text once, then runs the program with x = 3 and y = 4. The empty remainder shows
// that the compiler read the whole text. Comparing bits instead of values also catches a wrong
// sign of zero or a difference in the last digit.
TEST_P(CompiledValue, Value) {
  ExpressionTestModel model{{"x"}, {"y"}};
  EquationSolver solver(&model.definition);
  ASSERT_TRUE(solver.evaluateEquation(GetParam().text))
      << "reason " << solver.m_errReason << " token '" << solver.m_errToken << "'";
  EXPECT_EQ(solver.m_lStackIndex, 0);
  EXPECT_TRUE(solver.remainingEquation().empty());
  const auto solution = model.solution({kX, kY});
  EXPECT_EQ(bitsOf(solver.EquationSolve(solution.get())), bitsOf(GetParam().value))
      << GetParam().text << " gave " << solver.EquationSolve(solution.get());
}

// Powers group from the right: 2^3^2 is 2^9 = 512, where grouping from the left would give 64. The
// other operators group from the left, so 2/4*2 is 1. A leading minus binds more loosely than a
// power, hence -2^2 = -4, yet it may stand directly after an operator, as in 2^-1. The last case
// is -9 + max(1, -4) = -8.
INSTANTIATE_TEST_SUITE_P(
    Precedence, CompiledValue,
    ::testing::Values(ValueCase{"2+3*4", 14}, ValueCase{"2*3+4", 10}, ValueCase{"2-3-4", -5},
                      ValueCase{"2/4*2", 1}, ValueCase{"2^3^2", 512}, ValueCase{"2**3**2", 512},
                      ValueCase{"2*3^2", 18}, ValueCase{"2^3*2", 16}, ValueCase{"-2^2", -4},
                      ValueCase{"2^-1", 0.5}, ValueCase{"2*-3", -6}, ValueCase{"3 - -2", 5},
                      ValueCase{"--2", 2}, ValueCase{"-x*y", -12}, ValueCase{"1 + 2*3*4*5 - 6/3", 119},
                      ValueCase{"(1+2)*3", 9}, ValueCase{"2+(1)*3", 5}, ValueCase{"-x^2 + max(1, -y)", -8}),
    test::CaseNamedBy<&ValueCase::text>{});

// The percent sign divides all that stands before it in the same parentheses: 2+50% is (2 + 50) /
// 100 = 0.52, while 2+(50%) is 2.5. A number directly before a name or a parenthesis multiplies
// it. An exponent with a plus sign is not part of a number, so 1e+3 is read as 1 times e plus 3.
INSTANTIATE_TEST_SUITE_P(
    Percent, CompiledValue,
    ::testing::Values(ValueCase{"50%", 0.5}, ValueCase{"2+50%", 0.52}, ValueCase{"2+(50%)", 2.5},
                      ValueCase{"2x", 6}, ValueCase{"3(4)", 12}, ValueCase{"2pi", 6.28318530717958},
                      ValueCase{"2.x", 6}, ValueCase{"2[x]", 6}, ValueCase{"PI*2", 6.28318530717958},
                      ValueCase{"E", 2.71828182845905}, ValueCase{"1e+3", 5.71828182845905}),
    test::CaseNamedBy<&ValueCase::text>{});

// Outside a function the last value of a list is the result. Two parenthesised numbers side by
// side form a list, so (2)(3) is 3 and not 6. A minus after a comma subtracts at the top level, 1
// - 2 = -1, but is a sign inside a call, so max(1, -2) is 1. A surplus closing parenthesis is
// skipped, as is text between a function name and its parenthesis.
INSTANTIATE_TEST_SUITE_P(Lists, CompiledValue,
                         ::testing::Values(ValueCase{"(2)(3)", 3}, ValueCase{"1 2", 2}, ValueCase{"1,2,3", 3},
                                           ValueCase{"1,-2", -1}, ValueCase{"2)", 2}, ValueCase{"2)+3", 5},
                                           ValueCase{"max(1 2)", 2}, ValueCase{"sqrt x(4)", 2},
                                           ValueCase{"sum()", 0}, ValueCase{"sum(array(1, 2), 3)", 6},
                                           ValueCase{"average(1, 2, 3, 4)", 2.5}, ValueCase{"max(1, -2)", 1}),
                         test::CaseNamedBy<&ValueCase::text>{});

// A second decimal point ends the number, and 1.5.2 gives 1.5. Brackets, braces and quotes can all
// enclose a name, and the closing sign need not match the opening one. Names are found whatever
// their case. The last case also shows that sinh is not taken for sin, nor log10 for log.
INSTANTIATE_TEST_SUITE_P(Numbers, CompiledValue,
                         ::testing::Values(ValueCase{"1.5.2", 1.5}, ValueCase{".5", 0.5},
                                           ValueCase{"1e-3", 0.001}, ValueCase{"1E3", 1000},
                                           ValueCase{"2e5", 200000}, ValueCase{"[x]+1", 4},
                                           ValueCase{"{x}", 3}, ValueCase{"'x'", 3}, ValueCase{"[x}", 3},
                                           ValueCase{"X + Y", 7}, ValueCase{"\t x \n", 3},
                                           ValueCase{"sinh(0) + log10(100)", 2}),
                         test::CaseNamedBy<&ValueCase::text>{});

struct FailureCase {
  const char* text;
  std::int32_t reason;
  const char* token;
};

class CompileFailure : public ::testing::TestWithParam<FailureCase> {};

// These failures are reported by a false result, not by an exception. The solver is new for each
// case, which matters because reason and token outlive a compilation.
TEST_P(CompileFailure, LeavesReasonAndToken) {
  ExpressionTestModel model{{"x"}, {"y"}};
  EquationSolver solver(&model.definition);
  EXPECT_FALSE(solver.evaluateEquation(GetParam().text)) << GetParam().text;
  EXPECT_EQ(solver.m_errReason, GetParam().reason) << GetParam().text;
  EXPECT_EQ(solver.m_errToken, GetParam().token) << GetParam().text;
}

// Lists that work with numbers fail with variables: "1 2" compiles, but "x y" and "x,y" end with
// reason 2. A wrong number of arguments also gives reason 2, with the function as token. An
// unclosed parenthesis is reason 15 on its own and 5 in a call, where the token is the function
// still open: max, not sqrt, in the last case. For an unknown name the token is the rest of the
// text. "2 # 3" sets a token but leaves the reason at 0.
INSTANTIATE_TEST_SUITE_P(Reasons, CompileFailure,
                         ::testing::Values(FailureCase{"+3", 2, ""}, FailureCase{"x y", 2, ""},
                                           FailureCase{"(x)(2)", 2, ""}, FailureCase{"x,y", 2, ""},
                                           FailureCase{"2+", 7, ""}, FailureCase{"2*(", 7, ""},
                                           FailureCase{"2+3*", 7, ""}, FailureCase{"(2+3", 15, ""},
                                           FailureCase{"max(1)", 2, "max"},
                                           FailureCase{"max(1,2,3)", 2, "max"},
                                           FailureCase{"sqrt", 10, "sqrt"}, FailureCase{"sqrt 4", 4, "sqrt"},
                                           FailureCase{"max(1,2", 5, "max"}, FailureCase{"z+1", 6, "z+1"},
                                           FailureCase{"2 # 3", 0, "# 3"}, FailureCase{"[x+1", 8, "[x+1"},
                                           FailureCase{"[x", 6, "[x"}, FailureCase{"", 1, ""},
                                           FailureCase{" \t ", 1, ""}, FailureCase{",", 7, ""},
                                           FailureCase{"()", 7, ""}, FailureCase{"max(sqrt(4), 1", 5, "max"}),
                         test::CaseNamedBy<&FailureCase::text>{});

TEST(EquationSolverCompiler, PrefixOfAVariableNameFailsWithTheOperatorReason) {
  ExpressionTestModel model{{"x"}};
  EquationSolver solver(&model.definition);
  // The known name "x" is taken first, which leaves "1" where an operator has to follow. So the
  // reason is 2 and not the 6 of an unknown name.
  EXPECT_FALSE(solver.evaluateEquation("x1"));
  EXPECT_EQ(solver.m_errReason, 2);
}

TEST(EquationSolverCompiler, PercentBeforeAnyValueCompilesButFailsToEvaluate) {
  EquationSolver solver;
  ASSERT_TRUE(solver.evaluateEquation("%5"));
  try {
    // The program reads no variable, so it needs no solution. The percent sign finds no value to
    // work on, and that shows only when the program runs.
    solver.EquationSolve(nullptr);
    FAIL() << "expected the stack error";
  } catch (const CVantorelException& e) {
    EXPECT_EQ(e.errorCode, -11001);
    EXPECT_EQ(e.reasonCode, 0);
    EXPECT_EQ(e.getMessage(), "A stack error has occurred in the solving of an equation.");
  }
}

TEST(EquationSolverCompiler, LoneDecimalSeparatorRaisesNumberExpected) {
  EquationSolver solver;
  // The error takes its token from this field and not from the text passed in, so the message
  // shows the whole constraint instead of the fragment.
  solver.m_sEquationStr = "x <= .";
  try {
    solver.evaluateEquation(".");
    FAIL() << "expected -11001";
  } catch (const CVantorelException& e) {
    EXPECT_EQ(e.errorCode, -11001);
    EXPECT_EQ(e.reasonCode, 17);
    EXPECT_EQ(e.errorToken, "x <= .");
    EXPECT_EQ(
        e.getMessage(),
        "A stack error has occurred in the solving of an equation. Reason: Number expected but not found. "
        "Error Token = x <= .");
  }
}

TEST(EquationSolverCompiler, NumberConversionReadsTheLeadingNumber) {
  EquationSolver solver;
  struct Read {
    const char* text;
    double value;
  };
  // Commas are skipped, and reading stops at the first character that cannot belong to the number.
  // An exponent counts only with digits and without a plus sign, so "1e-" gives 1 and "7E+2" gives
  // 7. Too large a number becomes infinity and too small a one zero, without an error.
  for (const Read& r : {Read{"1,000", 1000}, Read{" 2.5e-3x", 0.0025}, Read{"-.5", -0.5}, Read{"5.", 5},
                        Read{"1e", 1}, Read{"1e-", 1}, Read{"7E+2", 7}, Read{"1e999", INFINITY},
                        Read{"-1e999", -INFINITY}, Read{"1e-999", 0.0}, Read{"0.1", 0.1}, Read{"1,", 1}}) {
    EXPECT_EQ(solver.betterParseDouble(r.text), r.value) << r.text;
  }
  // At least one digit must come before any exponent, and a comma may not come first. Otherwise
  // the conversion raises reason 17 instead of returning a default.
  for (const char* text : {"-", "", "e5", ".", "x1", ",5"}) {
    SCOPED_TRACE(text);
    test::expectEngineError(
        [&] { solver.betterParseDouble(text); }, -11001, 17,
        "A stack error has occurred in the solving of an equation. Reason: Number expected but not found.");
  }
}

TEST(EquationSolverCompiler, ReasonAndTokenSurviveTheNextCompilation) {
  EquationSolver solver;
  EXPECT_FALSE(solver.evaluateEquation("q"));
  EXPECT_EQ(solver.m_errReason, 6);
  EXPECT_EQ(solver.m_errToken, "q");
  // A successful compilation clears neither field, so only the returned flag tells whether it
  // worked. The old token even keeps the next failure from storing its own "# 3".
  EXPECT_TRUE(solver.evaluateEquation("1+2"));
  EXPECT_FALSE(solver.evaluateEquation("2 # 3"));
  EXPECT_EQ(solver.m_errReason, 6);  // this failure sets no reason of its own
  EXPECT_EQ(solver.m_errToken, "q");
}

TEST(EquationSolverCompiler, ProgramAndConstantsOfTheWorkedExample) {
  ExpressionTestModel model{{"x"}, {"y"}};
  EquationSolver solver(&model.definition);
  ASSERT_TRUE(solver.evaluateEquation("-x^2 + max(1, -y)"));
  // m_lExecuteIndex is the position of the last entry, not the count, hence the + 1. The same
  // holds for m_lConstantIndex below.
  const std::vector<std::int32_t> program(solver.m_pExecuteStack.begin(),
                                          solver.m_pExecuteStack.begin() + solver.m_lExecuteIndex + 1);
  // The program is in postfix order. The leading digit gives the kind of entry: 1 a constant, 2 a
  // variable, 4 a function, 8 an operator; the low digits give its index or id. A leading minus is
  // compiled as 0 minus the operand: constant 0, x, constant 1 (2.0), power, minus. The same
  // happens for -y, so 0.0 appears twice among the constants. Then come function 8, max, and the
  // plus.
  EXPECT_EQ(program, (std::vector<std::int32_t>{0x100000, 0x200000, 0x100001, 0x800005, 0x800003, 0x100002,
                                                0x100003, 0x200001, 0x800003, 0x400008, 0x800001}));
  const std::vector<double> constants(solver.m_pConstants.begin(),
                                      solver.m_pConstants.begin() + solver.m_lConstantIndex + 1);
  EXPECT_EQ(constants, (std::vector<double>{0.0, 2.0, 1.0, 0.0}));
  EXPECT_EQ(solver.m_lMaxArrayIndex, -1);
}

TEST(EquationSolverCompiler, ProgramsOfASumAndOfAnArrayCall) {
  ExpressionTestModel model{{"x"}};
  EquationSolver solver(&model.definition);
  ASSERT_TRUE(solver.evaluateEquation("2*x+3"));
  EXPECT_EQ(std::vector<std::int32_t>(solver.m_pExecuteStack.begin(), solver.m_pExecuteStack.begin() + 5),
            (std::vector<std::int32_t>{0x100000, 0x200000, 0x800002, 0x100001, 0x800001}));
  EXPECT_EQ(solver.m_lExecuteIndex, 4);

  ASSERT_TRUE(solver.evaluateEquation("sum(array(1, 2), 3)"));
  // A function with any number of arguments gets their count as an extra constant just before its
  // own entry. The program is thus 1, 2, count 2, array (0x1A = 26), 3, count 2, sum (0x19 = 25).
  // The inner array counts as one argument of sum.
  EXPECT_EQ(
      std::vector<std::int32_t>(solver.m_pExecuteStack.begin(), solver.m_pExecuteStack.begin() + 7),
      (std::vector<std::int32_t>{0x100000, 0x100001, 0x100002, 0x40001A, 0x100003, 0x100004, 0x400019}));
  EXPECT_EQ(std::vector<double>(solver.m_pConstants.begin(), solver.m_pConstants.begin() + 5),
            (std::vector<double>{1.0, 2.0, 2.0, 3.0, 2.0}));
  // This is the highest array index in use: 0 for one array, and -1 in the example above, which
  // has none.
  EXPECT_EQ(solver.m_lMaxArrayIndex, 0);
}

TEST(EquationSolverCompiler, ConstantsAreTheRoundedFifteenDigitValues) {
  // The library value of pi ends in 2D18 and that of e in 5769. Using those instead would change
  // the last bits of results.
  EXPECT_EQ(bitsOf(EquationSolver::kPi), 0x400921FB54442D11ULL);
  EXPECT_EQ(bitsOf(EquationSolver::kE), 0x4005BF0A8B145774ULL);
}

TEST(EquationSolverCompiler, FunctionTableIsOrderedByNameLength) {
  const auto& table = EquationSolver::functionTable();
  ASSERT_EQ(table.size(), 50u);
  // The ids run from 1 to 50 and index this list directly, so it has 51 places and place 0 stays
  // unused.
  std::vector<bool> seen(51, false);
  for (std::size_t i = 0; i < table.size(); ++i) {
    EXPECT_EQ(static_cast<std::size_t>(table[i].m_functionLength), table[i].m_functionName.size());
    if (i > 0) {
      // Longer names have to come first, since the lookup takes the first name that the text
      // starts with. With "sin" ahead of "sinh", the text "sinh(0)" would be read as the wrong
      // function.
      EXPECT_LE(table[i].m_functionLength, table[i - 1].m_functionLength);
    }
    const auto id = static_cast<std::int32_t>(table[i].m_functionType);
    ASSERT_GE(id, 1);
    ASSERT_LE(id, 50);
    EXPECT_FALSE(seen[static_cast<std::size_t>(id)]);
    seen[static_cast<std::size_t>(id)] = true;
  }
  EXPECT_EQ(table[0].m_functionName, "sumproduct");
  EXPECT_EQ(table[49].m_functionName, "if");
}

// The function ids are part of the compiled program: each name keeps its id, and the table
// row of each name carries the enumerator of that id.
TEST(EquationSolverCompiler, FunctionIdsMatchTheTable) {
  struct Id {
    const char* name;
    EquationFunction function;
    std::int32_t id;
  };
  const Id ids[] = {
      {"abs", EquationFunction::Abs, 1},
      {"sqrt", EquationFunction::Sqrt, 2},
      {"sin", EquationFunction::Sin, 3},
      {"cos", EquationFunction::Cos, 4},
      {"exp", EquationFunction::Exp, 5},
      {"pow", EquationFunction::Pow, 6},
      {"min", EquationFunction::Min, 7},
      {"max", EquationFunction::Max, 8},
      {"cosh", EquationFunction::Cosh, 9},
      {"floor", EquationFunction::Floor, 10},
      {"atan2", EquationFunction::Atan2, 11},
      {"log10", EquationFunction::Log10, 12},
      {"fmod", EquationFunction::Fmod, 13},
      {"tanh", EquationFunction::Tanh, 14},
      {"sinh", EquationFunction::Sinh, 15},
      {"acos", EquationFunction::Acos, 16},
      {"asin", EquationFunction::Asin, 17},
      {"atan", EquationFunction::Atan, 18},
      {"ceil", EquationFunction::Ceil, 19},
      {"log", EquationFunction::Log, 20},
      {"tan", EquationFunction::Tan, 21},
      {"dtor", EquationFunction::Dtor, 22},
      {"rtod", EquationFunction::Rtod, 23},
      {"rand", EquationFunction::Rand, 24},
      {"sum", EquationFunction::Sum, 25},
      {"array", EquationFunction::Array, 26},
      {"sumproduct", EquationFunction::SumProduct, 27},
      {"average", EquationFunction::Average, 28},
      {"clamp", EquationFunction::Clamp, 29},
      {"signum", EquationFunction::Signum, 30},
      {"eq", EquationFunction::Eq, 31},
      {"ne", EquationFunction::Ne, 32},
      {"lt", EquationFunction::Lt, 33},
      {"le", EquationFunction::Le, 34},
      {"gt", EquationFunction::Gt, 35},
      {"ge", EquationFunction::Ge, 36},
      {"if", EquationFunction::If, 37},
      {"finite", EquationFunction::Finite, 38},
      {"betappf", EquationFunction::BetaPpf, 39},
      {"cauchyppf", EquationFunction::CauchyPpf, 40},
      {"chisqppf", EquationFunction::ChiSqPpf, 41},
      {"expppf", EquationFunction::ExpPpf, 42},
      {"gammappf", EquationFunction::GammaPpf, 43},
      {"lognormppf", EquationFunction::LogNormPpf, 44},
      {"normppf", EquationFunction::NormPpf, 45},
      {"paretoppf", EquationFunction::ParetoPpf, 46},
      {"poissonppf", EquationFunction::PoissonPpf, 47},
      {"tppf", EquationFunction::TPpf, 48},
      {"uniformppf", EquationFunction::UniformPpf, 49},
      {"weibullppf", EquationFunction::WeibullPpf, 50},
  };
  const auto& table = EquationSolver::functionTable();
  // Equal sizes, together with exactly one row for each name below, show that the table holds no
  // name outside this list.
  ASSERT_EQ(std::size(ids), table.size());
  for (const Id& c : ids) {
    EXPECT_EQ(static_cast<std::int32_t>(c.function), c.id) << c.name;
    std::size_t rows = 0;
    for (const auto& row : table) {
      if (row.m_functionName != c.name) continue;
      ++rows;
      EXPECT_EQ(row.m_functionType, c.function) << c.name;
    }
    EXPECT_EQ(rows, 1u) << c.name;
  }
}

TEST(EquationSolverCompiler, FunctionLookupFindsTheLongestName) {
  EquationSolver solver;
  struct Lookup {
    const char* text;
    const char* name;
    std::int32_t id;
    std::int32_t arity;
  };
  // The texts continue after the name, so the match is on the beginning only. An arity of -1 marks
  // a function that takes any number of arguments.
  for (const Lookup& c : {Lookup{"sinh(0)", "sinh", 15, 1}, Lookup{"log10(100)", "log10", 12, 1},
                          Lookup{"expppf(0.5, 1)", "expppf", 42, 2},
                          Lookup{"sumproduct(", "sumproduct", 27, -1}, Lookup{"if(", "if", 37, 3}}) {
    ASSERT_TRUE(solver.IsFunction(c.text)) << c.text;
    EXPECT_EQ(solver.m_sFunction, c.name);
    EXPECT_EQ(solver.m_iFunction, c.id);
    EXPECT_EQ(solver.m_iNumParameters, c.arity);
    EXPECT_EQ(static_cast<std::size_t>(solver.m_iLength), std::strlen(c.name));
  }
  EXPECT_FALSE(solver.IsFunction("xyz"));
  // A failed lookup still changes this field: it ends with the length of "if", the last name in
  // the table. The fields mean something only after a true result.
  EXPECT_EQ(solver.m_iLength, 2);  // the last row examined
}

TEST(EquationSolverCompiler, KeywordsAreCaseSensitive) {
  EquationSolver solver;
  // The whole word has to match, in lower case: neither "sumproducts" nor "p" is a keyword. The
  // compiler is more lenient and accepts PI as the constant.
  for (const char* word : {"pi", "e", "or", "if", "sumproduct", "sqrt", "tppf"})
    EXPECT_TRUE(solver.IsKeyword(word)) << word;
  for (const char* word : {"PI", "sumproducts", "x", "p", "", "Sqrt"})
    EXPECT_FALSE(solver.IsKeyword(word)) << word;
}

TEST(EquationSolverCompiler, LongestVariableNameWins) {
  ExpressionTestModel model{{"x"}, {"x1"}};
  EquationSolver solver(&model.definition);
  ASSERT_TRUE(solver.evaluateEquation("x1+1"));
  // Entry 0x200001 is variable 1. Taking "x", which was declared first, would leave a stray "1"
  // behind.
  EXPECT_EQ(solver.m_pExecuteStack[0], 0x200001);
  ASSERT_TRUE(solver.evaluateEquation("x+1"));
  EXPECT_EQ(solver.m_pExecuteStack[0], 0x200000);
}

TEST(EquationSolverCompiler, VariablesAgainstConstantsAndBracketedNames) {
  // The variables have the indices 0 to 4 in this order. The names overlap on purpose: "p" begins
  // "pi", "pi" begins "pix", and "[w]" could also be read as "w" in brackets.
  ExpressionTestModel model{{"p"}, {"pix"}, {"[w]"}, {"w"}, {"Speed"}};
  EquationSolver solver(&model.definition);
  ASSERT_TRUE(solver.evaluateEquation("pi"));
  // The constant wins over the shorter variable "p", while the longer variable "pix" below wins
  // over the constant.
  EXPECT_EQ(solver.m_pExecuteStack[0], 0x100000);
  EXPECT_EQ(solver.m_pConstants[0], EquationSolver::kPi);
  ASSERT_TRUE(solver.evaluateEquation("pix"));
  EXPECT_EQ(solver.m_pExecuteStack[0], 0x200001);
  ASSERT_TRUE(solver.evaluateEquation("[w]"));
  // Index 2 is the variable whose own name contains the brackets. It comes before the plain "w" at
  // index 3.
  EXPECT_EQ(solver.m_pExecuteStack[0], 0x200002);
  for (const char* text : {"speed", "SPEED", "Speed"}) {
    ASSERT_TRUE(solver.evaluateEquation(text)) << text;
    EXPECT_EQ(solver.m_pExecuteStack[0], 0x200004);
  }
}

TEST(EquationSolverCompiler, SolverWithoutDefinitionResolvesOnlyItsOwnVariables) {
  EquationSolver solver;
  EXPECT_FALSE(solver.evaluateEquation("a+1"));
  EXPECT_EQ(solver.m_errReason, 6);
  auto a = std::make_shared<test::FakeVariable>("a", 0, 1, "CVantorelContinuousVariable");
  a->id = 0;
  // Names are also looked up in the solver's own list, so the text that failed above now compiles
  // without a definition.
  solver.variables().push_back(a);
  EXPECT_TRUE(solver.evaluateEquation("a+1"));
}

TEST(EquationSolverCompiler, EquationContainsFunctionsIgnoresTheAggregates) {
  ExpressionTestModel model{{"x"}, {"y"}};
  EquationSolver solver(&model.definition);
  EXPECT_FALSE(solver.EquationContainsFunctions());
  // The aggregates sum, average, array and sumproduct do not count as functions here, and the
  // power is an operator. A single sqrt is enough to turn the answer to true.
  ASSERT_TRUE(
      solver.evaluateEquation("x^2 + sum(x, y) + average(array(x), y) + sumproduct(array(x), array(y))"));
  EXPECT_FALSE(solver.EquationContainsFunctions());
  ASSERT_TRUE(solver.evaluateEquation("sqrt(x)"));
  EXPECT_TRUE(solver.EquationContainsFunctions());
}

TEST(EquationSolverTokens, ListsNamesInOrderOfAppearance) {
  ExpressionTestModel model{{"y"}};
  EquationSolver solver(&model.definition);
  // In this mode names are collected and not resolved, so the unknown cell reference causes no
  // failure. Function names are listed too, and the blank inside the brackets does not split the
  // reference.
  solver.m_bTokenRetrieval = true;
  ASSERT_TRUE(solver.evaluateEquation("sqrt([Sheet 1]!$A$1) + y"));
  EXPECT_EQ(solver.m_Tokens, (std::vector<std::string>{"sqrt", "[Sheet 1]!$A$1", "y"}));
}

TEST(EquationSolverTokens, AreCaseSensitiveAndKeepRepeatsAndRanges) {
  ExpressionTestModel model{{"Speed"}};
  EquationSolver solver(&model.definition);
  solver.m_bTokenRetrieval = true;
  // The names stay as written, so "speed" is not changed to the model's "Speed". A colon joins
  // both ends into one token, even between plain numbers as in 1:3. The constants pi and e are
  // listed like other names.
  ASSERT_TRUE(solver.evaluateEquation("speed + Speed * Speed + sum(A1:B2) + 1:3 + pi + e"));
  EXPECT_EQ(solver.m_Tokens,
            (std::vector<std::string>{"speed", "Speed", "Speed", "sum", "A1:B2", "1:3", "pi", "e"}));
}

TEST(EquationSolverTokens, DefinitionListsTheNamesWithoutBrackets) {
  ExpressionTestModel model{{"y"}, {"Rate"}};
  // The result is a set, so the repeated y appears once. Brackets are removed wherever they stand
  // in a token, which turns "[Sheet 1]!$A$1" into "Sheet 1!$A$1".
  EXPECT_EQ(model.definition.getExpressionTokens("sqrt([Sheet 1]!$A$1) + y * [Rate] + y"),
            (std::set<std::string>{"sqrt", "Sheet 1!$A$1", "y", "Rate"}));
  EXPECT_TRUE(model.definition.getExpressionTokens("  ").empty());
  // An incomplete text still yields the names it holds.
  EXPECT_EQ(model.definition.getExpressionTokens("Rate +"), (std::set<std::string>{"Rate"}));
}

TEST(EquationSolverTokens, BlankTextSucceedsWithoutTokens) {
  EquationSolver solver;
  solver.m_bTokenRetrieval = true;
  // The same text fails with reason 1 in normal mode, but here having nothing to list is no error.
  EXPECT_TRUE(solver.evaluateEquation("   "));
  EXPECT_TRUE(solver.m_Tokens.empty());
}

TEST(EquationSolverTokens, BlankAfterAColonInsideParenthesesStaysInTheToken) {
  EquationSolver solver;
  solver.m_bTokenRetrieval = true;
  // The blank between g and h, outside the parentheses and without a colon, does separate two
  // tokens.
  ASSERT_TRUE(solver.evaluateEquation("f(Sheet:A 1) + g h"));
  EXPECT_EQ(solver.m_Tokens, (std::vector<std::string>{"f", "Sheet:A 1", "g", "h"}));
}

// Wraps inner in depth copies of open and close: nested(2, "(", "1", ")") gives "((1))". An empty
// close suits chains such as 2^2^2, which nest without a closing sign.
std::string nested(std::size_t depth, const std::string& open, const std::string& inner,
                   const std::string& close) {
  std::string text;
  text.reserve(depth * (open.size() + close.size()) + inner.size());
  for (std::size_t i = 0; i < depth; ++i) text += open;
  text += inner;
  for (std::size_t i = 0; i < depth; ++i) text += close;
  return text;
}

TEST(EquationSolverNesting, DeepNestingFailsWithTheStackErrorNotOverflow) {
  struct Deep {
    std::string text;
    bool tokenMode;
  };
  // Each case nests through a different construct: empty and filled parentheses, calls, a leading
  // minus, powers grouped from the right, and token mode. Each has to meet the limit, since a path
  // without it would overflow the stack and end the test program before any check could report it.
  const std::vector<Deep> cases = {
      {nested(100000, "(", "", ")"), false},      {nested(100000, "(", "1", ")"), false},
      {nested(100000, "sqrt(", "4", ")"), false}, {nested(100000, "-(", "1", ")"), false},
      {nested(100000, "2^", "2", ""), false},     {nested(100000, "(", "y", ")"), true},
  };
  for (const Deep& c : cases) {
    EquationSolver solver;
    solver.m_bTokenRetrieval = c.tokenMode;
    try {
      solver.evaluateEquation(c.text);
      // The text has at least 200000 characters, so only its beginning goes into the message.
      ADD_FAILURE() << "expected the stack error for " << c.text.substr(0, 12);
    } catch (const CVantorelException& e) {
      EXPECT_EQ(e.errorCode, -11001);
      EXPECT_EQ(e.reasonCode, 0);
    }
    // The solver stays usable.
    solver.m_bTokenRetrieval = false;
    // The exception leaves the compiler in the middle of its nesting. A depth count that was not
    // reset would make even this short text fail.
    EXPECT_TRUE(solver.evaluateEquation("1+1"));
    EXPECT_EQ(solver.EquationSolve(nullptr), 2.0);
  }
}

TEST(EquationSolverNesting, ModerateNestingAndLongFlatExpressionsCompile) {
  EquationSolver solver;
  // These depths must stay below the limit: 500 plain parentheses and 300 nested calls still
  // compile and evaluate.
  ASSERT_TRUE(solver.evaluateEquation(nested(500, "(", "1", ")")));
  EXPECT_EQ(solver.EquationSolve(nullptr), 1.0);
  ASSERT_TRUE(solver.evaluateEquation(nested(300, "sqrt(", "1", ")")));
  EXPECT_EQ(solver.EquationSolve(nullptr), 1.0);

  std::string sum = "1";
  // A sum groups from the left and so adds no depth. The first 1 and the 100000 added ones give
  // 100001.
  for (int i = 0; i < 100000; ++i) sum += "+1";
  ASSERT_TRUE(solver.evaluateEquation(sum));
  EXPECT_EQ(solver.EquationSolve(nullptr), 100001.0);

  // A long product as the right operand of "+" is compiled factor by factor, not nested.
  std::string product = "1 + 1";
  for (int i = 0; i < 100000; ++i) product += "*1";
  ASSERT_TRUE(solver.evaluateEquation(product));
  // The factors all belong to the second 1, so the value is 1 + 1 = 2.
  EXPECT_EQ(solver.EquationSolve(nullptr), 2.0);
}

}  // namespace
}  // namespace vantorel
