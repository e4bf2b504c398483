// The final report: the solution built from the tableau or the incumbent, the measured row and
// bound errors, and the report text behind the print switches.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "lp/Dorvat.h"
#include "platform/NumberText.h"
#include "search/NumberEngine.h"
#include "support/DorvatProblem_support.h"

namespace vantorel {
namespace {

using test::Problem;
using test::Row;
constexpr double kInf = 1125899906842624.0;

// n structural columns in a slack basis of m rows, every cell 0, ranges 10 and 2^50.
void handState(Dorvat& d, int n, int m) {
  test::sizeByHand(d, n, m);
  test::slackBasis(d, std::vector<double>(n, 10.0), std::vector<double>(m, kInf));
  d.NFEAS = 2;
}

TEST(DorvatWrapup, IsSilentByDefaultAndMeasuresTheOptimum) {
  // min x + y, x + 2y >= 4, 3x + y >= 6: (1.6, 1.2), both rows tight.
  const Problem p({0, 0}, {10, 10}, {1, 1}, {Row{{1, 2}, 2, 4}, Row{{3, 1}, 2, 6}});
  NumberEngine engine(3);
  Dorvat d(engine);
  test::solve(d, p);
  ASSERT_EQ(d.NFEAS, 2);
  d.MAXERROR = d.MAXERRORB = 99.0;
  ::testing::internal::CaptureStdout();
  d.Wrapup();
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
  EXPECT_NEAR(d.TESTSOL[1], 1.6, 1e-12);
  EXPECT_NEAR(d.TESTSOL[2], 1.2, 1e-12);
  EXPECT_LE(d.MAXERROR, 1e-12);
  EXPECT_EQ(d.MAXERRORB, 0.0);
  EXPECT_EQ(d.TESTLIST, 1);
}

TEST(DorvatWrapup, TheEndStateDecidesWhatIsBuilt) {
  struct Case {
    const char* name;
    int nfeas, integ;
    bool incumbent;
    double want;  // TESTSOL[1] afterwards (the sentinel 77 when it is left alone)
    int nfeasAfter;
  } cases[] = {
      {"optimal LP: from the tableau", 2, 0, false, 3.5, 2},
      {"incumbent: copied from BSTSOL", 3, 1, true, 6.0, 3},
      {"unbounded: left alone", -1, 0, false, 77.0, -1},
      {"infeasible LP: the last tableau point", 0, 0, false, 3.5, 0},
      {"infeasible MIP without incumbent: left alone", 0, 1, false, 77.0, 0},
      {"infeasible MIP with incumbent: copied", 0, 1, true, 6.0, 0},
      {"stopped: from the tableau", 1, 0, false, 3.5, 1},
  };
  for (const Case& c : cases) {
    NumberEngine engine(1);
    Dorvat d(engine);
    handState(d, 1, 1);
    // Column 1 basic in row 2 at 3.5 (the slack takes the column).
    d.ILIST[2] = 1;
    d.LOCI[1] = 2;
    d.JLIST[2] = 2;
    d.LOCI[2] = -2;
    d.t(2, 1) = 3.5;
    d.NFEAS = c.nfeas;
    d.INTEG = c.integ;
    d.NUMIP = c.incumbent ? 1 : 0;
    d.MipSolSaved = c.incumbent;
    d.BSTSOL[1] = 6.0;
    d.TESTSOL[1] = 77.0;
    d.MAXERROR = 5.0;
    d.Wrapup();
    EXPECT_EQ(d.TESTSOL[1], c.want) << c.name;
    EXPECT_EQ(d.NFEAS, c.nfeasAfter) << c.name;
    if (c.nfeas != 2) {
      EXPECT_EQ(d.MAXERROR, 0.0) << c.name;
    }
  }
}

TEST(DorvatWrapup, ValuesAreSnappedComplementedAndRounded) {
  struct Case {
    const char* name;
    bool basic;
    double cell;  // T(2, 1) when basic
    int ksign;
    double lower;
    double want;
  } cases[] = {
      {"basic continuous", true, 3.25, 1, 1.0, 4.25},
      {"basic within TOLRHS of 0", true, 3e-8, 1, 1.0, 1.0},
      {"basic within TOLRHS of its range", true, 10.0 - 3e-8, 1, 1.0, 11.0},
      {"basic complemented", true, 2.5, -1, 1.0, 8.5},
      {"nonbasic at its lower bound", false, 0.0, 1, -2.0, -2.0},
      {"nonbasic complemented: its upper bound", false, 0.0, -1, -2.0, 8.0},
      {"integer just below 5", true, 4.9999996, 2, 0.0, 5.0},
      {"integer at 2.5 rounds down", true, 2.5, 2, 0.0, 2.0},
      {"integer just above -2", true, -2.0000004, 2, 0.0, -2.0},
      {"implied integer", true, 6.9999999, 3, 0.0, 7.0},
  };
  for (const Case& c : cases) {
    NumberEngine engine(1);
    Dorvat d(engine);
    handState(d, 1, 1);
    if (c.basic) {
      d.ILIST[2] = 1;
      d.LOCI[1] = 2;
      d.JLIST[2] = 2;
      d.LOCI[2] = -2;
      d.t(2, 1) = c.cell;
    }
    d.KSIGN[1] = c.ksign;
    d.PLB[1] = c.lower;
    d.PUB[1] = c.lower + 10.0;
    d.Wrapup();
    EXPECT_EQ(d.TESTSOL[1], c.want) << c.name;
  }
}

TEST(DorvatWrapup, ASplitVariableAddsItsPartner) {
  NumberEngine engine(1);
  Dorvat d(engine);
  handState(d, 2, 1);
  // Variable 1 nonbasic complemented with range 4 (at 4), its partner 2 basic at 1.5.
  d.TUB[1] = 4.0;
  d.KSIGN[1] = -1;
  d.MATE[1] = 2;
  d.MATE[2] = 1;
  d.ILIST[2] = 2;
  d.LOCI[2] = 2;
  d.JLIST[3] = 3;
  d.LOCI[3] = -3;
  d.t(2, 1) = 1.5;
  d.ORIG_N = 1;
  d.Wrapup();
  EXPECT_EQ(d.TESTSOL[1], 5.5);
}

TEST(DorvatWrapup, ErrorClassesAndTheirReport) {
  // Three variables at their lower bound 0, each above its upper bound -1 by 1; two rows
  // x1 <= -1e-5 (missed by exactly 1e-5: large, not huge) and x1 <= -5e-8 (5e-8: a violation,
  // not large). With M = 2 only two of the three bound lines are printed.
  NumberEngine engine(1);
  Dorvat d(engine);
  handState(d, 3, 2);
  for (int j = 1; j <= 3; ++j) {
    d.PLB[j] = 0.0;
    d.PUB[j] = -1.0;
  }
  d.a(2, 1) = -1e-5;
  d.a(2, 2) = 1.0;
  d.a(3, 1) = -5e-8;
  d.a(3, 2) = 1.0;
  d.DebugPrint0 = true;
  ::testing::internal::CaptureStdout();
  d.Wrapup();
  const std::string out = ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(d.MAXERROR, 1e-5);
  EXPECT_EQ(d.MAXERRORB, 1.0);
  const std::string expected =
      std::string("\n") + "INFEASIBLE CONSTRAINT 1:   VIOLATION = 1.0E-5\n" +
      "INFEASIBLE CONSTRAINT 2:   VIOLATION = 5.0E-8\n" + "\n" + "VARIABLE 1   VIOLATES UB BY 1.0\n" +
      "VARIABLE 2   VIOLATES UB BY 1.0\n" + "             ****$*$*$*$* MAX VIOLATION = 1.0E-5\n" +
      "                               IPIV = 0\n" +
      "NumError = 2    NumLargeError = 1    NumHugeError = 0\n" +
      "    AverageError = " + formatDouble((1e-5 + 5e-8) / 2) + "\n" + "    AverageLargeError = 1.0E-5\n" +
      "    AverageHugeError = NaN\n" + "\n" + "      BOUNDS VIOLATED = 3   MAX VIOLATION = 1.0\n" +
      "Error Threshold = 1.0E-12     Large Error Threshold = 5.0E-8\n" +
      "     Huge Error Threshold = 1.0E-5\n" + "\n";
  EXPECT_EQ(out, expected);
}

TEST(DorvatWrapup, RowErrorsOfEveryRowInRowOrder) {
  // Six rows (a group of four and two more), five columns: x1, x2 and x5 at their upper bound
  // 10, x3 and x4 at 0; x3 is left out (KSIGN 101), so its infinite coefficients must not count
  // (0 times infinity would make the row's error NaN). Row 4 is an equality row (no slack
  // range): its error is |lhs - rhs|.
  NumberEngine engine(1);
  Dorvat d(engine);
  handState(d, 5, 6);
  for (int j = 1; j <= 5; ++j) {
    d.PLB[j] = 0.0;
    d.PUB[j] = 10.0;
  }
  for (const int j : {1, 2, 5}) d.KSIGN[j] = -1;
  d.KSIGN[3] = 101;
  constexpr double kInfinite = std::numeric_limits<double>::infinity();
  d.TUB[d.N + 4] = 0.0;
  const double rows[6][6] = {
      // rhs, then the coefficients of x1..x5
      {9.5, 1, 0, kInfinite, 0, 0},  // lhs 10: error 0.5
      {0, 0, 0, kInfinite, 5, 0},    // lhs 0: none
      {0, 0, 1, 0, 0, -1},           // lhs 0: none
      {21, 1, 1, 0, 0, 0},           // lhs 20, equality: error 1
      {0.5, 0, 0, 0, 0, 0.25},       // lhs 2.5: error 2
      {10, 1, 0, kInfinite, 0, 0},   // lhs 10: none
  };
  for (int i = 0; i < 6; ++i)
    for (int c = 0; c < 6; ++c) d.a(i + 2, c + 1) = rows[i][c];
  d.DebugPrint0 = true;
  ::testing::internal::CaptureStdout();
  d.Wrapup();
  const std::string out = ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(d.MAXERROR, 2.0);
  const std::string lines = std::string("INFEASIBLE CONSTRAINT 1:   VIOLATION = 0.5\n") +
                            "INFEASIBLE CONSTRAINT 4:   VIOLATION = 1.0\n" +
                            "INFEASIBLE CONSTRAINT 5:   VIOLATION = 2.0\n";
  EXPECT_NE(out.find(lines), std::string::npos) << out;
  EXPECT_NE(out.find("NumError = 3    NumLargeError = 3    NumHugeError = 3\n"), std::string::npos) << out;
}

TEST(DorvatWrapup, AnyPrintReportsCountersAndTheObjective) {
  const Problem p({0, 0}, {10, 10}, {1, 1}, {Row{{1, 2}, 2, 4}, Row{{3, 1}, 2, 6}});
  NumberEngine engine(3);
  Dorvat d(engine);
  test::solve(d, p);
  d.AnyPrint = true;
  ::testing::internal::CaptureStdout();
  d.Wrapup();
  const std::string out = ::testing::internal::GetCapturedStdout();
  const std::string head =
      "                               IPIV = " + std::to_string(d.IPIV) +
      "\n                          NUMBRANCH = 0\n                         BESTBRANCH = 0\n"
      "                              NUMIP = 0\nOBJECTIVE VALUE X0B = 2.8";
  EXPECT_EQ(out.rfind(head, 0), 0u) << out;
  EXPECT_NE(out.find("      BOUNDS VIOLATED = 0   MAX VIOLATION = 0.0\n"), std::string::npos) << out;
}

}  // namespace
}  // namespace vantorel
