// The relation split: which side is the expression, the kind of relation, the bounds, the
// stepped bounds and their readers, and the failures of the split.
#include <gtest/gtest.h>

#include <string>

#include "model/CVantorelException.h"
#include "model/EquationSolver.h"
#include "support/CaseName_support.h"

namespace vantorel {
namespace {

// Feeds relation text such as "0 <= x <= 10" to EquationSplit and checks what the solver keeps of
// it: expression text, relation kind, bounds and step count. A split reads the first value of a
// bound list and ChangeVariableBound moves on to the next, so it has to follow a split. The
// solvers have no definition, since names stay plain text here. Results live in the solver's
// fields until another split resets them.
constexpr double kNoLower = EquationSolver::kNoLowerBound;
constexpr double kNoUpper = EquationSolver::kNoUpperBound;

struct SplitCase {
  const char* relation;
  const char* expression;
  // In the tables below 0 is an upper bound, 1 an equality, 2 a lower bound, and 3 and 4 are
  // double-sided relations written with < and with >.
  std::int32_t kind;
  double lower;
  double upper;
  std::int32_t steps;
};

// GoogleTest finds this through the namespace of SplitCase; without it a failing case would be
// printed as raw bytes.
void PrintTo(const SplitCase& c, std::ostream* os) {
  *os << c.relation;
}

class RelationSplit : public ::testing::TestWithParam<SplitCase> {};

TEST_P(RelationSplit, Parts) {
  const SplitCase& c = GetParam();
  EquationSolver solver;
  EXPECT_EQ(solver.EquationSplit(c.relation), c.expression);
  EXPECT_EQ(solver.m_sEquationStr, c.expression);
  EXPECT_EQ(solver.m_lConstraintType, c.kind);
  EXPECT_EQ(solver.m_dLBound, c.lower);
  EXPECT_EQ(solver.m_dUBound, c.upper);
  EXPECT_EQ(solver.m_lSteps, c.steps);
  EXPECT_EQ(solver.m_errReason, 0);
  // The split leaves these two at their no-bound values; EquationLinearCoefficients fills them
  // with the shifted bounds.
  EXPECT_EQ(solver.m_dConstraintLBound, kNoLower);
  EXPECT_EQ(solver.m_dConstraintUBound, kNoUpper);
}

// The numeric side becomes the bound, so "10 >= x" is an upper bound of 10; with numbers on both
// sides, as in "5 <= 10", the left one is taken. With no numeric side "x <= y" turns into "x -(
// y)" against 0, and the parentheses keep the minus over the whole right side. Spaces around the
// expression stay, letters become lower case, and "1 000" reads as 1000.
INSTANTIATE_TEST_SUITE_P(
    Single, RelationSplit,
    ::testing::Values(
        SplitCase{"x + y <= 10", "x + y ", 0, kNoLower, 10, 1}, SplitCase{"x < 10", "x ", 0, kNoLower, 10, 1},
        SplitCase{"10 >= x", " x", 0, kNoLower, 10, 1}, SplitCase{"10 <= x", " x", 2, 10, kNoUpper, 1},
        SplitCase{"x >= -3", "x ", 2, -3, kNoUpper, 1}, SplitCase{"x = 3", "x ", 1, 3, 3, 1},
        SplitCase{"x == 3", "x ", 1, 3, 3, 1}, SplitCase{"3 = x", " x", 1, 3, 3, 1},
        SplitCase{"5 <= 10", " 10", 2, 5, kNoUpper, 1}, SplitCase{"x <= y", "x -( y)", 0, kNoLower, 0, 1},
        SplitCase{"x >= y", "x -( y)", 2, 0, kNoUpper, 1}, SplitCase{"x = y", "x -( y)", 1, 0, 0, 1},
        SplitCase{"((x <= 3))", "x ", 0, kNoLower, 3, 1}, SplitCase{"(x) <= (3)", "(x) ", 0, kNoLower, 3, 1},
        SplitCase{"X + Y <= 1E5", "x + y ", 0, kNoLower, 100000, 1},
        SplitCase{"x <= 1 000", "x ", 0, kNoLower, 1000, 1},
        SplitCase{"x <= (10, 20, 30)", "x ", 0, kNoLower, 10, 3},
        SplitCase{"(1, 2) >= x", " x", 0, kNoLower, 1, 2}),
    test::CaseNamedBy<&SplitCase::relation>{});

// Bounds are stored by size, not by position: "10 >= x >= 0" gives 0 and 10 like "0 <= x <= 10"
// and differs in its kind. Lists of 2 and 3 values give 3 steps, the longer length.
INSTANTIATE_TEST_SUITE_P(DoubleSided, RelationSplit,
                         ::testing::Values(SplitCase{"0 <= x <= 10", " x ", 3, 0, 10, 1},
                                           SplitCase{"10 >= x >= 0", " x ", 4, 0, 10, 1},
                                           SplitCase{"1e-3 <= x <= 2e3", " x ", 3, 0.001, 2000, 1},
                                           SplitCase{"-5 < x + y < (1, 2, 3, 4)", " x + y ", 3, -5, 1, 4},
                                           SplitCase{"(1, 2) <= x <= (3, 4, 5)", " x ", 3, 1, 3, 3}),
                         test::CaseNamedBy<&SplitCase::relation>{});

struct SplitFailure {
  const char* relation;
  std::int32_t reason;
};

class RelationSplitFailure : public ::testing::TestWithParam<SplitFailure> {};

TEST_P(RelationSplitFailure, Reason) {
  EquationSolver solver;
  // The empty result is the sign of failure, since a refused split can leave m_errReason at 0.
  EXPECT_EQ(solver.EquationSplit(GetParam().relation), "");
  EXPECT_EQ(solver.m_errReason, GetParam().reason) << GetParam().relation;
}

// 9 and 10 mean an empty left or right side, 11 no relation sign, and 17 an outer part that is not
// a number. 16 covers lists on both sides and a list without numbers.
INSTANTIATE_TEST_SUITE_P(Reasons, RelationSplitFailure,
                         ::testing::Values(SplitFailure{"<= x", 9}, SplitFailure{"x <=", 10},
                                           SplitFailure{"x + y", 11}, SplitFailure{"", 11},
                                           SplitFailure{"a <= x <= 10", 17}, SplitFailure{"0 <= x <= b", 17},
                                           SplitFailure{"(1, 2) <= (3, 4)", 16}, SplitFailure{"x <= (,)", 16},
                                           SplitFailure{"1 = x = 2", 0}),
                         test::CaseNamedBy<&SplitFailure::relation>{});

// A double-sided equality is refused without a reason only once both outer parts are numeric;
// a part that is not numeric gives the same reason as in the other double-sided relations.
INSTANTIATE_TEST_SUITE_P(NonNumericEquality, RelationSplitFailure,
                         ::testing::Values(SplitFailure{"a = x = 2", 17}, SplitFailure{"1 = x = b", 17},
                                           SplitFailure{"a == x == b", 17}),
                         test::CaseNamedBy<&SplitFailure::relation>{});

TEST(EquationSolverRelation, DoubleSidedEqualitySetsNothing) {
  EquationSolver solver;
  EXPECT_EQ(solver.EquationSplit("1 = x = 2"), "");
  EXPECT_EQ(solver.m_errReason, 0);
  EXPECT_EQ(solver.m_lConstraintType, EquationSolver::kRelationNone);
  EXPECT_EQ(solver.m_dLBound, kNoLower);
  EXPECT_EQ(solver.m_dUBound, kNoUpper);
}

TEST(EquationSolverRelation, ListFlagsRecordWhichPartIsAList) {
  EquationSolver solver;
  solver.EquationSplit("(1, 2) <= x <= 5");
  EXPECT_TRUE(solver.varNumber1);
  EXPECT_FALSE(solver.varNumber3);
  EXPECT_TRUE(solver.m_lLBoundVariable);
  EXPECT_FALSE(solver.m_lUBoundVariable);
  EquationSolver single;
  single.EquationSplit("x <= (1, 2)");
  EXPECT_TRUE(single.varNumber2);
  EXPECT_TRUE(single.m_lUBoundVariable);
}

TEST(EquationSolverRelation, SteppedBoundMovesOnEachChangeAndKeepsItsLastValue) {
  EquationSolver solver;
  ASSERT_EQ(solver.EquationSplit("x <= (10, 20, 30)"), "x ");
  EXPECT_EQ(solver.m_lSteps, 3);
  EXPECT_EQ(solver.m_lCurrentStep, 1);
  EXPECT_EQ(solver.m_dUBound, 10);
  solver.ChangeVariableBound();
  EXPECT_EQ(solver.m_dUBound, 20);
  solver.ChangeVariableBound();
  EXPECT_EQ(solver.m_dUBound, 30);
  EXPECT_EQ(solver.m_lCurrentStep, 3);
  // The list is used up at step 3, so a further change leaves both the bound and the step count
  // alone.
  solver.ChangeVariableBound();
  EXPECT_EQ(solver.m_dUBound, 30);
  EXPECT_EQ(solver.m_lCurrentStep, 3);
  EXPECT_FALSE(solver.GetNextUBNumber());
}

TEST(EquationSolverRelation, PlainBoundIsReadOnce) {
  EquationSolver solver;
  ASSERT_EQ(solver.EquationSplit("x <= 5"), "x ");
  EXPECT_FALSE(solver.m_lUBoundVariable);
  EXPECT_EQ(solver.m_lCurrentStep, 1);
  EXPECT_FALSE(solver.GetNextUBNumber());
  solver.ChangeVariableBound();
  EXPECT_EQ(solver.m_dUBound, 5);
}

TEST(EquationSolverRelation, SteppedEqualityKeepsLowerEqualToUpper) {
  EquationSolver solver;
  ASSERT_EQ(solver.EquationSplit("x = (1, 2)"), "x ");
  EXPECT_EQ(solver.m_dLBound, 1);
  EXPECT_EQ(solver.m_dUBound, 1);
  // One list feeds both bounds; moving just the upper one would turn x = 2 into 1 <= x <= 2.
  solver.ChangeVariableBound();
  EXPECT_EQ(solver.m_dLBound, 2);
  EXPECT_EQ(solver.m_dUBound, 2);
}

TEST(EquationSolverRelation, BothSidesSteppedMoveTogether) {
  EquationSolver solver;
  ASSERT_EQ(solver.EquationSplit("(1, 2) <= x <= (3, 4, 5)"), " x ");
  solver.ChangeVariableBound();
  EXPECT_EQ(solver.m_dLBound, 2);
  EXPECT_EQ(solver.m_dUBound, 4);
  // The lower list ended at 2, so that side holds its last value while the upper list goes on to
  // 5.
  solver.ChangeVariableBound();
  EXPECT_EQ(solver.m_dLBound, 2);
  EXPECT_EQ(solver.m_dUBound, 5);
}

TEST(EquationSolverRelation, UnreadableBoundRaisesNumberExpected) {
  EquationSolver solver;
  try {
    // This split throws, where the refusals in the tables above return an empty string and set
    // m_errReason. Callers have to handle both forms.
    solver.EquationSplit("x <= -");
    FAIL() << "expected -11001";
  } catch (const CVantorelException& e) {
    EXPECT_EQ(e.errorCode, -11001);
    EXPECT_EQ(e.reasonCode, 17);
    EXPECT_EQ(
        e.getMessage(),
        "A stack error has occurred in the solving of an equation. Reason: Number expected but not found.");
  }
}

TEST(EquationSolverRelation, CountStepsCountsListSeparators) {
  // The count is the commas plus one, so empty text gives 1 rather than 0.
  EXPECT_EQ(EquationSolver::countSteps(""), 1);
  EXPECT_EQ(EquationSolver::countSteps("5"), 1);
  EXPECT_EQ(EquationSolver::countSteps("(1, 2, 3)"), 3);
}

TEST(EquationSolverRelation, SplitResetsTheBoundsOfTheLastSplit) {
  EquationSolver solver;
  solver.EquationSplit("x <= (1, 2)");
  // Without the reset the upper bound 1 and the 2 steps of the first list would still be there.
  ASSERT_EQ(solver.EquationSplit("x >= 4"), "x ");
  EXPECT_EQ(solver.m_dLBound, 4);
  EXPECT_EQ(solver.m_dUBound, kNoUpper);
  EXPECT_FALSE(solver.m_lUBoundVariable);
  EXPECT_EQ(solver.m_lSteps, 1);
  EXPECT_EQ(solver.m_lCurrentStep, 1);
}

}  // namespace
}  // namespace vantorel
