// The expression solver's construction, its function table and the vocabulary and lexical
// rules of the expression language: keywords, function lookup, variable lookup and the
// conversion of number tokens.
#include "model/EquationSolver.h"

#include <charconv>
#include <limits>
#include <system_error>

#include "log/Localization.h"
#include "model/CVantorelException.h"
#include "model/CVantorelVariable.h"
#include "platform/AsciiText.h"
#include "search/VantorelDefinition.h"

namespace vantorel {
namespace {

// Sets up an expression solver and answers the lexical questions of its compiler: which function,
// constant, variable or number starts a piece of text. Functions and variables are matched by the
// longest name that is a prefix, functions through the order of the table and variables by
// comparing lengths. A function match is left in member fields, which the next successful match
// overwrites, so they have to be read before then. Malformed numbers end in an exception that
// carries m_sEquationStr, which must therefore be set before parsing.
constexpr std::int64_t kRandomSeed = 1352452;

using F = EquationFunction;

// Ordered by decreasing name length, so that the first row whose name starts a text is the
// longest function name that starts it.
const std::array<EquationSolver::Functions, EquationSolver::kFunctionCount> kFunctionTable = {{
    {F::SumProduct, -1, "sumproduct", 10},
    {F::LogNormPpf, 3, "lognormppf", 10},
    {F::PoissonPpf, 2, "poissonppf", 10},
    {F::UniformPpf, 3, "uniformppf", 10},
    {F::WeibullPpf, 3, "weibullppf", 10},
    {F::CauchyPpf, 3, "cauchyppf", 9},
    {F::ParetoPpf, 4, "paretoppf", 9},
    {F::ChiSqPpf, 2, "chisqppf", 8},
    {F::GammaPpf, 3, "gammappf", 8},
    {F::Average, -1, "average", 7},
    {F::BetaPpf, 3, "betappf", 7},
    {F::NormPpf, 3, "normppf", 7},
    {F::Signum, 1, "signum", 6},
    {F::Finite, 1, "finite", 6},
    {F::ExpPpf, 2, "expppf", 6},
    {F::Clamp, 3, "clamp", 5},
    {F::Floor, 1, "floor", 5},
    {F::Atan2, 2, "atan2", 5},
    {F::Log10, 1, "log10", 5},
    {F::Array, -1, "array", 5},
    {F::Fmod, 2, "fmod", 4},
    {F::Sqrt, 1, "sqrt", 4},
    {F::Acos, 1, "acos", 4},
    {F::Asin, 1, "asin", 4},
    {F::Atan, 1, "atan", 4},
    {F::Ceil, 1, "ceil", 4},
    {F::Sinh, 1, "sinh", 4},
    {F::Cosh, 1, "cosh", 4},
    {F::Tanh, 1, "tanh", 4},
    {F::Dtor, 1, "dtor", 4},
    {F::Rtod, 1, "rtod", 4},
    {F::Rand, 0, "rand", 4},
    {F::TPpf, 2, "tppf", 4},
    {F::Abs, 1, "abs", 3},
    {F::Cos, 1, "cos", 3},
    {F::Exp, 1, "exp", 3},
    {F::Max, 2, "max", 3},
    {F::Min, 2, "min", 3},
    {F::Pow, 2, "pow", 3},
    {F::Sin, 1, "sin", 3},
    {F::Log, 1, "log", 3},
    {F::Tan, 1, "tan", 3},
    {F::Sum, -1, "sum", 3},
    {F::Eq, 2, "eq", 2},
    {F::Ne, 2, "ne", 2},
    {F::Lt, 2, "lt", 2},
    {F::Le, 2, "le", 2},
    {F::Gt, 2, "gt", 2},
    {F::Ge, 2, "ge", 2},
    {F::If, 3, "if", 2},
}};

}  // namespace

// ---------------------------------------------------------------------------------------
// Construction and vocabulary

const std::array<EquationSolver::Functions, EquationSolver::kFunctionCount>& EquationSolver::functionTable() {
  return kFunctionTable;
}

// The three tables start with 100 slots to agree with the recorded capacities of 100 in the
// header, which growTable trusts instead of the vectors' sizes. The variable list is held by
// pointer, so a definition has to outlive its solver. The fixed seed makes every solver's private
// generator start from the same state.
EquationSolver::EquationSolver(VantorelDefinition* definition)
    : m_pExecuteStack(100, 0),
      m_pConstants(100, 0.0),
      m_pStack(100, 0.0),
      m_Definition(definition),
      m_rand(static_cast<std::uint64_t>(kRandomSeed)),
      m_vAllVariables(definition != nullptr ? &definition->allVariables : &m_ownVariables) {}

bool EquationSolver::IsKeyword(std::string_view name) const {
  for (const Functions& row : kFunctionTable) {
    const auto length = static_cast<std::size_t>(row.m_functionLength);
    // Lengths only decrease down the table, so no later row can match once one is shorter than the
    // name. "width" stops at the first four-letter row. The names tested after the loop have at
    // most two letters, as short as the shortest row, so they still get there.
    if (length < name.size()) return false;
    if (length == name.size() && row.m_functionName == name) return true;
  }
  return name == "or" || name == "pi" || name == "e";
}

bool EquationSolver::IsFunction(std::string_view text) {
  for (const Functions& row : kFunctionTable) {
    // Set before the length test, so a failed search leaves 2, the length of the last row, while
    // the other three fields keep their earlier values.
    m_iLength = row.m_functionLength;
    const auto length = static_cast<std::size_t>(row.m_functionLength);
    if (text.size() < length) continue;
    // Only the start has to match: "atan2(y,x)" finds atan2 because that row stands before atan,
    // and "maximum" is taken as max.
    if (text.substr(0, length) == row.m_functionName) {
      m_sFunction = row.m_functionName;
      m_iFunction = static_cast<std::int32_t>(row.m_functionType);
      m_iNumParameters = row.m_numParameters;
      return true;
    }
  }
  return false;
}

bool EquationSolver::IsPI(std::string_view text) {
  // A prefix test, so "pivot" passes too; longer names have to be ruled out by the caller.
  return text.size() >= 2 && text.substr(0, 2) == "pi";
}

bool EquationSolver::IsE(std::string_view text) {
  // Any text beginning with "e" passes, "exp(1)" included, so function and variable names need to
  // be tried before this.
  return !text.empty() && text.front() == 'e';
}

CVantorelVariable* EquationSolver::isVariable() const {
  const std::string_view rest = remainingEquation();
  CVantorelVariable* best = nullptr;
  std::size_t bestLength = 0;
  for (const auto& variable : *m_vAllVariables) {
    if (!variable) continue;
    const std::string& name = variable->name;
    // Skipping names no longer than the best one makes the longest match win, and the earlier
    // variable on a tie. With x and x1 in the list, "x1+2" gives x1.
    if (name.empty() || name.size() > rest.size() || name.size() <= bestLength) continue;
    bool match = true;
    for (std::size_t i = 0; i < name.size() && match; ++i) {
      // Only the name is lowered, not the text, so outside token retrieval the remaining text must
      // already be in lower case to match.
      const char c = m_bTokenRetrieval ? name[i] : toLowerAscii(name[i]);
      match = c == rest[i];
    }
    if (match) {
      best = variable.get();
      bestLength = name.size();
    }
  }
  return best;
}

double EquationSolver::betterParseDouble(std::string_view text) const {
  // Upper-casing lets the exponent test below look for "E" alone.
  const std::string s = toUpperAscii(trimControl(text));
  std::size_t pos = 0;
  const bool negative = pos < s.size() && s[pos] == '-';
  if (negative) ++pos;
  std::string integerDigits;
  while (pos < s.size()) {
    if (isAsciiDigit(s[pos])) {
      // A comma is skipped only between digits, so "1,234" reads as 1234 while "1," stops after
      // the 1.
      integerDigits += s[pos++];
    } else if (s[pos] == ',' && !integerDigits.empty() && pos + 1 < s.size() && isAsciiDigit(s[pos + 1])) {
      ++pos;  // a grouping separator between digits
    } else {
      break;
    }
  }
  std::string fractionDigits;
  if (pos < s.size() && s[pos] == Localization::kDecimalSeparator) {
    ++pos;
    while (pos < s.size() && isAsciiDigit(s[pos])) fractionDigits += s[pos++];
  }
  // One digit on either side of the separator is enough; an empty text or a lone "-" raises the
  // error.
  if (integerDigits.empty() && fractionDigits.empty()) throw CVantorelException(-11001, 17, m_sEquationStr);
  std::string exponent;
  if (pos < s.size() && s[pos] == 'E') {
    std::size_t q = pos + 1;
    const bool negativeExponent = q < s.size() && s[q] == '-';
    if (negativeExponent) ++q;
    // Without a digit after it the "E" is left unread, so "2E" is 2.
    if (q < s.size() && isAsciiDigit(s[q])) {
      if (negativeExponent) exponent += '-';
      while (q < s.size() && isAsciiDigit(s[q])) exponent += s[q++];
    }
  }
  // Rebuilds the number in the fixed form from_chars reads, with "." as separator and no grouping,
  // whatever separator the input used.
  std::string clean = negative ? "-" : "";
  clean += integerDigits.empty() ? "0" : integerDigits;
  if (!fractionDigits.empty()) clean += "." + fractionDigits;
  if (!exponent.empty()) clean += "E" + exponent;

  double value = 0.0;
  const auto result = std::from_chars(clean.data(), clean.data() + clean.size(), value);
  // from_chars leaves value untouched when out of range, so the result is chosen from the decimal
  // magnitude. "1E400" has magnitude 1 plus exponent 400, and the positive total gives infinity.
  // "0.001E-400" has -2 - 400 and gives zero.
  if (result.ec == std::errc::result_out_of_range) {
    // Beyond the range of doubles: an infinity when the decimal magnitude is large, a zero
    // when it is tiny.
    std::size_t firstNonZero = integerDigits.find_first_not_of('0');
    std::int64_t magnitude = firstNonZero == std::string::npos
                                 ? 0
                                 : static_cast<std::int64_t>(integerDigits.size() - firstNonZero);
    if (firstNonZero == std::string::npos) {
      const std::size_t fractionNonZero = fractionDigits.find_first_not_of('0');
      // Half the minimum keeps an all-zero number far below zero while leaving room to add the
      // exponent without overflow.
      magnitude = fractionNonZero == std::string::npos ? std::numeric_limits<std::int64_t>::min() / 2
                                                       : -static_cast<std::int64_t>(fractionNonZero);
    }
    const bool exponentNegative = !exponent.empty() && exponent.front() == '-';
    const std::size_t exponentDigits = exponent.size() - (exponentNegative ? 1 : 0);
    // Capping exponents of more than 15 digits keeps stoll from throwing on a value too large for
    // it.
    const std::int64_t exponentValue =
        exponentDigits > 15 ? std::int64_t{1000000000000000}
                            : (exponent.empty() ? 0 : std::stoll(exponent.substr(exponentNegative ? 1 : 0)));
    const std::int64_t total = magnitude + (exponentNegative ? -exponentValue : exponentValue);
    value = total > 0 ? std::numeric_limits<double>::infinity() : 0.0;
    if (negative) value = -value;
  } else if (result.ec != std::errc() || result.ptr != clean.data() + clean.size()) {
    throw CVantorelException(-11001, 17, m_sEquationStr);
  }
  return value;
}

bool EquationSolver::isTrimmed(char c) {
  return static_cast<unsigned char>(c) <= 32;
}

// Returns a view into the argument, so the underlying text must outlive the result; a text of
// blanks only gives an empty view.
std::string_view EquationSolver::trimControl(std::string_view s) {
  std::size_t b = 0, e = s.size();
  while (b < e && isTrimmed(s[b])) ++b;
  while (e > b && isTrimmed(s[e - 1])) --e;
  return s.substr(b, e - b);
}

// Declared [[noreturn]], so it must always end in the throw; returning would be undefined
// behaviour.
void EquationSolver::stackError() const {
  throw CVantorelException(-11001, 0, m_sEquationStr);
}

}  // namespace vantorel
