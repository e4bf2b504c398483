// Or-clauses, double-sided relations and relation sides of constraint texts.
#include "model/ConstraintParser.h"

#include <functional>
#include <queue>
#include <utility>

#include "platform/AsciiText.h"

namespace vantorel {
namespace {

// Cuts constraint texts into pieces by position. The or-level methods share one keyword scan,
// which skips bracketed stretches, and slice the original text between the hits. The
// relation-level methods share one locator that trims, drops enclosing parentheses and picks the
// operator, then slice around it. That level knows nothing of "or", so a text with several clauses
// has to be cut into them first. Failures are left in errReason and, when a side was asked for,
// errToken; success resets neither, so an old code stays until a caller clears it.
bool isBlank(char c) {
  return static_cast<unsigned char>(c) <= 32;
}
bool isRelational(char c) {
  return c == '<' || c == '>' || c == '=';
}
bool isBracket(char c) {
  return c == '[' || c == '{' || c == ']' || c == '}';
}

// For every position p: whether p lies inside [..] or {..}, that is an opening bracket stands
// before p and the first bracket character after p is a closing one. One pass from each end.
std::vector<bool> bracketRegions(std::string_view text) {
  std::vector<bool> inside(text.size(), false);
  char nextBracket = '\0';  // the first bracket character after the current position
  std::vector<char> following(text.size(), '\0');
  // The entry is stored before nextBracket is updated, so a bracket character never counts as its
  // own follower.
  for (std::size_t i = text.size(); i-- > 0;) {
    following[i] = nextBracket;
    if (isBracket(text[i])) nextBracket = text[i];
  }
  bool openBefore = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // openBefore is never cleared; the following bracket decides. In "[a] or [b]" the "or" has an
    // opening bracket before it, but the next bracket is "[", so it lies outside.
    inside[i] = openBefore && (following[i] == ']' || following[i] == '}');
    if (text[i] == '[' || text[i] == '{') openBefore = true;
  }
  return inside;
}

}  // namespace

std::vector<std::size_t> ConstraintParser::keywordPositions(std::string_view text) const {
  const std::string lower = toLowerAscii(text);
  const std::vector<bool> inside = bracketRegions(lower);
  std::vector<std::size_t> positions;
  // The search starts at 1 because lower[hit - 1] is read below, and an "or" at position 0 has no
  // blank before it anyway.
  std::size_t hit = lower.find("or", 1);
  while (hit != std::string::npos) {
    const bool before = lower[hit - 1] == ' ';
    const bool after = hit + 2 == lower.size() || lower[hit + 2] == ' ';
    // The positions index the lowered copy but are used to cut the original text, so both must
    // have the same length.
    if (before && after && !inside[hit]) positions.push_back(hit);
    hit = lower.find("or", hit + 1);
  }
  return positions;
}

std::int32_t ConstraintParser::equationNumberOfConstraints(std::string_view text) {
  if (text.empty()) return 1;
  return static_cast<std::int32_t>(keywordPositions(text).size()) + 1;
}

std::vector<std::string> ConstraintParser::equationSplitOrAll(std::string_view text) {
  const std::vector<std::size_t> keywords =
      text.empty() ? std::vector<std::size_t>() : keywordPositions(text);
  std::vector<std::string> clauses;
  clauses.reserve(keywords.size() + 1);
  std::size_t begin = 0;
  for (const std::size_t keyword : keywords) {
    clauses.emplace_back(text.substr(begin, keyword - begin));
    // Skips the two letters of "or" and keeps the blanks: "x<1 or y<2" has its keyword at 4 and
    // gives "x<1 " and " y<2".
    begin = keyword + 2;
  }
  clauses.emplace_back(text.substr(begin));
  return clauses;
}

std::string ConstraintParser::equationSplitOr(std::string_view text, std::int32_t k) {
  if (text.empty()) return std::string(text);
  const std::vector<std::size_t> keywords = keywordPositions(text);
  const auto clauses = static_cast<std::int64_t>(keywords.size()) + 1;
  if (k < 1 || k > clauses) return std::string(text);
  const auto index = static_cast<std::size_t>(k - 1);
  // Clause k starts after keyword k - 1 and ends at keyword k; the first starts at 0 and the last
  // runs to the end of the text.
  const std::size_t begin = index == 0 ? 0 : keywords[index - 1] + 2;
  const std::size_t end = index < keywords.size() ? keywords[index] : text.size();
  return std::string(text.substr(begin, end - begin));
}

std::string_view ConstraintParser::stripEnclosingParentheses(std::string_view t) {
  const std::size_t n = t.size();
  if (n < 2 || t.front() != '(' || t.back() != ')') return t;
  // balance[j] is the number of "(" minus the number of ")" in t[0, j). The layer t[b, e)
  // encloses its text when balance[j] >= balance[b + 1] for every j in [b + 2, e - 1]; the
  // windows only shrink, so a min-heap with lazy removal answers every layer.
  std::vector<std::int64_t> balance(n + 1, 0);
  // For "(a)+(b)" the balance falls to 0 at j = 3, below balance[1] = 1, so the outer characters
  // are not a pair and the text stays whole. "((x<1))" loses both layers.
  for (std::size_t j = 0; j < n; ++j) balance[j + 1] = balance[j] + (t[j] == '(') - (t[j] == ')');
  using Entry = std::pair<std::int64_t, std::size_t>;
  std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> lowest;
  for (std::size_t j = 2; j + 1 <= n; ++j) lowest.emplace(balance[j], j);
  std::size_t b = 0, e = n;
  while (e - b >= 2 && t[b] == '(' && t[e - 1] == ')') {
    while (!lowest.empty() && (lowest.top().second < b + 2 || lowest.top().second > e - 1)) lowest.pop();
    if (!lowest.empty() && lowest.top().first < balance[b + 1]) break;
    ++b;
    --e;
  }
  return t.substr(b, e - b);
}

bool ConstraintParser::locateOperator(std::string_view text, std::string& relation, std::size_t& position,
                                      std::size_t& rightStart, char& op, bool setToken) {
  std::size_t b = 0, e = text.size();
  while (b < e && isBlank(text[b])) ++b;
  while (e > b && isBlank(text[e - 1])) --e;
  relation = std::string(text.substr(b, e - b));
  // The view points into relation itself, so the temporary string must be built before the
  // assignment replaces the buffer.
  relation = std::string(stripEnclosingParentheses(relation));
  auto fail = [&](std::int32_t reason) {
    errReason = reason;
    if (setToken) errToken = relation;
    return false;
  };
  // An empty relation (blank, or empty parentheses) has no expression before any operator.
  if (relation.empty()) return fail(11);
  if (isRelational(relation.front())) return fail(9);
  if (isRelational(relation.back())) return fail(10);
  // The order of these tests is a precedence: "<" anywhere wins over ">", and "=" is the operator
  // only when neither occurs. "<=" is thus found by its "<".
  if (relation.find('<') != std::string::npos) {
    op = '<';
  } else if (relation.find('>') != std::string::npos) {
    op = '>';
  } else if (relation.find('=') != std::string::npos) {
    op = '=';
  } else {
    return fail(11);
  }
  position = relation.find(op);
  rightStart = position + 1;
  // Takes the "=" of "<=", ">=" or "==" into the operator: for "x<=5" position is 1 and rightStart
  // is 3.
  if (rightStart < relation.size() && relation[rightStart] == '=') ++rightStart;
  return true;
}

std::string ConstraintParser::equationSplit(std::string_view text, std::int32_t side) {
  std::string relation;
  std::size_t position = 0, rightStart = 0;
  char op = '\0';
  if (!locateOperator(text, relation, position, rightStart, op, true)) return std::string();
  if (side == 0) return relation.substr(0, position);
  // Ends the right side at a repeated operator, so "1<=x<=5" gives "1" for side 0 and the middle
  // "x" for the other side.
  const std::size_t next = relation.find(op, rightStart);
  const std::size_t end = next == std::string::npos ? relation.size() : next;
  return relation.substr(rightStart, end - rightStart);
}

std::string ConstraintParser::equationSplitAnd(std::string_view text, std::int32_t part) {
  std::string relation;
  std::size_t position = 0, rightStart = 0;
  char op = '\0';
  if (!locateOperator(text, relation, position, rightStart, op, false)) return std::string();
  const std::size_t second = relation.find(op, rightStart);
  if (second == std::string::npos) return std::string();
  // Both parts keep the middle expression: "1<=x<=5" has its second operator at 4 and gives "1<=x"
  // and "x<=5".
  if (part == 1) return relation.substr(0, second);
  if (part == 2) return relation.substr(rightStart);
  return std::string();
}

}  // namespace vantorel
