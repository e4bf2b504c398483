// The deep look-ahead (product form) against the explicit dual pass, on hand-made tableaux and
// on random optimal tableaux of small LPs.
#include <gtest/gtest.h>

#include <cmath>
#include <iostream>
#include <vector>

#include "lp/Dorvat.h"
#include "lp/LpTolerances.h"
#include "search/NumberEngine.h"
#include "support/DorvatProblem_support.h"

namespace vantorel {
namespace {

using test::Problem;
using test::Row;

constexpr double kInf = lptol::INF;

// A snapshot of everything the look-ahead and the dual pass must leave unchanged.
struct Snapshot {
  std::vector<double> tableau, range;
  std::vector<int> ilist, jlist, loci, ksign;

  explicit Snapshot(const Dorvat& d) {
    for (std::int64_t i = 0; i < d.T.size(); ++i) tableau.push_back(d.T[i]);
    for (int i = 1; i <= d.MM; ++i) ilist.push_back(d.ILIST[i]);
    for (int j = 1; j <= d.NN; ++j) jlist.push_back(d.JLIST[j]);
    for (int v = 1; v <= d.NUMV; ++v) {
      loci.push_back(d.LOCI[v]);
      ksign.push_back(d.KSIGN[v]);
      range.push_back(d.TUB[v]);
    }
  }
  bool operator==(const Snapshot& o) const {
    return tableau == o.tableau && range == o.range && ilist == o.ilist && jlist == o.jlist &&
           loci == o.loci && ksign == o.ksign;
  }
};

// One structural basic variable v (an integer column, range 5) in row 2 with value 2.5, two
// nonbasic columns a (variable 1, integer, range 4) and b (variable 2, continuous, range 10):
//   v = 2.5 - e2 * a - e3 * b, objective 10 with reduced costs 2 and 3.
struct HandTableau {
  NumberEngine engine{1};
  Dorvat d{engine};
  explicit HandTableau(double e2, double e3) {
    test::sizeByHand(d, 3, 1);
    d.NUMV = 4;
    d.NN = 3;
    d.JLIST[2] = 1;
    d.JLIST[3] = 2;
    d.LOCI[1] = -2;
    d.LOCI[2] = -3;
    d.ILIST[2] = 3;
    d.LOCI[3] = 2;
    d.KSIGN[1] = 2;
    d.KSIGN[2] = 1;
    d.KSIGN[3] = 2;
    d.KSIGN[4] = 1;
    d.TUB[1] = 4;
    d.TUB[2] = 10;
    d.TUB[3] = 5;
    d.TUB[4] = kInf;
    test::writeTableau(d, {{10, 2, 3}, {2.5, e2, e3}});
  }
  // The up child v >= 3 as the branching step applies it.
  void applyUp() {
    d.t(2, 1) -= 3.0;
    d.TUB[3] -= 3.0;
    d.IR = 2;
  }
};

TEST(DorvatDeepLook, OnePivotToFeasibleAddsTheEnteringIntegersPenalty) {
  HandTableau h(-1.0, -0.5);
  h.applyUp();
  h.d.LEVEL0 = 9;
  const Snapshot before(h.d);
  h.d.DeepLookO();
  EXPECT_EQ(h.d.LEV0, 1);
  EXPECT_EQ(h.d.LEVEL0, 9);
  EXPECT_EQ(h.d.NFEAS, 1);
  // One dual pivot on column a: degradation 2 * 0.5; a enters at 0.5, and making it whole costs
  // min(2 * 0.5 (up), 4 * 0.5 (down)).
  EXPECT_DOUBLE_EQ(h.d.PENTEST, 1.0);
  EXPECT_DOUBLE_EQ(h.d.PENDEEP, 2.0);
  EXPECT_EQ(h.d.IR, 2);
  EXPECT_EQ(h.d.IS, 2);
  EXPECT_TRUE(Snapshot(h.d) == before);
  // The dual pass agrees after one pivot.
  h.d.DUALBUG();
  EXPECT_DOUBLE_EQ(h.d.PENX0[1], 1.0);
  EXPECT_TRUE(Snapshot(h.d) == before);
}

TEST(DorvatDeepLook, FirstRowWithoutAdmissibleColumnIsInfeasibleAndKeepsTheSums) {
  HandTableau h(1.0, 0.5);
  h.applyUp();
  h.d.LEVEL0 = 12;
  h.d.FRACSUM = 7.0;
  h.d.VIOLSUM = 8.0;
  const Snapshot before(h.d);
  h.d.DeepLookO();
  EXPECT_EQ(h.d.LEVEL0, 9);
  EXPECT_EQ(h.d.LEV0, 1);
  EXPECT_EQ(h.d.PENDEEP, kInf);
  EXPECT_EQ(h.d.PENTEST, kInf);
  EXPECT_EQ(h.d.FRACSUM, 7.0);
  EXPECT_EQ(h.d.VIOLSUM, 8.0);
  EXPECT_TRUE(Snapshot(h.d) == before);
  h.d.DUALBUG();
  EXPECT_EQ(h.d.PENX0[1], kInf);
}

TEST(DorvatDeepLook, RowAboveItsRangeIsComplementedAndFixedColumnsNeverEnter) {
  // Down child v <= 2 of v = 2.5 + a + 0.5 b: the row exceeds its range, is negated and only
  // b can lower v (a's entry is positive after negation... a moves v up). With b fixed
  // (range below PZERO3) the branch is infeasible.
  HandTableau h(1.0, 0.5);
  h.d.TUB[3] = 2.0;
  h.d.IR = 2;
  h.d.LEVEL0 = 1;
  h.d.DeepLookO();
  // Negated entries -1 and -0.5: both admissible; ratios 2/-1 = -2 and 3/-0.5 = -6, a wins;
  // the row value becomes 2 - 2.5 = -0.5 and the degradation is 2 * 0.5.
  EXPECT_EQ(h.d.LEV0, 1);
  EXPECT_DOUBLE_EQ(h.d.PENTEST, 1.0);
  EXPECT_EQ(h.d.KSIGN[3], 2);  // restored
  h.d.TUB[1] = 1e-9;           // a fixed: only b is left
  h.d.DeepLookO();
  EXPECT_DOUBLE_EQ(h.d.PENTEST, 3.0);
  h.d.TUB[2] = 2e-9;  // b fixed as well
  h.d.DeepLookO();
  EXPECT_EQ(h.d.PENTEST, kInf);
}

TEST(DorvatDualPass, EarlyCutOnlyFromBugTest101) {
  // The projected degradation of the first pivot, 2 * 0.5 = 1, exceeds PENLIM = 0.5 once an
  // incumbent exists (X0MEET above -2^49): from BUGTEST 101 on the pass stops before pivoting.
  for (const int bugtest : {1, 100, 101}) {
    HandTableau h(-1.0, -0.5);
    h.applyUp();
    h.d.BUGTEST = bugtest;
    h.d.X0MEET = 5.0;
    h.d.PENLIM = 0.5;
    h.d.DUALBUG();
    EXPECT_DOUBLE_EQ(h.d.PENX0[1], 1.0) << bugtest;
    EXPECT_EQ(h.d.ILISTZ[2], bugtest >= 101 ? 3 : 1) << bugtest;  // column a entered or not
  }
}

// Random LPs, maximised over [0, u] bounds with LE rows that hold at 0, solved to an optimal
// tableau; every fractional basic structural value gives an up and a down branch.
TEST(DorvatDeepLook, AgreesWithTheDualPassOnRandomOptimalTableaux) {
  NumberEngine gen(20261221);
  int tableaux = 0, branches = 0, infeasible = 0, deep = 0;
  for (int trial = 0; trial < 400 && tableaux < 240; ++trial) {
    const int n = 3 + gen.discreteUniform(0, 12);
    const int m = 2 + gen.discreteUniform(0, 8);
    Problem p;
    for (int j = 0; j < n; ++j) {
      p.lb.push_back(0.0);
      p.ub.push_back(static_cast<double>(gen.discreteUniform(1, 12)));
      p.c.push_back(static_cast<double>(gen.discreteUniform(-20, 100)) / 10.0);
      p.integer.push_back(gen.discreteUniform(0, 2) != 0);
    }
    for (int i = 0; i < m; ++i) {
      Row r;
      double sum = 0.0;
      for (int j = 0; j < n; ++j) {
        const double a =
            gen.discreteUniform(0, 3) == 0 ? 0.0 : static_cast<double>(gen.discreteUniform(-30, 90)) / 10.0;
        r.coef.push_back(a);
        sum += std::fabs(a) * p.ub[j];
      }
      r.type = 0;
      r.rhs = std::floor(sum * (0.2 + 0.5 * gen.getNextDouble()) * 10.0) / 10.0 + 0.3;
      p.rows.push_back(r);
    }
    p.minimize = false;
    NumberEngine engine(static_cast<std::uint64_t>(trial) + 7);
    Dorvat d(engine);
    test::solve(d, p);
    if (d.NFEAS != 2) continue;
    // The LP solve leaves the look-ahead's arrays to the integer search, which sizes them as
    // it starts.
    d.allocateSearchWorkArrays();
    bool used = false;
    for (int r = 2; r <= d.MM; ++r) {
      const int v = d.ILIST[r];
      if (v > d.N) continue;
      const double x = d.t(r, 1);
      const double q = std::trunc(x + d.TOLINT);
      const double f = x - q;
      if (f < 0.01 || f > 0.99) continue;
      for (int child = 0; child < 2; ++child) {
        const double range = d.TUB[v];
        if (child == 0 && range < q + 1.0) continue;
        const Snapshot before(d);
        const double value = d.t(r, 1);
        auto apply = [&] {
          if (child == 0) {
            d.t(r, 1) -= q + 1.0;
            d.TUB[v] = range - (q + 1.0);
          } else {
            d.TUB[v] = q;
          }
          d.IR = r;
        };
        auto undo = [&] {
          d.t(r, 1) = value;
          d.TUB[v] = range;
          d.IR = d.IS = 0;
        };
        apply();
        d.LEVEL0 = 9;
        d.DeepLookO();
        const double pentest = d.PENTEST;
        const int lev0 = d.LEV0;
        undo();
        ASSERT_TRUE(Snapshot(d) == before) << "look-ahead changed the tableau, trial " << trial;
        apply();
        d.DUALBUG();
        undo();
        ASSERT_TRUE(Snapshot(d) == before) << "dual pass changed the tableau, trial " << trial;
        ASSERT_GE(lev0, 1);
        if (pentest == kInf) {
          ++infeasible;
          EXPECT_EQ(d.PENX0[lev0], kInf) << "trial " << trial << " row " << r;
        } else {
          EXPECT_NEAR(d.PENX0[lev0], pentest, d.TOLRHS)
              << "trial " << trial << " row " << r << " levels " << lev0;
        }
        if (lev0 >= 2) ++deep;
        ++branches;
        used = true;
      }
    }
    if (used) ++tableaux;
  }
  std::cout << "[ tableaux ] " << tableaux << " optimal tableaux, " << branches << " branches (" << infeasible
            << " infeasible, " << deep << " deeper than one level)" << std::endl;
  EXPECT_GE(tableaux, 200);
  EXPECT_GT(infeasible, 0);
  EXPECT_GT(deep, 20);
  EXPECT_GT(branches, 2 * tableaux);
}

}  // namespace
}  // namespace vantorel
