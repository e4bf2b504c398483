// The primal simplex: a bound step to the optimum, unboundedness, pricing, ratio test and
// its stops on hand-made tableaux.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include "lp/Dorvat.h"
#include "search/NumberEngine.h"
#include "support/DorvatProblem_support.h"

namespace vantorel {
namespace {

using test::Problem;
using test::Row;
constexpr double kInf = 1125899906842624.0;

TEST(DorvatPrimal, ReachesTheOptimumThroughABoundStep) {
  // max 3x + 2y, x + y <= 4, x + 3y <= 6, x in [0, 3.5]: x stops at its bound, y = 0.5.
  Problem p({0, 0}, {3.5, 10}, {3, 2}, {Row{{1, 1}, 0, 4}, Row{{1, 3}, 0, 6}});
  p.minimize = false;
  for (std::uint64_t seed : {1u, 2u, 3u}) {
    NumberEngine engine(seed);
    Dorvat d(engine);
    EXPECT_EQ(test::solve(d, p), 'P');
    EXPECT_EQ(d.NFEAS, 2);
    const std::vector<double> x = test::values(d);
    EXPECT_NEAR(x[0], 3.5, 1e-12);
    EXPECT_NEAR(x[1], 0.5, 1e-12);
    EXPECT_NEAR(3 * x[0] + 2 * x[1], 11.5, 1e-12);
    EXPECT_LT(d.KSIGN[1], 0);  // x sits at its upper bound, complemented
    EXPECT_LT(d.LOCI[1], 0);
    EXPECT_EQ(d.basisListsFault(), "");
  }
}

TEST(DorvatPrimal, RecognisesAnUnboundedObjective) {
  Problem p({0, 0}, {1e30, 1e30}, {1, 1}, {Row{{1, -1}, 0, 1}});
  p.minimize = false;
  NumberEngine engine(1);
  Dorvat d(engine);
  EXPECT_EQ(test::solve(d, p), 'P');
  EXPECT_EQ(d.NFEAS, -1);
  EXPECT_EQ(d.t(1, 1), kInf - 1.0);
  EXPECT_GE(d.IS, 2);
}

// n columns and m rows in a slack basis with ranges 10 (columns) and 2^50 (slacks).
void handTableau(Dorvat& d, int n, int m, const std::vector<std::vector<double>>& rows) {
  test::sizeByHand(d, n, m);
  test::slackBasis(d, std::vector<double>(n, 10.0), std::vector<double>(m, kInf));
  test::writeTableau(d, rows);
  d.IR = d.IS = 0;
}

TEST(DorvatPrimal, EndsOptimalWithoutCandidates) {
  NumberEngine engine(1);
  Dorvat d(engine);
  handTableau(d, 2, 1, {{0, -5e-8, 1}, {1, 1, 1}});
  d.Primal0C();
  EXPECT_EQ(d.NFEAS, 2);
  EXPECT_EQ(d.IS, 0);
  EXPECT_EQ(d.JJ, 4);
  EXPECT_EQ(d.IPIV, 0);
  d.NN = 1;
  d.Primal0C();
  EXPECT_EQ(d.NFEAS, 2);
}

TEST(DorvatPrimal, SparserCandidateWithinAFactor70Enters) {
  struct Case {
    std::vector<double> costs;
    int entering;  // variable that enters first
  } cases[] = {
      {{-10, -0.5}, 2},  // 70 * 0.5 >= 10: both scored, the sparser column 3 wins
      {{-10, -0.1}, 1},  // 70 * 0.1 < 10: only the best is a candidate
  };
  for (const Case& c : cases) {
    NumberEngine engine(1);
    Dorvat d(engine);
    // Column 2 has entries in all five rows, column 3 in two.
    handTableau(d, 2, 5,
                {{0, c.costs[0], c.costs[1]}, {1, 1, 1}, {1, 1, 1}, {1, 1, 0}, {1, 1, 0}, {1, 1, 0}});
    d.LIMPIV = 0;  // one step: the limit stops at IPIV > LIMPIV
    d.Primal0C();
    EXPECT_EQ(d.IPIV, 1);
    EXPECT_EQ(d.ILIST[2], c.entering) << c.costs[1];
  }
}

TEST(DorvatPrimal, LongRowsPriceTheFiveLeastCostsOfEqualCostsTheLowerColumn) {
  // Rows long enough for the pricing scan that offers only the costs that can reach its five
  // slots. Every column has one row entry; the columns marked sparse have a smaller one, so of
  // the candidates within a factor 70 the first sparse one in the list enters. Most columns
  // cost a little below zero, so that most offered costs are below the start value.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* what;
    int n;
    std::vector<std::pair<int, double>> costs;  // column, cost; every other column -1e-3
    std::vector<int> sparse;
    int entering;  // variable
  } cases[] = {
      {"six equal costs across the lanes: the five lower columns",
       40,
       {{5, -1}, {9, -1}, {13, -1}, {17, -1}, {21, -1}, {25, -1}},
       {21, 25},
       20},
      {"the five smallest in one lane, a sixth equal to the fifth later",
       48,
       {{2, -5}, {10, -4}, {18, -3}, {26, -2}, {34, -1.5}, {42, -1.5}, {3, nan}, {11, nan}},
       {34, 42},
       33},
      {"the smallest past the last full group of eight",
       45,
       {{44, -9}, {45, -8}, {46, -7}, {7, -6}, {8, -5}, {9, -4.5}},
       {46, 9},
       45},
      {"NaN costs never enter", 33, {{2, nan}, {3, -2}, {4, nan}, {34, -2}}, {34}, 33},
      {"the five smallest in five lanes, the fifth sparse and equal to a later one",
       40,
       {{2, -10}, {3, -9}, {4, -8}, {5, -7}, {6, -6}, {14, -6}},
       {6, 14},
       5},
  };
  for (const Case& c : cases) {
    NumberEngine engine(1);
    Dorvat d(engine);
    std::vector<double> costs(static_cast<std::size_t>(c.n) + 1, -1e-3);
    std::vector<double> entries(static_cast<std::size_t>(c.n) + 1, 1.0);
    costs[0] = 0.0;
    entries[0] = 1.0;
    for (const auto& [column, cost] : c.costs) costs[static_cast<std::size_t>(column - 1)] = cost;
    for (const int column : c.sparse) entries[static_cast<std::size_t>(column - 1)] = 0.5;
    handTableau(d, c.n, 1, {costs, entries});
    d.LIMPIV = 0;  // one step
    d.Primal0C();
    EXPECT_EQ(d.IPIV, 1) << c.what;
    EXPECT_EQ(d.ILIST[2], c.entering) << c.what;
  }
}

TEST(DorvatPrimal, StepsWithoutALimitingRow) {
  struct Case {
    double range;
    int nfeas;
  } cases[] = {{1e9, 2}, {kInf, -1}};
  for (const Case& c : cases) {
    NumberEngine engine(1);
    Dorvat d(engine);
    handTableau(d, 1, 1, {{0, -1}, {1, -1}});
    d.TUB[1] = c.range;
    d.Primal0C();
    EXPECT_EQ(d.NFEAS, c.nfeas) << c.range;
    if (c.nfeas == 2) {
      EXPECT_EQ(d.KSIGN[1], -1);
      EXPECT_EQ(d.t(1, 1), 1e9);
      EXPECT_EQ(d.t(2, 1), 1.0 + 1e9);
    } else {
      EXPECT_EQ(d.t(1, 1), kInf - 1.0);
    }
  }
}

TEST(DorvatPrimal, LeavingVariableReachingItsUpperBoundIsComplementedFirst) {
  NumberEngine engine(1);
  Dorvat d(engine);
  handTableau(d, 1, 1, {{0, -1}, {1, -1}});
  d.TUB[2] = 3.0;  // the slack may rise by 2 only
  d.Primal0C();
  EXPECT_EQ(d.NFEAS, 2);
  EXPECT_EQ(d.ILIST[2], 1);
  EXPECT_EQ(d.KSIGN[2], -1);
  EXPECT_EQ(d.workingValue(1), 2.0);
  EXPECT_EQ(d.workingValue(2), 3.0);
}

TEST(DorvatPrimal, StopsAtThePivotLimitAndForRiskOnlyUnderALinearObjective) {
  {
    NumberEngine engine(1);
    Dorvat d(engine);
    handTableau(d, 1, 1, {{0, -1}, {1, 1}});
    d.LIMPIV = 3;
    d.IPIV = 4;
    d.Primal0C();
    EXPECT_EQ(d.NFEAS, 1);
    EXPECT_EQ(d.IR, 0);
    EXPECT_EQ(d.IS, 0);
  }
  for (int imap : {0, 1}) {
    NumberEngine engine(1);
    Dorvat d(engine);
    handTableau(d, 1, 1, {{0, -1}, {1, 1}});
    d.IMAP = imap;
    d.CNGBASIS[1] = 1;
    d.RISKERR = d.BIGRISK;
    d.Primal0C();
    EXPECT_EQ(d.RISKFLAG, imap == 0 ? 1 : 0);
    EXPECT_EQ(d.NFEAS, imap == 0 ? 1 : 2);
  }
}

TEST(DorvatPrimal, CountersDoNotOverflowUnderTheNoLimitPivotCount) {
  // With LIMPIV = 2147483647 (no limit) the pivot count restarts instead of passing the
  // largest int, after bound steps as after pivots.
  NumberEngine engine(1);
  Dorvat d(engine);
  handTableau(d, 1, 1, {{0, -1}, {1, 1}});
  d.TUB[1] = 0.5;  // a bound step
  d.LIMPIV = std::numeric_limits<int>::max();
  d.IPIV = std::numeric_limits<int>::max() - 1;
  d.INCPIV = std::numeric_limits<int>::max();
  d.Primal0C();
  EXPECT_EQ(d.NFEAS, 2);
  EXPECT_EQ(d.IPIV, 0);
  EXPECT_EQ(d.INCPIV, std::numeric_limits<int>::max());
}

TEST(DorvatPrimal, BoundStepsFollowThePricingOrderOverLongRuns) {
  // Thirty columns of range 10 whose costs, mostly negative and two of them equal, all end in
  // bound steps: one step per negative cost, most negative first and of equal costs the lower
  // column first, as a fresh pricing scan before every step orders them (more candidates than
  // one scan keeps, so the scans are renewed on the way). The objective value adds the steps
  // in that order; the values are chosen so that another order rounds differently.
  const int n = 30;
  std::vector<double> costs(n);
  for (int c = 0; c < n; ++c) costs[c] = -(1.0 + c % 7) / (3.0 + c % 11) * (c % 5 == 4 ? -1.0 : 1.0);
  costs[21] = costs[8];
  std::vector<int> order;
  for (int c = 0; c < n; ++c)
    if (costs[c] < -5e-8) order.push_back(c);
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return costs[a] < costs[b]; });
  auto sum = [&](const std::vector<int>& columns) {
    double z = 0.0;
    for (int c : columns) z = z + -costs[c] * 10.0;
    return z;
  };
  std::vector<int> columnOrder = order;
  std::sort(columnOrder.begin(), columnOrder.end());
  ASSERT_NE(sum(order), sum(columnOrder));
  for (int m : {0, 1}) {
    NumberEngine engine(1);
    Dorvat d(engine);
    std::vector<std::vector<double>> rows(1 + m, std::vector<double>(n + 1, 0.0));
    for (int c = 0; c < n; ++c) rows[0][c + 1] = costs[c];
    if (m == 1) rows[1][0] = 1.0;  // a row without entries: no step is limited by it
    handTableau(d, n, m, rows);
    d.Primal0C();
    EXPECT_EQ(d.NFEAS, 2) << m;
    EXPECT_EQ(d.IPIV, static_cast<int>(order.size())) << m;
    EXPECT_EQ(d.t(1, 1), sum(order)) << m;
    for (int c = 0; c < n; ++c) {
      EXPECT_EQ(d.KSIGN[c + 1], costs[c] < 0 ? -1 : 1) << m << ' ' << c;
      EXPECT_EQ(d.t(1, c + 2), std::fabs(costs[c])) << m << ' ' << c;
    }
  }
}

}  // namespace
}  // namespace vantorel
