// The target-value build and its re-map: projections of target points onto the linear
// constraints, the weights, splits and starting bounds, and the rebuild for new bounds.
#include <gtest/gtest.h>

#include <cmath>

#include "lp/Dorvat.h"
#include "search/NumberEngine.h"
#include "support/DorvatProblem_support.h"

namespace vantorel {
namespace {

using test::Problem;
using test::Row;
constexpr double kInf = 1125899906842624.0;
constexpr double kNoTarget = -1125899906842624.0;

Problem targets(std::vector<double> lb, std::vector<double> ub, std::vector<double> t,
                std::vector<Row> rows) {
  Problem p(std::move(lb), std::move(ub), {}, std::move(rows));
  p.target = std::move(t);
  return p;
}

void build(Dorvat& d, const Problem& p) {
  test::load(d, p);
  d.prepareWorkingProblem(false);
  d.buildStartTableau();
}

TEST(DorvatPremap, ProjectsTargetsOntoTheConstraints) {
  struct Case {
    const char* name;
    Problem problem;
    std::vector<double> x;
  } cases[] = {
      // y's smaller range gives it the larger weight: x gives way.
      {"shared row", targets({0, 0}, {10, 3}, {3, 3}, {Row{{1, 1}, 0, 4}}), {1, 3}},
      {"single bound row", targets({0, 0}, {10, 10}, {3, 3}, {Row{{1, 0}, 0, 2}}), {2, 3}},
      {"feasible targets", targets({0, 0}, {10, 10}, {1, 2}, {Row{{1, 1}, 0, 4}}), {1, 2}},
      {"target outside the range", targets({0, 0}, {5, 5}, {8, -1}, {}), {5, 0}},
  };
  for (const Case& c : cases) {
    for (std::uint64_t seed : {1u, 2u, 3u}) {
      NumberEngine engine(seed);
      Dorvat d(engine);
      build(d, c.problem);
      EXPECT_EQ(d.IDUFEAS, 1) << c.name;
      EXPECT_EQ(test::runLp(d), 'A') << c.name;
      EXPECT_EQ(d.NFEAS, 2) << c.name;
      const std::vector<double> x = test::values(d);
      for (std::size_t j = 0; j < x.size(); ++j) EXPECT_NEAR(x[j], c.x[j], 1e-9) << c.name << " x" << j + 1;
      EXPECT_EQ(d.basisListsFault(), "") << c.name;
    }
  }
}

TEST(DorvatPremap, VariableWithATargetInsideItsRangeIsSplit) {
  NumberEngine engine(1);
  Dorvat d(engine);
  build(d, targets({0, 0}, {10, 4}, {4, 4}, {}));
  EXPECT_EQ(d.N, 3);
  EXPECT_EQ(d.NN, 4);
  EXPECT_EQ(d.MATE[1], 3);
  EXPECT_EQ(d.MATE[3], 1);
  EXPECT_EQ(d.MATE[2], 0);
  EXPECT_EQ(d.KSIGN[1], -1);  // the part below the target starts complemented
  EXPECT_EQ(d.TUB[1], 4.0);
  EXPECT_EQ(d.TUB[3], 6.0);
  EXPECT_EQ(d.PUB[3], 6.0);
  EXPECT_EQ(d.JLIST[4], 3);
  EXPECT_EQ(d.t(1, 2), d.t(1, 4));  // both parts at cost w
  EXPECT_EQ(d.KSIGN[2], -1);        // y's target is its upper bound
  EXPECT_EQ(d.workingValue(1) + d.workingValue(3), 4.0);
  EXPECT_EQ(d.workingValue(2), 4.0);
  EXPECT_EQ(d.NUMV, 3);
}

TEST(DorvatPremap, WeightsFollowTheRangesAndOneDrawPerTarget) {
  NumberEngine engine(77);
  Dorvat d(engine);
  build(d, targets({0, 0, 0}, {10, 3, 1}, {10, 0, kNoTarget}, {}));
  // minU 1, maxU 10: S = min(10, 500) = 10.
  NumberEngine replay(77);
  const double sx = 1.0 / (std::fmin(10.0 + 1 - 1, 10.0) + 1.0) + 10.0;
  const double wx = sx + std::ceil(replay.getNextDouble() * sx) / 100.0;
  const double sy = 1.0 / (std::fmin(3.0 + 1 - 1, 10.0) + 1.0) + 10.0;
  const double wy = sy + std::ceil(replay.getNextDouble() * sy) / 100.0;
  EXPECT_EQ(d.t(1, 2), wx);  // x starts at its upper bound (its target), complemented
  EXPECT_EQ(d.KSIGN[1], -1);
  EXPECT_EQ(d.t(1, 3), wy);  // y starts at its lower bound (its target)
  EXPECT_EQ(d.KSIGN[2], 1);
  EXPECT_EQ(d.t(1, 4), 0.005);  // no target: the first cyclic cost, no draw
  EXPECT_EQ(engine.getState(), replay.getState());
}

TEST(DorvatPremap, CostsWithoutTargetsCycle) {
  NumberEngine engine(5);
  Dorvat d(engine);
  build(d, targets(std::vector<double>(12, 0.0), std::vector<double>(12, 1.0),
                   std::vector<double>(12, kNoTarget), {}));
  const double want[] = {0.005, 0.006, 0.007, 0.008, 0.009, 0.01, 0.011, 0.012, 0.013, 0.014, 0.005, 0.006};
  double g = 0.0;
  for (int c = 2; c <= 13; ++c) {
    EXPECT_NEAR(d.t(1, c), want[c - 2], 1e-15) << c;
    EXPECT_EQ(d.t(1, c), g + 0.005) << c;
    g += 0.001;
    if (g > 0.0095) g = 0.0;
  }
  EXPECT_EQ(engine.getState(), 5u);
}

TEST(DorvatPremap, BinaryTargetsPullTowardTheNearerBound) {
  struct Case {
    double target;
    int ksign;
    double weightSign;  // sign of the start cost relative to 16 w
  } cases[] = {{0.7, -2, 1.0}, {0.2, 2, 1.0}, {1.0, -2, 1.0}, {0.0, 2, 1.0}};
  for (const Case& c : cases) {
    NumberEngine engine(3);
    Dorvat d(engine);
    Problem p = targets({0}, {1}, {c.target}, {});
    p.integer = {true};
    build(d, p);
    EXPECT_EQ(d.KSIGN[1], c.ksign) << c.target;
    EXPECT_GT(d.t(1, 2), 0.0) << c.target;
  }
  // Target 0.5: weight 0.05, times 16.
  NumberEngine engine(3);
  Dorvat d(engine);
  Problem p = targets({0}, {1}, {0.5}, {});
  p.integer = {true};
  build(d, p);
  EXPECT_EQ(d.KSIGN[1], 2);
  EXPECT_EQ(d.t(1, 2), 0.05 * 16.0);
}

TEST(DorvatPremap, IntegerVariableWithAnInfiniteBoundGetsTheSaturatedBound) {
  NumberEngine engine(3);
  Dorvat d(engine);
  Problem p = targets({2}, {1e30}, {5}, {});
  p.integer = {true};
  build(d, p);
  EXPECT_EQ(d.PUB[1], 2147483647.0);
  EXPECT_EQ(d.TUB[1], 3.0);  // split at the target: the part below has range 3
  EXPECT_EQ(d.TUB[2], 2147483647.0 - 2.0 - 3.0);
}

TEST(DorvatPremap, IntegerSplitPartnerRangeFollowsTheRoundedTarget) {
  // x integer in [0, 10] with target 9.4: the target is rounded to 9. The partner's range
  // used to be U - 9.4 = 0.6, so x could reach 9.6 but never 10; it is now U - 9 = 1.
  Problem p = targets({0}, {10}, {9.4}, {Row{{1}, 2, 10}});
  p.integer = {true};
  NumberEngine engine(3);
  Dorvat d(engine);
  build(d, p);
  EXPECT_EQ(d.TUB[1], 9.0);
  EXPECT_EQ(d.TUB[2], 1.0);
  EXPECT_EQ(d.PUB[2], 1.0);
  test::runLp(d);
  EXPECT_EQ(d.NFEAS, 2);
  EXPECT_NEAR(test::values(d)[0], 10.0, 1e-12);
  // A continuous variable keeps the unrounded split.
  NumberEngine engine2(3);
  Dorvat e(engine2);
  build(e, targets({0}, {10}, {9.4}, {}));
  EXPECT_EQ(e.TUB[1], 9.4);
  EXPECT_EQ(e.TUB[2], 10.0 - 9.4);
}

TEST(DorvatPremap, TargetBuildGapScaleIsPerSolve) {
  // The gap scale m_coeffsum used to grow by the integer costs at every target build of the
  // object, so the gap of a run's n-th projection was n times that of the first.
  Problem p = targets({0, 0}, {10, 10}, {3, 4}, {});
  p.integer = {true, false};
  NumberEngine engine(3);
  Dorvat d(engine);
  test::load(d, p);
  d.SetIPPercentageGap(0.01);
  double firstScale = 0.0, firstGap = 0.0;
  for (int solve = 1; solve <= 3; ++solve) {
    engine.setState(3);
    d.prepareWorkingProblem(false);
    d.buildStartTableau();
    if (solve == 1) {
      firstScale = d.m_coeffsum;
      firstGap = d.X0GAP;
      EXPECT_GT(firstScale, 0.0);
    }
    EXPECT_EQ(d.m_coeffsum, firstScale) << solve;
    EXPECT_EQ(d.X0GAP, firstGap) << solve;
  }
}

TEST(DorvatPremap, IntegerRowsAreRoundedAndEqualitiesKept) {
  Problem p = targets({0, 0}, {10, 10}, {1, 1}, {Row{{2, 3}, 0, 7.5}, Row{{1, 1}, 1, 3.5}});
  p.integer = {true, true};
  NumberEngine engine(3);
  Dorvat d(engine);
  build(d, p);
  EXPECT_EQ(d.a(2, 1), 7.0);
  EXPECT_EQ(d.a(3, 1), 3.5);
}

TEST(DorvatPremap, AllIntegerRowBeyondThe32BitRangeKeepsItsRightHandSide) {
  // 2x <= 5e9 + 0.5 with x integer in [0, 1e30]: the right-hand side lies beyond the 32-bit
  // range, where rounding it saturated it to 2147483647.
  Problem p = targets({0}, {1e30}, {0}, {Row{{2}, 0, 5e9 + 0.5}});
  p.integer = {true};
  NumberEngine engine(3);
  Dorvat d(engine);
  build(d, p);
  EXPECT_EQ(d.a(2, 1), 5e9 + 0.5);
}

TEST(DorvatPremap, FixedVariablesAreLeftOutAndSlacksFollowThePartners) {
  NumberEngine engine(3);
  Dorvat d(engine);
  build(d, targets({0, 2}, {10, 2}, {5, 2}, {Row{{1, 1}, 0, 8}, Row{{1, -1}, 2, -4}}));
  EXPECT_EQ(d.KSIGN[2], 101);
  EXPECT_EQ(d.MATE[2], -1);
  EXPECT_EQ(d.LOCI[2], 0);
  EXPECT_EQ(d.N, 3);  // x, y and x's partner
  EXPECT_EQ(d.ILIST[2], 4);
  EXPECT_EQ(d.ILIST[3], 5);
  EXPECT_EQ(d.LOCI[4], 2);
  EXPECT_EQ(d.TUB[5], kInf);
  // -x + y <= 4 after negation: y's lower bound 2 takes 2, x starting at its target 5 adds 5.
  EXPECT_EQ(d.t(3, 1), 4.0 - 2.0 + 5.0);
}

// ---------------------------------------------------------------------------------------
// Re-map
// ---------------------------------------------------------------------------------------

TEST(DorvatReMap, UnchangedBoundsReproduceTheBuildCellForCell) {
  Problem p =
      targets({0, 0, 1}, {10, 3, 6}, {4, 3, kNoTarget}, {Row{{1, 1, 1}, 0, 7}, Row{{2, -1, 0}, 2, 1}});
  NumberEngine engine(11);
  Dorvat d(engine);
  build(d, p);
  const int mm = d.MM, nn = d.NN;
  std::vector<double> cells;
  for (int i = 1; i <= mm; ++i)
    for (int c = 1; c <= nn; ++c) cells.push_back(d.t(i, c));
  std::vector<int> ksign, jlist;
  for (int v = 1; v <= d.NUMV; ++v) ksign.push_back(d.KSIGN[v]);
  for (int c = 2; c <= nn; ++c) jlist.push_back(d.JLIST[c]);
  test::runLp(d);  // pivot the tableau away from its start
  d.NewReMap();
  ASSERT_EQ(d.MM, mm);
  ASSERT_EQ(d.NN, nn);
  std::size_t k = 0;
  for (int i = 1; i <= mm; ++i)
    for (int c = 1; c <= nn; ++c, ++k) {
      if (i == 1 && c == 1)
        EXPECT_NEAR(d.t(1, 1), 0.0, 1e-12);  // the objective constant cancels
      else
        EXPECT_EQ(d.t(i, c), cells[k]) << i << "," << c;
    }
  for (int v = 1; v <= d.NUMV; ++v) EXPECT_EQ(d.KSIGN[v], ksign[v - 1]) << v;
  for (int c = 2; c <= nn; ++c) EXPECT_EQ(d.JLIST[c], jlist[c - 2]) << c;
  EXPECT_EQ(d.IDUFEAS, 0);
  EXPECT_EQ(d.basisListsFault(), "");
}

TEST(DorvatReMap, WorkingBoundsOfIntegerVariablesAreCleanedAndShift) {
  struct Case {
    double tlb, tub, wantTlb, wantTub;
  } cases[] = {{2.9999999, 4.9999999, 3, 5}, {-2.9999999, 3, -3, 3}, {-2.3, 3, -2, 3}, {2.3, 3, 2, 3}};
  for (const Case& c : cases) {
    Problem p = targets({-5}, {10}, {-5}, {Row{{2}, 0, 20}});
    p.integer = {true};
    NumberEngine engine(3);
    Dorvat d(engine);
    build(d, p);
    d.TLB[1] = c.tlb;
    d.TUB[1] = c.tub;
    d.NewReMap();
    EXPECT_EQ(d.TLB[1], c.wantTlb) << c.tlb;
    EXPECT_EQ(d.TUB[1], c.wantTub) << c.tlb;
    const double shift = c.wantTlb - -5.0;
    EXPECT_EQ(d.t(2, 1), d.a(2, 1) - shift * 2.0) << c.tlb;
  }
  // An integer range narrowed to 0 leaves the variable without a column.
  Problem p = targets({0}, {10}, {0}, {});
  p.integer = {true};
  NumberEngine engine(3);
  Dorvat d(engine);
  build(d, p);
  d.TLB[1] = 4.0;
  d.TUB[1] = 0.0;
  d.NewReMap();
  EXPECT_EQ(d.LOCI[1], 0);
  EXPECT_EQ(d.NN, 1);
  EXPECT_EQ(d.workingValue(1, true), 4.0);
}

TEST(DorvatReMap, ZeroWeightStartsComplemented) {
  NumberEngine engine(3);
  Dorvat d(engine);
  build(d, targets({0}, {10}, {0}, {}));
  d.a(1, 2) = 0.0;
  d.NewReMap();
  EXPECT_EQ(d.KSIGN[1], -1);
  EXPECT_EQ(d.t(1, 2), -0.0);
}

}  // namespace
}  // namespace vantorel
