// The dual simplex A: small LPs with known optima through the linear build, and the row
// choice, column choice, safeguards and endings on hand-made tableaux.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "lp/Dorvat.h"
#include "search/NumberEngine.h"
#include "support/DorvatProblem_support.h"

namespace vantorel {
namespace {

using test::Problem;
using test::Row;
constexpr double kInf = 1125899906842624.0;

// Builds the problem's starting tableau, checks that it is dual feasible and runs DualA.
void solveWithDualA(Dorvat& d, const Problem& p) {
  test::load(d, p);
  d.prepareWorkingProblem(false);
  d.buildStartTableau();
  for (int c = 2; c <= d.NN; ++c) ASSERT_GE(d.t(1, c), -d.TOLCOST) << "start not dual feasible";
  d.IR = d.IS = 0;
  d.DualA();
  EXPECT_EQ(d.basisListsFault(), "");
}

struct KnownOptimum {
  const char* name;
  Problem problem;
  std::vector<double> x;  // empty: only the value is unique
  double value;
};

TEST(DorvatDualA, SolvesSmallLpsToTheirKnownOptima) {
  // Optima worked out by hand (vertex enumeration); the tolerance covers the rounding of the
  // pivots, the perturbation only picks among optimal vertices.
  const KnownOptimum cases[] = {
      {"two covering rows",
       Problem({0, 0}, {10, 10}, {1, 1}, {Row{{1, 2}, 2, 4}, Row{{3, 1}, 2, 6}}),
       {1.6, 1.2},
       2.8},
      {"equality with bounds",
       Problem({0, 0, 0}, {4, 4, 4}, {2, 3, 1}, {Row{{1, 1, 1}, 1, 5}, Row{{1, -1, 0}, 2, 1}}),
       {1, 0, 4},
       6.0},
      {"upper bound reached", Problem({0, 0}, {10, 10}, {1, 2}, {Row{{1, 1}, 2, 15}}), {10, 5}, 20.0},
      {"degenerate vertex",
       Problem({0, 0, 0}, {5, 5, 5}, {1, 1, 1},
               {Row{{1, 1, 0}, 2, 1}, Row{{0, 1, 1}, 2, 1}, Row{{1, 0, 1}, 2, 1}, Row{{1, 1, 1}, 2, 1.5}}),
       {0.5, 0.5, 0.5},
       1.5},
      {"shifted lower bounds",
       Problem({1, -3}, {6, 2}, {1, 1}, {Row{{1, 1}, 2, 2}, Row{{1, -1}, 0, 4}}),
       {},
       2.0},
  };
  for (const KnownOptimum& c : cases) {
    for (std::uint64_t seed : {1u, 2u, 3u}) {
      NumberEngine engine(seed);
      Dorvat d(engine);
      solveWithDualA(d, c.problem);
      EXPECT_EQ(d.NFEAS, 2) << c.name;
      const std::vector<double> x = test::values(d);
      for (std::size_t j = 0; j < c.x.size(); ++j) EXPECT_NEAR(x[j], c.x[j], 1e-9) << c.name << " x" << j + 1;
      EXPECT_NEAR(test::objective(c.problem, x), c.value, 1e-9) << c.name;
      for (std::size_t j = 0; j < x.size(); ++j) {
        EXPECT_GE(x[j], c.problem.lb[j] - 1e-9) << c.name;
        EXPECT_LE(x[j], c.problem.ub[j] + 1e-9) << c.name;
      }
    }
  }
}

TEST(DorvatDualA, RecognisesAnInfeasibleProblem) {
  NumberEngine engine(1);
  Dorvat d(engine);
  solveWithDualA(d, Problem({0, 0}, {1, 1}, {1, 1}, {Row{{1, 1}, 2, 3}}));
  EXPECT_EQ(d.NFEAS, 0);
  EXPECT_EQ(d.IS, 0);
  EXPECT_EQ(d.IR, 2);
}

TEST(DorvatDualA, SmallObjectiveCoefficientsAreNotSwampedByThePerturbation) {
  // min 0.0001 x + 0.0002 y s.t. x + y >= 1: the optimum is x = 1, y = 0 for every draw. With
  // the tiny coefficients left unscaled, the perturbation (1/128 .. 2/128) decided the vertex.
  const Problem p({0, 0}, {10, 10}, {0.0001, 0.0002}, {Row{{1, 1}, 2, 1}});
  for (std::uint64_t seed = 1; seed <= 40; ++seed) {
    NumberEngine engine(seed);
    Dorvat d(engine);
    solveWithDualA(d, p);
    ASSERT_EQ(d.NFEAS, 2);
    const std::vector<double> x = test::values(d);
    EXPECT_NEAR(x[0], 1.0, 1e-12) << "seed " << seed;
    EXPECT_NEAR(x[1], 0.0, 1e-12) << "seed " << seed;
  }
}

// ---------------------------------------------------------------------------------------
// Hand-made tableaux
// ---------------------------------------------------------------------------------------

// n columns and m rows in a slack basis, ranges 10 for columns and 2^50 for slacks.
void handTableau(Dorvat& d, int n, int m, const std::vector<std::vector<double>>& rows) {
  test::sizeByHand(d, n, m);
  test::slackBasis(d, std::vector<double>(n, 10.0), std::vector<double>(m, kInf));
  test::writeTableau(d, rows);
  d.IR = d.IS = 0;
}

TEST(DorvatDualA, FeasibleTableauEndsOptimalWithoutAPivot) {
  NumberEngine engine(1);
  Dorvat d(engine);
  handTableau(d, 2, 2, {{0, 1, 1}, {-5e-8, 1, 2}, {3, 1, 1}});
  d.DualA();
  EXPECT_EQ(d.NFEAS, 2);
  EXPECT_EQ(d.IPIV, 0);
  EXPECT_EQ(d.IR, 0);
}

TEST(DorvatDualA, RowAboveItsRangeIsComplementedThenPivoted) {
  NumberEngine engine(1);
  Dorvat d(engine);
  handTableau(d, 1, 1, {{0, 1}, {7, 1}});
  d.TUB[2] = 4.0;  // the slack is above its range by 3
  d.DualA();
  EXPECT_EQ(d.NFEAS, 2);
  EXPECT_EQ(d.KSIGN[2], -1);
  EXPECT_EQ(d.ILIST[2], 1);
  EXPECT_EQ(d.t(2, 1), 3.0);          // the column variable rises by 3
  EXPECT_EQ(d.workingValue(2), 4.0);  // the slack sits at its range
  EXPECT_EQ(d.IPIV, 1);
}

TEST(DorvatDualA, ViolatedRowWithoutEligibleEntryIsInfeasible) {
  NumberEngine engine(1);
  Dorvat d(engine);
  handTableau(d, 2, 2, {{0, 1, 1}, {1, 1, 1}, {-2, 1, -4e-9}});
  d.DualA();
  EXPECT_EQ(d.NFEAS, 0);
  EXPECT_EQ(d.IR, 3);
  EXPECT_EQ(d.IS, 0);
  EXPECT_EQ(d.IPIV, 0);
}

TEST(DorvatDualA, GivenRowWithoutColumnsIsInfeasible) {
  NumberEngine engine(1);
  Dorvat d(engine);
  handTableau(d, 1, 1, {{0, 1}, {-1, -1}});
  d.NN = 1;
  d.IR = 2;
  d.DualA();
  EXPECT_EQ(d.NFEAS, 0);
}

TEST(DorvatDualA, RatioTiesGoToTheSmallerTabuMarkThenTheLargerPivot) {
  struct Case {
    std::int64_t mark2, mark3;
    double a2, a3;
    int entering;
  } cases[] = {{5, 3, -1.0, -1.0, 2}, {3, 5, -1.0, -1.0, 1}, {4, 4, -1.0, -2.0, 2}, {4, 4, -2.0, -2.0, 1}};
  for (const Case& c : cases) {
    NumberEngine engine(1);
    Dorvat d(engine);
    // Equal ratios |cost| / |a|: costs proportional to the entries.
    handTableau(d, 2, 1, {{0, -c.a2, -c.a3}, {-1, c.a2, c.a3}});
    d.TABU[1] = c.mark2;
    d.TABU[2] = c.mark3;
    d.IR = 2;  // a given row keeps the marks
    d.DualA();
    EXPECT_EQ(d.ILIST[2], c.entering) << c.mark2 << " " << c.mark3 << " " << c.a2 << " " << c.a3;
  }
}

TEST(DorvatDualA, LargeCostWithSmallPivotIsStillEligible) {
  // Ratio 1e8 / -1e-8 = -1e16 lies below -2^52: with the running best started there the only
  // eligible column was rejected and a feasible problem reported infeasible.
  NumberEngine engine(1);
  Dorvat d(engine);
  handTableau(d, 1, 1, {{0, 1e8}, {-6e-8, -1e-8}});
  d.DualA();
  EXPECT_EQ(d.NFEAS, 2);
  EXPECT_EQ(d.ILIST[2], 1);
  EXPECT_NEAR(d.t(2, 1), 6.0, 1e-12);
}

TEST(DorvatDualA, ObjectiveCutRefusesAPivotBelowTheThreshold) {
  NumberEngine engine(1);
  Dorvat d(engine);
  handTableau(d, 1, 1, {{0, 2}, {-1, -1}});
  d.DO_PENLIM = true;
  d.X0MEET = -1.5;
  d.DualA();
  EXPECT_EQ(d.NFEAS, 0);
  EXPECT_EQ(d.t(1, 1), -2.0);  // 0 - (-1) * 2 / (-1)
  EXPECT_EQ(d.IPIV, 1);
  EXPECT_EQ(d.ILIST[2], 2);  // no pivot made
}

TEST(DorvatDualA, RiskTestStopsForReinversionOnlyUnderALinearObjective) {
  for (int imap : {0, 1}) {
    NumberEngine engine(1);
    Dorvat d(engine);
    handTableau(d, 1, 1, {{0, 1}, {-1, -1}});
    d.IMAP = imap;
    d.CNGBASIS[1] = 1;
    d.RISKERR = d.BIGRISK;  // the pivot adds one
    d.DualA();
    EXPECT_EQ(d.RISKERR, d.BIGRISK + 1);
    EXPECT_EQ(d.RISKFLAG, imap == 0 ? 1 : 0) << imap;
    EXPECT_EQ(d.NFEAS, imap == 0 ? 1 : 2) << imap;
  }
  // Above MINEXCESS with a high ratio, but INCPIV only 10 after the pivot: no stop.
  NumberEngine engine(1);
  Dorvat d(engine);
  handTableau(d, 1, 1, {{0, 1}, {-1, -1}});
  d.CNGBASIS[1] = 1;
  d.RISKERR = 51;
  d.INCPIV = 9;
  d.DualA();
  EXPECT_EQ(d.RISKFLAG, 0);
  EXPECT_EQ(d.NFEAS, 2);
}

TEST(DorvatDualA, PivotLimitEndsTheRunOrRestartsTheCount) {
  {
    NumberEngine engine(1);
    Dorvat d(engine);
    handTableau(d, 2, 2, {{0, 1, 1}, {-1, -1, 0}, {-1, 0, -1}});
    d.LIMPIV = 1;
    d.DualA();
    EXPECT_EQ(d.NFEAS, 1);
    EXPECT_EQ(d.IPIV, 1);
  }
}

TEST(DorvatDualA, CountersDoNotOverflowUnderTheNoLimitPivotCount) {
  // The iteration count starts at IPIV and passes 2147483647 here; it is 64-bit, and under
  // "no limit" it never stops the run. The pivot count restarts at 0 instead of wrapping.
  NumberEngine engine(1);
  Dorvat d(engine);
  handTableau(d, 2, 2, {{0, 1, 1}, {-1, -1, 0}, {-1, 0, -1}});
  d.LIMPIV = std::numeric_limits<int>::max();
  d.IPIV = std::numeric_limits<int>::max() - 1;
  d.TABUTENURE = std::numeric_limits<int>::max();
  d.DualA();
  EXPECT_EQ(d.NFEAS, 2);
  EXPECT_EQ(d.IPIV, 1);  // 2147483647 restarted at 0, then one more pivot
  EXPECT_EQ(d.TABU[2], std::int64_t{2} + std::numeric_limits<int>::max());
}

TEST(DorvatDualA, PivotLimitStopIsNotReportedAsInfeasible) {
  // LIMPIV below IPIV at entry with a given row: the run stops before any pivot. The stop is
  // "not finished"; the common ending used to turn it into "infeasible" because no column
  // had been chosen yet.
  NumberEngine engine(1);
  Dorvat d(engine);
  handTableau(d, 1, 1, {{0, 1}, {-1, -1}});
  d.LIMPIV = 3;
  d.IPIV = 5;
  d.IR = 2;
  d.DualA();
  EXPECT_EQ(d.NFEAS, 1);
  EXPECT_EQ(d.IPIV, 5);
}

TEST(DorvatDualA, TabuRowGivesWayOnlyToARowBeyondTheThreshold) {
  // After a pivot on a given row, the most violated row (row 2, violation -4) has a tabu
  // variable that changed basis twice. Row 3 takes its place when its violation lies beyond
  // three quarters of -4; otherwise the second loop takes row 2 by its tabu mark alone.
  struct Case {
    double row3;
    int leavingRow;
  } cases[] = {{-3.5, 3}, {-2.0, 2}};
  for (const Case& c : cases) {
    NumberEngine engine(1);
    Dorvat d(engine);
    handTableau(d, 3, 3, {{0, 1, 1, 1}, {-4, -1, 0, 0}, {c.row3, 0, -1, 0}, {-1, 0, 0, -1}});
    d.TABU[4] = 100;
    d.CNGBASIS[4] = 2;
    d.IR = 4;
    d.LIMPIV = 2;  // stop after the second pivot
    d.DualA();
    EXPECT_EQ(d.NFEAS, 1);
    EXPECT_EQ(d.ILIST[4], 3);
    EXPECT_EQ(d.ILIST[c.leavingRow], c.leavingRow - 1) << c.row3;
  }
}

}  // namespace
}  // namespace vantorel
