// One expression of the model's expression language: its compiler to a postfix program, the
// evaluator with the 50 built-in functions, the split of a relation into expression and
// bounds (with stepped bounds), and the numerical probe of linear coefficients.
//
// The class's operations are spread over several source files, one per role:
//   EquationSolver.cpp           construction, function table, vocabulary and lexical rules
//   EquationSolverCompiler.cpp   the compiler to the postfix program and constant table
//   EquationSolverEvaluator.cpp  the value stack, the evaluator and the built-in functions
//   EquationSolverRelation.cpp   the relation split and the stepped bounds
//   EquationSolverLinear.cpp     the linear coefficients and the linearity probe
//
// The compiled program is an array of 32-bit entries, each a kind flag plus a payload:
//   0x100000 + k  push constant k of the constant table
//   0x200000 + k  push the solution's value of the variable with id k
//   0x400000 + id apply built-in function id (1-50, the values of EquationFunction)
//   0x800000 + op pop b, pop a, push a op b (1 add, 2 multiply, 3 subtract, 4 divide, 5 power)
// A variadic function entry always follows the constant entry that holds its argument count.
// The compiler is the only writer of the program; the evaluator decodes it into steps on the
// first evaluation after each compilation and runs those.
//
// Threads: a solver is compiled (and its relation split and linearity probed) by one thread
// before it is evaluated; EquationSolve holds the solver's own lock m_lock (a LightMutex) for
// the whole evaluation, decoding included, so evaluations of one solver from several threads
// run one at a time. That lock is an object lock, the last in the engine's lock order; it is
// not recursive, and an evaluation calls nothing that could re-enter its solver. `rand` with a
// definition advances the definition's NumberEngine, which is atomic on its own.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/LightMutex.h"
#include "search/Lcg48Engine.h"

namespace vantorel {

class CVantorelVariable;
class Solution;
class VantorelDefinition;

// The ids of the 50 built-in functions, as the program's function entries hold them. An id is
// never renumbered: compiled programs and the function table depend on it.
enum class EquationFunction : std::int32_t {
  Abs = 1,
  Sqrt = 2,
  Sin = 3,
  Cos = 4,
  Exp = 5,
  Pow = 6,
  Min = 7,
  Max = 8,
  Cosh = 9,
  Floor = 10,
  Atan2 = 11,
  Log10 = 12,
  Fmod = 13,
  Tanh = 14,
  Sinh = 15,
  Acos = 16,
  Asin = 17,
  Atan = 18,
  Ceil = 19,
  Log = 20,
  Tan = 21,
  Dtor = 22,
  Rtod = 23,
  Rand = 24,
  Sum = 25,
  Array = 26,
  SumProduct = 27,
  Average = 28,
  Clamp = 29,
  Signum = 30,
  Eq = 31,
  Ne = 32,
  Lt = 33,
  Le = 34,
  Gt = 35,
  Ge = 36,
  If = 37,
  Finite = 38,
  BetaPpf = 39,
  CauchyPpf = 40,
  ChiSqPpf = 41,
  ExpPpf = 42,
  GammaPpf = 43,
  LogNormPpf = 44,
  NormPpf = 45,
  ParetoPpf = 46,
  PoissonPpf = 47,
  TPpf = 48,
  UniformPpf = 49,
  WeibullPpf = 50,
};

class EquationSolver {
 public:
  // One row of the function table.
  struct Functions {
    EquationFunction m_functionType;  // function id
    std::int32_t m_numParameters;     // number of arguments, -1 variadic
    std::string m_functionName;       // lower case
    std::int32_t m_functionLength;
  };

  using VariableList = std::vector<std::shared_ptr<CVantorelVariable>>;

  static constexpr std::int32_t kConstantEntry = 0x100000;
  static constexpr std::int32_t kVariableEntry = 0x200000;
  static constexpr std::int32_t kFunctionEntry = 0x400000;
  static constexpr std::int32_t kOperatorEntry = 0x800000;

  static constexpr std::int32_t kOperatorAdd = 1;
  static constexpr std::int32_t kOperatorMultiply = 2;
  static constexpr std::int32_t kOperatorSubtract = 3;
  static constexpr std::int32_t kOperatorDivide = 4;
  static constexpr std::int32_t kOperatorPower = 5;

  // The language's constants: the doubles nearest to these 15-digit decimals.
  static constexpr double kPi = 3.14159265358979;
  static constexpr double kE = 2.71828182845905;

  // A relation bound that the text leaves absent.
  static constexpr double kNoLowerBound = -2147483648.0;
  static constexpr double kNoUpperBound = 2147483647.0;

  // Kinds of relation (m_lConstraintType).
  static constexpr std::int32_t kRelationLessEqual = 0;
  static constexpr std::int32_t kRelationEqual = 1;
  static constexpr std::int32_t kRelationGreaterEqual = 2;
  static constexpr std::int32_t kRelationBetweenAscending = 3;
  static constexpr std::int32_t kRelationBetweenDescending = 4;
  static constexpr std::int32_t kRelationNone = -99;

  // Deepest nesting of compiler steps (parentheses, function calls, right operands) before a
  // compilation fails with the stack error instead of exhausting the thread's stack.
  static constexpr std::int32_t kMaxNestingDepth = 2000;

  static constexpr std::size_t kFunctionCount = 50;
  static const std::array<Functions, kFunctionCount>& functionTable();

  // A solver of the definition (whose variable list it resolves names by, shared, not
  // copied), or without one: then names resolve by the solver's own list, empty at first.
  explicit EquationSolver(VantorelDefinition* definition = nullptr);

  EquationSolver(const EquationSolver&) = delete;
  EquationSolver& operator=(const EquationSolver&) = delete;

  // ---- vocabulary and lexical rules

  // True for a function name, "or", "pi" or "e" (case-sensitive).
  bool IsKeyword(std::string_view name) const;
  // Finds the first row (the longest name) that starts the text; records it in m_sFunction,
  // m_iFunction and m_iNumParameters. Always leaves the last examined length in m_iLength.
  bool IsFunction(std::string_view text);
  static bool IsPI(std::string_view text);
  static bool IsE(std::string_view text);
  // The variable with the longest name that starts the remaining text, or null.
  CVantorelVariable* isVariable() const;
  // Reads the leading number of the text; raises -11001 reason 17 when there is none.
  double betterParseDouble(std::string_view text) const;

  // The list names are resolved by: the definition's variable list, or the solver's own.
  VariableList& variables() const { return *m_vAllVariables; }

  // ---- compiler

  bool evaluateEquation(std::string_view text);
  bool parseExpression(bool unaryAllowed, std::int32_t level);
  bool parseOperator(char c, bool unaryAllowed);
  bool parseAlpha(char c);
  bool parseFunction();
  bool parseNumeric();
  void addToConstantStack(double value);
  void addToExecuteStack(std::int32_t entry, std::int32_t stackEffect);
  bool EquationContainsFunctions() const;

  // The part of the text the compiler has not consumed yet.
  std::string_view remainingEquation() const;

  // ---- value stack of the evaluator

  void AddToStack(double value);
  double removeFromStack();
  double getFromStack();
  void ReplaceOnStack(double value);

  // ---- evaluator

  // The value of the compiled expression for the solution (variables read 0 without one).
  double EquationSolve(const Solution* solution);
  void ExecuteFunction(std::int32_t id);
  // The kinds of the decoded program's steps (defined with the evaluator).
  enum class StepKind : std::uint8_t;

  // ---- relation split and stepped bounds

  std::string EquationSplit(std::string_view relation);
  static std::int32_t countSteps(std::string_view text);
  bool getNextLBNumber();
  bool GetNextUBNumber();
  void ChangeVariableBound();

  // ---- linear coefficients

  bool EquationLinearCoefficients(std::string_view text);
  void SetLowerAndUpper(Solution& low, Solution& high, std::int32_t mode) const;
  bool calculateCoefficients(Solution& low, Solution& high, Solution& work, std::vector<double>& coefficients,
                             double divisor);
  bool equivalentCoefficients(const std::vector<double>& first, const std::vector<double>& second) const;
  bool HasNonLinearVariables() const;
  bool HasUserVariables() const;

  // ---- fields

  std::int32_t m_errReason = 0;
  std::int32_t m_iFunction = 0;
  std::int32_t m_iNumParameters = 0;
  std::int32_t m_iLength = -1;
  std::int32_t m_lConstraintType = kRelationNone;
  std::int32_t m_lSteps = 0;
  std::int32_t m_lCurrentStep = 0;
  bool resetUnary = false;
  bool varNumber1 = false;
  bool varNumber3 = false;
  bool varNumber2 = false;
  bool m_bLinear = false;
  bool m_lLBoundVariable = false;
  bool m_lUBoundVariable = false;
  bool m_bTokenRetrieval = false;
  // The text being compiled; the compiler consumes it from m_equationStart on.
  std::string m_sEquation;
  std::string m_sEquationStr;
  std::string m_errToken;
  std::vector<std::int32_t> m_pExecuteStack;
  std::vector<double> m_pConstants;
  std::vector<double> m_pStack;
  // Element count of each array recorded in the current evaluation.
  std::vector<double> m_pArrayStack;
  std::vector<double> m_pCoefficients;
  std::string m_sFunction;
  std::string m_sLBoundStr;
  std::string m_sUBoundStr;
  VantorelDefinition* m_Definition;
  std::vector<std::string> m_Tokens;
  std::int32_t m_lConstantSize = 100;
  double m_dLBound = 0.0;
  double m_dUBound = 0.0;
  double m_dConstraintLBound = 0.0;
  double m_dConstraintUBound = 0.0;
  // The constant term the last successful linearity probe found; a stepped bound of a linear
  // clause moves its right-hand side by the same shift.
  double m_dConstantTerm = 0.0;
  std::int32_t m_lExecuteSize = 100;
  std::int32_t m_lStackSize = 100;
  std::int32_t m_lStackIndex = 0;
  std::int32_t m_lArrayIndex = 0;
  std::int32_t m_lMaxArrayIndex = 0;
  std::int32_t m_lExecuteIndex = 0;
  std::int32_t m_lConstantIndex = 0;
  std::int32_t m_lParenLevel = 0;

 private:
  // Makes a table of the compiler or the evaluator hold at least `count` slots, growing it in
  // steps of 100 zero slots; `size` is the table's recorded capacity.
  template <class T>
  static void growTable(std::vector<T>& table, std::int32_t& size, std::int64_t count) {
    if (count <= size) return;
    const std::int64_t grown = size + (count - size + 99) / 100 * 100;
    size = static_cast<std::int32_t>(std::min<std::int64_t>(grown, std::numeric_limits<std::int32_t>::max()));
    table.resize(static_cast<std::size_t>(size), T{});
  }
  // The compiler trims every character whose code is at most 32.
  static bool isTrimmed(char c);
  static std::string_view trimControl(std::string_view s);
  // Raises the stack error -11001 (reason 0) with the expression as its token.
  [[noreturn]] void stackError() const;
  void trimEquation();
  void dropEquation(std::size_t count);
  char frontChar() const { return m_sEquation[m_equationStart]; }
  bool equationEmpty() const { return m_equationStart >= m_sEquation.size(); }
  std::size_t scanRawToken() const;
  // The sum, average and sumproduct: how many values the call's own arguments left, taking
  // only the recorded arrays that are among those arguments.
  std::int64_t consumeOwnArrays(std::int64_t argumentCount);
  void executeSumProduct();
  // Sum, average, array and sumproduct on the value stack.
  void executeAggregate(EquationFunction f);
  bool stepBody(bool unaryAllowed);
  bool readNextBound(std::string& rest, double& bound);
  // Adds the value to the constant table and the entry that pushes it to the program.
  void pushConstant(double value);
  // Whether the program reads a variable whose class name the test accepts.
  bool usesVariableOfKind(bool (*isKind)(const std::string& className)) const;

  // One program entry as the evaluator runs it.
  struct Step {
    StepKind kind;
    EquationFunction function;         // of a function entry
    std::int32_t index;                // a variable id; the arity of a quantile function
    std::int32_t secondIndex;          // the second variable id of a fused product
    double value;                      // a constant's value
    double (*unary)(double);           // a one-argument function
    double (*binary)(double, double);  // a two-argument function
  };
  // Fuses an operator with the pushes of its operands at the end of m_steps; false when it
  // takes both from the stack and needs a step of its own.
  bool fuseOperator(StepKind op);
  // Decodes the program into m_steps and sizes the value stack for any run of it.
  void decodeProgram();
  // Whether the decoded program runs on the solution without bounds checks.
  bool takesUncheckedRun(const Solution* solution) const;
  // The evaluation with m_lock held (it releases it), apart from the call-free run: the
  // unchecked run of a program that calls functions, the decoding after a compilation and the
  // checked run. Kept out of EquationSolve, so that the call-free run has the registers of its
  // function to itself and EquationSolve saves none.
  [[gnu::noinline]] double solveLocked(const Solution* solution);
  // Waits for m_lock, then solveLocked; out of line for the same reason.
  [[gnu::noinline]] double solveContended(const Solution* solution);
  // Runs the decoded program and returns the value at the bottom of the stack; kCallFree is
  // the form for a program without steps that call out.
  template <bool kChecked, bool kCallFree>
  double runSteps(const Solution* solution);

  std::size_t m_equationStart = 0;
  std::int32_t m_nestingDepth = 0;
  // Stack position just past the last element of each recorded array, parallel to
  // m_pArrayStack; an aggregate takes an array as its argument when the array ends where the
  // argument ends.
  std::vector<std::int64_t> m_arrayEnd;
  // The private generator of `rand` for a solver without a definition.
  Lcg48Engine m_rand;
  VariableList m_ownVariables;
  VariableList* m_vAllVariables;
  // The decoded program, ending in an End step; m_stepsCurrent is cleared by every compilation.
  std::vector<Step> m_steps;
  bool m_stepsCurrent = false;
  // The fewest solution values with which an evaluation takes the unchecked run: one more than
  // the largest variable id the decoded program reads (0 for none), when the stack depth before
  // every step is known and suffices for its pops; kNoUncheckedRun when it does not, or when
  // the steps are not current. One comparison per evaluation thus settles the run.
  static constexpr std::size_t kNoUncheckedRun = std::numeric_limits<std::size_t>::max();
  std::size_t m_uncheckedFromValues = kNoUncheckedRun;
  // The same for the call-free run: m_uncheckedFromValues when no step of the decoded program
  // calls out, kNoUncheckedRun otherwise.
  std::size_t m_callFreeFromValues = kNoUncheckedRun;
  mutable LightMutex m_lock;
};

}  // namespace vantorel
