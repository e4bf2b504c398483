// The pivot step on hand-made tableaux: the exchange, the sparse and dense updates, the
// zero tests of pivot-row entries, the leaving variable's column by its range, the counts.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <vector>

#include "lp/Dorvat.h"
#include "search/NumberEngine.h"
#include "support/DorvatProblem_support.h"
#include "support/EngineError_support.h"

namespace vantorel {
namespace {

constexpr double kInf = 1125899906842624.0;

// Two structural columns, two rows:  row 1 [0 | 1 2], row 2 [4 | 1 2], row 3 [6 | 3 1].
void twoByTwo(Dorvat& d, double leavingRange = kInf) {
  test::sizeByHand(d, 2, 2);
  test::slackBasis(d, {10, 10}, {kInf, leavingRange});
  test::writeTableau(d, {{0, 1, 2}, {4, 1, 2}, {6, 3, 1}});
}

TEST(DorvatPivot, ExchangesTheVariablesWithTheCompactUpdate) {
  NumberEngine engine(1);
  Dorvat d(engine);
  twoByTwo(d);
  d.IR = 3;
  d.IS = 2;
  d.Pivot();
  const double q1 = 6.0 / 3.0, q3 = 1.0 / 3.0;
  EXPECT_EQ(d.t(3, 1), q1);
  EXPECT_EQ(d.t(3, 3), q3);
  EXPECT_EQ(d.t(3, 2), 1.0 / 3.0);
  EXPECT_EQ(d.t(1, 1), 0.0 - q1 * 1.0);
  EXPECT_EQ(d.t(1, 3), 2.0 - q3 * 1.0);
  EXPECT_EQ(d.t(1, 2), -1.0 / 3.0);
  EXPECT_EQ(d.t(2, 1), 4.0 - q1 * 1.0);
  EXPECT_EQ(d.t(2, 3), 2.0 - q3 * 1.0);
  EXPECT_EQ(d.t(2, 2), -1.0 / 3.0);
  EXPECT_EQ(d.ILIST[3], 1);
  EXPECT_EQ(d.JLIST[2], 4);
  EXPECT_EQ(d.LOCI[1], 3);
  EXPECT_EQ(d.LOCI[4], -2);
  EXPECT_EQ(d.IR, 0);
  EXPECT_EQ(d.IS, 0);
  EXPECT_EQ(d.IPIV, 1);
  EXPECT_EQ(d.INCPIV, 1);
  EXPECT_EQ(d.CNGBASIS[1], 1);
  EXPECT_EQ(d.CNGBASIS[4], 1);
  EXPECT_EQ(d.RISKERR, 0);
  EXPECT_EQ(d.basisListsFault(), "");
  // Pivoting back restores the tableau and counts two repeated basis changes.
  d.IR = 3;
  d.IS = 2;
  d.Pivot();
  EXPECT_NEAR(d.t(3, 1), 6.0, 1e-15);
  EXPECT_NEAR(d.t(1, 3), 2.0, 1e-15);
  EXPECT_EQ(d.ILIST[3], 4);
  EXPECT_EQ(d.RISKERR, 2);
}

TEST(DorvatPivot, SparseUpdateSkipsRowsWithNegligiblePivotColumnEntries) {
  // MM > 10: rows whose pivot-column entry is at most ZEROPIV are not updated; MM <= 10: the
  // dense update runs over every row.
  for (int m : {12, 5}) {
    NumberEngine engine(1);
    Dorvat d(engine);
    test::sizeByHand(d, 2, m);
    test::slackBasis(d, {10, 10}, std::vector<double>(m, kInf));
    for (int i = 1; i <= m + 1; ++i) {
      d.t(i, 1) = 5.0;
      d.t(i, 2) = 0.0;
      d.t(i, 3) = 1.0;
    }
    d.t(2, 2) = 2.0;    // pivot
    d.t(4, 2) = 5e-11;  // below ZEROPIV
    d.IR = 2;
    d.IS = 2;
    d.Pivot();
    const double changed = 1.0 - 0.5 * 5e-11;
    EXPECT_EQ(d.t(4, 3), m > 10 ? 1.0 : changed) << m;
    EXPECT_EQ(d.t(4, 2), -5e-11 / 2.0) << m;  // the pivot column still uses the entry
    EXPECT_EQ(d.t(5, 3), 1.0) << m;
    EXPECT_EQ(d.t(2, 3), 0.5) << m;
  }
}

TEST(DorvatPivot, PivotRowEntriesThatCountAsZeroLeaveTheirColumn) {
  struct Case {
    double entry, pivot;
    bool skipped;
  } cases[] = {
      {1e-9, 2.0, true},   // below TOLBOD
      {4e-8, 1e6, true},   // below TOL1BOD with a quotient below TOL0RAT
      {4e-8, 1.0, false},  // below TOL1BOD, quotient large enough
      {5e-9, 2.0, false},  // exactly TOLBOD
  };
  for (const Case& c : cases) {
    NumberEngine engine(1);
    Dorvat d(engine);
    twoByTwo(d);
    d.t(3, 2) = c.pivot;
    d.t(3, 3) = c.entry;
    d.IR = 3;
    d.IS = 2;
    d.Pivot();
    if (c.skipped) {
      EXPECT_EQ(d.t(3, 3), c.entry) << c.entry;
      EXPECT_EQ(d.t(1, 3), 2.0) << c.entry;
      EXPECT_EQ(d.t(2, 3), 2.0) << c.entry;
    } else {
      EXPECT_EQ(d.t(3, 3), c.entry / c.pivot) << c.entry;
      EXPECT_EQ(d.t(1, 3), 2.0 - (c.entry / c.pivot) * 1.0) << c.entry;
    }
  }
}

TEST(DorvatPivot, DensePivotRowTakesItsQuotientsAndKeepsItsSkippedCells) {
  // Twelve rows, all with a pivot-column entry (a dense update), a pivot row with a skipped
  // entry (below TOLBOD) and one whose quotient overflows; the leaving variable takes the
  // pivot column, leaves the tableau, or is parked beyond the last column.
  const double p = 1e-300;
  const double skipped = 1e-10;
  for (const double leavingRange : {kInf, 0.0, 2e-9}) {
    NumberEngine engine(1);
    Dorvat d(engine);
    test::sizeByHand(d, 4, 12);
    test::slackBasis(d, {10, 10, 10, 10}, std::vector<double>(12, kInf));
    for (int i = 1; i <= 13; ++i)
      for (int c = 1; c <= 5; ++c) d.t(i, c) = 0.25 * i + c;
    const int r = 6;
    d.t(r, 3) = p;
    d.t(r, 4) = skipped;
    d.t(r, 5) = 1e10;  // 1e10 / 1e-300 overflows to infinity
    d.TUB[d.ILIST[r]] = leavingRange;
    const std::vector<double> before = [&] {
      std::vector<double> cells;
      for (int c = 1; c <= 5; ++c) cells.push_back(d.t(r, c));
      return cells;
    }();
    const double other5 = d.t(2, 5);
    d.IR = r;
    d.IS = 3;
    d.Pivot();
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(d.t(r, 1), before[0] / p) << leavingRange;
    EXPECT_EQ(d.t(r, 2), before[1] / p) << leavingRange;
    EXPECT_EQ(d.t(r, 4), skipped) << leavingRange;  // skipped: keeps its bits
    if (leavingRange == kInf) {
      EXPECT_EQ(d.t(r, 5), inf);
      EXPECT_EQ(d.t(r, 3), 1.0 / p);
      EXPECT_EQ(d.t(2, 3), -(0.25 * 2 + 3) / p);
    } else if (leavingRange == 0.0) {
      // The last column moves into the pivot column: row r's cell is its quotient.
      EXPECT_EQ(d.NN, 4);
      EXPECT_EQ(d.t(r, 3), inf);
    } else {
      // Parked in the last column with 1 / p; the pivot column takes the last column's cells.
      EXPECT_EQ(d.NN, 4);
      EXPECT_EQ(d.t(r, 5), 1.0 / p);
      EXPECT_EQ(d.t(r, 3), inf);
    }
    // Another row: column 5 takes T(2, 5) - q5 * T(2, 3), with q5 infinite.
    if (leavingRange == kInf) {
      EXPECT_EQ(d.t(2, 5), other5 - inf * (0.25 * 2 + 3));
    }
    EXPECT_EQ(d.basisListsFault(), "") << leavingRange;
  }
}

// A dense update of more rows than the first-level cache holds runs every other time
// backward over the rows: successive pivots on a tableau of 81 x 81 active cells give the
// bits of the plain compact update, pivot after pivot, whichever direction each one took.
TEST(DorvatPivot, LargeDenseUpdatesInEitherRowOrderGiveThePlainBits) {
  const int n = 80;
  const int m = 80;
  NumberEngine engine(1);
  Dorvat d(engine);
  test::sizeByHand(d, n, m);
  test::slackBasis(d, std::vector<double>(n, kInf), std::vector<double>(m, kInf));
  NumberEngine data(5);
  for (int i = 1; i <= d.MM; ++i)
    for (int c = 1; c <= d.NN; ++c)
      d.t(i, c) = (data.getNextDouble() < 0.5 ? -1.0 : 1.0) * (1.0 + data.getNextDouble());
  const int pivots[][2] = {{7, 30}, {61, 2}, {33, 77}, {80, 45}, {2, 81}};
  for (const auto& [r, s] : pivots) {
    std::vector<std::vector<double>> expected(d.MM + 1, std::vector<double>(d.NN + 1));
    const double p = d.t(r, s);
    for (int i = 1; i <= d.MM; ++i)
      for (int j = 1; j <= d.NN; ++j) {
        const double q = d.t(r, j) / p;
        if (i == r)
          expected[i][j] = j == s ? 1.0 / p : q;
        else
          expected[i][j] = j == s ? -d.t(i, s) / p : d.t(i, j) - q * d.t(i, s);
      }
    d.IR = r;
    d.IS = s;
    d.Pivot();
    int differing = 0;
    for (int i = 1; i <= d.MM; ++i)
      for (int j = 1; j <= d.NN; ++j)
        if (std::bit_cast<std::uint64_t>(d.t(i, j)) != std::bit_cast<std::uint64_t>(expected[i][j]))
          ++differing;
    EXPECT_EQ(differing, 0) << "pivot on (" << r << ", " << s << ")";
  }
  EXPECT_EQ(d.basisListsFault(), "");
}

TEST(DorvatPivot, LeavingVariableWithZeroRangeIsDropped) {
  NumberEngine engine(1);
  Dorvat d(engine);
  twoByTwo(d, 0.0);
  d.IR = 3;
  d.IS = 2;
  d.Pivot();
  EXPECT_EQ(d.NN, 2);
  EXPECT_EQ(d.LOCI[4], 0);
  EXPECT_EQ(d.JLIST[2], 2);  // the former last column now sits in the pivot column
  EXPECT_EQ(d.LOCI[2], -2);
  EXPECT_EQ(d.t(1, 2), 2.0 - (1.0 / 3.0) * 1.0);
  EXPECT_EQ(d.t(3, 2), 1.0 / 3.0);
  EXPECT_EQ(d.basisListsFault(), "");
  // Pivot column = last column: only NN and LOCI change.
  NumberEngine engine2(1);
  Dorvat e(engine2);
  twoByTwo(e, 0.0);
  e.IR = 3;
  e.IS = 3;
  e.Pivot();
  EXPECT_EQ(e.NN, 2);
  EXPECT_EQ(e.LOCI[4], 0);
  EXPECT_EQ(e.JLIST[3], 2);
  EXPECT_EQ(e.t(3, 3), 0.0);  // the pivot cell was cleared and nothing was stored there
  EXPECT_EQ(e.basisListsFault(), "");
}

TEST(DorvatPivot, LeavingVariableWithTinyRangeIsParkedBeyondTheLastColumn) {
  for (int s : {2, 3}) {
    NumberEngine engine(1);
    Dorvat d(engine);
    twoByTwo(d, 2e-9);
    const double p = d.t(3, s);
    const double other = d.t(2, s);
    d.IR = 3;
    d.IS = s;
    d.Pivot();
    EXPECT_EQ(d.NN, 2) << s;
    EXPECT_EQ(d.LOCI[4], -3) << s;
    EXPECT_EQ(d.JLIST[3], 4) << s;
    EXPECT_EQ(d.t(3, 3), 1.0 / p) << s;
    EXPECT_EQ(d.t(2, 3), -other / p) << s;
    EXPECT_EQ(d.LOCI[s == 2 ? 1 : 2], 3) << s;
    EXPECT_EQ(d.basisListsFault(), "") << s;
  }
}

TEST(DorvatPivot, PivotCountRestartsOnlyWithoutALimit) {
  NumberEngine engine(1);
  Dorvat d(engine);
  twoByTwo(d);
  d.LIMPIV = std::numeric_limits<int>::max();
  d.IPIV = std::numeric_limits<int>::max() - 1;
  d.IR = 3;
  d.IS = 2;
  d.Pivot();
  EXPECT_EQ(d.IPIV, 0);
  d.LIMPIV = 5;
  d.IPIV = 7;
  d.IR = 2;
  d.IS = 3;
  d.Pivot();
  EXPECT_EQ(d.IPIV, 8);
}

TEST(DorvatPivot, BasisListsCheckFindsABrokenEntry) {
  NumberEngine engine(1);
  Dorvat d(engine);
  twoByTwo(d);
  EXPECT_EQ(d.basisListsFault(), "");
  d.LOCI[2] = -2;
  EXPECT_EQ(d.basisListsFault(), "column 3: JLIST 2 has LOCI -2");
  d.LOCI[2] = -3;
  d.LOCI[3] = 1;
  EXPECT_EQ(d.basisListsFault(), "row 2: ILIST 3 has LOCI 1");
#ifndef NDEBUG
  // Debug builds check the lists after every pivot.
  d.LOCI[3] = 2;
  d.JLIST[3] = 1;
  d.IR = 3;
  d.IS = 2;
  test::expectErrorText<std::logic_error>([&] { d.Pivot(); },
                                          "Basis lists broken after pivot 1: column 3: JLIST 1 has LOCI 3");
#endif
}

}  // namespace
}  // namespace vantorel
