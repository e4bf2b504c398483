// The re-optimisation of a node from the stored optimised tableau: unchanged bounds restore
// the copy cell for cell, narrowed integer bounds re-optimise to the narrowed LP's optimum, and
// a complemented split integer variable is measured from the bound it had in the copy.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "lp/Dorvat.h"
#include "search/NumberEngine.h"
#include "support/DorvatProblem_support.h"

namespace vantorel {
namespace {

using test::Problem;
using test::Row;

// max 5x + 4y - z, 6x + 4y + z <= 24, x + 2y <= 6, x, y in [0, 10], z in [0, 4], all integer.
// Its LP relaxation has the optimum (3, 1.5, 0) with value 21, x and y basic, z nonbasic.
Problem integerProblem() {
  Problem p({0, 0, 0}, {10, 10, 4}, {5, 4, -1}, {Row{{6, 4, 1}, 0, 24}, Row{{1, 2, 0}, 0, 6}});
  p.minimize = false;
  p.integer = {true, true, true};
  return p;
}

// The LP relaxation solved and stored as the integer search stores its root.
void solveAndStore(Dorvat& d, const Problem& p) {
  test::solve(d, p);
  ASSERT_EQ(d.NFEAS, 2);
  d.storeLpCopy();
}

std::vector<double> nodeValues(const Dorvat& d) {
  std::vector<double> x;
  for (int j = 1; j <= d.ORIG_N; ++j) x.push_back(d.workingValue(j, true));
  return x;
}

TEST(DorvatReopt, UnchangedBoundsRestoreTheStoredTableau) {
  NumberEngine engine(11);
  Dorvat d(engine);
  solveAndStore(d, integerProblem());
  EXPECT_FALSE(d.STORELP);
  const int nn = d.NN;
  // Whatever happens to the tableau meanwhile is undone.
  for (int i = 1; i <= d.MM; ++i)
    for (int c = 1; c <= d.NN; ++c) d.t(i, c) = 99.0;
  d.RISKERR = 7;
  d.INCPIV = 9;
  d.LP_REOPT();
  EXPECT_EQ(d.NN, nn);
  EXPECT_EQ(d.NN1, nn);
  for (int i = 1; i <= d.MM; ++i)
    for (int c = 1; c <= d.NN; ++c) EXPECT_EQ(d.t(i, c), d.A2[i * d.LN2 + c]) << i << "," << c;
  EXPECT_EQ(d.basisListsFault(), "");
  EXPECT_EQ(d.NFEAS, 1);
  EXPECT_EQ(d.IDUFEAS, 1);
  EXPECT_EQ(d.RISKERR, 0);
  EXPECT_EQ(d.INCPIV, 0);
  EXPECT_EQ(d.NUMINT, 3);
  const std::vector<double> x = nodeValues(d);
  EXPECT_NEAR(x[0], 3.0, 1e-12);
  EXPECT_NEAR(x[1], 1.5, 1e-12);
  EXPECT_NEAR(x[2], 0.0, 1e-12);
}

TEST(DorvatReopt, NarrowedIntegerBoundsReoptimiseToTheNarrowedOptimum) {
  // Each node narrows one variable's working bounds; the answers are the optima of the
  // narrowed LPs, worked out by hand on the two rows.
  struct Case {
    const char* node;
    int variable;
    double lower, range;
    double x, y, z;
    int columnsDropped;
  } cases[] = {
      {"y <= 1", 2, 0, 1, 10.0 / 3.0, 1, 0, 0},
      {"y >= 2", 2, 2, 8, 2, 2, 0, 0},
      {"y >= 1.9999998 (rounded to 2)", 2, 1.9999998, 8.0000002, 2, 2, 0, 0},
      {"y >= 1.999 (rounded to 1)", 2, 1.999, 8.001, 3, 1.5, 0, 0},
      {"z >= 4 (fixed: its column is dropped)", 3, 4, 0, 2, 2, 4, 1},
      {"x <= 2", 1, 0, 2, 2, 2, 0, 0},
  };
  for (const Case& c : cases) {
    NumberEngine engine(11);
    Dorvat d(engine);
    solveAndStore(d, integerProblem());
    const int stored = d.NN1;
    d.TLB[c.variable] = c.lower;
    d.TUB[c.variable] = c.range;
    d.LP_REOPT();
    EXPECT_EQ(d.NN, stored - c.columnsDropped) << c.node;
    EXPECT_EQ(d.basisListsFault(), "") << c.node;
    d.IRSAVE = d.IR = 0;
    d.DualA();
    ASSERT_EQ(d.NFEAS, 2) << c.node;
    const std::vector<double> x = nodeValues(d);
    EXPECT_NEAR(x[0], c.x, 1e-9) << c.node;
    EXPECT_NEAR(x[1], c.y, 1e-9) << c.node;
    EXPECT_NEAR(x[2], c.z, 1e-9) << c.node;
    EXPECT_NEAR(5 * x[0] + 4 * x[1] - x[2], 5 * c.x + 4 * c.y - c.z, 1e-9) << c.node;
  }
}

TEST(DorvatReopt, StoredCopyRestoresAComplementedSplitIntegersUpperBound) {
  // Targets 4 (x integer in [0, 10]) and 3 (y in [0, 10]) under x + y <= 3: the build splits
  // x at its target into a complemented part of range 4 below it and a partner of range 6
  // above. The copy measures that part from 0 + 4, not from the loaded upper bound 10: with
  // unchanged bounds nothing may move.
  Problem p({0, 0}, {10, 10}, {0, 0}, {Row{{1, 1}, 0, 3}});
  p.integer = {true, false};
  p.target = {4, 3};
  NumberEngine engine(11);
  Dorvat d(engine);
  solveAndStore(d, p);
  ASSERT_EQ(d.KSIGNG[1], -2);
  ASSERT_EQ(d.TUB[1], 4.0);
  ASSERT_EQ(d.PUB[1], 10.0);
  const std::vector<double> before = test::values(d);
  d.LP_REOPT();
  EXPECT_EQ(d.NN, d.NN1);
  for (int i = 1; i <= d.MM; ++i)
    for (int c = 1; c <= d.NN; ++c) EXPECT_EQ(d.t(i, c), d.A2[i * d.LN2 + c]) << i << "," << c;
  d.IRSAVE = d.IR = 0;
  const int pivots = d.IPIV;
  d.DualA();
  EXPECT_EQ(d.NFEAS, 2);
  EXPECT_EQ(d.IPIV, pivots);
  const std::vector<double> after = test::values(d);
  EXPECT_EQ(after, before);
  EXPECT_NEAR(after[0], 3.0, 1e-12);
  EXPECT_NEAR(after[1], 0.0, 1e-12);
}

}  // namespace
}  // namespace vantorel
