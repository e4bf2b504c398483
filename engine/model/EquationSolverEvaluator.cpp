// The expression solver's evaluator: the value stack, the run of the postfix program for one
// solution and the 50 built-in functions, with the private generator of rand.
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <mutex>
#include <utility>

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
#include "numeric/MathUtil.h"
#include "platform/Numbers.h"
#include "platform/PowSquare.h"
#include "search/VantorelDefinition.h"
#include "solution/Solution.h"

namespace vantorel {
namespace {

// Quantile arguments are limited to this interval before they reach a distribution.
constexpr double kLowestProbability = 1e-06;
constexpr double kHighestProbability = 0.999999;

constexpr double kLog10Divisor = 2.302585092994046;
constexpr double kDegreesToRadians = 0.017453292519943278;
constexpr double kRadiansToDegrees = 57.29577951308238;
constexpr double kCauchyPi = 3.141592653589793;

using F = EquationFunction;

double limitProbability(double p) {
  if (p >= kHighestProbability) return kHighestProbability;
  if (p <= kLowestProbability) return kLowestProbability;
  return p;
}

// How a built-in function takes its arguments from the value stack.
enum class FunctionShape {
  Unary,      // reads the top value and overwrites it
  Binary,     // pops two, pushes one
  Ternary,    // pops three, pushes one
  Quantile,   // pops its two to four arguments, pushes one
  Rand,       // pushes one draw
  Aggregate,  // sum, average, array and sumproduct: counted arguments and array records
  None,       // not a function id: does nothing
};

FunctionShape shapeOf(F f) {
  switch (f) {
    case F::Abs:
    case F::Sqrt:
    case F::Sin:
    case F::Cos:
    case F::Exp:
    case F::Cosh:
    case F::Floor:
    case F::Log10:
    case F::Tanh:
    case F::Sinh:
    case F::Acos:
    case F::Asin:
    case F::Atan:
    case F::Ceil:
    case F::Log:
    case F::Tan:
    case F::Dtor:
    case F::Rtod:
    case F::Signum:
    case F::Finite:
      return FunctionShape::Unary;
    case F::Pow:
    case F::Min:
    case F::Max:
    case F::Atan2:
    case F::Fmod:
    case F::Eq:
    case F::Ne:
    case F::Lt:
    case F::Le:
    case F::Gt:
    case F::Ge:
      return FunctionShape::Binary;
    case F::Clamp:
    case F::If:
      return FunctionShape::Ternary;
    case F::BetaPpf:
    case F::CauchyPpf:
    case F::ChiSqPpf:
    case F::ExpPpf:
    case F::GammaPpf:
    case F::LogNormPpf:
    case F::NormPpf:
    case F::ParetoPpf:
    case F::PoissonPpf:
    case F::TPpf:
    case F::UniformPpf:
    case F::WeibullPpf:
      return FunctionShape::Quantile;
    case F::Rand:
      return FunctionShape::Rand;
    case F::Sum:
    case F::Array:
    case F::SumProduct:
    case F::Average:
      return FunctionShape::Aggregate;
  }
  return FunctionShape::None;
}

// The number of arguments of a quantile function; the probability is the first.
std::int32_t quantileArity(F f) {
  switch (f) {
    case F::ChiSqPpf:
    case F::ExpPpf:
    case F::PoissonPpf:
    case F::TPpf:
      return 2;
    case F::ParetoPpf:
      return 4;
    default:
      return 3;
  }
}

[[gnu::always_inline]] inline double unaryValue(F f, double a) {
  switch (f) {
    case F::Abs:
      return std::fabs(a);
    case F::Sqrt:
      return std::sqrt(a);
    case F::Sin:
      return std::sin(a);
    case F::Cos:
      return std::cos(a);
    case F::Exp:
      return std::exp(a);
    case F::Cosh:
      return (std::exp(a) + std::exp(-a)) * 0.5;
    case F::Floor:
      return std::floor(a);
    case F::Log10:
      return std::log(a) / kLog10Divisor;
    case F::Tanh: {
      const double ea = std::exp(a);
      const double ema = std::exp(-a);
      // Where one of the exponentials overflows the quotient would be inf / inf.
      if (std::isinf(ea) || std::isinf(ema)) return std::copysign(1.0, a);
      return (ea - ema) / (ema + ea);
    }
    case F::Sinh:
      return (std::exp(a) - std::exp(-a)) * 0.5;
    case F::Acos:
      return std::acos(a);
    case F::Asin:
      return std::asin(a);
    case F::Atan:
      return std::atan(a);
    case F::Ceil:
      return std::ceil(a);
    case F::Log:
      return std::log(a);
    case F::Tan:
      return std::tan(a);
    case F::Dtor:
      return a * kDegreesToRadians;
    case F::Rtod:
      return a * kRadiansToDegrees;
    case F::Signum:
      return a > 0.0 ? 1.0 : (a < 0.0 ? -1.0 : a);
    case F::Finite:
      return std::fabs(a) <= std::numeric_limits<double>::max() ? 1.0 : 0.0;
    default:
      return a;  // not a one-argument function; shapeOf never hands one here
  }
}

[[gnu::always_inline]] inline double binaryValue(F f, double a, double b) {
  switch (f) {
    case F::Pow:
      return powFast(a, b);
    case F::Min:
      return nanMin(a, b);
    case F::Max:
      return nanMax(a, b);
    case F::Atan2:
      return std::atan2(a, b);
    case F::Fmod:
      return std::remainder(a, b);
    case F::Eq:
      return a == b ? 1.0 : 0.0;
    case F::Ne:
      return a == b ? 0.0 : 1.0;
    case F::Lt:
      return a < b ? 1.0 : 0.0;
    case F::Le:
      return a <= b ? 1.0 : 0.0;
    case F::Gt:
      return a > b ? 1.0 : 0.0;
    case F::Ge:
      return a >= b ? 1.0 : 0.0;
    default:
      return 0.0;  // not a two-argument function; shapeOf never hands one here
  }
}

// One function per id with the id fixed, so that a decoded step calls its function directly.
template <F f>
double unaryOf(double a) {
  return unaryValue(f, a);
}
template <F f>
double binaryOf(double a, double b) {
  return binaryValue(f, a, b);
}

using Unary = double (*)(double);
using Binary = double (*)(double, double);

// Indexed by function id (0 and the ids of other shapes hold functions that are never called).
template <std::int32_t... ids>
constexpr std::array<Unary, sizeof...(ids)> unaryTable(std::integer_sequence<std::int32_t, ids...>) {
  return {&unaryOf<static_cast<F>(ids)>...};
}
template <std::int32_t... ids>
constexpr std::array<Binary, sizeof...(ids)> binaryTable(std::integer_sequence<std::int32_t, ids...>) {
  return {&binaryOf<static_cast<F>(ids)>...};
}
constexpr auto kUnaryFunctions =
    unaryTable(std::make_integer_sequence<std::int32_t, EquationSolver::kFunctionCount + 1>());
constexpr auto kBinaryFunctions =
    binaryTable(std::make_integer_sequence<std::int32_t, EquationSolver::kFunctionCount + 1>());

double ternaryValue(F f, double a, double b, double c) {
  return f == F::Clamp ? MathUtil::clamp(a, b, c) : (a == 0.0 ? c : b);
}

// args holds the arguments as written; the probability is limited before use.
double quantileValue(F f, const double* args) {
  const double p = std::isnan(args[0]) ? args[0] : limitProbability(args[0]);
  const double b = args[1];
  const double c = args[2];
  switch (f) {
    case F::BetaPpf:
      return CVantorelBetaDistribution::PPF(p, b, c);
    case F::CauchyPpf:
      return b > 0.0 ? std::tan((p - 0.5) * kCauchyPi) * b + c : std::numeric_limits<double>::quiet_NaN();
    case F::ChiSqPpf:
      return CVantorelChiSquareDistribution::PPF(p, b);
    case F::ExpPpf:
      return CVantorelExponentialDistribution::PPF(p, b);
    case F::GammaPpf:
      return CVantorelGammaDistribution::PPF(p, b, c);
    case F::LogNormPpf:
      return CVantorelLogNormalDistribution::PPF(p, b, c);
    case F::NormPpf:
      return CVantorelNormalDistribution::PPF(p, b, c);
    case F::ParetoPpf:
      return CVantorelParetoDistribution::PPF(p, b, 1.0, c, args[3]);
    case F::PoissonPpf:
      return static_cast<double>(CVantorelPoissonDistribution::PPF(p, b));
    case F::TPpf:
      return CVantorelTDistribution::PPF(p, b);
    case F::UniformPpf:
      return c > b ? p * (c - b) + b : std::numeric_limits<double>::quiet_NaN();
    case F::WeibullPpf:
      return CVantorelWeibullDistribution::PPF(p, b, c);
    default:
      return 0.0;  // not a quantile function; shapeOf never hands one here
  }
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Value stack

void EquationSolver::AddToStack(double value) {
  const std::int32_t index = wrapAdd(m_lStackIndex, 1);
  if (index < 0 || index == std::numeric_limits<std::int32_t>::max()) stackError();
  m_lStackIndex = index;
  growTable(m_pStack, m_lStackSize, std::int64_t{index} + 1);
  m_pStack[static_cast<std::size_t>(index)] = value;
}

double EquationSolver::removeFromStack() {
  if (m_lStackIndex < 0) stackError();
  const double value = m_pStack[static_cast<std::size_t>(m_lStackIndex)];
  --m_lStackIndex;
  return value;
}

double EquationSolver::getFromStack() {
  if (m_lStackIndex < 0) stackError();
  return m_pStack[static_cast<std::size_t>(m_lStackIndex)];
}

void EquationSolver::ReplaceOnStack(double value) {
  if (m_lStackIndex < 0) stackError();
  m_pStack[static_cast<std::size_t>(m_lStackIndex)] = value;
}

// ---------------------------------------------------------------------------------------
// Evaluator
//
// The program is decoded once after each compilation into steps (decodeProgram): a constant's
// value is copied into its step, each function entry carries its shape, and the stack depth
// before every step is worked out. When that depth is known at every step and never too small
// for the step's pops, and the solution holds every variable the program reads, the run needs
// no bounds checks at all; otherwise the checked run tests each pop and each variable read as
// the stack operations do. Either run computes the same operations in the program's order on
// the same value stack, so results and errors do not depend on which one ran.

// The operators of the steps, with the function that computes each: the five arithmetic
// operators and the functions pow, min and max, which take their two arguments as an operator
// does. Every operator has the eight step kinds of OperandForm, in that order.
#define VANTOREL_STEP_OPERATORS(X) \
  X(Add, add)                      \
  X(Multiply, multiply)            \
  X(Subtract, subtract)            \
  X(Divide, divide)                \
  X(Power, power)                  \
  X(Minimum, minimum)              \
  X(Maximum, maximum)

// For each operator: both operands from the stack; the right operand a constant or a variable
// (the push before the operator fused in); both operands pushed by the two steps before it
// (fused, pushing the result); the right operand a product of a constant or a variable times a
// variable that the three entries before the operator push and multiply.
#define VANTOREL_OPERATOR_KINDS(Op, function)                                             \
  Op, Op##Constant, Op##Variable, PushConstant##Op##Variable, PushVariable##Op##Constant, \
      PushVariable##Op##Variable, Op##ConstantTimesVariable, Op##VariableTimesVariable,

// clang-format off
enum class EquationSolver::StepKind : std::uint8_t {
  PushConstant,
  PushVariable,
  VANTOREL_STEP_OPERATORS(VANTOREL_OPERATOR_KINDS)
  PopTwo,             // an operator entry whose payload is not an operator: pops two, pushes nothing
  Abs,
  Sqrt,
  Unary,              // a one-argument function through its pointer
  PushVariableUnary,  // a variable push and the one-argument function after it
  Binary,
  Ternary,
  Quantile,
  Rand,
  Aggregate,
  BadConstant,        // a constant entry outside the constant table: the stack error
  Nothing,            // an entry without a kind flag, or a function id outside 1-50
  End,                // after the program's last step
};
// clang-format on

#undef VANTOREL_OPERATOR_KINDS

namespace {

using StepKind = EquationSolver::StepKind;

// Where an operator step takes its operands from; added to the operator's first kind.
enum class OperandForm : std::uint8_t {
  Stack,                  // a op b, both popped
  Constant,               // top op c
  Variable,               // top op v
  ConstantVariable,       // push c op v
  VariableConstant,       // push v op c
  VariableVariable,       // push v op w
  ConstantTimesVariable,  // top op (c * v)
  VariableTimesVariable,  // top op (v * w)
};

StepKind withForm(StepKind op, OperandForm form) {
  return static_cast<StepKind>(static_cast<std::uint8_t>(op) + static_cast<std::uint8_t>(form));
}

// Whether a step may call a function out of line (pow, the C library's functions, the quantile
// functions, rand, the aggregates, the error paths of sqrt and of the checks). A program
// without such steps runs in a form that keeps every value in registers no call may clobber,
// so the evaluation needs no register saves at all.
constexpr bool callsOut(StepKind kind) {
  const auto k = static_cast<std::uint8_t>(kind);
  if (k >= static_cast<std::uint8_t>(StepKind::Power) && k < static_cast<std::uint8_t>(StepKind::Minimum))
    return true;
  switch (kind) {
    case StepKind::Sqrt:
    case StepKind::Unary:
    case StepKind::PushVariableUnary:
    case StepKind::Binary:
    case StepKind::Ternary:
    case StepKind::Quantile:
    case StepKind::Rand:
    case StepKind::Aggregate:
    case StepKind::BadConstant:
      return true;
    default:
      return false;
  }
}

// When both operands are NaN, x86's scalar arithmetic returns the NaN of its first
// (destination) operand. The evaluator has always computed a + b and a * b with a in that
// place, so the result carries a's NaN, sign included; for these two commutative operations
// the compiler may otherwise pick either operand as the destination, so the instruction is
// written out. Other targets use the operators.
[[gnu::always_inline]] inline double add(double a, double b) {
#if defined(__x86_64__) && defined(__GNUC__)
  asm("addsd %1, %0" : "+x"(a) : "xm"(b));
  return a;
#else
  return a + b;
#endif
}
[[gnu::always_inline]] inline double multiply(double a, double b) {
#if defined(__x86_64__) && defined(__GNUC__)
  asm("mulsd %1, %0" : "+x"(a) : "xm"(b));
  return a;
#else
  return a * b;
#endif
}
[[gnu::always_inline]] inline double subtract(double a, double b) {
  return a - b;
}
[[gnu::always_inline]] inline double divide(double a, double b) {
  return a / b;
}
// pow, with the square computed as a product where that is pow's value (platform/PowSquare.h).
[[gnu::always_inline]] inline double power(double a, double b) {
  return powFast(a, b);
}
[[gnu::always_inline]] inline double minimum(double a, double b) {
  return nanMin(a, b);
}
[[gnu::always_inline]] inline double maximum(double a, double b) {
  return nanMax(a, b);
}

}  // namespace

bool EquationSolver::fuseOperator(StepKind op) {
  if (m_steps.empty()) return false;
  Step& last = m_steps.back();
  Step* const before = m_steps.size() >= 2 ? &m_steps[m_steps.size() - 2] : nullptr;
  if (last.kind == StepKind::PushConstant || last.kind == StepKind::PushVariable) {
    const bool constant = last.kind == StepKind::PushConstant;
    if (!constant) last.secondIndex = last.index;
    if (before != nullptr && before->kind == StepKind::PushVariable) {
      before->kind = withForm(op, constant ? OperandForm::VariableConstant : OperandForm::VariableVariable);
    } else if (before != nullptr && before->kind == StepKind::PushConstant && !constant) {
      before->kind = withForm(op, OperandForm::ConstantVariable);
    } else {
      last.kind = withForm(op, constant ? OperandForm::Constant : OperandForm::Variable);
      return true;
    }
    // The two pushes and the operator in the earlier push's step.
    if (constant) {
      before->value = last.value;
    } else {
      before->secondIndex = last.secondIndex;
    }
    m_steps.pop_back();
    return true;
  }
  // A product pushed by one step: the operator takes it as its right operand.
  if (last.kind == StepKind::PushConstantMultiplyVariable ||
      last.kind == StepKind::PushVariableMultiplyVariable) {
    last.kind = withForm(op, last.kind == StepKind::PushConstantMultiplyVariable
                                 ? OperandForm::ConstantTimesVariable
                                 : OperandForm::VariableTimesVariable);
    return true;
  }
  return false;
}

void EquationSolver::decodeProgram() {
  m_steps.clear();
  std::int64_t depth = 0;
  std::int64_t pushes = 0;
  bool depthKnown = true;
  std::int64_t maxVariable = -1;
  // Pops n values and pushes `pushed`; the depth stops being known when a pop could fail.
  const auto takes = [&depth, &depthKnown](std::int64_t n, std::int64_t pushed) {
    if (depth < n) depthKnown = false;
    depth = depth - n + pushed;
  };
  for (std::int32_t i = 0; i <= m_lExecuteIndex; ++i) {
    const std::int32_t entry = m_pExecuteStack[static_cast<std::size_t>(i)];
    Step step{};
    step.kind = StepKind::Nothing;
    if ((entry & kConstantEntry) != 0) {
      const std::int32_t k = entry & ~kConstantEntry;
      if (k < 0 || k > m_lConstantIndex) {
        step.kind = StepKind::BadConstant;
        depthKnown = false;  // the checked run raises the stack error here
      } else {
        step.kind = StepKind::PushConstant;
        step.value = m_pConstants[static_cast<std::size_t>(k)];
        takes(0, 1);
        ++pushes;
      }
    } else if ((entry & kVariableEntry) != 0) {
      step.kind = StepKind::PushVariable;
      step.index = entry & ~kVariableEntry;
      // A negative id is refused by the checked read.
      maxVariable = step.index < 0 ? std::numeric_limits<std::int64_t>::max()
                                   : std::max<std::int64_t>(maxVariable, step.index);
      takes(0, 1);
      ++pushes;
    } else if ((entry & kFunctionEntry) != 0) {
      step.function = static_cast<EquationFunction>(entry & ~kFunctionEntry);
      switch (shapeOf(step.function)) {
        case FunctionShape::Unary:
          takes(1, 1);
          if (step.function == F::Abs || step.function == F::Sqrt) {
            step.kind = step.function == F::Abs ? StepKind::Abs : StepKind::Sqrt;
            break;
          }
          step.unary = kUnaryFunctions[static_cast<std::size_t>(step.function)];
          if (!m_steps.empty() && m_steps.back().kind == StepKind::PushVariable) {
            m_steps.back().kind = StepKind::PushVariableUnary;
            m_steps.back().unary = step.unary;
            continue;
          }
          step.kind = StepKind::Unary;
          break;
        case FunctionShape::Binary:
          takes(2, 1);
          if (step.function == F::Pow || step.function == F::Min || step.function == F::Max) {
            const StepKind op = step.function == F::Pow   ? StepKind::Power
                                : step.function == F::Min ? StepKind::Minimum
                                                          : StepKind::Maximum;
            if (fuseOperator(op)) continue;
            step.kind = op;
            break;
          }
          step.kind = StepKind::Binary;
          step.binary = kBinaryFunctions[static_cast<std::size_t>(step.function)];
          break;
        case FunctionShape::Ternary:
          step.kind = StepKind::Ternary;
          takes(3, 1);
          break;
        case FunctionShape::Quantile:
          step.kind = StepKind::Quantile;
          step.index = quantileArity(step.function);
          takes(step.index, 1);
          break;
        case FunctionShape::Rand:
          step.kind = StepKind::Rand;
          takes(0, 1);
          ++pushes;
          break;
        case FunctionShape::Aggregate:
          // How many values an aggregate takes depends on the array records of the run.
          step.kind = StepKind::Aggregate;
          depthKnown = false;
          break;
        case FunctionShape::None:
          break;
      }
    } else if ((entry & kOperatorEntry) != 0) {
      switch (entry & ~kOperatorEntry) {
        case kOperatorAdd:
          step.kind = StepKind::Add;
          break;
        case kOperatorMultiply:
          step.kind = StepKind::Multiply;
          break;
        case kOperatorSubtract:
          step.kind = StepKind::Subtract;
          break;
        case kOperatorDivide:
          step.kind = StepKind::Divide;
          break;
        case kOperatorPower:
          step.kind = StepKind::Power;
          break;
        default:
          step.kind = StepKind::PopTwo;
          break;
      }
      takes(2, step.kind == StepKind::PopTwo ? 0 : 1);
      if (step.kind != StepKind::PopTwo && fuseOperator(step.kind)) continue;
    }
    m_steps.push_back(step);
  }
  Step end{};
  end.kind = StepKind::End;
  m_steps.push_back(end);
  // No step adds more than one value (an aggregate takes at least its count and pushes at most
  // one), so the pushes bound the depth of any run: the stack never grows during a run.
  const std::int64_t capacity = pushes + 2;  // and the spill slot of the unchecked run
  if (capacity > std::numeric_limits<std::int32_t>::max()) stackError();
  growTable(m_pStack, m_lStackSize, capacity);
  // The unchecked run finds the bottom value only when the stack ends non-empty. A negative
  // variable id (maxVariable at its largest) is refused by the checked read.
  const bool unchecked = depthKnown && depth >= 1 && maxVariable < std::numeric_limits<std::int64_t>::max();
  m_uncheckedFromValues = unchecked ? static_cast<std::size_t>(maxVariable + 1) : kNoUncheckedRun;
  const bool callFree =
      std::none_of(m_steps.begin(), m_steps.end(), [](const Step& step) { return callsOut(step.kind); });
  m_callFreeFromValues = callFree ? m_uncheckedFromValues : kNoUncheckedRun;
  m_stepsCurrent = true;
}

// The checked run keeps the whole value stack in m_pStack, next being the slot above the top,
// and tests every pop. The other run holds the top value in a local variable and the values
// below it in m_pStack from slot 1 on (slot 0 taking the spilled top of an empty stack), and
// returns the bottom value without storing it. No slot is ever read before a run writes it.
template <bool kChecked, bool kCallFree>
[[gnu::always_inline]] inline double EquationSolver::runSteps(const Solution* solution) {
  static_assert(!(kChecked && kCallFree), "the checked run may raise errors, which are calls");
  double* const base = kChecked ? m_pStack.data() : m_pStack.data() + 1;
  // Checked: the slot above the top. Otherwise: the slot the top would be spilled to.
  double* next = kChecked ? base : base - 1;
  double top = 0.0;
  const double* values = solution != nullptr ? solution->varValues.data() : nullptr;
  // Every pop of the checked run goes through this test; the failure leaves the stack empty,
  // as popping one value after the other would.
  const auto need = [&](std::ptrdiff_t n) {
    if (kChecked && next - base < n) {
      next = base;
      stackError();
    }
  };
  const auto push = [&](double v) {
    if (kChecked) {
      *next++ = v;
    } else {
      *next++ = top;
      top = v;
    }
  };
  const auto pop = [&]() {
    if (kChecked) return *--next;
    const double v = top;
    top = *--next;
    return v;
  };
  const auto peek = [&]() -> double& { return kChecked ? next[-1] : top; };
  // Pushes what compute returns. The other run moves the top value to memory before the call,
  // so that no value of the run lives in a register across a call.
  const auto pushResult = [&](auto compute) {
    if (kChecked) {
      *next++ = compute();
    } else {
      *next++ = top;
      top = compute();
    }
  };
  const auto variable = [&](std::int32_t id) {
    if (!kChecked) return values[id];
    return values == nullptr ? 0.0 : values[checkIndex("Variable", id, solution->varValues.size())];
  };
  // Pops b and a, pushes a op b.
  const auto operate = [&](double (*op)(double, double)) {
    need(2);
    const double b = pop();
    peek() = op(peek(), b);
  };
  // A fused step: the checked run pushes the operand and operates as the two entries do; the
  // other run never stores the operand.
  const auto operateWith = [&](double b, double (*op)(double, double)) {
    if (kChecked) {
      push(b);
      operate(op);
    } else {
      top = op(top, b);
    }
  };
  // The right operand a product, as the checked run pushes and multiplies it.
  const auto operateWithProduct = [&](const Step& s, bool constantFactor, double (*op)(double, double)) {
    if (kChecked) {
      push(constantFactor ? s.value : variable(s.index));
      push(variable(s.secondIndex));
      operate(multiply);
      operate(op);
    } else {
      top = op(top, multiply(constantFactor ? s.value : values[s.index], values[s.secondIndex]));
    }
  };
  // The stack index of the value on top.
  // (Both runs have the top value's slot just below next; the stack is read afresh, so that the
  // unchecked run keeps no register for it.)
  const auto topIndex = [&]() { return static_cast<std::int32_t>(next - m_pStack.data() - 1); };
  // The bottom value at the end; the checked run has it in slot 0 already and leaves the
  // stack index at its top. The other run writes nothing back: no operation reads the value
  // stack after an evaluation (each run starts from an empty stack), so the value is returned
  // in its register.
  const auto finish = [&]() {
    if constexpr (kChecked) {
      m_lStackIndex = topIndex();
      return m_pStack[0];
    }
    return next == base ? top : base[0];
  };
  // The call-free form has no code for the steps that call out: the decoding gives it a
  // program only when callsOut holds for none of its steps.
#define VANTOREL_NO_CALL(kind)                 \
  if constexpr (kCallFree && callsOut(kind)) { \
    __builtin_unreachable();                   \
  }
  try {
    // The last step is the End step, which returns.
    for (const Step* current = m_steps.data();; ++current) {
      const Step& step = *current;
      switch (step.kind) {
        case StepKind::End:
          return finish();
        case StepKind::PushConstant:
          push(step.value);
          break;
        case StepKind::PushVariable:
          push(variable(step.index));
          break;
#define VANTOREL_OPERATOR_CASES(Op, function)               \
  case StepKind::Op:                                        \
    VANTOREL_NO_CALL(StepKind::Op);                         \
    operate(function);                                      \
    break;                                                  \
  case StepKind::Op##Constant:                              \
    VANTOREL_NO_CALL(StepKind::Op##Constant);               \
    operateWith(step.value, function);                      \
    break;                                                  \
  case StepKind::Op##Variable:                              \
    VANTOREL_NO_CALL(StepKind::Op##Variable);               \
    operateWith(variable(step.secondIndex), function);      \
    break;                                                  \
  case StepKind::PushConstant##Op##Variable:                \
    VANTOREL_NO_CALL(StepKind::PushConstant##Op##Variable); \
    push(step.value);                                       \
    operateWith(variable(step.secondIndex), function);      \
    break;                                                  \
  case StepKind::PushVariable##Op##Constant:                \
    VANTOREL_NO_CALL(StepKind::PushVariable##Op##Constant); \
    push(variable(step.index));                             \
    operateWith(step.value, function);                      \
    break;                                                  \
  case StepKind::PushVariable##Op##Variable:                \
    VANTOREL_NO_CALL(StepKind::PushVariable##Op##Variable); \
    push(variable(step.index));                             \
    operateWith(variable(step.secondIndex), function);      \
    break;                                                  \
  case StepKind::Op##ConstantTimesVariable:                 \
    VANTOREL_NO_CALL(StepKind::Op##ConstantTimesVariable);  \
    operateWithProduct(step, true, function);               \
    break;                                                  \
  case StepKind::Op##VariableTimesVariable:                 \
    VANTOREL_NO_CALL(StepKind::Op##VariableTimesVariable);  \
    operateWithProduct(step, false, function);              \
    break;
          VANTOREL_STEP_OPERATORS(VANTOREL_OPERATOR_CASES)
#undef VANTOREL_OPERATOR_CASES
        case StepKind::PopTwo:
          need(2);
          pop();
          pop();
          break;
        case StepKind::Abs:
          need(1);
          peek() = std::fabs(peek());
          break;
        case StepKind::Sqrt:
          VANTOREL_NO_CALL(StepKind::Sqrt);
          need(1);
          peek() = std::sqrt(peek());
          break;
        case StepKind::Unary:
          VANTOREL_NO_CALL(StepKind::Unary);
          need(1);
          peek() = step.unary(peek());
          break;
        case StepKind::PushVariableUnary:
          VANTOREL_NO_CALL(StepKind::PushVariableUnary);
          pushResult([&] { return step.unary(variable(step.index)); });
          break;
        case StepKind::Binary: {
          VANTOREL_NO_CALL(StepKind::Binary);
          // The last argument is on top.
          need(2);
          const double b = pop();
          peek() = step.binary(peek(), b);
          break;
        }
        case StepKind::Ternary: {
          VANTOREL_NO_CALL(StepKind::Ternary);
          need(3);
          const double c = pop();
          const double b = pop();
          peek() = ternaryValue(step.function, peek(), b, c);
          break;
        }
        case StepKind::Quantile: {
          VANTOREL_NO_CALL(StepKind::Quantile);
          need(step.index);
          double args[4] = {0.0, 0.0, 0.0, 0.0};
          for (std::int32_t k = step.index - 1; k > 0; --k) args[k] = pop();
          // The first argument's slot takes the result.
          args[0] = peek();
          peek() = quantileValue(step.function, args);
          break;
        }
        case StepKind::Rand:
          VANTOREL_NO_CALL(StepKind::Rand);
          pushResult([this] {
            return m_Definition != nullptr ? m_Definition->numberEngine.getNextDouble() : m_rand.nextDouble();
          });
          break;
        case StepKind::Aggregate:
          VANTOREL_NO_CALL(StepKind::Aggregate);
          // Counted arguments and array records: the checked stack operations do the work
          // (a program with aggregates always takes the checked run).
          if constexpr (kChecked) {
            m_lStackIndex = topIndex();
            executeAggregate(step.function);
            next = m_pStack.data() + m_lStackIndex + 1;
          }
          break;
        case StepKind::BadConstant:
          VANTOREL_NO_CALL(StepKind::BadConstant);
          if constexpr (kChecked) stackError();
          break;
        case StepKind::Nothing:
          break;
#if defined(__GNUC__)
        default:
          __builtin_unreachable();  // the decoding writes no other kind
#endif
      }
    }
  } catch (...) {
    m_lStackIndex = topIndex();
    throw;
  }
}
#undef VANTOREL_NO_CALL

// The uncontended lock and a call-free program take the path without any call, which needs no
// register saves; everything else goes to solveLocked, which holds the lock from there on.
double EquationSolver::EquationSolve(const Solution* solution) {
  if (!m_lock.tryLockOnce()) return solveContended(solution);
  if (solution != nullptr && solution->varValues.size() >= m_callFreeFromValues) {
    // Nothing in the call-free run can throw, so the lock is released by hand.
    const double value = runSteps<false, true>(solution);
    m_lock.unlock();
    return value;
  }
  return solveLocked(solution);
}

double EquationSolver::solveContended(const Solution* solution) {
  m_lock.lock();
  return solveLocked(solution);
}

bool EquationSolver::takesUncheckedRun(const Solution* solution) const {
  return solution != nullptr && solution->varValues.size() >= m_uncheckedFromValues;
}

double EquationSolver::solveLocked(const Solution* solution) {
  const std::unique_lock lock(m_lock, std::adopt_lock);
  if (takesUncheckedRun(solution)) return runSteps<false, false>(solution);
  if (!m_stepsCurrent) {
    decodeProgram();
    if (takesUncheckedRun(solution)) return runSteps<false, false>(solution);
  }
  // Array records never outlive one evaluation, so an earlier failure cannot leave any. Only
  // aggregates read them, and a program with aggregates always takes the checked run.
  m_lArrayIndex = -1;
  if (m_lMaxArrayIndex < 0) {
    m_pArrayStack.clear();
    m_arrayEnd.clear();
  } else {
    const auto slots = static_cast<std::size_t>(m_lMaxArrayIndex) + 2;
    m_pArrayStack.assign(slots, 0.0);
    m_arrayEnd.assign(slots, 0);
  }
  return runSteps<true, false>(solution);
}

std::int64_t EquationSolver::consumeOwnArrays(std::int64_t argumentCount) {
  // Walk the call's arguments from the last (on top) down. An argument is an array when the
  // most recent unconsumed array record ends exactly where the argument ends; its values then
  // occupy the record's count of slots, otherwise the argument is one value.
  std::int64_t position = static_cast<std::int64_t>(m_lStackIndex) + 1;
  std::int64_t values = 0;
  for (std::int64_t i = 0; i < argumentCount; ++i) {
    if (m_lArrayIndex >= 0 && m_arrayEnd[static_cast<std::size_t>(m_lArrayIndex)] == position) {
      const std::int64_t count =
          std::max<std::int64_t>(0, toInt32(m_pArrayStack[static_cast<std::size_t>(m_lArrayIndex)]));
      values += count;
      position -= count;
      --m_lArrayIndex;
    } else {
      values += 1;
      position -= 1;
    }
    if (position < 0) break;  // more values than the stack holds: the pops fail
  }
  return values;
}

void EquationSolver::executeSumProduct() {
  const std::int64_t argumentCount = toInt32(removeFromStack());
  // Collect the call's own arrays, the last argument first; each must be an array.
  std::vector<std::int64_t> lengths;
  std::int64_t position = static_cast<std::int64_t>(m_lStackIndex) + 1;
  bool allArrays = true;
  for (std::int64_t i = 0; i < argumentCount; ++i) {
    if (m_lArrayIndex >= 0 && m_arrayEnd[static_cast<std::size_t>(m_lArrayIndex)] == position) {
      const std::int64_t count =
          std::max<std::int64_t>(0, toInt32(m_pArrayStack[static_cast<std::size_t>(m_lArrayIndex)]));
      lengths.push_back(count);
      position -= count;
      --m_lArrayIndex;
    } else {
      allArrays = false;
      break;
    }
  }
  if (!allArrays) throw CVantorelException(-10000, "Arrays are not the same length");
  // lengths.back() is the first argument's array.
  const std::int64_t length = lengths.empty() ? 0 : lengths.back();
  for (const std::int64_t l : lengths) {
    if (l != length) throw CVantorelException(-11063, "Arrays are not the same length");
  }
  const std::int64_t valueCount = argumentCount * length;
  if (valueCount > static_cast<std::int64_t>(m_lStackIndex) + 1) stackError();
  // Row i holds the i-th array from the top (row 0 is the last argument); position j of a row
  // is its j-th element from the end. Value (i, j) lies i * length + j slots below the top.
  const std::int64_t top = m_lStackIndex;
  double total = 0.0;
  for (std::int64_t j = 0; j < length; ++j) {
    double product = 1.0;
    for (std::int64_t i = 0; i < argumentCount; ++i) {
      product = product * m_pStack[static_cast<std::size_t>(top - (i * length + j))];
    }
    total = total + product;
  }
  m_lStackIndex = static_cast<std::int32_t>(top - valueCount);
  AddToStack(total);
}

void EquationSolver::executeAggregate(EquationFunction f) {
  switch (f) {
    case F::Sum:
    case F::Average: {
      const std::int64_t argumentCount = toInt32(removeFromStack());
      const std::int64_t values = consumeOwnArrays(argumentCount);
      double total = 0.0;
      for (std::int64_t i = 0; i < values; ++i) total = removeFromStack() + total;
      AddToStack(f == F::Sum ? total : total / static_cast<double>(values));
      return;
    }
    case F::Array: {
      // An array among this array's arguments is part of it: the record covers its elements.
      const std::int64_t argumentCount = toInt32(removeFromStack());
      const std::int64_t count = consumeOwnArrays(argumentCount);
      const std::int32_t index = wrapAdd(m_lArrayIndex, 1);
      if (index < 0 || index > m_lMaxArrayIndex) stackError();
      m_lArrayIndex = index;
      m_pArrayStack[static_cast<std::size_t>(index)] =
          static_cast<double>(toInt32(static_cast<double>(count)));
      m_arrayEnd[static_cast<std::size_t>(index)] = static_cast<std::int64_t>(m_lStackIndex) + 1;
      return;
    }
    case F::SumProduct:
      executeSumProduct();
      return;
    default:
      return;  // not an aggregate; shapeOf never hands one here
  }
}

void EquationSolver::ExecuteFunction(std::int32_t id) {
  const auto f = static_cast<EquationFunction>(id);
  switch (shapeOf(f)) {
    case FunctionShape::Unary:
      ReplaceOnStack(unaryValue(f, getFromStack()));
      return;
    case FunctionShape::Binary: {
      // The last argument is on top.
      const double b = removeFromStack();
      const double a = removeFromStack();
      AddToStack(binaryValue(f, a, b));
      return;
    }
    case FunctionShape::Ternary: {
      const double c = removeFromStack();
      const double b = removeFromStack();
      const double a = removeFromStack();
      AddToStack(ternaryValue(f, a, b, c));
      return;
    }
    case FunctionShape::Quantile: {
      double args[4] = {0.0, 0.0, 0.0, 0.0};
      for (std::int32_t k = quantileArity(f) - 1; k >= 0; --k) args[k] = removeFromStack();
      AddToStack(quantileValue(f, args));
      return;
    }
    case FunctionShape::Rand:
      AddToStack(m_Definition != nullptr ? m_Definition->numberEngine.getNextDouble() : m_rand.nextDouble());
      return;
    case FunctionShape::Aggregate:
      executeAggregate(f);
      return;
    case FunctionShape::None:
      return;
  }
}

}  // namespace vantorel
