// The textual work on a constraint text: counting and cutting out the clauses joined by the
// keyword "or", cutting a double-sided relation into its two single relations, and cutting a
// relation into its left and right side. It compiles nothing and raises nothing: a failure
// leaves a reason code (9, 10 or 11) and the offending text and returns the empty text.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vantorel {

class ConstraintParser {
 public:
  // 1 plus the number of "or" keywords: "or" outside [..] and {..}, after a blank and before a
  // blank or the end of the text, matched in any letter case.
  std::int32_t equationNumberOfConstraints(std::string_view text);
  // Or-clause k (from 1) of the unchanged text, its blanks kept; the whole text when k is
  // outside 1..clauses.
  std::string equationSplitOr(std::string_view text, std::int32_t k);
  // Every or-clause of the text, in order, as equationSplitOr gives them, in one pass.
  std::vector<std::string> equationSplitOrAll(std::string_view text);
  // Relation 1 or 2 of a double-sided relation; "" otherwise (then errReason may be set).
  std::string equationSplitAnd(std::string_view text, std::int32_t part);
  // The left side (side 0) or the right side (any other side) of the relation; "" with
  // errReason and errToken when the text is not a relation.
  std::string equationSplit(std::string_view text, std::int32_t side);

  // The text without the parentheses that enclose all of it, layer by layer: a layer goes
  // while the text starts with "(" and ends with ")" and no prefix of what lies between closes
  // more parentheses than it opens. Linear in the length, however deep the nesting.
  static std::string_view stripEnclosingParentheses(std::string_view text);

  std::string errToken;
  std::int32_t errReason = 0;

 private:
  // Positions of the keywords in the text.
  std::vector<std::size_t> keywordPositions(std::string_view text) const;
  // Trims, strips wrapping parentheses and finds the operator: the stripped text, the
  // operator's first position and the start of the right side; false with errReason set
  // when the text is not a relation.
  bool locateOperator(std::string_view text, std::string& relation, std::size_t& position,
                      std::size_t& rightStart, char& op, bool setToken);
};

}  // namespace vantorel
