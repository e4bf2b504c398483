// The linear tableau build: working coordinates, the slack basis, the column list, integer
// rows and implied integers, the integral-objective test, the perturbation and the gap.
#include <gtest/gtest.h>

#include "lp/Dorvat.h"
#include "search/NumberEngine.h"
#include "support/DorvatProblem_support.h"

namespace vantorel {
namespace {

using test::Problem;
using test::Row;
constexpr double kInf = 1125899906842624.0;

// Loads the problem, runs the preparation half of a solve and the linear build.
void build(Dorvat& d, const Problem& p, bool firstIntegerFeasible = false) {
  test::load(d, p);
  d.prepareWorkingProblem(firstIntegerFeasible);
  d.Preset();
}

Problem withIntegers(Problem p, std::vector<bool> integer) {
  p.integer = std::move(integer);
  return p;
}

TEST(DorvatPreset, NoVariablesGiveOnlyTheValueColumnAndNoDraw) {
  NumberEngine engine(99);
  Dorvat d(engine);
  build(d, Problem({}, {}, {}, {}));
  EXPECT_EQ(d.a(1, 1), 0.0);
  EXPECT_EQ(d.NN, 1);
  EXPECT_EQ(d.NNFULL, 1);
  EXPECT_EQ(d.MM, 1);
  EXPECT_EQ(engine.getState(), 99u);
}

TEST(DorvatPreset, MaximisingNegatesTheObjectiveRowWithItsConstant) {
  NumberEngine engine(5);
  Dorvat d(engine);
  Problem p({2}, {5}, {3}, {});
  p.minimize = false;
  build(d, p);
  EXPECT_EQ(d.MM, 1);
  EXPECT_EQ(d.a(1, 1), 6.0);  // -(3 * 2), negated
  EXPECT_EQ(d.a(1, 2), -3.0);
  EXPECT_EQ(d.t(1, 1), 6.0);
  NumberEngine replay(5);
  const double u = replay.getNextDouble();
  EXPECT_EQ(d.t(1, 2), -3.0 * 128.0 - (u + 1.0) / 128.0);
  EXPECT_EQ(d.TLB[1], 2.0);
  EXPECT_EQ(d.TUB[1], 3.0);
}

TEST(DorvatPreset, ConstraintRowsBecomeLessOrEqualRowsWithTheirSlackBasic) {
  struct Case {
    int type;
    double rowSign, slackRange;
  } cases[] = {{2, -1.0, kInf}, {1, 1.0, 0.0}, {0, 1.0, kInf}};
  for (const Case& c : cases) {
    NumberEngine engine(1);
    Dorvat d(engine);
    build(d, Problem({0, 0}, {10, 10}, {1, 1}, {Row{{2, 3}, c.type, 4.0}}));
    EXPECT_EQ(d.t(2, 1), c.rowSign * 4.0) << c.type;
    EXPECT_EQ(d.t(2, 2), c.rowSign * 2.0) << c.type;
    EXPECT_EQ(d.t(2, 3), c.rowSign * 3.0) << c.type;
    EXPECT_EQ(d.TUB[3], c.slackRange) << c.type;
    EXPECT_EQ(d.PUB[3], c.slackRange) << c.type;
    EXPECT_EQ(d.ILIST[2], 3);
    EXPECT_EQ(d.LOCI[3], 2);
    EXPECT_EQ(d.KSIGN[3], 1);
    EXPECT_EQ(d.JLIST[2], 1);
    EXPECT_EQ(d.JLIST[3], 2);
    EXPECT_EQ(d.basisListsFault(), "");
  }
}

TEST(DorvatPreset, LowerBoundsShiftTheRightHandSides) {
  NumberEngine engine(1);
  Dorvat d(engine);
  build(d, Problem({1, -2}, {4, 3}, {2, 5}, {Row{{1, 3}, 0, 10.0}}));
  EXPECT_EQ(d.t(2, 1), 10.0 - 1.0 * 1.0 - (-2.0) * 3.0);
  EXPECT_EQ(d.a(1, 1), 0.0 - 1.0 * 2.0 - (-2.0) * 5.0);
  EXPECT_EQ(d.TUB[1], 3.0);
  EXPECT_EQ(d.TUB[2], 5.0);
}

TEST(DorvatPreset, FixedAndTinyRangeVariablesGetNoColumn) {
  NumberEngine engine(1);
  Dorvat d(engine);
  build(d, Problem({3, 0, 0}, {3, 2e-9, 1}, {1, 1, 1}, {}));
  EXPECT_EQ(d.KSIGN[1], 101);
  EXPECT_EQ(d.LOCI[1], 0);
  EXPECT_EQ(d.KSIGN[2], 1);
  EXPECT_EQ(d.LOCI[2], 0);
  EXPECT_EQ(d.NN, 2);
  EXPECT_EQ(d.JLIST[2], 3);
  EXPECT_EQ(d.workingValue(1), 3.0);
}

TEST(DorvatPreset, IntegerBoundsAreRoundedHalfAwayFromZeroAndSaturate) {
  NumberEngine engine(1);
  Dorvat d(engine);
  build(d, withIntegers(Problem({-1.0000001, 1}, {2.9999999, kInf}, {1, 1}, {}), {true, true}));
  EXPECT_EQ(d.PLB[1], -1.0);
  EXPECT_EQ(d.PUB[1], 3.0);
  EXPECT_EQ(d.PUB[2], 2147483647.0);
  EXPECT_EQ(d.TUB[2], 2147483647.0 - 1.0);
  EXPECT_EQ(d.INTEG, 1);
  EXPECT_EQ(d.NUMINT, 2);
  EXPECT_EQ(d.INTLIST[1], 1);
  EXPECT_EQ(d.INTLIST[2], 2);
}

TEST(DorvatPreset, FractionalIntegerBoundsAreRoundedInwardNotToTheNearest) {
  // Rounded to the nearest integer, the bounds [-0.5, 2.5] of an integer variable became
  // [-1, 3], and a solve could report -1 or 3 as solved. Each bound is rounded inward, to the
  // nearest integer only within TOLROUND.
  struct Case {
    double lower, upper, wantLower, wantUpper;
  } cases[] = {
      {-0.5, 2.5, 0.0, 2.0},
      {0.2, 3.7, 1.0, 3.0},
      {-3.7, -0.2, -3.0, -1.0},
      {2.999999, 3.000001, 3.0, 3.0},
      // A free integer variable is split into two parts from 0 (the first one here).
      {-1e30, 1e30, 0.0, 2147483647.0},
  };
  for (const Case& c : cases) {
    NumberEngine engine(1);
    Dorvat d(engine);
    build(d, withIntegers(Problem({c.lower}, {c.upper}, {1}, {}), {true}));
    EXPECT_EQ(d.PLB[1], c.wantLower) << c.lower;
    EXPECT_EQ(d.PUB[1], c.wantUpper) << c.upper;
  }
}

TEST(DorvatPreset, RightHandSidesOfAllIntegerInequalityRowsAreRounded) {
  struct Case {
    std::vector<double> coef;
    int type;
    double rhs, want;
  } cases[] = {
      {{1, 1, 0}, 0, 3.7, 3.0},  {{1, 1, 0}, 0, 3.0000004, 3.0000004},
      {{1, 1, 0}, 2, 2.3, -3.0}, {{1, 1, 1}, 0, 3.7, 3.7},    // continuous term
      {{2, 3, 0}, 0, 7.5, 7.0},  {{1, 1.5, 0}, 0, 3.7, 3.7},  // fractional coefficient
  };
  for (const Case& c : cases) {
    NumberEngine engine(1);
    Dorvat d(engine);
    build(d, withIntegers(Problem({0, 0, 0}, {10, 10, 10}, {1, 1, 1}, {Row{c.coef, c.type, c.rhs}}),
                          {true, true, false}));
    EXPECT_EQ(d.a(2, 1), c.want) << c.rhs;
    EXPECT_EQ(d.t(2, 1), c.want) << c.rhs;
  }
}

TEST(DorvatPreset, EqualityRowOfIntegersKeepsItsRightHandSide) {
  // x + y = 3.5 with integer x, y has no solution; rounding its right-hand side to 3 would
  // make the build solve x + y = 3 instead and report points that violate the equality.
  NumberEngine engine(1);
  Dorvat d(engine);
  build(d, withIntegers(Problem({0, 0}, {10, 10}, {1, 1}, {Row{{1, 1}, 1, 3.5}, Row{{1, 1}, 0, 3.5}}),
                        {true, true}));
  EXPECT_EQ(d.t(2, 1), 3.5);
  EXPECT_EQ(d.t(3, 1), 3.0);
}

TEST(DorvatPreset, AllIntegerRowBeyondThe32BitRangeKeepsItsRightHandSide) {
  // Shifted to a lower bound far from 0 (once -2147483647 for a free integer variable, which
  // is now split into two parts from 0), 2x >= 3 has a right-hand side beyond the 32-bit
  // range; rounding it in 32-bit arithmetic saturated it and the build solved a different
  // row. Such a row keeps its right-hand side.
  struct Case {
    std::vector<double> lower, upper;
    int type;
    double rhs, want;
  } cases[] = {
      {{-1e30}, {1e30}, 2, 3.0, -3.0},
      {{-2e9}, {1e30}, 2, 3.0, -3.0 - 2.0 * 2e9},
      {{0}, {1e30}, 0, 5e9 + 0.5, 5e9 + 0.5},
      {{0}, {1e30}, 2, -5e9 - 0.5, 5e9 + 0.5},
      {{0}, {10}, 0, 7.5, 7.0},  // inside the range: still rounded
  };
  for (const Case& c : cases) {
    NumberEngine engine(1);
    Dorvat d(engine);
    build(d, withIntegers(Problem(c.lower, c.upper, {1}, {Row{{2}, c.type, c.rhs}}), {true}));
    EXPECT_EQ(d.a(2, 1), c.want) << c.rhs;
  }
}

TEST(DorvatPreset, ImpliedIntegersAreMarked) {
  struct Case {
    double zCoefficient;
    int wantZ, wantSlack, wantAllInt;
  } cases[] = {{1.0, 3, 3, 1}, {2.0, 1, 1, 0}};
  for (const Case& c : cases) {
    NumberEngine engine(1);
    Dorvat d(engine);
    build(d,
          withIntegers(Problem({0, 0}, {10, 10}, {1, 1}, {Row{{1, c.zCoefficient}, 1, 5.0}}), {true, false}));
    EXPECT_EQ(d.KSIGN[2], c.wantZ) << c.zCoefficient;
    EXPECT_EQ(d.KSIGN[3], c.wantSlack) << c.zCoefficient;
    EXPECT_EQ(d.ALLINT, c.wantAllInt) << c.zCoefficient;
  }
}

TEST(DorvatPreset, IntegralObjectiveSetsTheGapFloor) {
  struct Case {
    double cx;
    bool integerY, firstIntegerFeasible;
    int ipure;
    double gap;
  } cases[] = {{3.0, true, false, 1, 124.0},
               {0.5, true, false, 0, 64.0},
               {3.0, true, true, 1, 2147483647.0},
               {3.0, false, false, 0, 64.0}};
  for (const Case& c : cases) {
    NumberEngine engine(1);
    Dorvat d(engine);
    build(d, withIntegers(Problem({0, 0}, {10, 10}, {c.cx, 2}, {}), {true, c.integerY}),
          c.firstIntegerFeasible);
    EXPECT_EQ(d.IPURE, c.ipure) << c.cx;
    EXPECT_EQ(d.X0GAP, c.gap) << c.cx;
    EXPECT_EQ(d.X0MEET, -(kInf - 1.0) - 0.05) << c.cx;
    EXPECT_EQ(d.X0BEST, -kInf);
  }
  // Without integer variables only the floor applies.
  NumberEngine engine(1);
  Dorvat d(engine);
  build(d, Problem({0}, {1}, {1}, {}));
  EXPECT_EQ(d.X0GAP, 64.0);
  EXPECT_EQ(d.IPURE, 0);
}

TEST(DorvatPreset, EveryCostIsScaledAndPerturbedInItsDirection) {
  NumberEngine engine(1234);
  Dorvat d(engine);
  build(d, Problem({0, 0, 0, 0}, {1, 1, 1, 1}, {0.0, -2.0, 0.0005, -0.0005}, {}));
  NumberEngine replay(1234);
  const double expected[] = {0.0, -256.0, 0.0005 * 128.0, -0.0005 * 128.0};
  for (int j = 1; j <= 4; ++j) {
    const double d1 = (replay.getNextDouble() + 1.0) / 128.0;
    const double want = expected[j - 1] + (j == 2 || j == 4 ? -d1 : d1);
    EXPECT_EQ(d.APERTURB[j + 1], want) << j;
    EXPECT_EQ(d.t(1, j + 1), want) << j;
  }
  EXPECT_EQ(engine.getState(), replay.getState());
  EXPECT_EQ(d.PtbMult, 128.0);
}

TEST(DorvatPreset, AllIntegerVariablesFixedRoundsEveryFractionalInequalityRow) {
  NumberEngine engine(1);
  Dorvat d(engine);
  build(d, withIntegers(Problem({1, 2}, {1, 2}, {1, 1}, {Row{{1, 1}, 0, 3.5}}), {true, true}));
  EXPECT_EQ(d.INTEG, 1);
  EXPECT_EQ(d.NUMINT, 0);
  EXPECT_EQ(d.NN, 1);
  EXPECT_EQ(d.t(2, 1), 0.0);  // 3.5 - 1 - 2 = 0.5, rounded down
}

}  // namespace
}  // namespace vantorel
