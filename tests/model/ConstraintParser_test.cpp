// The constraint text parser: or-clauses, double-sided relations and relation sides.
#include "model/ConstraintParser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/EquationSolver.h"

namespace vantorel {
namespace {

TEST(ConstraintParser, CountsOrKeywordsOnlyBetweenBlanksAndOutsideBrackets) {
  struct Count {
    const char* text;
    std::int32_t clauses;
  };
  // The end of the text closes a keyword just as a blank does, so "x <= 5 or" counts two clauses,
  // while a leading "or" has no blank before it and adds nothing. A tab is no blank here. The
  // empty text still counts as one clause.
  for (const Count& c :
       {Count{"x <= 5 OR y >= 3", 2}, Count{"x <= 5 or(y >= 3)", 1}, Count{"[a or b] <= 3", 1},
        Count{"{a or b} <= 3", 1}, Count{"color + floor <= 3 or x >= 1", 2},
        Count{"x <= 1 or y <= 2 or z <= 3", 3}, Count{"x <= 5 or", 2}, Count{"", 1}, Count{"or x <= 1", 1},
        Count{"x <= 1\tor y >= 2", 1}, Count{"xor <= 1", 1}}) {
    ConstraintParser parser;
    EXPECT_EQ(parser.equationNumberOfConstraints(c.text), c.clauses) << c.text;
  }
}

TEST(ConstraintParser, LongTextsAreScannedInOnePass) {
  std::string text = "[a or b] <= 1";
  for (int i = 0; i < 50000; ++i) text += " or [c or d] <= 1";
  ConstraintParser parser;
  // The first clause and the 50000 appended ones make 50001. Each holds a bracketed "or" that must
  // not add to the count.
  EXPECT_EQ(parser.equationNumberOfConstraints(text), 50001);
  EXPECT_EQ(parser.equationSplitOr(text, 50001), " [c or d] <= 1");
}

TEST(ConstraintParser, SplitOrKeepsCaseAndBlanks) {
  ConstraintParser parser;
  // Only the two letters of the keyword are dropped: the blank before it stays with the left
  // clause, the blank after it with the right one.
  EXPECT_EQ(parser.equationSplitOr("x <= 5 OR Y >= 3", 1), "x <= 5 ");
  EXPECT_EQ(parser.equationSplitOr("x <= 5 OR Y >= 3", 2), " Y >= 3");
  EXPECT_EQ(parser.equationSplitOr("color + floor <= 3 or x >= 1", 1), "color + floor <= 3 ");
  EXPECT_EQ(parser.equationSplitOr("color + floor <= 3 or x >= 1", 2), " x >= 1");
  EXPECT_EQ(parser.equationSplitOr("a <= 1 or b <= 2 or c <= 3", 2), " b <= 2 ");
  // Clauses are numbered from 1. A number outside the range, here 3 or 0 for two clauses, returns
  // the whole text unchanged.
  EXPECT_EQ(parser.equationSplitOr("x <= 5 or y >= 3", 3), "x <= 5 or y >= 3");
  EXPECT_EQ(parser.equationSplitOr("x <= 5 or y >= 3", 0), "x <= 5 or y >= 3");
  EXPECT_EQ(parser.equationSplitOr("x <= 5 or ", 2), " ");
  for (const char* text :
       {"x <= 5 OR Y >= 3", "a <= 1 or b <= 2 or c <= 3", "x <= 5 or ", "[p or q] <= 1", ""}) {
    const std::vector<std::string> all = parser.equationSplitOrAll(text);
    // Without this check a list that is too short would pass, since the loop below visits only the
    // clauses it holds.
    ASSERT_EQ(static_cast<std::int32_t>(all.size()), parser.equationNumberOfConstraints(text)) << text;
    for (std::size_t k = 0; k < all.size(); ++k) {
      EXPECT_EQ(all[k], parser.equationSplitOr(text, static_cast<std::int32_t>(k + 1))) << text;
    }
  }
}

TEST(ConstraintParser, SplitGivesTheSidesOfARelation) {
  struct Side {
    const char* text;
    std::int32_t side;
    const char* result;
  };
  // The cut is at the first relation, and the right side ends at a second one, so "5 > x > 1"
  // gives "5 " and " x ". Enclosing parentheses go first, which leaves " 4" from "((x <= 4))". In
  // "x =< 3" the cut falls at "<" and the "=" stays on the left. Side 7 acts like side 1.
  for (const Side& c :
       {Side{"(x + y) <= 4", 0, "(x + y) "}, Side{"((x <= 4))", 1, " 4"}, Side{"x == 3", 1, " 3"},
        Side{"x =< 3", 0, "x ="}, Side{"5 > x > 1", 0, "5 "}, Side{"5 > x > 1", 1, " x "},
        Side{"1 <= x <= 5", 0, "1 "}, Side{"1 <= x <= 5", 1, " x "}, Side{"  x >= 2 ", 7, " 2"}}) {
    ConstraintParser parser;
    EXPECT_EQ(parser.equationSplit(c.text, c.side), c.result) << c.text;
    EXPECT_EQ(parser.errReason, 0);
  }
}

TEST(ConstraintParser, SplitFailuresLeaveReasonAndToken) {
  struct Failure {
    const char* text;
    std::int32_t reason;
    const char* token;
  };
  // Reason 9 means nothing stands left of the relation, 10 nothing right of it, 11 no relation at
  // all. The token is the text without its outer blanks, and "()" leaves an empty one because its
  // parentheses are stripped first.
  for (const Failure& f : {Failure{" <= 4", 9, "<= 4"}, Failure{"x <= ", 10, "x <="},
                           Failure{"x + 4", 11, "x + 4"}, Failure{"   ", 11, ""}, Failure{"()", 11, ""}}) {
    ConstraintParser parser;
    EXPECT_EQ(parser.equationSplit(f.text, 0), "") << f.text;
    EXPECT_EQ(parser.errReason, f.reason) << f.text;
    EXPECT_EQ(parser.errToken, f.token) << f.text;
  }
}

TEST(ConstraintParser, SplitAndCutsADoubleSidedRelation) {
  ConstraintParser parser;
  // The middle expression goes into both parts, so each is a complete one-sided relation.
  EXPECT_EQ(parser.equationSplitAnd("0 <= x + y <= 10", 1), "0 <= x + y ");
  EXPECT_EQ(parser.equationSplitAnd("0 <= x + y <= 10", 2), " x + y <= 10");
  EXPECT_EQ(parser.equationSplitAnd("0 <= x + y <= 10", 3), "");
  EXPECT_EQ(parser.equationSplitAnd("x <= 5", 1), "");
  EXPECT_EQ(parser.errReason, 0);
  // A missing left side sets reason 9, as in equationSplit, but here the token stays empty.
  EXPECT_EQ(parser.equationSplitAnd("<= 5", 1), "");
  EXPECT_EQ(parser.errReason, 9);
  EXPECT_EQ(parser.errToken, "");
}

}  // namespace
}  // namespace vantorel

namespace vantorel {
namespace {

TEST(ConstraintParser, StripsOnlyTheParenthesesThatEncloseTheWholeText) {
  struct Case {
    const char* text;
    const char* stripped;
  };
  // A pair goes only if the first parenthesis is not closed before the last character. In "(x) +
  // (y)" it closes early, so nothing is removed, while "((x)" loses its first and last characters
  // although the parentheses do not balance.
  const Case cases[] = {
      {"((x <= 4))", "x <= 4"},
      {"(x) + (y)", "(x) + (y)"},
      {"((x) + (y))", "(x) + (y)"},
      {"()", ""},
      {"(())", ""},
      {"((x)", "(x"},
      {"(x))", "(x))"},
      {"x", "x"},
      {"(a)(b)", "(a)(b)"},
      {"(((a)(b)))", "(a)(b)"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ConstraintParser::stripEnclosingParentheses(c.text), c.stripped) << c.text;
}

TEST(ConstraintParser, DeeplyParenthesisedRelationsSplitInOnePass) {
  // At this depth one recursive call per layer could exhaust the stack, and copying the text for
  // each layer would take quadratic time.
  constexpr std::size_t kDepth = 100000;
  const std::string relation = std::string(kDepth, '(') + "x <= 4" + std::string(kDepth, ')');
  ConstraintParser parser;
  EXPECT_EQ(parser.equationSplit(relation, 0), "x ");
  EXPECT_EQ(parser.equationSplit(relation, 1), " 4");
  EquationSolver solver;
  EXPECT_EQ(solver.EquationSplit(relation), "x ");
  // The solver returns the left side and leaves the number from the right side in m_dUBound.
  EXPECT_EQ(solver.m_dUBound, 4.0);
}

}  // namespace
}  // namespace vantorel
