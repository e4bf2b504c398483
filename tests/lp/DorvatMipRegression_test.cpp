// Regression tests of the integer search on the small MIPs of tests/data/lp/regressions/ on
// which it gave wrong answers: a false "no integer solution", "unbounded" or "infeasible", an
// optimum cut off by a widened gap, a second solve of one object that disagreed with the first,
// and a pivot limit of one pivot that ended "optimal" at a point breaking an equality row.
//
// Tolerances. A whole-number objective must equal the reference optimum; a mixed one must lie
// within the search's gap floor of half a unit of the client's objective, plus the largest
// effect of the objective's tie-breaking perturbation (2/128 of a unit per unit of every
// column's range, scaled by 1/128), of the optimum.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "LpRegression_support.h"
#include "lp/Dorvat.h"
#include "lp/LpResultCode.h"
#include "search/NumberEngine.h"

namespace vantorel {
namespace {

using test::RegressionProblem;

struct Instance {
  const char* file;
  std::uint64_t seed;
  double optimum;  // of the client's objective, from scipy's HiGHS milp and CBC
};

const Instance kInstances[] = {
    {"mip_missed_feasible_3917.txt", 1, 242.0},
    {"mip_missed_feasible_9444.txt", 1, -129.0},
    {"mip_missed_feasible_50006724.txt", 1, 448.8},
    {"mip_first_solve_infeasible_206147.txt", 206147, -125.75},
    {"mip_second_solve_infeasible.txt", 70003354, 290.269164},
    {"mip_short_by_3_50006537.txt", 1, 8.0},
    {"mip_result3_bounded_50001047.txt", 1, -515.11},
    {"mip_result3_bounded_207733.txt", 1, 90.0},
};

RegressionProblem problem(const std::string& file) {
  return test::loadRegressionProblem(file);
}

bool pureInteger(const RegressionProblem& p) {
  for (int j = 0; j < p.n; ++j)
    if (!p.integer[j] || p.objective[j] != std::trunc(p.objective[j])) return false;
  return true;
}

double gapTolerance(const RegressionProblem& p) {
  if (pureInteger(p)) return 1e-6;
  double width = 0.0;
  for (int j = 0; j < p.n; ++j) width += p.upper[j] - p.lower[j];
  return 0.5 + 2.0 / (128.0 * 128.0) * width + 1e-6;
}

// A solver with its own random-number engine, loaded with a regression problem.
struct LoadedSolver {
  LoadedSolver(const RegressionProblem& p, std::uint64_t seed) : engine(seed), d(engine) {
    test::loadRegressionProblem(d, p);
  }
  NumberEngine engine;
  Dorvat d;
};

// Whatever the pass limit leaves, the answer is honest: never "infeasible" or "unbounded" for
// these feasible bounded problems, an incumbent that satisfies every row and bound and is no
// better than the optimum, and the same status and objective from a second solve of the object.
class DorvatMipHonesty : public ::testing::TestWithParam<Instance> {};

TEST_P(DorvatMipHonesty, NoFalseInfeasibleOrUnbounded) {
  {
    const Instance& c = GetParam();
    const RegressionProblem p = problem(c.file);
    LoadedSolver solver(p, c.seed);
    Dorvat& d = solver.d;
    int firstResult = -1;
    double firstObjective = 0.0;
    for (int solve = 1; solve <= 2; ++solve) {
      d.dorvatSolve("Linear Solver", p.lpOnly, p.firstFeasible);
      ASSERT_NE(d.m_Result, static_cast<int>(LpResultCode::Infeasible)) << c.file << " solve " << solve;
      ASSERT_NE(d.m_Result, static_cast<int>(LpResultCode::UnboundedOrStopped))
          << c.file << " solve " << solve;
      double z = 0.0;
      if (d.m_Result == static_cast<int>(LpResultCode::Solved)) {
        ASSERT_TRUE(d.MipSolSaved) << c.file;
        const std::vector<double> x = test::regressionPoint(d, p);
        EXPECT_LE(test::regressionMaxViolation(p, x), 1e-6) << c.file << " solve " << solve;
        z = test::regressionObjective(p, x);
        const double better = p.minimize ? c.optimum - z : z - c.optimum;
        EXPECT_LE(better, 1e-6) << c.file << " solve " << solve << ": " << z;
      } else {
        // The only other answer: the search stored no incumbent before its pass limit.
        ASSERT_EQ(d.m_Result, static_cast<int>(LpResultCode::Failed)) << c.file;
        EXPECT_FALSE(d.MipSolSaved) << c.file;
        EXPECT_EQ(d.LOOP, d.m_maxPivots + 1) << c.file;
      }
      if (solve == 1) {
        firstResult = d.m_Result;
        firstObjective = z;
      } else {
        EXPECT_EQ(d.m_Result, firstResult) << c.file;
        EXPECT_NEAR(z, firstObjective, gapTolerance(p)) << c.file;
      }
    }
  }
}

// The test name of an instance: its file name without the "mip_" prefix, the extension and
// the underscores.
std::string instanceName(const char* file) {
  std::string name = file;
  name = name.substr(4, name.find('.') - 4);
  std::string id;
  for (const char ch : name)
    if (ch != '_') id += ch;
  return id;
}

INSTANTIATE_TEST_SUITE_P(I, DorvatMipHonesty, ::testing::ValuesIn(kInstances),
                         [](const ::testing::TestParamInfo<Instance>& info) {
                           return instanceName(info.param.file);
                         });

// Three instances stop at the default pass limit (50,000 node LPs) with a feasible incumbent short
// of the optimum, and a fourth (50006724) with no incumbent yet. The search itself is not at
// fault there: it visits no node twice, and given the passes it needs (332,312, 515,659, 269,520
// and 994,309 today) it finds the optimum and ends by its empty node list. The depth-first
// search with the exact gap needs that many nodes on these problems (for the first three CBC
// needs 223,403, 265,167 and 58,130 nodes, GLPK's depth-first search 230,919, 1,005,543 and
// 585,513; see tests/data/lp/regressions/README.md).
struct SlowInstance {
  const char* file;
  std::uint64_t seed;
  double optimum;
  int passes;  // pass limit with a margin over what the search needs
};

const SlowInstance kSlowInstances[] = {
    {"mip_first_solve_infeasible_206147.txt", 206147, -125.75, 400000},
    {"mip_result3_bounded_50001047.txt", 1, -515.11, 600000},
    {"mip_result3_bounded_207733.txt", 1, 90.0, 320000},
    {"mip_missed_feasible_50006724.txt", 1, 448.8, 1050000},
};

class DorvatMipPassLimit : public ::testing::TestWithParam<SlowInstance> {};

TEST_P(DorvatMipPassLimit, OptimumGivenEnoughPasses) {
  const SlowInstance& c = GetParam();
  const RegressionProblem p = problem(c.file);
  LoadedSolver solver(p, c.seed);
  Dorvat& d = solver.d;
  d.m_maxPivots = c.passes;
  d.dorvatSolve("Linear Solver", p.lpOnly, p.firstFeasible);
  ASSERT_EQ(d.m_Result, static_cast<int>(LpResultCode::Solved));
  EXPECT_LT(d.LOOP, d.m_maxPivots);
  EXPECT_EQ(d.LIFEND, 0);
  const std::vector<double> x = test::regressionPoint(d, p);
  EXPECT_LE(test::regressionMaxViolation(p, x), 1e-6);
  EXPECT_NEAR(test::regressionObjective(p, x), c.optimum, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(I, DorvatMipPassLimit, ::testing::ValuesIn(kSlowInstances),
                         [](const ::testing::TestParamInfo<SlowInstance>& info) {
                           return instanceName(info.param.file);
                         });

// The pure integer problems that missed every integer point now reach the optimum within the
// default pass limit, and the one whose optimum a widened gap cut off (5 for 8) finishes the
// search at the optimum.
TEST(DorvatMipRegression, MissedFeasibleAndWidenedGapReachTheOptimum) {
  for (const char* file :
       {"mip_missed_feasible_3917.txt", "mip_missed_feasible_9444.txt", "mip_short_by_3_50006537.txt"}) {
    const RegressionProblem p = problem(file);
    double optimum = 0.0;
    for (const Instance& c : kInstances)
      if (std::string(c.file) == file) optimum = c.optimum;
    NumberEngine engine(1);
    Dorvat d(engine);
    test::loadRegressionProblem(d, p);
    d.dorvatSolve("Linear Solver", 0, false);
    ASSERT_EQ(d.m_Result, static_cast<int>(LpResultCode::Solved)) << file;
    const std::vector<double> x = test::regressionPoint(d, p);
    EXPECT_LE(test::regressionMaxViolation(p, x), 1e-6) << file;
    EXPECT_NEAR(test::regressionObjective(p, x), optimum, 1e-9) << file;
  }
  // The widened gap was the cause there: the search now ends by its node list, not its limit.
  NumberEngine engine(1);
  Dorvat d(engine);
  test::loadRegressionProblem(d, problem("mip_short_by_3_50006537.txt"));
  d.dorvatSolve("Linear Solver", 0, false);
  EXPECT_LT(d.LOOP, d.m_maxPivots);
  EXPECT_EQ(d.LIFEND, 0);
}

// A first solve ended at the pass limit with the last node's LP state (result 0 with 256.02,
// result 2 on the second solve). Given the passes the search needs, both solves of the object
// end at the optimum with the same status.
TEST(DorvatMipRegression, SecondSolveInheritsNothingThatChangesTheAnswer) {
  const RegressionProblem p = problem("mip_second_solve_infeasible.txt");
  NumberEngine engine(70003354);
  Dorvat d(engine);
  test::loadRegressionProblem(d, p);
  d.m_maxPivots = 400000;
  for (int solve = 1; solve <= 2; ++solve) {
    d.dorvatSolve("Linear Solver", 0, false);
    ASSERT_EQ(d.m_Result, static_cast<int>(LpResultCode::Solved)) << solve;
    EXPECT_LT(d.LOOP, d.m_maxPivots) << solve;
    const std::vector<double> x = test::regressionPoint(d, p);
    EXPECT_LE(test::regressionMaxViolation(p, x), 1e-6) << solve;
    EXPECT_NEAR(test::regressionObjective(p, x), 290.269164, gapTolerance(p)) << solve;
  }
}

// One pivot allowed: the dual simplex B stops with the equality row -5x = -95 broken (x = 19 is
// outside [0, 16], the problem has no solution). The primal simplex no longer runs on that
// point and takes it for an optimum, and no incumbent is recorded from it.
TEST(DorvatMipRegression, PivotLimitOfOnePivotIsNeverSolved) {
  const RegressionProblem p = problem("lp_pivotlimit1_mip.txt");
  NumberEngine engine(1);
  Dorvat d(engine);
  test::loadRegressionProblem(d, p);
  d.dorvatSolve("Linear Solver", p.lpOnly, p.firstFeasible);
  EXPECT_EQ(d.m_Result, static_cast<int>(LpResultCode::Failed));
  EXPECT_FALSE(d.MipSolSaved);
  EXPECT_EQ(d.IPIV, 1);
  EXPECT_EQ(d.NUMIP, 0);
}

// A continuous column in [-2.8, -2.77] whose equality row makes it whole in its tableau
// coordinate (an implied integer, measured from -2.8) was rounded as a client value: -2.8 + 0
// became -2, clamped to -2.77, and two equality rows broke by 0.03 and 0.27 under result 0.
TEST(DorvatMipRegression, ImpliedIntegerIsRoundedInItsTableauCoordinate) {
  const RegressionProblem p = problem("mip_implied_integer_fractional_bound.txt");
  NumberEngine engine(20261227);
  Dorvat d(engine);
  test::loadRegressionProblem(d, p);
  d.dorvatSolve("Linear Solver", 0, false);
  ASSERT_EQ(d.m_Result, static_cast<int>(LpResultCode::Solved));
  const std::vector<double> x = test::regressionPoint(d, p);
  EXPECT_LE(test::regressionMaxViolation(p, x), 1e-6);
  EXPECT_NEAR(x[1], -2.8, 1e-9);
  EXPECT_NEAR(test::regressionObjective(p, x), 55.7337, gapTolerance(p));
}

}  // namespace
}  // namespace vantorel
