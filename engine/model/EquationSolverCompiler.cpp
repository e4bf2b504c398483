// The expression solver's compiler: a recursive-descent parser that turns an expression text
// into the postfix program and constant table, keeping a simulated stack depth to check that
// every operator and function receives its operands.
#include <algorithm>
#include <limits>

#include "log/Localization.h"
#include "model/CVantorelVariable.h"
#include "model/EquationSolver.h"
#include "platform/AsciiText.h"
#include "platform/Numbers.h"

namespace vantorel {
namespace {

// An entry's payload must stay below the lowest kind flag, or the entry would read as
// another kind.
constexpr std::int32_t kPayloadLimit = 0x100000;
// The kind flags sit in the four bits above the payload, so masking with this leaves the kind
// alone and one comparison settles what an entry is.
constexpr std::int32_t kKindMask = 0xF00000;

// ASCII letters; a byte of a multi-byte UTF-8 sequence counts as a letter, so names may hold
// any non-ASCII character.
bool isLetterChar(char c) {
  // The cast matters where char is signed: there a byte of 0x80 or more is negative and would fail
  // the comparison.
  return isAsciiLetter(c) || static_cast<unsigned char>(c) >= 0x80;
}
bool isCloser(char c) {
  return c == ']' || c == '}' || c == '\'';
}
bool isOperatorChar(char c) {
  return c == '+' || c == '-' || c == '*' || c == '/' || c == '^' || c == '%';
}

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
// Remaining text of the compiler

std::string_view EquationSolver::remainingEquation() const {
  if (m_equationStart >= m_sEquation.size()) return std::string_view();
  return std::string_view(m_sEquation).substr(m_equationStart);
}

// The front is trimmed by moving m_equationStart and the back by shortening the string, so the
// characters in between keep their positions.
void EquationSolver::trimEquation() {
  while (m_equationStart < m_sEquation.size() && isTrimmed(m_sEquation[m_equationStart])) ++m_equationStart;
  std::size_t end = m_sEquation.size();
  while (end > m_equationStart && isTrimmed(m_sEquation[end - 1])) --end;
  m_sEquation.resize(end);
}

void EquationSolver::dropEquation(std::size_t count) {
  m_equationStart = std::min(m_sEquation.size(), m_equationStart + count);
}

// ---------------------------------------------------------------------------------------
// Compiler

bool EquationSolver::evaluateEquation(std::string_view text) {
  // The decoded steps belong to the previous program. Marking them stale and resetting both
  // thresholds sends the next solve through solveLocked, which decodes the new program before it
  // runs.
  m_stepsCurrent = false;
  m_uncheckedFromValues = kNoUncheckedRun;
  m_callFreeFromValues = kNoUncheckedRun;
  // While compiling, this is the index of the top value the program would have at this point, so
  // -1 is an empty stack and 0 is exactly one value. The evaluator later uses the same field for
  // the real stack.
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
  // Lower-casing also lets parseNumeric read 2E3, since it tests for a lower-case e alone. Token
  // retrieval keeps the spelling as written.
  m_sEquation = m_bTokenRetrieval ? std::string(text) : toLowerAscii(text);
  m_equationStart = 0;
  trimEquation();
  if (equationEmpty()) {
    if (m_bTokenRetrieval) return true;
    m_errReason = 1;
    return false;
  }

  // Each call compiles one step, so a-b*c takes two: a, then the minus, which reads b*c as its
  // operand before it is emitted. The program becomes a b c * -. Only the first step may start
  // with a sign.
  bool ok = parseExpression(true, 0);
  while (ok && !equationEmpty()) ok = parseExpression(false, 0);
  if (!ok) {
    // A step that named its own token keeps it; otherwise the text left at the point of failure
    // serves as the token.
    if (m_errToken.empty()) m_errToken = std::string(remainingEquation());
    return false;
  }
  // The depth is not checked here, because token retrieval records function names as plain tokens:
  // max(1,2) leaves three values.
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
  // For 1,2,3 the stack index is 2, so entry 2 is copied over entry 0. The program still pushes
  // three values, but the evaluator returns the bottom one, which is now 3.
  m_pExecuteStack[0] = m_pExecuteStack[static_cast<std::size_t>(m_lStackIndex)];
  m_lStackIndex = 0;
  return true;
}

// Compiles one operand or operator, plus whatever binds tighter than the operator that asked for
// it. Level 0 takes a single step, level 1 (after + or -) goes on through *, / and ^, and level 2
// (after *, / or ^) goes on through powers only. Thus a-b-c groups from the left, while a^b^c
// becomes a^(b^c).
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
  // Cleared at every step, so after a step it tells parseFunction whether that step was a list
  // separator. That is how the minus in max(1,-2) is taken as a sign.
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
    // A closing parenthesis emits nothing. It lowers the level, and the loop that opened the
    // parenthesis, here or in parseFunction, ends when it sees the level back at its starting
    // value.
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
      // This test must come before the one for empty text, or a closing parenthesis at the very
      // end would be reported as missing.
      if (m_lParenLevel <= outer) break;
      if (equationEmpty()) {
        m_errReason = 15;
        return false;
      }
      unary = false;
    }
  } else if (Localization::IsListSeparator(c)) {
    // A separator emits no entry: the arguments simply stay next to each other on the stack.
    dropEquation(1);
    resetUnary = true;
  } else {
    return false;
  }
  trimEquation();
  return true;
}

bool EquationSolver::parseOperator(char c, bool unaryAllowed) {
  // A leading minus compiles as a subtraction from zero. Its operand is read at level 1, so -x^2
  // becomes 0-(x^2).
  if (c == '-' && unaryAllowed) pushConstant(0.0);
  // Percent follows its operand and reads none of its own: 50% becomes 50 0.01 *, which is 0.5.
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
    // The right operand must leave exactly one value. In a*(b,c) it leaves two, which fails with
    // reason 2.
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

// Returns the length of the raw name at the front. Inside brackets, braces or an open pair of
// apostrophes any character belongs to it, so [a b]+c gives 5. Elsewhere a blank is taken only
// after a colon and within parentheses.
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

// The longest match wins, so a variable called pie is not read as pi followed by e. A two-letter
// variable equal to pi gives way to the constant, and e is tried after the others.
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
    // The id is added to the kind flag, so one outside the payload range would change the flag
    // bits.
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
  // An unknown name gets a variable entry with payload 0, which keeps the depth right for the
  // operators around it.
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
  // An arity of -1 means any number of arguments. Their count is pushed last, because the
  // aggregate pops it first. For sum(1,2,3) on an empty stack the index goes to 2, then 3 with the
  // count, and the effect of -3 brings it to 0, one result.
  if (arity == -1) {
    count = static_cast<std::int64_t>(m_lStackIndex) - depth;
    pushConstant(static_cast<double>(count));
  }
  if (static_cast<EquationFunction>(id) == EquationFunction::Array)
    m_lMaxArrayIndex = wrapAdd(m_lMaxArrayIndex, 1);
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
    // The inserted operator has the ordinary precedence of *, so 2x^2 is 2*(x^2) and 1/2x is
    // (1/2)*x.
    --m_equationStart;
    m_sEquation[m_equationStart] = '*';
  }
  return true;
}

void EquationSolver::addToConstantStack(double value) {
  const std::int32_t index = wrapAdd(m_lConstantIndex, 1);
  if (index < 0 || index >= kPayloadLimit) stackError();
  m_lConstantIndex = index;
  growTable(m_pConstants, m_lConstantSize, std::int64_t{index} + 1);
  m_pConstants[static_cast<std::size_t>(index)] = value;
}

void EquationSolver::pushConstant(double value) {
  addToConstantStack(value);
  // Relies on addToConstantStack having just set m_lConstantIndex to the new slot. Equal constants
  // are not shared; each occurrence takes its own slot.
  addToExecuteStack(kConstantEntry + m_lConstantIndex, 1);
}

// The effect is the net change in depth, with no value computed. For 2+3*x the stack index runs 0,
// 1, 2, then 1 after the product and 0 after the sum.
void EquationSolver::addToExecuteStack(std::int32_t entry, std::int32_t stackEffect) {
  m_lStackIndex = wrapAdd(m_lStackIndex, stackEffect);
  const std::int32_t index = wrapAdd(m_lExecuteIndex, 1);
  // The largest index is refused as well, since a loop running i up to and including it could not
  // end.
  if (index < 0 || index == std::numeric_limits<std::int32_t>::max()) stackError();
  m_lExecuteIndex = index;
  growTable(m_pExecuteStack, m_lExecuteSize, std::int64_t{index} + 1);
  m_pExecuteStack[static_cast<std::size_t>(index)] = entry;
}

// Only function entries count. Operators are passed over, so a product of two variables still
// gives false.
bool EquationSolver::EquationContainsFunctions() const {
  for (std::int32_t i = 0; i <= m_lExecuteIndex; ++i) {
    const std::int32_t entry = m_pExecuteStack[static_cast<std::size_t>(i)];
    if ((entry & kConstantEntry) != 0 || (entry & kVariableEntry) != 0) continue;
    if ((entry & kFunctionEntry) == 0) continue;
    // The aggregates do not keep an expression from being linear.
    switch (static_cast<EquationFunction>(entry & ~kFunctionEntry)) {
      case EquationFunction::Sum:
      case EquationFunction::Array:
      case EquationFunction::SumProduct:
      case EquationFunction::Average:
        break;
      default:
        return true;
    }
  }
  return false;
}

}  // namespace vantorel
