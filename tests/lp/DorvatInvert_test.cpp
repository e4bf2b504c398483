// The guarded re-inversion: the rebuilt tableau is brought back to the drifted basis, a risk
// stop is re-solved to the same optimum, the attempt limit bounds a solve that raises the risk
// every time, the parameter step, and the consistency check of the rebuilt lists.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "lp/Dorvat.h"
#include "search/NumberEngine.h"
#include "support/DorvatProblem_support.h"
#include "support/LpCorpus_support.h"

namespace vantorel {
namespace {

using test::Problem;
using test::Row;

Problem fromCorpus(const test::LpCorpusInstance& in) {
  Problem p(in.lower, in.upper, in.objective, {});
  for (const auto& r : in.rows) p.rows.push_back(Row{r.coefficients, static_cast<int>(r.kind), r.rhs});
  p.minimize = in.minimize;
  return p;
}

std::set<int> basis(const Dorvat& d) {
  std::set<int> b;
  for (int r = 2; r <= d.MM; ++r) b.insert(d.ILIST[r]);
  return b;
}

TEST(DorvatInvert, RebuiltTableauReturnsToTheDriftedBasisAndBoundStates) {
  // Optimal tableaux of corpus instances with fewer columns than rows and with at least as
  // many: after the re-inversion the basis, the complementing and every value are the same.
  int byColumn = 0, byRow = 0;
  for (const test::LpCorpusInstance& in : test::lpDataCorpus("lp_corpus.txt").instances) {
    if (in.family != "dense" || in.references[0].status != test::CorpusStatus::Optimal) continue;
    if ((in.n < in.m ? byColumn : byRow) >= 6) continue;
    NumberEngine engine(7);
    Dorvat d(engine);
    const Problem p = fromCorpus(in);
    test::solve(d, p);
    if (d.NFEAS != 2 || d.RISKFLAG != 0) continue;
    (in.n < in.m ? byColumn : byRow) += 1;
    const std::set<int> before = basis(d);
    const std::vector<double> x = test::values(d);
    std::vector<int> signs;
    for (int v = 1; v <= d.NUMV; ++v) signs.push_back(d.KSIGN[v]);
    const int pivots = d.IPIV;
    d.RISKFLAG = 1;  // answers a risk stop: no parameter step before the first attempt
    d.NewInvert2();
    EXPECT_EQ(d.NFEAS, 2) << in.name;
    EXPECT_EQ(d.RISKFLAG, 0) << in.name;
    EXPECT_EQ(d.basisListsFault(), "") << in.name;
    EXPECT_EQ(basis(d), before) << in.name;
    // A variable with an empty range (an equality's slack) keeps its rebuilt state.
    for (int v = 1; v <= d.NUMV; ++v) {
      if (d.TUB[v] >= d.PZERO3) {
        EXPECT_EQ(d.KSIGN[v], signs[v - 1]) << in.name << " variable " << v;
      }
    }
    const std::vector<double> y = test::values(d);
    for (std::size_t j = 0; j < x.size(); ++j)
      EXPECT_NEAR(y[j], x[j], 1e-9 * (1 + std::fabs(x[j]))) << in.name;
    // Only the re-pivots of the two attempts (at most one per row each) were made.
    EXPECT_LE(d.IPIV - pivots, 2 * in.m) << in.name;
    EXPECT_EQ(d.PARAMSET, 1) << in.name;
    EXPECT_TRUE(d.STORELP);
    EXPECT_TRUE(d.NotInReinvert);
  }
  EXPECT_EQ(byColumn, 6);
  EXPECT_EQ(byRow, 6);
}

TEST(DorvatInvert, TheCandidateWindowMovesOnCyclically) {
  // Twelve entries: 1..9, then (one fewer each time) 10, 11, 1..7, then 8, 9, 10, 1..6; once
  // no more than nine are left every entry is a candidate.
  struct Step {
    int k;
    std::vector<int> window;
  } steps[] = {
      {12, {1, 2, 3, 4, 5, 6, 7, 8, 9}},
      {11, {10, 11, 1, 2, 3, 4, 5, 6, 7}},
      {10, {8, 9, 10, 1, 2, 3, 4, 5, 6}},
      {9, {1, 2, 3, 4, 5, 6, 7, 8, 9}},
      {3, {1, 2, 3}},
  };
  int W = 9, e = 0;
  for (const Step& s : steps) {
    int positions[9];
    const int count = Dorvat::repivotWindow(s.k, W, e, positions);
    EXPECT_EQ(std::vector<int>(positions, positions + count), s.window) << "k = " << s.k;
    EXPECT_EQ(e, s.window.back()) << "k = " << s.k;
  }
  EXPECT_EQ(W, 3);
}

// Brings variables 1..3 back into the basis by the re-pivot choice and expects entering in
// row, each of the three basic and the basis lists sound.
void repivotAndExpect(Dorvat& d, int entering, int row, const char* name) {
  LpOwningArray<int> ties{"ties"};
  ties.allocateReusing(31);
  d.repivotToSnapshot(ties, 3, 3);
  EXPECT_EQ(d.LOCI[entering], row) << name;
  for (int v = 1; v <= 3; ++v) EXPECT_GE(d.LOCI[v], 2) << name << ", variable " << v << " is basic";
  EXPECT_EQ(d.basisListsFault(), "") << name;
}

TEST(DorvatInvert, RepivotChoosesByScoreThenWholeRowThenFirstLargest) {
  // Five columns, three rows; variables 1..3 (columns 2..4, the cross columns) are brought back
  // against the slacks of rows 2..4, variables 4 and 5 (columns 5 and 6) stay. A row's score
  // counts its zero cross entries, its tie-break its zero entries on the whole row (the other
  // columns included); the pivot element is the largest cross entry, the first in the order of
  // JLISTZ among equal ones. The first re-pivot's entering variable keeps its row.
  constexpr double kInf = 1125899906842624.0;
  struct Case {
    const char* name;
    std::vector<int> snapshotBasic;  // JLISTZ
    std::vector<std::vector<double>> rows;
    int entering, row;
  } cases[] = {
      // Every row scores 0; row 3 alone has a zero, outside the cross columns.
      {"tie broken outside the cross columns",
       {1, 2, 3},
       {{1, 2, 3, 4, 5, 6}, {1, 1, 7, 2, 0, 3}, {1, 3, 1, 2, 4, 5}},
       2,
       3},
      // Row 3's zero cross entry outweighs row 2's two zeros outside them.
      {"score before tie-break",
       {1, 2, 3},
       {{1, 2, 3, 4, 0, 0}, {1, 1, 0, 5, 6, 7}, {1, 3, 1, 2, 4, 5}},
       3,
       3},
      // No zero anywhere: row 2; its cross entries of variables 3 and 1 are equally large, and
      // variable 3 comes first in JLISTZ.
      {"first of equal elements in list order",
       {3, 1, 2},
       {{1, 5, 2, -5, 1, 1}, {1, 1, 7, 2, 3, 3}, {1, 3, 1, 2, 4, 5}},
       3,
       2},
  };
  for (const Case& c : cases) {
    NumberEngine engine(1);
    Dorvat d(engine);
    test::sizeByHand(d, 5, 3);
    test::slackBasis(d, {kInf, kInf, kInf, kInf, kInf}, {kInf, kInf, kInf});
    std::vector<std::vector<double>> tableau = {{0, 1, 1, 1, 1, 1}};
    tableau.insert(tableau.end(), c.rows.begin(), c.rows.end());
    test::writeTableau(d, tableau);
    for (int v = 1; v <= d.NUMV; ++v) d.KSIGNZ[v] = d.KSIGN[v];
    for (int q = 1; q <= 3; ++q) {
      d.JLISTZ[q] = c.snapshotBasic[static_cast<std::size_t>(q - 1)];
      d.ILISTZ[q] = 5 + q;
    }
    repivotAndExpect(d, c.entering, c.row, c.name);
  }
}

TEST(DorvatInvert, RepivotOnWideRowsChoosesAsThePlainRule) {
  // Twenty columns, three rows: rows wider than 16 columns are counted over their whole line
  // first. Variables 1..3 (columns 2..4, the cross columns) are brought back against the slacks
  // of rows 2..4; columns 5..21 stay. Without any negligible entry the first candidate, row 2,
  // is chosen; a zero anywhere on a row outweighs rows without one, a zero cross entry first.
  constexpr double kInf = 1125899906842624.0;
  constexpr int kColumns = 20;
  struct Zero {
    int row, column;
  };
  struct Case {
    const char* name;
    std::vector<Zero> zeros;
    int entering, row;
  } cases[] = {
      // Row 2's largest cross entry is column 3's (variable 2).
      {"no negligible entry: the first candidate", {}, 2, 2},
      {"a zero outside the cross columns of the last row", {{4, 10}}, 3, 4},
      {"a zero cross entry before zeros outside them", {{3, 3}, {4, 10}, {4, 11}}, 1, 3},
      {"a zero outside the cross columns of the first row", {{2, 21}}, 2, 2},
  };
  for (const Case& c : cases) {
    NumberEngine engine(1);
    Dorvat d(engine);
    test::sizeByHand(d, kColumns, 3);
    test::slackBasis(d, std::vector<double>(kColumns, kInf), {kInf, kInf, kInf});
    // Cross entries (columns 2..4) per row; every other cell 1 + column % 3.
    const double cross[3][3] = {{1, 9, 2}, {3, 1, 2}, {2, 2, 5}};
    std::vector<std::vector<double>> tableau = {std::vector<double>(kColumns + 1, 1.0)};
    tableau[0][0] = 0;
    for (int r = 2; r <= 4; ++r) {
      std::vector<double> row(kColumns + 1);
      row[0] = 1;
      for (int col = 2; col <= kColumns + 1; ++col)
        row[static_cast<std::size_t>(col - 1)] = col <= 4 ? cross[r - 2][col - 2] : 1 + col % 3;
      for (const Zero& z : c.zeros)
        if (z.row == r) row[static_cast<std::size_t>(z.column - 1)] = 0;
      tableau.push_back(row);
    }
    test::writeTableau(d, tableau);
    for (int v = 1; v <= d.NUMV; ++v) d.KSIGNZ[v] = d.KSIGN[v];
    for (int q = 1; q <= 3; ++q) {
      d.JLISTZ[q] = q;
      d.ILISTZ[q] = kColumns + q;
    }
    repivotAndExpect(d, c.entering, c.row, c.name);
  }
}

TEST(DorvatInvert, ARiskStopIsResolvedToTheSameOptimum) {
  // min x + y, x + 2y >= 4, 3x + y >= 6, x, y in [0, 10]: (1.6, 1.2), 2.8. The dual simplex A
  // is made to stop for risk after its first pivot; the re-inversion finishes the solve.
  const Problem p({0, 0}, {10, 10}, {1, 1}, {Row{{1, 2}, 2, 4}, Row{{3, 1}, 2, 6}});
  NumberEngine engine(3);
  Dorvat d(engine);
  test::load(d, p);
  d.prepareWorkingProblem(false);
  d.buildStartTableau();
  d.BIGRISK = -1;  // every pivot now counts as numerical risk
  d.IR = d.IS = 0;
  d.DualA();
  ASSERT_EQ(d.RISKFLAG, 1);
  ASSERT_EQ(d.NFEAS, 1);
  ASSERT_EQ(d.IPIV, 1);
  d.NewInvert2();
  EXPECT_EQ(d.NFEAS, 2);
  EXPECT_EQ(d.RISKFLAG, 0);
  EXPECT_EQ(d.BIGRISK, d.BIGRISK0);
  const std::vector<double> x = test::values(d);
  EXPECT_NEAR(x[0], 1.6, 1e-12);
  EXPECT_NEAR(x[1], 1.2, 1e-12);
  // The final report ran on the way out, silently.
  EXPECT_NEAR(d.TESTSOL[1], 1.6, 1e-12);
  EXPECT_NEAR(d.TESTSOL[2], 1.2, 1e-12);
  EXPECT_LE(d.MAXERROR, 1e-12);
  // One attempt answered the risk stop, one ran under the tightened tolerances.
  EXPECT_EQ(d.SOLVETRY, 2);
  EXPECT_EQ(d.PARAMSET, 1);
  EXPECT_DOUBLE_EQ(d.TOLRHS, 1e-8);
}

TEST(DorvatInvert, RiskRaisedByEverySolveEndsAtTheAttemptLimit) {
  // 600 columns without rows, each with a negative reduced cost: the primal simplex moves one
  // column to its upper bound per step and, with every step counting as risk, stops after
  // each. Every attempt re-inverts and makes one more step; the call ends after 500.
  const int n = 600;
  Problem p(std::vector<double>(n, 0.0), std::vector<double>(n, 1.0), std::vector<double>(n, -1.0), {});
  NumberEngine engine(5);
  Dorvat d(engine);
  test::load(d, p);
  d.prepareWorkingProblem(false);
  d.buildStartTableau();
  d.BIGRISK = d.BIGRISK0 = -1;
  d.Primal0C();
  ASSERT_EQ(d.RISKFLAG, 1);
  ASSERT_EQ(d.IPIV, 1);
  ::testing::internal::CaptureStdout();
  d.NewInvert2();
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(d.SOLVETRY, 501);
  EXPECT_EQ(d.RISKFLAG, 1);
  EXPECT_EQ(d.NFEAS, 1);
  EXPECT_EQ(d.PARAMSET, 0);  // the call began with a risk stop and never finished an attempt
  EXPECT_EQ(d.IPIV, 501);
  EXPECT_TRUE(d.STORELP);
  int atUpper = 0;
  for (int j = 1; j <= n; ++j) atUpper += d.KSIGN[j] < 0;
  EXPECT_EQ(atUpper, 501);
}

TEST(DorvatInvert, ReinversionPrintsNothingYetLeavesTheFinalReportsState) {
  // The report on the way out of the re-inversion is made with the print switches as they
  // are: nothing is written, but TESTSOL and the measured errors are up to date.
  const Problem p({0, 0}, {10, 10}, {1, 1}, {Row{{1, 2}, 2, 4}, Row{{3, 1}, 2, 6}});
  NumberEngine engine(3);
  Dorvat d(engine);
  test::solve(d, p);
  ASSERT_EQ(d.NFEAS, 2);
  d.TESTSOL[1] = d.TESTSOL[2] = -1.0;
  d.MAXERROR = 5.0;
  ::testing::internal::CaptureStdout();
  ::testing::internal::CaptureStderr();
  d.NewInvert2();
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  EXPECT_FALSE(d.AnyPrint);
  EXPECT_NEAR(d.TESTSOL[1], 1.6, 1e-12);
  EXPECT_NEAR(d.TESTSOL[2], 1.2, 1e-12);
  EXPECT_LE(d.MAXERROR, 1e-12);
  EXPECT_EQ(d.TESTLIST, 1);
}

TEST(DorvatInvert, ParameterStepTightensTheTolerancesOncePerCall) {
  // min x + y as above, solved; re-inverted with RISKFLAG 0 and NFEAS 2 the step is made at
  // entry and the first clean finish ends the call. A PARAMSET that no solve gives (the field
  // is public) takes the nearest step's tolerances; its table lookup once read outside the
  // table (ASan runs of this test catch that).
  struct Case {
    int paramsetBefore, paramsetAfter;
    double tolrhs;
  } cases[] = {{0, 1, 1e-8},
               {1, 2, 1e-9},
               {2, 3, 1e-10},
               {3, 4, 1e-11},
               {4, 4, 1e-11},
               {5, 5, 1e-11},
               {9, 9, 1e-11},
               {-1, 0, 1e-8},
               {-5, -4, 1e-8},
               {std::numeric_limits<int>::max(), std::numeric_limits<int>::max(), 1e-11},
               {std::numeric_limits<int>::min(), std::numeric_limits<int>::min() + 1, 1e-8}};
  const Problem p({0, 0}, {10, 10}, {1, 1}, {Row{{1, 2}, 2, 4}, Row{{3, 1}, 2, 6}});
  for (const Case& c : cases) {
    NumberEngine engine(3);
    Dorvat d(engine);
    test::solve(d, p);
    ASSERT_EQ(d.NFEAS, 2);
    d.PARAMSET = c.paramsetBefore;
    d.RISKFLAG = 0;
    d.NewInvert2();
    EXPECT_EQ(d.SOLVETRY, 1);
    EXPECT_EQ(d.PARAMSET, c.paramsetAfter);
    const double t = c.tolrhs;
    const double b = 0.1 * t;
    EXPECT_EQ(d.TOLRHS, t);
    EXPECT_EQ(d.TOLRHSZ, 0.001 * t);
    EXPECT_EQ(d.TOLINT, 10 * t);
    EXPECT_EQ(d.TOLINT1, 10 * t);
    EXPECT_EQ(d.TOLRHS1, 10 * t);
    EXPECT_EQ(d.TOLBOD, b);
    EXPECT_EQ(d.OrigTOLBOD, b);
    EXPECT_EQ(d.ZEROINVERT, 0.1 * b);
    EXPECT_EQ(d.TOLBODZ, 1000 * b);
    EXPECT_EQ(d.TOL1BOD, 10 * b);
    EXPECT_EQ(d.TOL0RAT, 0.0001 * b);
    EXPECT_EQ(d.TOLPIV, b);
    EXPECT_EQ(d.TOLPIVZ, 0.001 * b);
    EXPECT_EQ(d.ZEROPIV, 0.001 * b);
    EXPECT_EQ(d.TOLRAT, b / 5);
    EXPECT_EQ(d.SMALLTOL, b / 10);
    EXPECT_EQ(d.PZERO, 1e-16);
    EXPECT_EQ(d.NZERO, -1e-16);
    EXPECT_EQ(d.PZERO2, 2e-16);
    EXPECT_EQ(d.PZERO3, 3 * 1e-16);
    EXPECT_EQ(d.TOLCOST, 1e-8);
    EXPECT_EQ(d.NFEAS, 2);
  }
}

TEST(DorvatInvert, InconsistentRebuiltListsEndTheCallAtOnce) {
  // A basic column whose range has shrunk into (PZERO, PZERO3] gets no column from the reset
  // but keeps its row in LOCI, which the rebuilt row list no longer has.
  const Problem p({0, 0}, {10, 10}, {1, 1}, {Row{{1, 2}, 2, 4}, Row{{3, 1}, 2, 6}});
  NumberEngine engine(3);
  Dorvat d(engine);
  test::solve(d, p);
  ASSERT_EQ(d.NFEAS, 2);
  ASSERT_GT(d.LOCI[1], 0);
  d.TUB[1] = 2e-9;
  d.NFEAS = 1;
  d.RISKFLAG = 1;
  const int pivots = d.IPIV;
  d.NewInvert2();
  EXPECT_EQ(d.SOLVETRY, 1);
  EXPECT_EQ(d.NFEAS, 1);
  EXPECT_EQ(d.RISKFLAG, 0);
  EXPECT_EQ(d.IPIV, pivots);
  EXPECT_FALSE(d.STORELP);
  EXPECT_TRUE(d.NotInReinvert);
  EXPECT_EQ(d.PARAMSET, 0);
}

TEST(DorvatInvert, InfeasibleLpStaysInfeasibleAfterReinversion) {
  // x + y >= 3 with x, y in [0, 1]: the dual simplex finds no entering column.
  const Problem p({0, 0}, {1, 1}, {1, 1}, {Row{{1, 1}, 2, 3}});
  NumberEngine engine(3);
  Dorvat d(engine);
  test::solve(d, p);
  ASSERT_EQ(d.NFEAS, 0);
  d.NewInvert2();
  EXPECT_EQ(d.NFEAS, 0);
  EXPECT_EQ(d.PARAMSET, 1);
  EXPECT_EQ(d.SOLVETRY, 2);
}

}  // namespace
}  // namespace vantorel
