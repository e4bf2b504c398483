// The expression solver's relation split: a relation text becomes its expression part and its
// bounds, and a stepped bound (a list of numbers) yields its next value on request.
#include "log/Localization.h"
#include "model/ConstraintParser.h"
#include "model/EquationSolver.h"
#include "platform/AsciiText.h"
#include "platform/Numbers.h"

namespace vantorel {

namespace {

// Turns a relation text into an expression and numeric bounds. EquationSplit normalizes the text,
// picks one operator, and lets scanPart decide which sides are numbers; numeric sides become
// bounds and the remaining text becomes the expression. List sides are kept as text in
// m_sLBoundStr or m_sUBoundStr, and readNextBound eats one entry from the front of that text per
// call. The split reads the first entry itself, so ChangeVariableBound is for the later ones and
// needs a split before it.
bool isRelationChar(char c) {
  return c == '<' || c == '>' || c == '=';
}

// Characters of a numeric part of a relation; "e" only before "-" or a digit of the text.
struct PartScan {
  bool numeric = true;
  bool list = false;
};

// Classifies text[begin, end). Parentheses alone already mark a list, so "(5)" is a list of one
// entry. The look-ahead after "e" may pass end, but there it meets the relation operator, so a
// part ending in "e" is not numeric.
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

// One more than the number of separators, so two separators give 3 steps and a text without them
// gives 1.
std::int32_t EquationSolver::countSteps(std::string_view text) {
  std::int32_t steps = 1;
  for (const char ch : text) {
    if (Localization::IsListSeparator(ch)) steps = wrapAdd(steps, 1);
  }
  return steps;
}

// Takes the first entry off rest and stores it in bound. If ';' is a list separator, "(1;2)"
// yields 1 and leaves ";2)", the next call yields 2 and leaves nothing, and a third returns false.
// On false, bound keeps its last value and the step counter stays put.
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
  // The number ran to the end of the text, so e steps back onto its last character. The branches
  // below then include that character: ";25" has i = 1 and e = 2 and gives "25", while a lone "7"
  // has e == i.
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
    // Spaces inside an entry are dropped, so "- 5" is parsed as "-5".
    if (ch != ' ') compact += ch;
  }
  bound = betterParseDouble(compact);
  // The separator stays at the front of rest, and the next call skips it. An entry ending on or
  // next to the last character leaves nothing to read.
  rest = e < n - 1 ? rest.substr(e) : std::string();
  // Both bounds share this counter, so a relation with two stepped sides advances it by 2 per
  // round.
  m_lCurrentStep = wrapAdd(m_lCurrentStep, 1);
  return true;
}

bool EquationSolver::getNextLBNumber() {
  return readNextBound(m_sLBoundStr, m_dLBound);
}

bool EquationSolver::GetNextUBNumber() {
  return readNextBound(m_sUBoundStr, m_dUBound);
}

// Moves the stepped bounds on by one entry. The flags are set for list sides only, so a plain
// number stays fixed, and a list that has run out keeps its last value because the results are
// ignored.
void EquationSolver::ChangeVariableBound() {
  if (m_lLBoundVariable) getNextLBNumber();
  if (m_lUBoundVariable) GetNextUBNumber();
  // An equality holds a stepped upper bound only; its lower bound follows it.
  if (m_lConstraintType == kRelationEqual) m_dLBound = m_dUBound;
}

// Returns the expression, or an empty string on failure. Bounds, step counts and flags are reset
// first, so a failed split does not keep the previous relation's bounds; m_errReason is only
// written on failure and not cleared here.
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
  // After trimming, an operator at either end means a missing side. Empty text passes both checks
  // and ends with reason 11.
  if (!t.empty() && isRelationChar(t.front())) {
    m_errReason = 9;
    return std::string();
  }
  if (!t.empty() && isRelationChar(t.back())) {
    m_errReason = 10;
    return std::string();
  }
  char op = '\0';
  // '=' is tried last because "<=" and ">=" contain it too; they must count as '<' and '>'.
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
  // Skipping '=' makes "<" and "<=" equivalent. For "2<=x<=8", a = 1, restBegin = 3, second = 4
  // and qBegin = 6, which gives expression "x" with bounds 2 and 8.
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
    // With two stepped sides, the side read last determines m_lSteps.
    m_lSteps = countSteps(side);
    (lower ? m_sLBoundStr : m_sUBoundStr) = side;
    // Fails for a side without any number, such as "()".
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
      // With '>' the larger value stands first, so "8>x>2" reads its left side as the upper bound.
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
  // With the number on the left the direction flips: "5>x" becomes x at most 5. If both sides are
  // plain numbers, this branch also wins and the right one becomes the expression.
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
    // Neither side is a number, so the right side moves over and is compared with 0: "x<y+2"
    // becomes "x-(y+2)" with upper bound 0. The parentheses apply the minus to the whole right
    // side.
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

}  // namespace vantorel
