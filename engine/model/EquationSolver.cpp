// The expression solver: function table, lexical rules, compiler, evaluator, relation split
// with stepped bounds, and the linearity probe.
#include "model/EquationSolver.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

#include "log/Localization.h"
#include "model/CVantorelException.h"
#include "model/CVantorelVariable.h"
#include "model/ConstraintParser.h"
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
#include "platform/AsciiText.h"
#include "platform/Numbers.h"
#include "search/VantorelDefinition.h"
#include "solution/Solution.h"

namespace vantorel {
namespace {

// An entry's payload must stay below the lowest kind flag, or the entry would read as
// another kind.
constexpr std::int32_t kPayloadLimit = 0x100000;
constexpr std::int32_t kKindMask = 0xF00000;

constexpr std::int64_t kRandomSeed = 1352452;
constexpr double kTolerance = 1e-5;

// Quantile arguments are limited to this interval before they reach a distribution.
constexpr double kLowestProbability = 1e-06;
constexpr double kHighestProbability = 0.999999;

constexpr double kLog10Divisor = 2.302585092994046;
constexpr double kDegreesToRadians = 0.017453292519943278;
constexpr double kRadiansToDegrees = 57.29577951308238;
constexpr double kCauchyPi = 3.141592653589793;

// Ids of the functions that do not keep an expression from being linear.
constexpr std::int32_t kSum = 25;
constexpr std::int32_t kArray = 26;
constexpr std::int32_t kSumProduct = 27;
constexpr std::int32_t kAverage = 28;

// ASCII letters; a byte of a multi-byte UTF-8 sequence counts as a letter, so names may hold
// any non-ASCII character.
bool isLetterChar(char c) {
  return isAsciiLetter(c) || static_cast<unsigned char>(c) >= 0x80;
}
// The compiler trims every character whose code is at most 32.
bool isTrimmed(char c) {
  return static_cast<unsigned char>(c) <= 32;
}
bool isCloser(char c) {
  return c == ']' || c == '}' || c == '\'';
}
bool isOperatorChar(char c) {
  return c == '+' || c == '-' || c == '*' || c == '/' || c == '^' || c == '%';
}

std::string_view trimControl(std::string_view s) {
  std::size_t b = 0, e = s.size();
  while (b < e && isTrimmed(s[b])) ++b;
  while (e > b && isTrimmed(s[e - 1])) --e;
  return s.substr(b, e - b);
}

double limitProbability(double p) {
  if (p >= kHighestProbability) return kHighestProbability;
  if (p <= kLowestProbability) return kLowestProbability;
  return p;
}

const std::array<EquationSolver::Functions, EquationSolver::kFunctionCount> kFunctionTable = {{
    {27, -1, "sumproduct", 10}, {44, 3, "lognormppf", 10}, {47, 2, "poissonppf", 10},
    {49, 3, "uniformppf", 10},  {50, 3, "weibullppf", 10}, {40, 3, "cauchyppf", 9},
    {46, 4, "paretoppf", 9},    {41, 2, "chisqppf", 8},    {43, 3, "gammappf", 8},
    {28, -1, "average", 7},     {39, 3, "betappf", 7},     {45, 3, "normppf", 7},
    {30, 1, "signum", 6},       {38, 1, "finite", 6},      {42, 2, "expppf", 6},
    {29, 3, "clamp", 5},        {10, 1, "floor", 5},       {11, 2, "atan2", 5},
    {12, 1, "log10", 5},        {26, -1, "array", 5},      {13, 2, "fmod", 4},
    {2, 1, "sqrt", 4},          {16, 1, "acos", 4},        {17, 1, "asin", 4},
    {18, 1, "atan", 4},         {19, 1, "ceil", 4},        {15, 1, "sinh", 4},
    {9, 1, "cosh", 4},          {14, 1, "tanh", 4},        {22, 1, "dtor", 4},
    {23, 1, "rtod", 4},         {24, 0, "rand", 4},        {48, 2, "tppf", 4},
    {1, 1, "abs", 3},           {4, 1, "cos", 3},          {5, 1, "exp", 3},
    {8, 2, "max", 3},           {7, 2, "min", 3},          {6, 2, "pow", 3},
    {3, 1, "sin", 3},           {20, 1, "log", 3},         {21, 1, "tan", 3},
    {25, -1, "sum", 3},         {31, 2, "eq", 2},          {32, 2, "ne", 2},
    {33, 2, "lt", 2},           {34, 2, "le", 2},          {35, 2, "gt", 2},
    {36, 2, "ge", 2},           {37, 3, "if", 2},
}};

// Decrements the compiler's nesting depth when a step returns or raises.
class NestingGuard {
 public:
  explicit NestingGuard(std::int32_t& depth) : depth_(depth) { ++depth_; }
  ~NestingGuard() { --depth_; }
  NestingGuard(const NestingGuard&) = delete;
  NestingGuard& operator=(const NestingGuard&) = delete;

 private:
  std::int32_t& depth_;
};

}  // namespace

// ---------------------------------------------------------------------------------------
// Private generator of rand

EquationSolver::SolverRandom::SolverRandom(std::int64_t seed) noexcept
    : seed_((static_cast<std::uint64_t>(seed) ^ 0x5DEECE66DULL) & ((1ULL << 48) - 1)) {}

std::uint32_t EquationSolver::SolverRandom::next(int bits) noexcept {
  seed_ = (seed_ * 0x5DEECE66DULL + 0xBULL) & ((1ULL << 48) - 1);
  return static_cast<std::uint32_t>(seed_ >> (48 - bits));
}

double EquationSolver::SolverRandom::nextDouble() noexcept {
  const std::uint64_t high = next(26);
  const std::uint64_t low = next(27);
  return static_cast<double>((high << 27) + low) * 0x1.0p-53;
}

// ---------------------------------------------------------------------------------------
// Construction and vocabulary

const std::array<EquationSolver::Functions, EquationSolver::kFunctionCount>& EquationSolver::functionTable() {
  return kFunctionTable;
}

EquationSolver::EquationSolver(VantorelDefinition* definition)
    : m_pExecuteStack(100, 0),
      m_pConstants(100, 0.0),
      m_pStack(100, 0.0),
      m_Definition(definition),
      m_rand(kRandomSeed),
      m_vAllVariables(definition != nullptr ? &definition->allVariables : &m_ownVariables) {}

bool EquationSolver::IsKeyword(std::string_view name) const {
  for (const Functions& row : kFunctionTable) {
    const auto length = static_cast<std::size_t>(row.m_functionLength);
    if (length < name.size()) return false;
    if (length == name.size() && row.m_functionName == name) return true;
  }
  return name == "or" || name == "pi" || name == "e";
}

bool EquationSolver::IsFunction(std::string_view text) {
  for (const Functions& row : kFunctionTable) {
    m_iLength = row.m_functionLength;
    const auto length = static_cast<std::size_t>(row.m_functionLength);
    if (text.size() < length) continue;
    if (text.substr(0, length) == row.m_functionName) {
      m_sFunction = row.m_functionName;
      m_iFunction = row.m_functionType;
      m_iNumParameters = row.m_numParameters;
      return true;
    }
  }
  return false;
}

bool EquationSolver::IsPI(std::string_view text) {
  return text.size() >= 2 && text.substr(0, 2) == "pi";
}

bool EquationSolver::IsE(std::string_view text) {
  return !text.empty() && text.front() == 'e';
}

CVantorelVariable* EquationSolver::isVariable() const {
  const std::string_view rest = remainingEquation();
  CVantorelVariable* best = nullptr;
  std::size_t bestLength = 0;
  for (const auto& variable : *m_vAllVariables) {
    if (!variable) continue;
    const std::string& name = variable->name;
    if (name.empty() || name.size() > rest.size() || name.size() <= bestLength) continue;
    bool match = true;
    for (std::size_t i = 0; i < name.size() && match; ++i) {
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
  const std::string s = toUpperAscii(trimControl(text));
  std::size_t pos = 0;
  const bool negative = pos < s.size() && s[pos] == '-';
  if (negative) ++pos;
  std::string integerDigits;
  while (pos < s.size()) {
    if (isAsciiDigit(s[pos])) {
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
  if (integerDigits.empty() && fractionDigits.empty()) throw CVantorelException(-11001, 17, m_sEquationStr);
  std::string exponent;
  if (pos < s.size() && s[pos] == 'E') {
    std::size_t q = pos + 1;
    const bool negativeExponent = q < s.size() && s[q] == '-';
    if (negativeExponent) ++q;
    if (q < s.size() && isAsciiDigit(s[q])) {
      if (negativeExponent) exponent += '-';
      while (q < s.size() && isAsciiDigit(s[q])) exponent += s[q++];
    }
  }
  std::string clean = negative ? "-" : "";
  clean += integerDigits.empty() ? "0" : integerDigits;
  if (!fractionDigits.empty()) clean += "." + fractionDigits;
  if (!exponent.empty()) clean += "E" + exponent;

  double value = 0.0;
  const auto result = std::from_chars(clean.data(), clean.data() + clean.size(), value);
  if (result.ec == std::errc::result_out_of_range) {
    // Beyond the range of doubles: an infinity when the decimal magnitude is large, a zero
    // when it is tiny.
    std::size_t firstNonZero = integerDigits.find_first_not_of('0');
    std::int64_t magnitude = firstNonZero == std::string::npos
                                 ? 0
                                 : static_cast<std::int64_t>(integerDigits.size() - firstNonZero);
    if (firstNonZero == std::string::npos) {
      const std::size_t fractionNonZero = fractionDigits.find_first_not_of('0');
      magnitude = fractionNonZero == std::string::npos ? std::numeric_limits<std::int64_t>::min() / 2
                                                       : -static_cast<std::int64_t>(fractionNonZero);
    }
    const bool exponentNegative = !exponent.empty() && exponent.front() == '-';
    const std::size_t exponentDigits = exponent.size() - (exponentNegative ? 1 : 0);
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

// ---------------------------------------------------------------------------------------
// Remaining text of the compiler

std::string_view EquationSolver::remainingEquation() const {
  if (m_equationStart >= m_sEquation.size()) return std::string_view();
  return std::string_view(m_sEquation).substr(m_equationStart);
}

void EquationSolver::trimEquation() {
  while (m_equationStart < m_sEquation.size() && isTrimmed(m_sEquation[m_equationStart])) ++m_equationStart;
  std::size_t end = m_sEquation.size();
  while (end > m_equationStart && isTrimmed(m_sEquation[end - 1])) --end;
  m_sEquation.resize(end);
}

void EquationSolver::dropEquation(std::size_t count) {
  m_equationStart = std::min(m_sEquation.size(), m_equationStart + count);
}

void EquationSolver::stackError() const {
  throw CVantorelException(-11001, 0, m_sEquationStr);
}

// ---------------------------------------------------------------------------------------
// Compiler

bool EquationSolver::evaluateEquation(std::string_view text) {
  m_lStackIndex = -1;
  m_lArrayIndex = -1;
  m_lMaxArrayIndex = -1;
  m_lExecuteIndex = -1;
  m_lConstantIndex = -1;
  m_lParenLevel = 0;
  m_nestingDepth = 0;
  if (text.empty()) {
    m_errReason = 1;
    return false;
  }
  m_sEquation = m_bTokenRetrieval ? std::string(text) : toLowerAscii(text);
  m_equationStart = 0;
  trimEquation();
  if (equationEmpty()) {
    if (m_bTokenRetrieval) return true;
    m_errReason = 1;
    return false;
  }

  bool ok = parseExpression(true, 0);
  while (ok && !equationEmpty()) ok = parseExpression(false, 0);
  if (!ok) {
    if (m_errToken.empty()) m_errToken = std::string(remainingEquation());
    return false;
  }
  if (m_bTokenRetrieval) return true;
  if (m_lStackIndex == 0) return true;
  if (m_lExecuteIndex < 0) {
    // Nothing but separators or empty parentheses: there is no expression to evaluate.
    m_errReason = 7;
    return false;
  }
  for (std::int32_t i = 0; i <= m_lExecuteIndex; ++i) {
    if ((m_pExecuteStack[static_cast<std::size_t>(i)] & kKindMask) != kConstantEntry) {
      m_errReason = 2;
      return false;
    }
  }
  // A list of constants evaluates to its last one.
  if (m_lStackIndex < 0 || m_lStackIndex > m_lExecuteIndex) {
    m_errReason = 2;
    return false;
  }
  m_pExecuteStack[0] = m_pExecuteStack[static_cast<std::size_t>(m_lStackIndex)];
  m_lStackIndex = 0;
  return true;
}

bool EquationSolver::parseExpression(bool unaryAllowed, std::int32_t level) {
  if (m_nestingDepth >= kMaxNestingDepth) stackError();
  NestingGuard guard(m_nestingDepth);
  bool unary = unaryAllowed;
  // The operators that follow an operand at levels 1 and 2 are compiled one after the other;
  // each such continuation is a step of its own at the same level, taken here in a loop.
  for (;;) {
    if (!stepBody(unary)) return false;
    const std::string_view rest = remainingEquation();
    if (level == 1 && !rest.empty() && (rest[0] == '*' || rest[0] == '/' || rest[0] == '^')) {
      unary = false;
      continue;
    }
    if (level == 2 && rest.size() >= 2 && (rest.substr(0, 2) == "**" || rest[0] == '^')) {
      unary = false;
      continue;
    }
    return true;
  }
}

bool EquationSolver::stepBody(bool unaryAllowed) {
  resetUnary = false;
  trimEquation();
  if (equationEmpty()) {
    m_errReason = 7;
    m_errToken.clear();
    return false;
  }
  const char c = frontChar();
  if (isAsciiDigit(c) || c == Localization::kDecimalSeparator) {
    if (!parseNumeric()) return false;
  } else if (isLetterChar(c) || c == ':' || c == '$') {
    if (!parseAlpha(c)) return false;
  } else if (c == ')') {
    dropEquation(1);
    m_lParenLevel = wrapSub(m_lParenLevel, 1);
  } else if (c == '[' || c == '{' || c == '\'') {
    if (!parseAlpha(c)) {
      // Not a name that starts with the bracket: resolve the name inside it.
      dropEquation(1);
      if (equationEmpty()) return false;
      if (!parseAlpha(frontChar())) return false;
      if (equationEmpty()) return false;
      if (!isCloser(frontChar())) {
        m_errReason = 8;
        return false;
      }
      dropEquation(1);
    }
  } else if (isOperatorChar(c)) {
    if (!parseOperator(c, unaryAllowed)) return false;
  } else if (c == '(') {
    dropEquation(1);
    const std::int32_t outer = m_lParenLevel;
    m_lParenLevel = wrapAdd(outer, 1);
    bool unary = true;
    while (m_lParenLevel > outer) {
      if (!parseExpression(unary, 0)) return false;
      if (m_lParenLevel <= outer) break;
      if (equationEmpty()) {
        m_errReason = 15;
        return false;
      }
      unary = false;
    }
  } else if (Localization::IsListSeparator(c)) {
    dropEquation(1);
    resetUnary = true;
  } else {
    return false;
  }
  trimEquation();
  return true;
}

bool EquationSolver::parseOperator(char c, bool unaryAllowed) {
  if (c == '-' && unaryAllowed) pushConstant(0.0);
  if (c == '%') pushConstant(0.01);
  const std::string_view rest = remainingEquation();
  if (c == '*' && rest.size() >= 2 && rest[1] == '*') {
    dropEquation(1);
    c = '^';
  }
  dropEquation(1);
  if (c != '%') {
    const std::int64_t depth = m_lStackIndex;
    const std::int32_t level = (c == '*' || c == '/' || c == '^') ? 2 : 1;
    if (!parseExpression(true, level)) return false;
    if (static_cast<std::int64_t>(m_lStackIndex) != depth + 1) {
      m_errReason = 2;
      return false;
    }
  }
  std::int32_t op = kOperatorMultiply;
  switch (c) {
    case '+':
      op = kOperatorAdd;
      break;
    case '-':
      op = kOperatorSubtract;
      break;
    case '/':
      op = kOperatorDivide;
      break;
    case '^':
      op = kOperatorPower;
      break;
    default:
      op = kOperatorMultiply;
      break;
  }
  addToExecuteStack(kOperatorEntry + op, -1);
  return true;
}

std::size_t EquationSolver::scanRawToken() const {
  const std::string_view rest = remainingEquation();
  std::int64_t squareOpen = 0, braceOpen = 0, apostrophes = 0;
  bool colon = false;
  std::size_t n = 0;
  for (; n < rest.size(); ++n) {
    const char ch = rest[n];
    bool taken = isLetterChar(ch) || isAsciiDigit(ch) || ch == '.' || ch == '|' || ch == '$' || ch == '}' ||
                 ch == '[' || ch == '\'' || ch == ']' || ch == ':' || ch == '!' || ch == '_' || ch == '{';
    if (!taken) {
      taken = squareOpen > 0 || braceOpen > 0 || (apostrophes % 2) == 1 ||
              (ch == ' ' && colon && m_lParenLevel > 0);
    }
    if (!taken) break;
    if (ch == '[') ++squareOpen;
    if (ch == ']') --squareOpen;
    if (ch == '{') ++braceOpen;
    if (ch == '}') --braceOpen;
    if (ch == '\'') ++apostrophes;
    if (ch == ':') colon = true;
  }
  return n;
}

bool EquationSolver::parseAlpha(char /*c*/) {
  CVantorelVariable* variable = isVariable();
  const std::size_t v = variable != nullptr ? variable->name.size() : 0;
  std::size_t f = 0, p = 0, t = 0;
  if (m_bTokenRetrieval) {
    if (v == 0) {
      t = scanRawToken();
      m_Tokens.emplace_back(remainingEquation().substr(0, t));
    } else {
      m_Tokens.push_back(variable->name);
    }
  } else {
    if (IsFunction(remainingEquation())) f = m_sFunction.size();
    if (IsPI(remainingEquation())) p = 2;
  }
  if (v > f && v > p) {
    if (variable->id < 0 || variable->id >= kPayloadLimit) stackError();
    addToExecuteStack(kVariableEntry + variable->id, 1);
    dropEquation(v);
    return true;
  }
  if (f > v && f > p) return parseFunction();
  if (p == 2) {
    dropEquation(2);
    pushConstant(kPi);
    return true;
  }
  if (!m_bTokenRetrieval && IsE(remainingEquation())) {
    dropEquation(1);
    pushConstant(kE);
    return true;
  }
  if (t < 1) {
    m_errReason = 6;
    m_errToken = std::string(remainingEquation());
    return false;
  }
  addToExecuteStack(kVariableEntry, 1);
  dropEquation(t);
  return true;
}

bool EquationSolver::parseFunction() {
  const std::int32_t arity = m_iNumParameters;
  const std::int32_t id = m_iFunction;
  // Nested calls overwrite m_sFunction; this call's errors name this call's function.
  const std::string name = m_sFunction;
  dropEquation(name.size());
  if (equationEmpty()) {
    m_errReason = 10;
    m_errToken = name;
    return false;
  }
  // Everything between the name and its opening parenthesis is skipped.
  while (!equationEmpty() && frontChar() != '(') dropEquation(1);
  if (equationEmpty()) {
    m_errReason = 4;
    m_errToken = name;
    return false;
  }
  dropEquation(1);
  const std::int32_t outer = m_lParenLevel;
  m_lParenLevel = wrapAdd(outer, 1);
  const std::int64_t depth = m_lStackIndex;
  bool unary = true;
  while (m_lParenLevel > outer) {
    if (!parseExpression(unary, 0)) return false;
    if (m_lParenLevel <= outer) break;
    if (equationEmpty()) {
      m_errReason = 5;
      m_errToken = name;
      return false;
    }
    unary = resetUnary;
  }
  std::int64_t count = 0;
  if (arity != -1 && static_cast<std::int64_t>(m_lStackIndex) != depth + arity) {
    m_errReason = 2;
    m_errToken = name;
    return false;
  }
  if (arity == -1) {
    count = static_cast<std::int64_t>(m_lStackIndex) - depth;
    pushConstant(static_cast<double>(count));
  }
  if (id == kArray) m_lMaxArrayIndex = wrapAdd(m_lMaxArrayIndex, 1);
  const std::int64_t effect = arity == -1 ? -count : 1 - static_cast<std::int64_t>(arity);
  if (effect < std::numeric_limits<std::int32_t>::min()) stackError();
  addToExecuteStack(kFunctionEntry + id, static_cast<std::int32_t>(effect));
  return true;
}

bool EquationSolver::parseNumeric() {
  const std::string_view rest = remainingEquation();
  std::size_t n = 0;
  while (n < rest.size()) {
    const char ch = rest[n];
    if (isAsciiDigit(ch) || ch == Localization::kDecimalSeparator) {
      ++n;
    } else if (ch == 'e' && n + 1 < rest.size() && (rest[n + 1] == '-' || isAsciiDigit(rest[n + 1]))) {
      n += 2;
    } else if (m_bTokenRetrieval && ch == ':') {
      ++n;
    } else {
      break;
    }
  }
  const std::string number(rest.substr(0, n));
  dropEquation(n);
  const bool hasNext = !equationEmpty();
  const char next = hasNext ? frontChar() : '\0';
  if (m_bTokenRetrieval && number.find(':') != std::string::npos) {
    m_Tokens.push_back(number);
    addToExecuteStack(kVariableEntry, 1);
    return true;
  }
  pushConstant(betterParseDouble(number));
  // Implicit multiplication: 2x is 2*x and 3(x+1) is 3*(x+1). At least one character was
  // consumed, so the "*" takes the place of the last consumed one.
  if (hasNext && (isLetterChar(next) || next == '(' || next == '[' || next == '{')) {
    --m_equationStart;
    m_sEquation[m_equationStart] = '*';
  }
  return true;
}

void EquationSolver::addToConstantStack(double value) {
  const std::int32_t index = wrapAdd(m_lConstantIndex, 1);
  if (index < 0 || index >= kPayloadLimit) stackError();
  m_lConstantIndex = index;
  if (index >= m_lConstantSize) {
    m_lConstantSize += 100;
    m_pConstants.resize(static_cast<std::size_t>(m_lConstantSize), 0.0);
  }
  m_pConstants[static_cast<std::size_t>(index)] = value;
}

void EquationSolver::pushConstant(double value) {
  addToConstantStack(value);
  addToExecuteStack(kConstantEntry + m_lConstantIndex, 1);
}

void EquationSolver::addToExecuteStack(std::int32_t entry, std::int32_t stackEffect) {
  m_lStackIndex = wrapAdd(m_lStackIndex, stackEffect);
  const std::int32_t index = wrapAdd(m_lExecuteIndex, 1);
  if (index < 0 || index == std::numeric_limits<std::int32_t>::max()) stackError();
  m_lExecuteIndex = index;
  if (index >= m_lExecuteSize) {
    m_lExecuteSize += 100;
    m_pExecuteStack.resize(static_cast<std::size_t>(m_lExecuteSize), 0);
  }
  m_pExecuteStack[static_cast<std::size_t>(index)] = entry;
}

bool EquationSolver::EquationContainsFunctions() const {
  for (std::int32_t i = 0; i <= m_lExecuteIndex; ++i) {
    const std::int32_t entry = m_pExecuteStack[static_cast<std::size_t>(i)];
    if ((entry & kConstantEntry) != 0 || (entry & kVariableEntry) != 0) continue;
    if ((entry & kFunctionEntry) == 0) continue;
    const std::int32_t id = entry & ~kFunctionEntry;
    if (id != kSum && id != kArray && id != kSumProduct && id != kAverage) return true;
  }
  return false;
}

// ---------------------------------------------------------------------------------------
// Value stack

void EquationSolver::AddToStack(double value) {
  const std::int32_t index = wrapAdd(m_lStackIndex, 1);
  if (index < 0 || index == std::numeric_limits<std::int32_t>::max()) stackError();
  m_lStackIndex = index;
  if (index >= m_lStackSize) {
    m_lStackSize += 100;
    m_pStack.resize(static_cast<std::size_t>(m_lStackSize), 0.0);
  }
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

double EquationSolver::EquationSolve(const Solution* solution) {
  std::scoped_lock lock(m_lock);
  // Array records never outlive one evaluation, so an earlier failure cannot leave any.
  m_lArrayIndex = -1;
  if (m_lMaxArrayIndex < 0) {
    m_pArrayStack.clear();
    m_arrayEnd.clear();
  } else {
    const auto slots = static_cast<std::size_t>(m_lMaxArrayIndex) + 2;
    m_pArrayStack.assign(slots, 0.0);
    m_arrayEnd.assign(slots, 0);
  }
  m_lStackIndex = -1;
  for (std::int32_t i = 0; i <= m_lExecuteIndex; ++i) {
    const std::int32_t entry = m_pExecuteStack[static_cast<std::size_t>(i)];
    if ((entry & kConstantEntry) != 0) {
      const std::int32_t k = entry & ~kConstantEntry;
      if (k < 0 || k > m_lConstantIndex) stackError();
      AddToStack(m_pConstants[static_cast<std::size_t>(k)]);
    } else if ((entry & kVariableEntry) != 0) {
      const std::int32_t k = entry & ~kVariableEntry;
      double value = 0.0;
      if (solution != nullptr) {
        value = solution->varValues[checkIndex("Variable", k, solution->varValues.size())];
      }
      AddToStack(value);
    } else if ((entry & kFunctionEntry) != 0) {
      ExecuteFunction(entry & ~kFunctionEntry);
    } else if ((entry & kOperatorEntry) != 0) {
      const double b = removeFromStack();
      const double a = removeFromStack();
      switch (entry & ~kOperatorEntry) {
        case kOperatorAdd:
          AddToStack(a + b);
          break;
        case kOperatorMultiply:
          AddToStack(a * b);
          break;
        case kOperatorSubtract:
          AddToStack(a - b);
          break;
        case kOperatorDivide:
          AddToStack(a / b);
          break;
        case kOperatorPower:
          AddToStack(std::pow(a, b));
          break;
        default:
          break;
      }
    }
  }
  return m_pStack[0];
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

void EquationSolver::ExecuteFunction(std::int32_t id) {
  switch (id) {
    // One argument: read the top value and overwrite it.
    case 1:
      ReplaceOnStack(std::fabs(getFromStack()));
      return;
    case 2:
      ReplaceOnStack(std::sqrt(getFromStack()));
      return;
    case 3:
      ReplaceOnStack(std::sin(getFromStack()));
      return;
    case 4:
      ReplaceOnStack(std::cos(getFromStack()));
      return;
    case 5:
      ReplaceOnStack(std::exp(getFromStack()));
      return;
    case 9: {
      const double a = getFromStack();
      ReplaceOnStack((std::exp(a) + std::exp(-a)) * 0.5);
      return;
    }
    case 10:
      ReplaceOnStack(std::floor(getFromStack()));
      return;
    case 12:
      ReplaceOnStack(std::log(getFromStack()) / kLog10Divisor);
      return;
    case 14: {
      const double a = getFromStack();
      const double ea = std::exp(a);
      const double ema = std::exp(-a);
      // Where one of the exponentials overflows the quotient would be inf / inf.
      if (std::isinf(ea) || std::isinf(ema)) {
        ReplaceOnStack(std::copysign(1.0, a));
      } else {
        ReplaceOnStack((ea - ema) / (ema + ea));
      }
      return;
    }
    case 15: {
      const double a = getFromStack();
      ReplaceOnStack((std::exp(a) - std::exp(-a)) * 0.5);
      return;
    }
    case 16:
      ReplaceOnStack(std::acos(getFromStack()));
      return;
    case 17:
      ReplaceOnStack(std::asin(getFromStack()));
      return;
    case 18:
      ReplaceOnStack(std::atan(getFromStack()));
      return;
    case 19:
      ReplaceOnStack(std::ceil(getFromStack()));
      return;
    case 20:
      ReplaceOnStack(std::log(getFromStack()));
      return;
    case 21:
      ReplaceOnStack(std::tan(getFromStack()));
      return;
    case 22:
      ReplaceOnStack(getFromStack() * kDegreesToRadians);
      return;
    case 23:
      ReplaceOnStack(getFromStack() * kRadiansToDegrees);
      return;
    case 30: {
      const double a = getFromStack();
      ReplaceOnStack(a > 0.0 ? 1.0 : (a < 0.0 ? -1.0 : a));
      return;
    }
    case 38:
      ReplaceOnStack(std::fabs(getFromStack()) <= std::numeric_limits<double>::max() ? 1.0 : 0.0);
      return;
    default:
      break;
  }

  switch (id) {
    // Two arguments: pop the last argument first, push one result.
    case 6:
    case 7:
    case 8:
    case 11:
    case 13:
    case 31:
    case 32:
    case 33:
    case 34:
    case 35:
    case 36: {
      const double b = removeFromStack();
      const double a = removeFromStack();
      double r = 0.0;
      switch (id) {
        case 6:
          r = std::pow(a, b);
          break;
        case 7:
          r = nanMin(a, b);
          break;
        case 8:
          r = nanMax(a, b);
          break;
        case 11:
          r = std::atan2(a, b);
          break;
        case 13:
          r = std::remainder(a, b);
          break;
        case 31:
          r = a == b ? 1.0 : 0.0;
          break;
        case 32:
          r = a == b ? 0.0 : 1.0;
          break;
        case 33:
          r = a < b ? 1.0 : 0.0;
          break;
        case 34:
          r = a <= b ? 1.0 : 0.0;
          break;
        case 35:
          r = a > b ? 1.0 : 0.0;
          break;
        default:
          r = a >= b ? 1.0 : 0.0;
          break;
      }
      AddToStack(r);
      return;
    }
    case 29:
    case 37: {
      const double c = removeFromStack();
      const double b = removeFromStack();
      const double a = removeFromStack();
      if (id == 29) {
        AddToStack(MathUtil::clamp(a, b, c));
      } else {
        AddToStack(a == 0.0 ? c : b);
      }
      return;
    }
    case 24:
      AddToStack(m_Definition != nullptr ? m_Definition->numberEngine.getNextDouble() : m_rand.nextDouble());
      return;
    case kSum:
    case kAverage: {
      const std::int64_t argumentCount = toInt32(removeFromStack());
      const std::int64_t values = consumeOwnArrays(argumentCount);
      double total = 0.0;
      for (std::int64_t i = 0; i < values; ++i) total = removeFromStack() + total;
      AddToStack(id == kSum ? total : total / static_cast<double>(values));
      return;
    }
    case kArray: {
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
    case kSumProduct:
      executeSumProduct();
      return;
    default:
      break;
  }

  if (id < 39 || id > 50) return;
  // Quantile functions: the probability is the first argument.
  const std::int32_t arity = (id == 41 || id == 42 || id == 47 || id == 48) ? 2 : (id == 46 ? 4 : 3);
  double args[4] = {0.0, 0.0, 0.0, 0.0};
  for (std::int32_t k = arity - 1; k >= 0; --k) args[k] = removeFromStack();
  const double p = std::isnan(args[0]) ? args[0] : limitProbability(args[0]);
  const double b = args[1];
  const double c = args[2];
  double r = 0.0;
  switch (id) {
    case 39:
      r = CVantorelBetaDistribution::PPF(p, b, c);
      break;
    case 40:
      r = b > 0.0 ? std::tan((p - 0.5) * kCauchyPi) * b + c : std::numeric_limits<double>::quiet_NaN();
      break;
    case 41:
      r = CVantorelChiSquareDistribution::PPF(p, b);
      break;
    case 42:
      r = CVantorelExponentialDistribution::PPF(p, b);
      break;
    case 43:
      r = CVantorelGammaDistribution::PPF(p, b, c);
      break;
    case 44:
      r = CVantorelLogNormalDistribution::PPF(p, b, c);
      break;
    case 45:
      r = CVantorelNormalDistribution::PPF(p, b, c);
      break;
    case 46:
      r = CVantorelParetoDistribution::PPF(p, b, 1.0, c, args[3]);
      break;
    case 47:
      r = static_cast<double>(CVantorelPoissonDistribution::PPF(p, b));
      break;
    case 48:
      r = CVantorelTDistribution::PPF(p, b);
      break;
    case 49:
      r = c > b ? p * (c - b) + b : std::numeric_limits<double>::quiet_NaN();
      break;
    default:
      r = CVantorelWeibullDistribution::PPF(p, b, c);
      break;
  }
  AddToStack(r);
}

// ---------------------------------------------------------------------------------------
// Relation split and stepped bounds

namespace {

bool isRelationChar(char c) {
  return c == '<' || c == '>' || c == '=';
}

// Characters of a numeric part of a relation; "e" only before "-" or a digit of the text.
struct PartScan {
  bool numeric = true;
  bool list = false;
};

PartScan scanPart(std::string_view text, std::size_t begin, std::size_t end) {
  PartScan scan;
  for (std::size_t i = begin; i < end; ++i) {
    const char ch = text[i];
    if (Localization::IsListSeparator(ch) || ch == '(' || ch == ')') scan.list = true;
    const bool numberChar =
        ch == Localization::kDecimalSeparator || isAsciiWhitespace(ch) || ch == '-' || isAsciiDigit(ch) ||
        Localization::IsListSeparator(ch) || ch == '(' || ch == ')' ||
        (ch == 'e' && i + 1 < text.size() && (text[i + 1] == '-' || isAsciiDigit(text[i + 1])));
    if (!numberChar) scan.numeric = false;
  }
  return scan;
}

bool isReaderNumberChar(char ch) {
  return ch == Localization::kDecimalSeparator || isAsciiWhitespace(ch) || ch == '-' || isAsciiDigit(ch) ||
         ch == 'e';
}

}  // namespace

std::int32_t EquationSolver::countSteps(std::string_view text) {
  std::int32_t steps = 1;
  for (const char ch : text) {
    if (Localization::IsListSeparator(ch)) steps = wrapAdd(steps, 1);
  }
  return steps;
}

bool EquationSolver::readNextBound(std::string& rest, double& bound) {
  const std::size_t n = rest.size();
  if (n == 0) return false;
  std::size_t i = 0;
  while (i < n && (isAsciiWhitespace(rest[i]) || rest[i] == '(' || rest[i] == ')' ||
                   Localization::IsListSeparator(rest[i]))) {
    ++i;
  }
  if (i == n) return false;
  std::size_t e = i;
  while (e < n && isReaderNumberChar(rest[e])) ++e;
  if (e == n) e = n - 1;
  std::string number;
  if (e == i) {
    number = rest.substr(i);
  } else if (Localization::IsListSeparator(rest[e]) || rest[e] == ')') {
    number = rest.substr(i, e - i);
  } else {
    number = rest.substr(i, e - i + 1);
  }
  std::string compact;
  for (const char ch : number) {
    if (ch != ' ') compact += ch;
  }
  bound = betterParseDouble(compact);
  rest = e < n - 1 ? rest.substr(e) : std::string();
  m_lCurrentStep = wrapAdd(m_lCurrentStep, 1);
  return true;
}

bool EquationSolver::getNextLBNumber() {
  return readNextBound(m_sLBoundStr, m_dLBound);
}

bool EquationSolver::GetNextUBNumber() {
  return readNextBound(m_sUBoundStr, m_dUBound);
}

void EquationSolver::ChangeVariableBound() {
  if (m_lLBoundVariable) getNextLBNumber();
  if (m_lUBoundVariable) GetNextUBNumber();
  // An equality holds a stepped upper bound only; its lower bound follows it.
  if (m_lConstraintType == kRelationEqual) m_dLBound = m_dUBound;
}

std::string EquationSolver::EquationSplit(std::string_view relation) {
  m_dLBound = kNoLowerBound;
  m_dConstraintLBound = kNoLowerBound;
  m_dUBound = kNoUpperBound;
  m_dConstraintUBound = kNoUpperBound;
  m_lSteps = 1;
  m_lCurrentStep = 0;
  m_lLBoundVariable = false;
  m_lUBoundVariable = false;
  m_sEquationStr.clear();

  std::string t = toLowerAscii(trimControl(relation));
  t = std::string(ConstraintParser::stripEnclosingParentheses(t));
  if (!t.empty() && isRelationChar(t.front())) {
    m_errReason = 9;
    return std::string();
  }
  if (!t.empty() && isRelationChar(t.back())) {
    m_errReason = 10;
    return std::string();
  }
  char op = '\0';
  if (t.find('<') != std::string::npos) {
    op = '<';
  } else if (t.find('>') != std::string::npos) {
    op = '>';
  } else if (t.find('=') != std::string::npos) {
    op = '=';
  } else {
    m_errReason = 11;
    return std::string();
  }
  const std::size_t a = t.find(op);
  std::size_t restBegin = a + 1;
  if (restBegin < t.size() && t[restBegin] == '=') ++restBegin;
  const std::size_t second = t.find(op, restBegin);

  // Reads one bound side: a plain number, or a stepped bound whose first entry is read now.
  auto readSide = [this, &t](std::size_t begin, std::size_t end, bool isList, bool lower,
                             bool alwaysStepped) {
    const std::string side = t.substr(begin, end - begin);
    if (!isList && !alwaysStepped) {
      (lower ? m_dLBound : m_dUBound) = betterParseDouble(side);
      return true;
    }
    (lower ? m_lLBoundVariable : m_lUBoundVariable) = isList;
    m_lSteps = countSteps(side);
    (lower ? m_sLBoundStr : m_sUBoundStr) = side;
    if (!(lower ? getNextLBNumber() : GetNextUBNumber())) {
      m_errReason = 16;
      return false;
    }
    return true;
  };

  if (second != std::string::npos) {
    // P op E op Q
    std::size_t qBegin = second + 1;
    if (qBegin < t.size() && t[qBegin] == '=') ++qBegin;
    const PartScan p = scanPart(t, 0, a);
    if (p.list) varNumber1 = true;
    const PartScan q = scanPart(t, qBegin, t.size());
    if (q.list) varNumber3 = true;
    if (!p.numeric || !q.numeric) {
      m_errReason = 17;
      return std::string();
    }
    // A double-sided equality sets nothing and records no reason.
    if (op == '=') return std::string();
    if (op == '<') {
      m_lConstraintType = kRelationBetweenAscending;
      if (!readSide(0, a, p.list, true, false)) return std::string();
      if (!readSide(qBegin, t.size(), q.list, false, false)) return std::string();
    } else {
      m_lConstraintType = kRelationBetweenDescending;
      if (!readSide(0, a, p.list, false, false)) return std::string();
      if (!readSide(qBegin, t.size(), q.list, true, false)) return std::string();
    }
    m_sEquationStr = t.substr(restBegin, second - restBegin);
    return m_sEquationStr;
  }

  // P op Q
  const PartScan p = scanPart(t, 0, a);
  const PartScan q = scanPart(t, restBegin, t.size());
  if (q.list) varNumber2 = true;
  if (p.numeric && p.list && q.numeric && q.list) {
    m_errReason = 16;
    return std::string();
  }
  std::string expression;
  if (p.numeric) {
    if (op == '>') {
      m_lConstraintType = kRelationLessEqual;
      m_dLBound = kNoLowerBound;
      if (!readSide(0, a, p.list, false, true)) return std::string();
    } else if (op == '<') {
      m_lConstraintType = kRelationGreaterEqual;
      m_dUBound = kNoUpperBound;
      if (!readSide(0, a, p.list, true, true)) return std::string();
    } else {
      m_lConstraintType = kRelationEqual;
      if (!readSide(0, a, p.list, false, true)) return std::string();
      m_dLBound = m_dUBound;
    }
    expression = t.substr(restBegin);
  } else if (!q.numeric) {
    expression = t.substr(0, a) + "-(" + t.substr(restBegin) + ")";
    if (op == '<') {
      m_lConstraintType = kRelationLessEqual;
      m_dUBound = 0.0;
    } else if (op == '>') {
      m_lConstraintType = kRelationGreaterEqual;
      m_dLBound = 0.0;
    } else {
      m_lConstraintType = kRelationEqual;
      m_dLBound = 0.0;
      m_dUBound = 0.0;
    }
  } else {
    if (op == '>') {
      m_lConstraintType = kRelationGreaterEqual;
      m_dUBound = kNoUpperBound;
      if (!readSide(restBegin, t.size(), q.list, true, true)) return std::string();
    } else if (op == '<') {
      m_lConstraintType = kRelationLessEqual;
      m_dLBound = kNoLowerBound;
      if (!readSide(restBegin, t.size(), q.list, false, true)) return std::string();
    } else {
      m_lConstraintType = kRelationEqual;
      if (!readSide(restBegin, t.size(), q.list, false, true)) return std::string();
      m_dLBound = m_dUBound;
    }
    expression = t.substr(0, a);
  }
  m_sEquationStr = expression;
  return expression;
}

// ---------------------------------------------------------------------------------------
// Linear coefficients

bool EquationSolver::EquationLinearCoefficients(std::string_view text) {
  m_bTokenRetrieval = false;
  if (!evaluateEquation(text)) return false;
  if (EquationContainsFunctions()) return false;
  if (HasNonLinearVariables()) return false;
  // The probe needs solutions of a definition; a solver without one cannot probe.
  if (m_Definition == nullptr) return false;
  m_bLinear = false;
  const std::size_t n = m_vAllVariables->size();
  Solution low(*m_Definition);
  Solution high(*m_Definition);
  m_pCoefficients.assign(n, 0.0);

  SetLowerAndUpper(low, high, 1);
  Solution work(*m_Definition);
  work.copyValuesFrom(low);
  if (!calculateCoefficients(low, high, work, m_pCoefficients, 2.0)) return false;

  std::vector<double> confirm(n, 0.0);
  SetLowerAndUpper(low, high, 2);
  work.copyValuesFrom(high);
  if (!calculateCoefficients(low, high, work, confirm, 3.0) ||
      !equivalentCoefficients(m_pCoefficients, confirm)) {
    return false;
  }
  SetLowerAndUpper(low, high, 3);
  work.copyValuesFrom(high);
  if (!calculateCoefficients(low, high, work, confirm, 3.0) ||
      !equivalentCoefficients(m_pCoefficients, confirm)) {
    return false;
  }

  SetLowerAndUpper(low, high, 1);
  work.copyValuesFrom(low);
  double constant = EquationSolve(&work);
  for (std::size_t i = 0; i < n; ++i) constant = constant - m_pCoefficients[i] * low.varValues[i];
  m_dConstraintLBound = m_dLBound - constant;
  m_dConstraintUBound = m_dUBound - constant;
  m_dConstantTerm = constant;
  m_bLinear = true;
  return true;
}

void EquationSolver::SetLowerAndUpper(Solution& low, Solution& high, std::int32_t mode) const {
  const VariableList& list = *m_vAllVariables;
  for (std::size_t i = 0; i < list.size(); ++i) {
    const double lower = list[i]->GetLowerBound();
    const double upper = list[i]->GetUpperBound();
    double h = upper;
    if (mode == 2) {
      h = (upper - lower) * 0.9 + lower;
    } else if (mode == 3) {
      h = lower < 0.0 ? lower / 2 : upper;
    }
    double l = lower;
    if (l < -1000.0 && h > -1000.0) l = -1000.0;
    if (l - kTolerance < h && h < l + kTolerance) h = l * 0.1 + l;
    if (l - kTolerance < h && h < l + kTolerance) h = l + 0.1;
    if (h > 1000.0) h = l + 1000.0;
    high.setVariableValue(static_cast<std::int32_t>(i), h);
    low.setVariableValue(static_cast<std::int32_t>(i), l);
  }
}

bool EquationSolver::calculateCoefficients(Solution& low, Solution& high, Solution& work,
                                           std::vector<double>& coefficients, double divisor) {
  const std::size_t n = m_vAllVariables->size();
  if (coefficients.size() < n) coefficients.resize(n, 0.0);
  for (std::size_t i = 0; i < n; ++i) {
    const auto index = static_cast<std::int32_t>(i);
    const double w = work.varValues[i];
    const double b = high.varValues[i];
    const double a = low.varValues[i];
    work.setVariableValue(index, b);
    const double fB = EquationSolve(&work);
    work.setVariableValue(index, a);
    const double fA = EquationSolve(&work);
    coefficients[i] = (fB - fA) / (b - a);
    if (-kTolerance < coefficients[i] && coefficients[i] < kTolerance) {
      work.setVariableValue(index, w);
      continue;
    }
    const double m = (b - a) / divisor + a;
    work.setVariableValue(index, m);
    const double fM = EquationSolve(&work);
    const double e = (m - a) * coefficients[i];
    const double change = fM - fA;
    if (!(e - kTolerance < change && change < e + kTolerance)) return false;
    work.setVariableValue(index, w);
  }
  return true;
}

bool EquationSolver::equivalentCoefficients(const std::vector<double>& first,
                                            const std::vector<double>& second) const {
  const std::size_t n = std::min({m_vAllVariables->size(), first.size(), second.size()});
  for (std::size_t i = 0; i < n; ++i) {
    if (!(second[i] - kTolerance < first[i] && first[i] < second[i] + kTolerance)) return false;
  }
  return true;
}

namespace {

// The kinds whose values the client or an expression supplies.
bool isUserKind(const std::string& className) {
  return className == "CVantorelUserControlledVariable" || className == "CVantorelStringVariable";
}

// The kinds that keep an expression from being linear: the user kinds, design and permutation.
bool isNonLinearKind(const std::string& className) {
  return isUserKind(className) || className == "CVantorelDesignVariable" ||
         className == "CVantorelPermutationVariable";
}

}  // namespace

bool EquationSolver::usesVariableOfKind(bool (*isKind)(const std::string& className)) const {
  for (std::int32_t i = 0; i <= m_lExecuteIndex; ++i) {
    const std::int32_t entry = m_pExecuteStack[static_cast<std::size_t>(i)];
    if ((entry & kConstantEntry) != 0 || (entry & kVariableEntry) == 0) continue;
    const auto k = static_cast<std::size_t>(entry & ~kVariableEntry);
    if (k >= m_vAllVariables->size() || !(*m_vAllVariables)[k]) continue;
    if (isKind((*m_vAllVariables)[k]->getClassName())) return true;
  }
  return false;
}

bool EquationSolver::HasNonLinearVariables() const {
  return usesVariableOfKind(isNonLinearKind);
}

bool EquationSolver::HasUserVariables() const {
  return usesVariableOfKind(isUserKind);
}

}  // namespace vantorel
