// The integer search: node list and backtracking, reduced-cost forcing, the incumbent and its
// targets, the candidate list of the branching step, and whole searches on small problems.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "lp/Dorvat.h"
#include "lp/LpResultCode.h"
#include "lp/LpTolerances.h"
#include "search/NumberEngine.h"
#include "support/DorvatCorpus_support.h"
#include "support/DorvatProblem_support.h"
#include "support/LpCorpus_support.h"

namespace vantorel {
namespace {

using test::Problem;
using test::Row;

constexpr double kInf = lptol::INF;

// A solver sized by hand for n columns and m rows, with the search's arrays and defaults.
struct Hand {
  NumberEngine engine{3};
  Dorvat d{engine};
  Hand(int n, int m) {
    test::sizeByHand(d, n, m);
    d.allocateSearchArrays();
    d.ensureNodeArrays();
  }
};

// Integer column v, the v-th of the integer list, basic in row v + 1, uncomplemented, range r.
void basicInteger(Dorvat& d, int v, double r) {
  d.INTLIST[v] = v;
  d.ILIST[v + 1] = v;
  d.LOCI[v] = v + 1;
  d.KSIGN[v] = 2;
  d.TUB[v] = r;
}

// Continuous variable v nonbasic in column c, uncomplemented, range r.
void nonbasicContinuous(Dorvat& d, int v, int c, double r) {
  d.JLIST[c] = v;
  d.LOCI[v] = -c;
  d.KSIGN[v] = 1;
  d.TUB[v] = r;
}

// ---- Node list ----

struct RestoreCase {
  const char* name;
  double childLower, childRange;  // bounds of the first child
  double openLower, openRange;    // the restored alternative
};

class DorvatNodeListRestore : public ::testing::TestWithParam<RestoreCase> {};

TEST_P(DorvatNodeListRestore, RestoresTheOpenAlternative) {
  const RestoreCase& c = GetParam();
  Hand h(2, 1);
  Dorvat& d = h.d;
  d.TLB[1] = c.childLower;
  d.TUB[1] = c.childRange;
  d.LIFEND = 1;
  d.IPLIST[1] = 1;
  d.OLDTLB[1] = 0;
  d.OLDTUB[1] = 10;
  d.X0_BB[1] = 5.0;
  d.X0MEET = 5.0;  // equal to the estimate: still explored
  EXPECT_TRUE(d.backtrack());
  EXPECT_EQ(d.TLB[1], c.openLower);
  EXPECT_EQ(d.TUB[1], c.openRange);
  EXPECT_EQ(d.LIFEND, 1);
  EXPECT_EQ(d.IPLIST[1], -1);
  EXPECT_EQ(d.X0_BB[1], -kInf);
  EXPECT_EQ(d.IPLB[1], static_cast<int>(c.openLower));
  EXPECT_EQ(d.IPUB[1], static_cast<int>(c.openLower + c.openRange));
  // Popping again removes the record and restores the bounds before the branch.
  EXPECT_FALSE(d.backtrack());
  EXPECT_EQ(d.LIFEND, 0);
  EXPECT_EQ(d.TLB[1], 0.0);
  EXPECT_EQ(d.TUB[1], 10.0);
}

INSTANTIATE_TEST_SUITE_P(Examples, DorvatNodeListRestore,
                         ::testing::Values(RestoreCase{"DownFirst", 0, 3, 4, 6},
                                           RestoreCase{"UpFirst", 5, 5, 0, 4}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DorvatNodeList, PopsUndoRecordsAndDiscardedAlternativesRestoringEveryBound) {
  Hand h(3, 1);
  Dorvat& d = h.d;
  // Root bounds: x1 in [0, 10], x2 in [2, 7], x3 in [0, 1]. Entries: a branch on x1 (first
  // child x1 <= 3, alternative estimate 4.9, below X0MEET 5), a forcing of x3 to 0, a branch
  // on x2 (first child x2 >= 5, estimate 4.0).
  d.TLB[1] = 0;
  d.TUB[1] = 3;
  d.TLB[2] = 5;
  d.TUB[2] = 2;
  d.TLB[3] = 0;
  d.TUB[3] = 0;
  const int list[3] = {1, -3, 2};
  const int lower[3] = {0, 0, 2};
  const int range[3] = {10, 1, 5};
  const double estimate[3] = {4.9, 3.0, 4.0};
  for (int k = 1; k <= 3; ++k) {
    d.IPLIST[k] = list[k - 1];
    d.OLDTLB[k] = lower[k - 1];
    d.OLDTUB[k] = range[k - 1];
    d.X0_BB[k] = estimate[k - 1];
  }
  d.LIFEND = 3;
  d.X0MEET = 5.0;
  EXPECT_FALSE(d.backtrack());
  EXPECT_EQ(d.LIFEND, 0);
  const double expected[3][2] = {{0, 10}, {2, 5}, {0, 1}};
  for (int v = 1; v <= 3; ++v) {
    EXPECT_EQ(d.TLB[v], expected[v - 1][0]) << v;
    EXPECT_EQ(d.TUB[v], expected[v - 1][1]) << v;
  }
  // With X0MEET just below the deepest estimate, that alternative is restored instead.
  d.TLB[2] = 5;
  d.TUB[2] = 2;
  d.IPLIST[1] = 2;
  d.OLDTLB[1] = 2;
  d.OLDTUB[1] = 5;
  d.X0_BB[1] = 4.0;
  d.LIFEND = 1;
  d.X0MEET = 3.999;
  EXPECT_TRUE(d.backtrack());
  EXPECT_EQ(d.TLB[2], 2.0);
  EXPECT_EQ(d.TUB[2], 2.0);
}

// ---- Reduced-cost forcing ----

// One row, three nonbasic integer columns with reduced costs 1, 5 and 9 (the third
// complemented, so at its upper bound), ranges 4.
struct ForcingTableau : Hand {
  ForcingTableau() : Hand(3, 1) {
    d.NN = 4;
    d.NUMINT = 3;
    for (int v = 1; v <= 3; ++v) {
      d.INTLIST[v] = v;
      d.JLIST[v + 1] = v;
      d.LOCI[v] = -(v + 1);
      d.KSIGN[v] = 2;
      d.TLB[v] = 1;
      d.TUB[v] = 4;
    }
    d.KSIGN[3] = -2;
    d.ILIST[2] = 4;
    d.LOCI[4] = 2;
    d.KSIGN[4] = 1;
    d.TUB[4] = kInf;
    test::writeTableau(d, {{100, 1, 5, 9}, {3, 1, 1, 1}});
    d.X0_LP = 100;
    d.nodeBoundMax = 90;
  }
};

TEST(DorvatForcing, FixesColumnsWhoseReducedCostExceedsWhatTheNodeCanLose) {
  ForcingTableau h;
  Dorvat& d = h.d;
  d.X0MEET = 96.5;  // PENLIM 3.5: columns 2 and 3 are forced
  d.forceByReducedCost();
  EXPECT_EQ(d.PENLIM, 3.5);
  EXPECT_EQ(d.NUMFORCE, 2);
  EXPECT_FALSE(d.NOFORCE);
  EXPECT_EQ(d.LIFEND, 2);
  EXPECT_EQ(d.IPLIST[1], -2);
  EXPECT_EQ(d.X0_BB[1], 95.0);
  EXPECT_EQ(d.IPLIST[2], -3);
  EXPECT_EQ(d.X0_BB[2], 91.0);
  EXPECT_EQ(d.OLDTLB[2], 1);
  EXPECT_EQ(d.OLDTUB[2], 4);
  EXPECT_EQ(d.TLB[1], 1.0);  // not forced
  EXPECT_EQ(d.TUB[1], 4.0);
  EXPECT_EQ(d.TLB[2], 1.0);  // fixed at its lower bound
  EXPECT_EQ(d.TUB[2], 0.0);
  EXPECT_EQ(d.TLB[3], 5.0);  // complemented: fixed at its upper bound
  EXPECT_EQ(d.TUB[3], 0.0);
  EXPECT_EQ(d.nodeBoundMax, 95.0);
  EXPECT_EQ(d.CURSOL[2], 1.0);
}

TEST(DorvatForcing, NothingIsForcedBeforeTheFirstIncumbent) {
  ForcingTableau h;
  Dorvat& d = h.d;
  d.t(1, 4) = 1e12;
  d.X0MEET = -lptol::HALF_INF;
  d.forceByReducedCost();
  EXPECT_EQ(d.PENLIM, lptol::HALF_INF);
  EXPECT_EQ(d.NUMFORCE, 0);
  EXPECT_TRUE(d.NOFORCE);
  EXPECT_EQ(d.LIFEND, 0);
}

// A fixed column whose reduced cost still exceeds the limit was forced again at every
// re-solve of the node, pushing another record each time, so the node was re-solved without
// end.
TEST(DorvatForcing, ForcingSkipsColumnsFixedAlready) {
  ForcingTableau h;
  Dorvat& d = h.d;
  d.X0MEET = 96.5;
  d.forceByReducedCost();
  ASSERT_EQ(d.NUMFORCE, 2);
  d.forceByReducedCost();  // the re-solved node: its LP has not changed
  EXPECT_EQ(d.NUMFORCE, 0);
  EXPECT_TRUE(d.NOFORCE);
  EXPECT_EQ(d.LIFEND, 2);
}

// ---- Incumbent ----

TEST(DorvatIncumbent, RoundsIntegerValuesAndAddsTheMate) {
  Hand h(4, 3);
  Dorvat& d = h.d;
  d.ORIG_N = 3;
  d.INTEG = 1;
  d.NN = 2;
  // x1 basic in row 2 at 2.9999996 (integer); x2 nonbasic complemented at its upper bound:
  // TLB -3, range 0.9999996 gives -2.0000004 (integer); x3 continuous basic at 0.25 with a
  // mate x4 basic at 1.5 (TLB 2).
  d.KSIGN[1] = 2;
  d.LOCI[1] = 2;
  d.TLB[1] = 0;
  d.TUB[1] = 5;
  d.KSIGN[2] = -2;
  d.LOCI[2] = -2;
  d.TLB[2] = -3;
  d.TUB[2] = 0.9999996;
  d.KSIGN[3] = 1;
  d.LOCI[3] = 3;
  d.TLB[3] = 1;
  d.TUB[3] = 10;
  d.MATE[3] = 4;
  d.KSIGN[4] = 1;
  d.LOCI[4] = 4;
  d.TLB[4] = 2;
  d.TUB[4] = 10;
  d.MM = 4;
  test::writeTableau(d, {{7.25}, {2.9999996}, {0.25}, {1.5}});
  d.X0_LP = 7.25;
  d.NUMLP = 1;
  EXPECT_TRUE(d.recordIncumbent());
  EXPECT_EQ(d.BSTSOL[1], 3.0);
  EXPECT_EQ(d.BSTSOL[2], -2.0);
  EXPECT_EQ(d.BSTSOL[3], 1.25 + 3.5);
  EXPECT_EQ(d.TESTSOL[3], d.BSTSOL[3]);
  EXPECT_TRUE(d.MipSolSaved);
  EXPECT_EQ(d.NUMIP, 1);
  EXPECT_EQ(d.X0TARG, d.X0BEST);  // only the root was examined
  // Without integer columns in the working problem a mate's value gets no lower bound.
  d.INTEG = 0;
  d.PLB[3] = 1;
  d.recordIncumbent();
  EXPECT_EQ(d.BSTSOL[3], 1.25 + 1.5);
}

TEST(DorvatIncumbent, TargetsOfWholeAndFractionalObjectives) {
  Hand h(1, 1);
  Dorvat& d = h.d;
  d.ORIG_N = 0;
  d.NUMLP = 5;
  d.rootLpValue = 1000.0;
  d.FUGIP = 0.05;
  // A whole-number objective with no gap: the next incumbent must be one unit better.
  d.IPURE = 1;
  d.baseGap = 0.0;
  d.X0_LP = 41.6;
  EXPECT_FALSE(d.recordIncumbent());
  EXPECT_EQ(d.X0BEST, 42.0);
  EXPECT_EQ(d.X0TARG, 43.0);
  EXPECT_EQ(d.X0MEET, 43.0 - 0.05);
  EXPECT_TRUE(d.DO_PENLIM);
  EXPECT_EQ(d.nodeBoundMax, 42.0);
  // A fractional objective: X0MEET never comes closer to X0BEST than 100 * TOLRHS.
  d.IPURE = 0;
  d.X0_LP = 50.0;
  d.FUGIP = 1.0;
  d.recordIncumbent();
  EXPECT_EQ(d.X0TARG, 50.0);
  EXPECT_EQ(d.X0MEET, 50.0 + 100.0 * d.TOLRHS);
  // The incumbent reaches the root bound within the gap: the search is complete.
  d.baseGap = 2000.0;
  d.X0_LP = 60.0;
  EXPECT_TRUE(d.recordIncumbent());
  EXPECT_EQ(d.NUMIP, 3);
}

TEST(DorvatIncumbent, EndBoundOfAWholeNumberObjectiveIsRoundedDown) {
  Hand h(1, 1);
  Dorvat& d = h.d;
  d.IPURE = 1;
  d.NUMLP = 5;
  d.NUMIP = 1;
  d.X0BEST = -10.0;
  d.X0SCALE = 1.0;
  d.FUGIP = 0.05;
  d.rootLpValue = 0.0;
  d.endIntegerSearch(-3.2);
  EXPECT_EQ(d.BNDMAX, -4.0);
  EXPECT_EQ(d.X0DEV, 6.0);
  EXPECT_EQ(d.NFEAS, 3);  // optimality within the gap is not proven
  // A fractional objective's bound never exceeds the root value; at the incumbent the search
  // ends optimal.
  d.IPURE = 0;
  d.rootLpValue = -10.0;
  d.endIntegerSearch(-3.2);
  EXPECT_EQ(d.BNDMAX, -10.0);
  EXPECT_EQ(d.NFEAS, 2);
}

// ---- Candidate list ----

// Twelve basic integer columns with distinct fractional values in rows 2..13 and two
// nonbasic continuous columns.
TEST(DorvatBranching, SortsTheBestEightCandidatesAndListsTheOthersInScanOrder) {
  Hand h(14, 12);
  Dorvat& d = h.d;
  d.NN = 3;
  d.NUMINT = 12;
  const double values[12] = {0.1, 0.5, 0.3, 0.45, 0.2, 0.05, 0.35, 0.4, 0.15, 0.25, 0.48, 0.12};
  for (int v = 1; v <= 12; ++v) {
    basicInteger(d, v, 5);
    d.t(v + 1, 1) = 1.0 + values[v - 1];
    d.t(v + 1, 2) = v % 2 == 0 ? 1.0 : -1.0;
    d.t(v + 1, 3) = v % 3 == 0 ? -2.0 : 0.5;
  }
  for (int c = 2; c <= 3; ++c) {
    nonbasicContinuous(d, 11 + c, c, 10);
    d.t(1, c) = 1.0;
  }
  d.X0_LP = 10.0;
  d.X0MEET = -lptol::HALF_INF;
  d.NUMLP = 30;
  d.DODEEP = false;
  const Dorvat::NodeStep step = d.branchAtNode();
  EXPECT_EQ(step, Dorvat::NodeStep::Branched);
  // Scores min(f, 1 - f): the eight best in descending order, ties keep the earlier one.
  const int top[8] = {2, 11, 4, 8, 7, 3, 10, 5};
  for (int k = 1; k <= 8; ++k) EXPECT_EQ(d.ID[k], top[k - 1]) << k;
  // The others in the order they left or missed the sorted list.
  const int rest[4] = {1, 6, 9, 12};
  for (int k = 1; k <= 4; ++k) EXPECT_EQ(d.ID[8 + k], rest[k - 1]) << k;
  EXPECT_EQ(d.LMAX0, 12);
  EXPECT_EQ(d.LIFEND, 1);
  EXPECT_EQ(d.NUMBRANCH, 1);
  // With LIMCHOICE below 4, four candidates are still evaluated.
  Hand g(14, 12);
  g.d.LIMCHOICE = 2;
  g.d.NN = 3;
  g.d.NUMINT = 5;
  for (int v = 1; v <= 5; ++v) {
    basicInteger(g.d, v, 5);
    g.d.t(v + 1, 1) = 1.0 + values[v - 1];
    g.d.t(v + 1, 2) = -1.0;
    g.d.t(v + 1, 3) = 1.0;
  }
  for (int c = 2; c <= 3; ++c) {
    g.d.JLIST[c] = 11 + c;
    g.d.LOCI[11 + c] = -c;
    g.d.TUB[11 + c] = 10;
    g.d.t(1, c) = 1.0;
  }
  g.d.DODEEP = false;
  g.d.X0MEET = -lptol::HALF_INF;
  g.d.branchAtNode();
  EXPECT_EQ(g.d.LMAX0, 4);
}

TEST(DorvatBranching, AllBasicIntegersWholeIsIntegerFeasible) {
  Hand h(3, 1);
  Dorvat& d = h.d;
  d.NN = 3;
  d.NUMINT = 2;
  d.INTLIST[1] = 1;  // basic at 2.0000001
  d.INTLIST[2] = 2;  // nonbasic (at a bound)
  d.ILIST[2] = 1;
  d.LOCI[1] = 2;
  d.LOCI[2] = -2;
  d.JLIST[2] = 2;
  d.JLIST[3] = 3;
  d.LOCI[3] = -3;
  d.KSIGN[1] = d.KSIGN[2] = 2;
  d.TUB[1] = d.TUB[2] = 4;
  test::writeTableau(d, {{5, 1, 1}, {2.0000001, 0.5, 0.5}});
  EXPECT_EQ(d.branchAtNode(), Dorvat::NodeStep::Integral);
}

// One basic integer column v = 3 (range 10) at 2.5 in row 2 and two nonbasic continuous
// columns: a (entry -1, reduced cost 1) moves v up at 1 per unit, b (entry 1, reduced cost 2)
// moves it down at 2 per unit. The node may lose PENLIM = X0_LP - X0MEET = 3.
struct PenaltyTableau : Hand {
  explicit PenaltyTableau(int sign) : Hand(3, 1) {
    d.NN = 3;
    d.NUMINT = 1;
    d.INTLIST[1] = 3;
    d.ILIST[2] = 3;
    d.LOCI[3] = 2;
    d.KSIGN[3] = 2 * sign;
    d.TLB[3] = 0;
    d.TUB[3] = 10;
    for (int c = 2; c <= 3; ++c) nonbasicContinuous(d, c - 1, c, 100);
    test::writeTableau(d, {{20, 1, 2}, {2.5, -1, 1}});
    d.X0_LP = 20;
    d.X0MEET = 17;
    d.PENLIM = 3;
    d.DO_PENLIM = true;
    d.DODEEP = false;
    d.NUMLP = 30;
  }
};

TEST(DorvatBranching, PenaltiesTightenTheRangeToWhatTheNodeCanAfford) {
  for (const int sign : {1, -1}) {
    PenaltyTableau h(sign);
    Dorvat& d = h.d;
    // Up to w = 5 costs at least 2.5, w = 6 3.5; down to w = 1 costs 3, w = 0 5: the tableau
    // coordinate keeps [1, 5]. The LP point w = 2.5 stays inside, so the LP stays optimal and
    // the node is branched on in the same pass, on the narrowed range.
    EXPECT_EQ(d.branchAtNode(), Dorvat::NodeStep::Branched) << sign;
    EXPECT_EQ(d.NUMFORCE, 1);
    EXPECT_EQ(d.LIFEND, 2);
    EXPECT_EQ(d.IPLIST[1], -3);
    EXPECT_EQ(d.OLDTLB[1], 0);
    EXPECT_EQ(d.OLDTUB[1], 10);
    // The branch records the narrowed range, in the client's coordinate: x = w
    // uncomplemented, x = 10 - w complemented.
    EXPECT_EQ(d.IPLIST[2], 3);
    EXPECT_EQ(d.OLDTLB[2], sign > 0 ? 1 : 5);
    EXPECT_EQ(d.OLDTUB[2], 4);
    // Backtracking past both entries restores the root range.
    d.X0MEET = 1e9;
    EXPECT_FALSE(d.backtrack());
    EXPECT_EQ(d.TLB[3], 0.0);
    EXPECT_EQ(d.TUB[3], 10.0);
  }
}

// Two fractional basic integer columns, v1 = 2.5 + a + ... (row 2) and v2 = 1.5 + 3a - 2b
// (row 3), over continuous nonbasic columns a and b. The up child of v2 lets a enter at 1/6,
// which leaves v1 fractional; the up child of v1 lets a enter at 1/2, which makes v2 = 3: that
// look-ahead reaches an integer-feasible point.
TEST(DorvatBranching, LookAheadReachingAnIntegerPointWinsUnderTheLookAheadRule) {
  Hand h(4, 2);
  Dorvat& d = h.d;
  d.NN = 3;
  d.NUMINT = 2;
  for (int v = 1; v <= 2; ++v) basicInteger(d, v, 5);
  for (int c = 2; c <= 3; ++c) nonbasicContinuous(d, c + 1, c, 100);
  d.NUMV = 6;
  d.KSIGN[5] = d.KSIGN[6] = 1;
  test::writeTableau(d, {{20, 1, 3}, {2.5, -1, 0.5}, {1.5, -3, 2}});
  d.X0_LP = 20;
  d.X0MEET = -lptol::HALF_INF;
  d.NUMLP = 30;
  d.IRULE1 = 0;
  d.NOFORCE = true;
  ASSERT_EQ(d.branchAtNode(), Dorvat::NodeStep::Branched);
  EXPECT_EQ(d.IPLIST[1], 1);
  EXPECT_EQ(d.TLB[1], 3.0);  // the up child, which reached the integer point, comes first
  EXPECT_EQ(d.PENUP[1], 0.5);
}

// ---- Whole searches ----

Problem knapsack() {
  // max 8a + 11b + 6c + 4d s.t. 5a + 7b + 4c + 3d <= 14, binaries: the LP optimum is
  // fractional (a = 1, b = 1, c = 0.5), the integer optimum 21 at (0, 1, 1, 1).
  Problem p({0, 0, 0, 0}, {1, 1, 1, 1}, {8, 11, 6, 4}, {Row{{5, 7, 4, 3}, 0, 14}});
  p.integer = {true, true, true, true};
  p.minimize = false;
  return p;
}

TEST(DorvatIntegerSearch, SolvesASmallIntegerProgram) {
  NumberEngine engine(11);
  Dorvat d(engine);
  test::load(d, knapsack());
  d.dorvatSolve("Linear Solver", 0, false);
  EXPECT_EQ(d.m_Result, static_cast<int>(LpResultCode::Solved));
  const std::vector<double> expected = {0, 1, 1, 1};
  for (int j = 1; j <= 4; ++j) EXPECT_EQ(d.GetVariableValue(j), expected[j - 1]) << j;
  EXPECT_TRUE(d.MipSolSaved);
  EXPECT_GE(d.NUMLP, 2);
  EXPECT_GE(d.NUMBRANCH, 1);
  // A second solve of the same object gives the same answer.
  d.dorvatSolve("Linear Solver", 0, false);
  for (int j = 1; j <= 4; ++j) EXPECT_EQ(d.GetVariableValue(j), expected[j - 1]) << j;
}

TEST(DorvatIntegerSearch, IntegralRootEndsAfterOneLp) {
  NumberEngine engine(11);
  Dorvat d(engine);
  Problem p({0, 0}, {4, 4}, {1, 1}, {Row{{1, 1}, 2, 3}});
  p.integer = {true, true};
  test::load(d, p);
  d.dorvatSolve("Linear Solver", 0, false);
  EXPECT_EQ(d.m_Result, static_cast<int>(LpResultCode::Solved));
  EXPECT_EQ(d.NUMLP, 1);
  EXPECT_EQ(d.NUMIP, 1);
  EXPECT_EQ(d.NFEAS, 2);
  EXPECT_EQ(d.GetVariableValue(1) + d.GetVariableValue(2), 3.0);
}

TEST(DorvatIntegerSearch, InfeasibleRootAndInfeasibleIntegerProblem) {
  {
    NumberEngine engine(11);
    Dorvat d(engine);
    Problem p({0, 0}, {1, 1}, {1, 1}, {Row{{1, 1}, 2, 3}});
    p.integer = {true, true};
    test::load(d, p);
    d.dorvatSolve("Linear Solver", 0, false);
    EXPECT_EQ(d.NFEAS, 0);
    EXPECT_EQ(d.NUMLP, 0);
    EXPECT_EQ(d.m_Result, static_cast<int>(LpResultCode::Failed));
  }
  {
    // 2x + 2y = 3 has a fractional solution but no integer one.
    NumberEngine engine(11);
    Dorvat d(engine);
    Problem p({0, 0}, {3, 3}, {1, 2}, {Row{{2, 2}, 1, 3}});
    p.integer = {true, true};
    test::load(d, p);
    d.dorvatSolve("Linear Solver", 0, false);
    EXPECT_GT(d.NUMLP, 1);
    EXPECT_EQ(d.NFEAS, 3);
    EXPECT_FALSE(d.MipSolSaved);
    EXPECT_EQ(d.m_Result, static_cast<int>(LpResultCode::Failed));
  }
}

TEST(DorvatIntegerSearch, PassLimitAndFirstIntegerFeasible) {
  {
    NumberEngine engine(11);
    Dorvat d(engine);
    test::load(d, knapsack());
    d.m_maxPivots = 1;
    d.dorvatSolve("Linear Solver", 0, false);
    EXPECT_EQ(d.NUMLP, 1);
    EXPECT_EQ(d.LOOP, 2);
  }
  {
    NumberEngine engine(11);
    Dorvat d(engine);
    test::load(d, knapsack());
    d.dorvatSolveFirstIPFeasible("Dorvat Init Is Constraint Feasible");
    EXPECT_EQ(d.m_Result, static_cast<int>(LpResultCode::Solved));
    EXPECT_EQ(d.NUMIP, 1);
  }
}

// A 0-1 knapsack of the corpus on which reduced costs and penalties fix hundreds of columns:
// the search finishes far below its pass limit.
TEST(DorvatIntegerSearch, ForcingHeavySearchFinishesFarBelowThePassLimit) {
  const test::LpCorpus& corpus = test::lpDataCorpus("mip_corpus.txt");
  const test::LpCorpusInstance* in = nullptr;
  for (const auto& i : corpus.instances)
    if (i.name == "knapsack01-033") in = &i;
  ASSERT_NE(in, nullptr);
  NumberEngine engine(20261222);
  Dorvat d(engine);
  d.SetNumberOfVariables(in->n);
  d.SetNumberOfConstraints(in->m);
  for (int j = 1; j <= in->n; ++j) {
    d.SetLowerBound(j, in->lower[j - 1]);
    d.SetUpperBound(j, in->upper[j - 1]);
    d.SetInteger(j, true);
    d.SetObjectiveCoefficient(j, in->objective[j - 1]);
  }
  d.SetMinimize(in->minimize);
  for (int i = 1; i <= in->m; ++i) {
    d.SetConstraintType(i, static_cast<int>(in->rows[i - 1].kind));
    d.SetConstraintRHS(i, in->rows[i - 1].rhs);
    for (int j = 1; j <= in->n; ++j) d.SetConstraintCoefficient(i, j, in->rows[i - 1].coefficients[j - 1]);
  }
  d.dorvatSolve("Linear Solver", 0, false);
  ASSERT_EQ(d.m_Result, static_cast<int>(LpResultCode::Solved));
  std::vector<double> x;
  for (int j = 1; j <= in->n; ++j) x.push_back(d.GetVariableValue(j));
  EXPECT_EQ(test::corpusObjectiveValue(*in, x), in->references[0].objective);
  EXPECT_GE(d.forcedFixings, 500);
  EXPECT_LT(d.LOOP, d.m_maxPivots / 20);
}

// ---- Search settings, on the pure integer families of the corpus ----

struct SettingCase {
  const char* name;
  void (*apply)(Dorvat&);
};

class DorvatSearchSettings : public ::testing::TestWithParam<SettingCase> {};

// Every branching rule, the look-ahead switched off, the integer-column closing penalty, the
// range-weighted scores, the restart mode that solves stored-tableau nodes from the start,
// and the dual pass checking every look-ahead: each still reaches the references' optimum.
TEST_P(DorvatSearchSettings, ReachesTheOptimum) {
  const test::LpCorpus& corpus = test::lpDataCorpus("mip_corpus.txt");
  int solved = 0;
  for (const auto& in : corpus.instances) {
    if (in.family != "knapsack01" && in.family != "multiknapsack" && in.family != "setcover" &&
        in.family != "infeasible")
      continue;
    if (in.name.back() > '3') continue;  // a few instances of each family
    NumberEngine engine(20261222);
    Dorvat d(engine);
    test::loadCorpusInstance(d, in);
    // The integer phase of a solve, with the setting applied after the parameter defaults.
    d.prepareWorkingProblem(false);
    GetParam().apply(d);
    d.NewIPsub();
    d.FinalMIP = true;
    if (d.MipSolSaved) d.Wrapup();
    d.SetAndCheck(0);
    EXPECT_LT(d.LOOP, d.m_maxPivots) << in.name;
    EXPECT_EQ(d.lookAheadMismatches, 0) << in.name;
    if (in.references[0].status == test::CorpusStatus::Infeasible) {
      EXPECT_FALSE(d.MipSolSaved) << in.name;
      continue;
    }
    ASSERT_TRUE(d.MipSolSaved) << in.name;
    std::vector<double> x;
    for (int j = 1; j <= in.n; ++j) x.push_back(d.GetVariableValue(j));
    EXPECT_LE(test::corpusMaxViolation(in, x), 1e-6) << in.name;
    EXPECT_NEAR(test::corpusObjectiveValue(in, x), in.references[0].objective, 1e-6) << in.name;
    ++solved;
  }
  EXPECT_GE(solved, 8);
}

INSTANTIATE_TEST_SUITE_P(
    Rules, DorvatSearchSettings,
    ::testing::Values(SettingCase{"Defaults", [](Dorvat&) {}},
                      SettingCase{"LookAheadRule", [](Dorvat& d) { d.IRULE1 = 0; }},
                      SettingCase{"Rule2", [](Dorvat& d) { d.IRULE1 = 2; }},
                      SettingCase{"Rule3", [](Dorvat& d) { d.IRULE1 = 3; }},
                      SettingCase{"Rule4", [](Dorvat& d) { d.IRULE1 = 4; }},
                      SettingCase{"Rule5", [](Dorvat& d) { d.IRULE1 = 5; }},
                      SettingCase{"Rule6", [](Dorvat& d) { d.IRULE1 = 6; }},
                      SettingCase{"Rule7", [](Dorvat& d) { d.IRULE1 = 7; }},
                      SettingCase{"Rule8", [](Dorvat& d) { d.IRULE1 = 8; }},
                      SettingCase{"NoLookAhead",
                                  [](Dorvat& d) {
                                    d.DODEEP = false;
                                    d.LEVEL = 1;
                                  }},
                      SettingCase{"IntegerColumnPenalty", [](Dorvat& d) { d.CUTPEN = 1; }},
                      SettingCase{"RangeWeightedScores", [](Dorvat& d) { d.NEWSORT = true; }},
                      SettingCase{"RestartFromStart", [](Dorvat& d) { d.NEWSTART = 0; }},
                      SettingCase{"FewPostOptimisations", [](Dorvat& d) { d.MXPOST = 2; }},
                      SettingCase{"DualPassChecksEveryLookAhead", [](Dorvat& d) { d.BUGTEST = 1; }}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- The target-value objective with integer columns ----

TEST(DorvatIntegerSearch, TargetValuesAreMappedToAnIntegerFeasiblePoint) {
  // x + y <= 5, x - y >= -1 over integers in [0, 10]. The target build rounds the targets of
  // integer columns, so (3.4, 2.6) is mapped as (3, 3), one unit outside; (9, 9) is mapped to
  // the face x + y = 5.
  struct Case {
    std::vector<double> target;
    double distance;  // |x - round(tx)| + |y - round(ty)| of the answer
  };
  const Case cases[] = {{{3, 2}, 0.0}, {{3.4, 2.6}, 1.0}, {{9, 9}, 13.0}};
  for (const Case& c : cases) {
    NumberEngine engine(5);
    Dorvat d(engine);
    Problem p({0, 0}, {10, 10}, {0, 0}, {Row{{1, 1}, 0, 5}, Row{{1, -1}, 2, -1}});
    p.integer = {true, true};
    p.target = c.target;
    test::load(d, p);
    d.dorvatSolve("Solution Mapper", 0, false);
    ASSERT_EQ(d.m_Result, static_cast<int>(LpResultCode::Solved)) << c.target[0];
    const double x = d.GetVariableValue(1), y = d.GetVariableValue(2);
    EXPECT_EQ(x, std::trunc(x));
    EXPECT_EQ(y, std::trunc(y));
    EXPECT_LE(x + y, 5.0);
    EXPECT_GE(x - y, -1.0);
    EXPECT_EQ(std::fabs(x - std::floor(c.target[0] + 0.5)) + std::fabs(y - std::floor(c.target[1] + 0.5)),
              c.distance)
        << c.target[0];
  }
}

// The internal objective of a whole-number objective is rounded to whole numbers at every
// incumbent; rounded through a 32-bit integer, an internal value beyond 2^31 (128 times the
// client's objective) was saturated, X0MEET was set far from the incumbent and better nodes
// were cut off.
TEST(DorvatIntegerSearch, IncumbentValueOfALargeWholeObjectiveIsNotSaturated) {
  const test::LpCorpus& corpus = test::lpDataCorpus("mip_corpus.txt");
  int checked = 0;
  for (const auto& in : corpus.instances) {
    if (in.family != "knapsack01" || checked == 6) continue;
    for (const bool minimize : {false, true}) {
      NumberEngine engine(20261222);
      Dorvat d(engine);
      d.SetNumberOfVariables(in.n);
      d.SetNumberOfConstraints(in.m);
      // Values a million times larger; minimised as their negation.
      for (int j = 1; j <= in.n; ++j) {
        d.SetLowerBound(j, in.lower[j - 1]);
        d.SetUpperBound(j, in.upper[j - 1]);
        d.SetInteger(j, true);
        d.SetObjectiveCoefficient(j, (minimize ? -1e6 : 1e6) * in.objective[j - 1]);
      }
      d.SetMinimize(minimize);
      for (int i = 1; i <= in.m; ++i) {
        d.SetConstraintType(i, static_cast<int>(in.rows[i - 1].kind));
        d.SetConstraintRHS(i, in.rows[i - 1].rhs);
        for (int j = 1; j <= in.n; ++j) d.SetConstraintCoefficient(i, j, in.rows[i - 1].coefficients[j - 1]);
      }
      d.dorvatSolve("Linear Solver", 0, false);
      ASSERT_EQ(d.m_Result, static_cast<int>(LpResultCode::Solved)) << in.name;
      std::vector<double> x;
      for (int j = 1; j <= in.n; ++j) x.push_back(d.GetVariableValue(j));
      EXPECT_EQ(test::corpusObjectiveValue(in, x), in.references[0].objective) << in.name << minimize;
      EXPECT_GT(std::fabs(d.X0BEST), 2147483647.0) << in.name;
    }
    ++checked;
  }
  EXPECT_EQ(checked, 6);
}

// Small pure integer programs with rows of every kind, both senses and mixed-sign data,
// against the optimum found by enumerating every integer point of the box.
TEST(DorvatIntegerSearch, MatchesEnumerationOnRandomSmallIntegerPrograms) {
  NumberEngine gen(424242);
  int feasible = 0, infeasible = 0;
  for (int trial = 0; trial < 300; ++trial) {
    const int n = 2 + gen.discreteUniform(0, 4);
    const int m = 1 + gen.discreteUniform(0, 3);
    Problem p;
    for (int j = 0; j < n; ++j) {
      const double lo = static_cast<double>(gen.discreteUniform(-2, 1));
      p.lb.push_back(lo);
      p.ub.push_back(lo + static_cast<double>(gen.discreteUniform(1, 4)));
      p.c.push_back(static_cast<double>(gen.discreteUniform(-9, 9)));
    }
    p.integer.assign(static_cast<std::size_t>(n), true);
    p.minimize = gen.discreteUniform(0, 1) == 0;
    for (int i = 0; i < m; ++i) {
      Row r;
      for (int j = 0; j < n; ++j) r.coef.push_back(static_cast<double>(gen.discreteUniform(-5, 7)));
      r.type = gen.discreteUniform(0, 4) == 0 ? 1 : (gen.discreteUniform(0, 1) == 0 ? 0 : 2);
      r.rhs = static_cast<double>(gen.discreteUniform(-6, 12)) + (gen.discreteUniform(0, 3) == 0 ? 0.5 : 0.0);
      p.rows.push_back(r);
    }
    // Enumeration.
    std::vector<double> x(p.lb);
    bool found = false;
    double best = 0.0;
    for (;;) {
      bool ok = true;
      for (const Row& r : p.rows) {
        double lhs = 0.0;
        for (int j = 0; j < n; ++j) lhs += r.coef[j] * x[j];
        if ((r.type == 0 && lhs > r.rhs) || (r.type == 1 && lhs != r.rhs) || (r.type == 2 && lhs < r.rhs))
          ok = false;
      }
      if (ok) {
        const double z = test::objective(p, x);
        if (!found || (p.minimize ? z < best : z > best)) best = z;
        found = true;
      }
      int j = 0;
      while (j < n && x[j] == p.ub[j]) {
        x[j] = p.lb[j];
        ++j;
      }
      if (j == n) break;
      x[j] += 1.0;
    }
    NumberEngine engine(static_cast<std::uint64_t>(trial));
    Dorvat d(engine);
    test::load(d, p);
    d.dorvatSolve("Linear Solver", 0, false);
    ASSERT_LT(d.LOOP, d.m_maxPivots) << trial;
    if (!found) {
      EXPECT_EQ(d.m_Result, static_cast<int>(LpResultCode::Failed)) << trial;
      ++infeasible;
      continue;
    }
    ASSERT_EQ(d.m_Result, static_cast<int>(LpResultCode::Solved)) << trial;
    std::vector<double> y;
    for (int j = 1; j <= n; ++j) y.push_back(d.GetVariableValue(j));
    for (const Row& r : p.rows) {
      double lhs = 0.0;
      for (int j = 0; j < n; ++j) lhs += r.coef[j] * y[j];
      if (r.type == 0) {
        EXPECT_LE(lhs, r.rhs) << trial;
      } else if (r.type == 1) {
        EXPECT_EQ(lhs, r.rhs) << trial;
      } else {
        EXPECT_GE(lhs, r.rhs) << trial;
      }
    }
    EXPECT_EQ(test::objective(p, y), best) << trial;
    ++feasible;
  }
  EXPECT_GT(feasible, 100);
  EXPECT_GT(infeasible, 20);
}

}  // namespace
}  // namespace vantorel
