// The dual simplex B with its artificial objective, followed by the primal simplex.
#include <gtest/gtest.h>

#include <limits>

#include "lp/Dorvat.h"
#include "search/NumberEngine.h"
#include "support/DorvatProblem_support.h"

namespace vantorel {
namespace {

using test::Problem;
using test::Row;
constexpr double kInf = 1125899906842624.0;

TEST(DorvatDualB, ThenPrimalSolvesAStartThatIsNeitherPrimalNorDualFeasible) {
  // max x + y, x + y >= 2, x + 2y <= 6, 2x + y <= 6: the optimum is (2, 2) with value 4.
  Problem p({0, 0}, {10, 10}, {1, 1}, {Row{{1, 1}, 2, 2}, Row{{1, 2}, 0, 6}, Row{{2, 1}, 0, 6}});
  p.minimize = false;
  for (std::uint64_t seed : {1u, 2u, 3u}) {
    NumberEngine engine(seed);
    Dorvat d(engine);
    EXPECT_EQ(test::solve(d, p), 'B');
    EXPECT_EQ(d.NFEAS, 2);
    const std::vector<double> x = test::values(d);
    EXPECT_NEAR(x[0], 2.0, 1e-12);
    EXPECT_NEAR(x[1], 2.0, 1e-12);
    EXPECT_EQ(d.MM, 4);
    EXPECT_EQ(d.basisListsFault(), "");
  }
}

TEST(DorvatDualB, RecognisesAnInfeasibleProblem) {
  Problem p({0, 0}, {10, 10}, {1, 1}, {Row{{1, 1}, 2, 5}, Row{{1, 1}, 0, 3}});
  p.minimize = false;
  NumberEngine engine(1);
  Dorvat d(engine);
  EXPECT_EQ(test::solve(d, p), 'B');
  EXPECT_EQ(d.NFEAS, 0);
  EXPECT_EQ(d.IS, 0);
  EXPECT_GE(d.IR, 2);
}

// n columns and m rows in a slack basis with ranges 10 (columns) and 2^50 (slacks).
void handTableau(Dorvat& d, int n, int m, const std::vector<std::vector<double>>& rows) {
  test::sizeByHand(d, n, m);
  test::slackBasis(d, std::vector<double>(n, 10.0), std::vector<double>(m, kInf));
  test::writeTableau(d, rows);
  d.IR = d.IS = 0;
}

TEST(DorvatDualB, ArtificialCostsLiftScaleAndStagger) {
  {
    NumberEngine engine(1);
    Dorvat d(engine);
    handTableau(d, 3, 1, {{7, -2, 0, 4}, {1, 1, 1, 1}});
    d.installArtificialObjective();
    const double c = 3000.0 / 7.0;
    EXPECT_EQ(d.t(1, 2), (-2.0 + 3.0) * c + 5.0);
    EXPECT_EQ(d.t(1, 3), (0.0 + 3.0) * c + 10.0);
    EXPECT_EQ(d.t(1, 4), (4.0 + 3.0) * c + 15.0);
    EXPECT_NEAR(d.t(1, 2), 433.57, 0.005);
    EXPECT_NEAR(d.t(1, 3), 1295.71, 0.005);
    EXPECT_NEAR(d.t(1, 4), 3015.0, 1e-9);
    EXPECT_EQ(d.t(3, 1), 7.0);
    EXPECT_EQ(d.t(3, 2), -2.0);
    EXPECT_EQ(d.t(3, 4), 4.0);
    EXPECT_EQ(d.t(1, 1), 0.0);
    EXPECT_EQ(d.MMPLUS1, 3);
    EXPECT_EQ(d.MSAVE, 2);
  }
  {
    NumberEngine engine(1);
    Dorvat d(engine);
    std::vector<double> row1(41, 2.0), row2(41, 1.0);
    handTableau(d, 40, 1, {row1, row2});
    d.installArtificialObjective();
    EXPECT_EQ(d.t(1, 2), 3005.0);
    EXPECT_EQ(d.t(1, 31), 3150.0);
    EXPECT_EQ(d.t(1, 32), 3005.0);
    EXPECT_EQ(d.t(1, 33), 3010.0);
  }
  {
    NumberEngine engine(1);
    Dorvat d(engine);
    handTableau(d, 2, 1, {{0, 5000, 8000}, {1, 1, 1}});
    d.installArtificialObjective();
    EXPECT_EQ(d.t(1, 2), 5005.0);
    EXPECT_EQ(d.t(1, 3), 8010.0);
    // A true cost that grows past 2^31 - 1 takes over, staggered by the offset sequence.
    d.t(3, 2) = 3e9;
    d.replaceLargeCost(2);
    EXPECT_EQ(d.t(1, 2), 3e9 + 0.005);
    d.t(3, 3) = 4e9;
    d.replaceLargeCost(3);
    EXPECT_EQ(d.t(1, 3), 4e9 + 0.01);
    d.reinstallTrueObjective();
    EXPECT_EQ(d.t(1, 2), 3e9);
    EXPECT_EQ(d.t(1, 1), 0.0);
  }
}

TEST(DorvatDualB, FeasibleStartEndsAtOnceWithRowOneAsItWas) {
  NumberEngine engine(1);
  Dorvat d(engine);
  handTableau(d, 2, 2, {{1.5, -1, 2}, {1, 1, 1}, {3, 1, -1}});
  d.DualB();
  EXPECT_EQ(d.NFEAS, 2);
  EXPECT_EQ(d.IPIV, 0);
  EXPECT_EQ(d.t(1, 1), 1.5);
  EXPECT_EQ(d.t(1, 2), -1.0);
  EXPECT_EQ(d.t(1, 3), 2.0);
  EXPECT_EQ(d.MM, 3);
}

TEST(DorvatDualB, TrueReducedCostsComeBackAfterPivots) {
  // One pivot on row 2 (value -2) with the only eligible column 2: the true row, carried in
  // the spare row, is updated like any other row.
  NumberEngine engine(1);
  Dorvat d(engine);
  handTableau(d, 2, 1, {{0, -1, 3}, {-2, -1, 2}});
  d.DualB();
  EXPECT_EQ(d.NFEAS, 2);
  EXPECT_EQ(d.ILIST[2], 1);
  EXPECT_EQ(d.t(2, 1), 2.0);
  EXPECT_EQ(d.t(1, 1), 0.0 - 2.0 * -1.0);  // true objective moved by the pivot
  EXPECT_EQ(d.t(1, 2), 1.0 / -1.0 * -(-1.0));
  EXPECT_EQ(d.t(1, 3), 3.0 - (2.0 / -1.0) * -1.0);
  EXPECT_EQ(d.MM, 2);
}

TEST(DorvatDualB, HugeCostOverASmallPivotIsStillEligible) {
  // |1e10| / 6e-8 exceeds 2^52: with the ratio test's running best started at -2^52 the only
  // eligible column was rejected and a feasible start reported infeasible.
  NumberEngine engine(1);
  Dorvat d(engine);
  handTableau(d, 1, 1, {{0, 1e10}, {-1e-7, -6e-8}});
  d.DualB();
  EXPECT_EQ(d.NFEAS, 2);
  EXPECT_EQ(d.ILIST[2], 1);
}

TEST(DorvatDualB, PivotLimitStopIsNotReportedAsInfeasible) {
  NumberEngine engine(1);
  Dorvat d(engine);
  handTableau(d, 1, 1, {{0, -1}, {-1, -1}});
  d.LIMPIV = 2;
  d.IPIV = 5;
  d.DualB();
  EXPECT_EQ(d.NFEAS, 1);
  EXPECT_EQ(d.t(1, 2), -1.0);  // row 1 restored
  // A limit reached by a pivot also ends "not finished".
  NumberEngine engine2(1);
  Dorvat e(engine2);
  handTableau(e, 2, 2, {{0, -1, 1}, {-1, -1, 0}, {-1, 0, -1}});
  e.LIMPIV = 1;
  e.DualB();
  EXPECT_EQ(e.NFEAS, 1);
  EXPECT_EQ(e.IPIV, 1);
}

TEST(DorvatDualB, RiskStopsAlsoUnderTheTargetObjective) {
  NumberEngine engine(1);
  Dorvat d(engine);
  handTableau(d, 1, 1, {{0, -1}, {-1, -1}});
  d.IMAP = 1;
  d.CNGBASIS[1] = 1;
  d.RISKERR = d.BIGRISK;
  d.DualB();
  EXPECT_EQ(d.RISKFLAG, 1);
  EXPECT_EQ(d.NFEAS, 1);
  EXPECT_EQ(d.MM, 2);
}

TEST(DorvatDualB, ReversePivotStopOnAViolatedRowAsksForReinversion) {
  // The third reverse pivot in a row is refused. Ending "optimal" there reported a primal
  // infeasible tableau as solved; with the chosen row still violated the ending is now the
  // numerical-risk state, so the caller re-inverts. (Both dual methods share this ending.)
  struct Case {
    double rowValue;
    int nfeas, riskflag;
  } cases[] = {{-1.0, 1, 1}, {-5e-8, 2, 0}, {0.5, 2, 0}};
  for (const Case& c : cases) {
    NumberEngine engine(1);
    Dorvat d(engine);
    handTableau(d, 1, 1, {{0, 1}, {c.rowValue, -1}});
    d.IR = 2;
    d.IS = 2;
    d.endOnRefusedReversal();
    EXPECT_EQ(d.NFEAS, c.nfeas) << c.rowValue;
    EXPECT_EQ(d.RISKFLAG, c.riskflag) << c.rowValue;
    EXPECT_EQ(d.IR, 0);
    EXPECT_EQ(d.IS, 0);
  }
}

TEST(DorvatDualB, CountersDoNotOverflowUnderTheNoLimitPivotCount) {
  // The iteration count starts at IPIV and the tabu marks add the tenure: both are 64-bit, so
  // neither wraps when the pivot count sits at the largest int under "no limit".
  NumberEngine engine(1);
  Dorvat d(engine);
  handTableau(d, 2, 2, {{0, -1, 1}, {-1, -1, 0}, {-1, 0, -1}});
  d.LIMPIV = std::numeric_limits<int>::max();
  d.IPIV = std::numeric_limits<int>::max() - 1;
  d.TABUTENURE = std::numeric_limits<int>::max();
  d.DualB();
  EXPECT_EQ(d.NFEAS, 2);
  EXPECT_EQ(d.IPIV, 1);
  EXPECT_EQ(d.TABU[1], std::int64_t{1} + std::numeric_limits<int>::max());
}

}  // namespace
}  // namespace vantorel
