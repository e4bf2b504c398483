// The tableau reset: a rebuild of the linear start from the stored problem for the working
// bounds as they stand.
#include <gtest/gtest.h>

#include <cmath>

#include "lp/Dorvat.h"
#include "search/NumberEngine.h"
#include "support/DorvatProblem_support.h"

namespace vantorel {
namespace {

using test::Problem;
using test::Row;

// Builds the linear start of an LP solve (the integer flags stay in KSIGN).
void build(Dorvat& d, const Problem& p) {
  test::load(d, p);
  d.prepareWorkingProblem(false);
  d.buildStartTableau();
}

std::vector<double> cells(const Dorvat& d) {
  std::vector<double> out;
  for (int i = 1; i <= d.MM; ++i)
    for (int c = 1; c <= d.NN; ++c) out.push_back(d.t(i, c));
  return out;
}

// Nothing is fixed or integer here, and variable 2 has a nonzero lower bound. Type 2 is a >= row
// and type 0 a <= row.
const Problem kMixed = [] {
  Problem p({0, 1, 0}, {10, 6, 4}, {1, 2, 3},
            {Row{{1, 2, 1}, 2, 4}, Row{{3, 1, 0}, 2, 6}, Row{{1, 1, 1}, 0, 9}});
  return p;
}();

// The pivots of runLp overwrite the tableau, so exact equality afterwards shows that Reset
// computes from stored data and reuses the cost perturbations already drawn; fresh random ones
// would change row 1.
TEST(DorvatReset, UnchangedBoundsReproduceTheBuildCellForCell) {
  NumberEngine engine(9);
  Dorvat d(engine);
  build(d, kMixed);
  const std::vector<double> start = cells(d);
  const int nn = d.NN;
  test::runLp(d);
  ASSERT_EQ(d.NFEAS, 2);
  d.Reset();
  EXPECT_EQ(d.NN, nn);
  EXPECT_EQ(cells(d), start);
  EXPECT_EQ(d.basisListsFault(), "");
  for (int v = 1; v <= d.NUMV; ++v) EXPECT_GE(d.KSIGN[v], 0) << v;
  // Read after the first reset, because Reset may itself raise X0GAP to its floor.
  const double gap = d.X0GAP;
  d.Reset();  // a second reset changes nothing
  EXPECT_EQ(cells(d), start);
  EXPECT_EQ(d.X0GAP, gap);
  EXPECT_EQ(d.IDUFEAS, 0);
  EXPECT_EQ(d.NFEAS, 1);
}

// TUB holds a range, not an upper bound: 3 + 7 and 2 + 8 both keep the loaded bound 10. Column 1
// is the right-hand side and row 1 the objective, so the two constraints become 30 - 3 - 4 = 23
// and 40 - 9 - 2 = 29. The expected values subtract variable by variable, since the comparison is
// exact.
TEST(DorvatReset, RaisedIntegerLowerBoundsShiftEveryRightHandSide) {
  Problem p({0, 0}, {10, 10}, {1, 2}, {Row{{1, 2}, 0, 30}, Row{{3, 1}, 0, 40}});
  p.integer = {true, true};
  NumberEngine engine(9);
  Dorvat d(engine);
  test::load(d, p);
  d.prepareWorkingProblem(false);
  d.Preset();
  d.TLB[1] = 3.0;
  d.TUB[1] = 7.0;
  d.TLB[2] = 2.0;
  d.TUB[2] = 8.0;
  d.Reset();
  EXPECT_EQ(d.t(1, 1), (0.0 - 3.0 * d.APERTURB[2]) - 2.0 * d.APERTURB[3]);
  EXPECT_EQ(d.t(2, 1), (30.0 - 3.0 * 1.0) - 2.0 * 2.0);
  EXPECT_EQ(d.t(3, 1), (40.0 - 3.0 * 3.0) - 2.0 * 1.0);
  EXPECT_EQ(d.NUMINT, 2);
}

// A bound very near an integer snaps to it; otherwise the lower bound is truncated toward zero, so
// -2.6 gives -2. A range of 2e-9 is left as it is but is too small to earn a column.
TEST(DorvatReset, IntegerWorkingBoundsAreCleaned) {
  struct Case {
    double tlb, tub, wantTlb, wantTub;
    bool column;
  } cases[] = {{2.999999, 5, 3, 5, true}, {2.6, 5, 2, 5, true},      {-2.999999, 5, -3, 5, true},
               {-2.6, 5, -2, 5, true},    {1, 0.999999, 1, 1, true}, {4, 0.0, 4, 0, false},
               {1, 2e-9, 1, 2e-9, false}};
  for (const Case& c : cases) {
    Problem p({-5}, {10}, {1}, {Row{{2}, 0, 20}});
    p.integer = {true};
    NumberEngine engine(9);
    Dorvat d(engine);
    test::load(d, p);
    d.prepareWorkingProblem(false);
    d.Preset();
    d.TLB[1] = c.tlb;
    d.TUB[1] = c.tub;
    d.Reset();
    EXPECT_EQ(d.TLB[1], c.wantTlb) << c.tlb << " " << c.tub;
    EXPECT_EQ(d.TUB[1], c.wantTub) << c.tlb << " " << c.tub;
    EXPECT_EQ(d.NN, c.column ? 2 : 1) << c.tlb << " " << c.tub;
    EXPECT_EQ(d.NUMINT, c.column ? 1 : 0);
    // The shift applies with or without a column.
    EXPECT_EQ(d.t(2, 1), d.a(2, 1) - (c.wantTlb + 5.0) * 2.0) << c.tlb;
  }
}

// The threshold is 1e-9: 1.5 gives 20 - 3 = 17, while 5e-10 and -1 leave 20.
TEST(DorvatReset, ContinuousVariablesShiftOnlyWhenTheirLowerBoundRose) {
  for (double tlb : {0.0, 5e-10, -1.0, 1.5}) {
    NumberEngine engine(9);
    Dorvat d(engine);
    build(d, Problem({0}, {10}, {1}, {Row{{2}, 0, 20}}));
    d.TLB[1] = tlb;
    d.Reset();
    EXPECT_EQ(d.t(2, 1), tlb > 1e-9 ? 20.0 - tlb * 2.0 : 20.0) << tlb;
  }
}

TEST(DorvatReset, FixedAndComplementedVariables) {
  NumberEngine engine(9);
  Dorvat d(engine);
  build(d, Problem({2, 0}, {2, 10}, {1, 1}, {Row{{1, 1}, 0, 20}}));
  ASSERT_EQ(d.KSIGN[1], 101);
  d.KSIGN[2] = -1;  // as a bound step of the primal simplex leaves it
  // Variable 1 is fixed and has no column, so column 2 belongs to variable 2, whose cost sits in
  // APERTURB[3].
  d.t(1, 2) = 42.0;
  d.Reset();
  EXPECT_EQ(d.KSIGN[1], 101);
  EXPECT_EQ(d.LOCI[1], 0);
  EXPECT_EQ(d.KSIGN[2], 1);
  EXPECT_EQ(d.t(1, 2), d.APERTURB[3]);
  EXPECT_EQ(d.NN, 2);
}

// The fixed variable leaves only the right-hand side column and X0GAP stays 1; the range [0, 2]
// makes a column and lifts it to 64.
TEST(DorvatReset, GapFloorOnlyWhenAColumnIsMade) {
  NumberEngine engine(9);
  Dorvat d(engine);
  build(d, Problem({2}, {2}, {1}, {}));
  d.X0GAP = 1.0;
  d.Reset();
  EXPECT_EQ(d.NN, 1);
  EXPECT_EQ(d.X0GAP, 1.0);
  NumberEngine engine2(9);
  Dorvat e(engine2);
  build(e, Problem({0}, {2}, {1}, {}));
  e.X0GAP = 1.0;
  e.Reset();
  EXPECT_EQ(e.X0GAP, 64.0);
}

}  // namespace
}  // namespace vantorel
