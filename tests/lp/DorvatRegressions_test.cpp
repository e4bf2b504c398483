// Regression tests of the solve entry on the instances of tests/data/lp/regressions/ that
// randomised differential testing found answered wrongly (the lp_* files), on the end check
// of every solve, and on refused problem sizes. Each test is named after the fault it pins.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "LpRegression_support.h"
#include "lp/Dorvat.h"
#include "lp/LpResultCode.h"
#include "model/CVantorelException.h"
#include "search/NumberEngine.h"
#include "support/DorvatProblem_support.h"
#include "support/EngineError_support.h"

namespace vantorel {
namespace {

using test::RegressionProblem;

int code(LpResultCode c) {
  return static_cast<int>(c);
}

struct Outcome {
  int result;
  std::vector<double> x;
  std::string err;
};

// Loads the problem, solves it (the engine seeded with 1) and returns the result code, the
// point and what the solve wrote to standard error.
Outcome solveOnce(Dorvat& d, const RegressionProblem& p) {
  ::testing::internal::CaptureStderr();
  d.dorvatSolve("Linear Solver", p.lpOnly, p.firstFeasible);
  Outcome o{d.m_Result, {}, ::testing::internal::GetCapturedStderr()};
  for (int j = 1; j <= p.n; ++j) o.x.push_back(d.GetVariableValue(j));
  return o;
}

// Solves the file's problem `times` times on one object.
struct FileRun {
  RegressionProblem problem;
  std::vector<Outcome> solves;
};

FileRun solveFile(const char* file, int times = 1) {
  FileRun run{test::loadRegressionProblem(file), {}};
  NumberEngine engine(1);
  Dorvat d(engine);
  test::loadRegressionProblem(d, run.problem);
  for (int k = 0; k < times; ++k) run.solves.push_back(solveOnce(d, run.problem));
  return run;
}

double lhs(const RegressionProblem& p, int row, const std::vector<double>& x) {
  double s = 0.0;
  for (int j = 0; j < p.n; ++j) s += p.rows[row].coefficients[j] * x[j];
  return s;
}

TEST(DorvatRegressions, FreeVariableIsNotShiftedToMinus2To49AndKeepsPrecision) {
  // min x s.t. 3x >= 1, x free: measured from its clamped lower bound -2^49 + 1, x lost its
  // digits and 0.3125 (row broken) was reported solved. Split into two parts from 0, x = 1/3;
  // a second solve of the object gives the same.
  const FileRun run = solveFile("lp_free_variable.txt", 2);
  for (const Outcome& o : run.solves) {
    EXPECT_EQ(o.result, code(LpResultCode::Solved));
    EXPECT_EQ(o.x[0], 1.0 / 3.0);
    EXPECT_GE(lhs(run.problem, 0, o.x), 1.0 - 5e-8);
    EXPECT_EQ(o.err, "");
  }
}

TEST(DorvatRegressions, TwoFreeVariablesOnAnEquationNoLongerBreakItByOne) {
  // min x + y s.t. 3x + 3y = 1, both free: the old answer x = 562949953421311,
  // y = -562949953421311 broke the row by 1. The perturbed costs of the two free variables'
  // parts made the LP unbounded along x - y; the unbounded end is priced again with the true
  // costs, which reach the optimum 1/3.
  const FileRun run = solveFile("lp_two_free_variables.txt", 2);
  for (const Outcome& o : run.solves) {
    EXPECT_EQ(o.result, code(LpResultCode::Solved));
    EXPECT_NEAR(o.x[0] + o.x[1], 1.0 / 3.0, 1e-15);
    EXPECT_NEAR(lhs(run.problem, 0, o.x), 1.0, 5e-8);
    EXPECT_LT(std::fabs(o.x[0]) + std::fabs(o.x[1]), 1.0);
  }
}

TEST(DorvatRegressions, ARowScaledBy1e17IsRefusedInsteadOfBrokenByTen) {
  // max x s.t. 1e17 x <= -10, x in [-2, 3]: shifted to x = -2 + y, the right-hand side
  // 2e17 - 10 loses the 10, and x = 0 was reported solved. The end check refuses the point.
  const Outcome o = solveFile("lp_huge_coefficient.txt").solves[0];
  EXPECT_EQ(o.result, code(LpResultCode::Failed));
  EXPECT_EQ(
      o.err,
      "Dorvat solve for Linear Solver failed: numerical failure: the point found breaks constraint 1 by "
      "10.0\n");
}

TEST(DorvatRegressions, EveryNaNBoundGetsTheSameRefusal) {
  // [NaN, 8] min gave x = 8 - 2^50 (result 0), [NaN, 2000] and [NaN, NaN] result 2, [0, NaN]
  // max result 3. Every NaN bound is refused before anything changes (result 1).
  const double nan = std::numeric_limits<double>::quiet_NaN();
  RegressionProblem file = test::loadRegressionProblem("lp_nan_lower_bound.txt");
  struct Case {
    double lower, upper;
    bool minimize;
  } cases[] = {{nan, 8, true}, {nan, 2000, true}, {nan, nan, true}, {0, nan, false}};
  for (const Case& c : cases) {
    RegressionProblem p = file;
    p.lower = {c.lower};
    p.upper = {c.upper};
    p.minimize = c.minimize;
    NumberEngine engine(1);
    Dorvat d(engine);
    test::loadRegressionProblem(d, p);
    const Outcome o = solveOnce(d, p);
    EXPECT_EQ(o.result, code(LpResultCode::Failed)) << c.lower << " " << c.upper;
    EXPECT_EQ(o.err, "Dorvat solve for Linear Solver failed: variable 1 has a bound that is not a number\n");
    // Validated before anything changes: the clamp did not move the other bound.
    EXPECT_EQ(std::isnan(d.m_LowerBounds[1]), std::isnan(c.lower));
    EXPECT_EQ(std::isnan(d.m_UpperBounds[1]), std::isnan(c.upper));
    if (!std::isnan(c.upper)) {
      EXPECT_EQ(d.m_UpperBounds[1], c.upper);
    }
  }
}

TEST(DorvatRegressions, AnInfiniteCoefficientIsRefusedLikeANaNOne) {
  // A row with a -inf coefficient gave result 0 with x = (NaN, NaN, 0, NaN).
  const Outcome o = solveFile("lp_nan_point.txt").solves[0];
  EXPECT_EQ(o.result, code(LpResultCode::Failed));
  EXPECT_EQ(o.err, "Dorvat solve for Linear Solver failed: constraint 3 has an infinite coefficient\n");
  // Both infinities, in a row and in the objective, with the refusal NaN gets.
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    std::vector<double> objective, row;
    const char* message;
  } cases[] = {
      {{1, 1}, {inf, 1}, "constraint 1 has an infinite coefficient"},
      {{1, -inf}, {1, 1}, "the objective has an infinite coefficient"},
      {{1, 1}, {std::nan(""), 1}, "constraint 1 has a coefficient that is not a number"},
  };
  for (const Case& c : cases) {
    NumberEngine engine(1);
    Dorvat d(engine);
    test::load(d, test::Problem({0, 0}, {10, 10}, c.objective, {test::Row{c.row, 2, 1.0}}));
    ::testing::internal::CaptureStderr();
    d.dorvatSolve("Linear Solver", 0, false);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              std::string("Dorvat solve for Linear Solver failed: ") + c.message + "\n");
    EXPECT_EQ(d.m_Result, code(LpResultCode::Failed)) << c.message;
  }
}

TEST(DorvatRegressions, AMipStoppedAtItsPivotLimitIsNeverReportedSolved) {
  // Integer x in [0, 16], max 7x s.t. -5x = -95 (x = 19 lies outside the range), pivot limit
  // 1: x = 16, which breaks the row by 15, was reported solved. The search no longer takes
  // the stopped LP's point for an incumbent, so the solve ends with no integer solution (1)
  // before the end check sees a point.
  const Outcome o = solveFile("lp_pivotlimit1_mip.txt").solves[0];
  EXPECT_EQ(o.result, code(LpResultCode::Failed));
  EXPECT_EQ(o.err, "");
}

TEST(DorvatRegressions, EndCheckScalesTheFeasibilityToleranceByTheRightHandSide) {
  // x <= 1000 and x >= -0.5, x in [-1, 2000]: a reported point may pass a row by 5e-8 scaled
  // by |rhs| when that is above 1 (5e-5 for the first row, 5e-8 for the second) and a bound by
  // the same rule; more is a numerical failure. Bounds are checked before rows.
  struct Case {
    double x;
    const char* failure;  // empty: passes
  } cases[] = {
      {1000.0, ""},
      {1000.00004, ""},
      {1000.00006, "numerical failure: the point found breaks constraint 1 by 5.99999999622014E-5"},
      {-0.50000004, ""},
      {-0.50000006, "numerical failure: the point found breaks constraint 2 by 5.999999996841865E-8"},
      {-1.00000006,
       "numerical failure: the point found breaks the lower bound of variable 1 by 6.000000007944095E-8"},
      {std::nan(""), "numerical failure: the point found breaks the lower bound of variable 1 by NaN"},
  };
  for (const Case& c : cases) {
    NumberEngine engine(1);
    Dorvat d(engine);
    test::load(d, test::Problem({-1}, {2000}, {1}, {test::Row{{1}, 0, 1000.0}, test::Row{{1}, 2, -0.5}}));
    d.dorvatSolve("Linear Solver", 0, false);
    ASSERT_EQ(d.m_Result, code(LpResultCode::Solved));
    EXPECT_EQ(d.GetVariableValue(1), -0.5);
    d.BestSolution[1] = c.x;
    if (*c.failure == '\0') {
      EXPECT_NO_THROW(d.verifyReportedPoint()) << c.x;
      continue;
    }
    try {
      d.verifyReportedPoint();
      ADD_FAILURE() << c.x << " passed";
    } catch (const LpNumericalError& e) {
      EXPECT_EQ(std::string(e.what()), c.failure) << c.x;
    }
  }
}

TEST(DorvatRegressions, EndCheckTestsEveryBoundInEveryPlaceOfItsPass) {
  // The bounds are tested two variables at a time: a value just inside the allowance passes
  // and one just outside, or NaN, fails in either place of a pair and in the unpaired tail.
  struct Value {
    double x;
    const char* failure;  // empty: passes
  } values[] = {
      {-3.00000014, ""},  // the lower bound -3 allows 1.5e-7
      {-3.00000016, "the lower bound"},
      {0.25000004, ""},  // the upper bound 0.25 allows 5e-8
      {0.25000006, "the upper bound"},
      {std::nan(""), "the lower bound"},
  };
  for (int n : {1, 2, 3, 4, 5, 7, 8, 9}) {
    NumberEngine engine(1);
    Dorvat d(engine);
    test::load(d, test::Problem(std::vector<double>(static_cast<std::size_t>(n), -3.0),
                                std::vector<double>(static_cast<std::size_t>(n), 0.25),
                                std::vector<double>(static_cast<std::size_t>(n), 1.0), {}));
    d.dorvatSolve("Linear Solver", 0, false);
    ASSERT_EQ(d.m_Result, code(LpResultCode::Solved));
    for (int at = 1; at <= n; ++at) {
      for (const Value& v : values) {
        std::string text;
        for (int j = 1; j <= n; ++j) d.BestSolution[j] = j == at ? v.x : -1.0;
        try {
          d.verifyReportedPoint();
        } catch (const LpNumericalError& e) {
          text = e.what();
        }
        const std::string name =
            std::to_string(n) + " variables, " + std::to_string(v.x) + " at " + std::to_string(at);
        if (*v.failure == '\0') {
          EXPECT_EQ(text, "") << name;
        } else {
          const std::string want = std::string("numerical failure: the point found breaks ") + v.failure +
                                   " of variable " + std::to_string(at) + " by ";
          EXPECT_EQ(text.substr(0, want.size()), want) << name;
        }
      }
    }
  }
}

TEST(DorvatRegressions, RefusedSizesAreNotStoredAndNeverMultiplied) {
  // Both counts 2147483647 were refused but stored, and a later solve multiplied them in
  // signed 64-bit arithmetic and overflowed. A refused count changes nothing.
  NumberEngine engine(1);
  Dorvat d(engine);
  try {
    d.SetNumberOfVariables(2147483647);
    ADD_FAILURE() << "variables accepted";
  } catch (const LpRangeError& e) {
    EXPECT_EQ(std::string(e.what()), "Problem too large: 2147483647 variables");
  }
  EXPECT_EQ(d.m_NumberOfVariables, -1);
  try {
    d.SetNumberOfConstraints(2147483647);
    ADD_FAILURE() << "constraints accepted";
  } catch (const CVantorelException& e) {
    EXPECT_EQ(e.errorCode, -10000);
    EXPECT_EQ(e.getMessage(),
              "Internal Vantorel Error. (Set Number of Variables before setting constraints)");
  }
  EXPECT_EQ(d.m_NumberOfConstraints, -1);
  ::testing::internal::CaptureStderr();
  d.dorvatSolve("Linear Solver", 0, false);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "Dorvat solve for Linear Solver failed: Number of variables not set\n");
  EXPECT_EQ(d.m_Result, code(LpResultCode::Failed));

  // After a loaded problem, refused counts leave it in place and it still solves.
  test::load(d, test::Problem({0, 0}, {10, 10}, {1, 1}, {test::Row{{1, 2}, 2, 4}}));
  test::expectErrorText<LpRangeError>([&] { d.SetNumberOfVariables(2147483647); },
                                      "Problem too large: 2147483647 variables");
  try {
    d.SetNumberOfConstraints(2147483647);
    ADD_FAILURE() << "constraints accepted";
  } catch (const LpRangeError& e) {
    EXPECT_EQ(std::string(e.what()), "Problem too large: 2147483647 constraints of 2 variables");
  }
  EXPECT_EQ(d.m_NumberOfVariables, 2);
  EXPECT_EQ(d.m_NumberOfConstraints, 1);
  d.dorvatSolve("Linear Solver", 0, false);
  EXPECT_EQ(d.m_Result, code(LpResultCode::Solved));
  EXPECT_NEAR(d.GetVariableValue(2), 2.0, 1e-12);

  // Counts written past the set-up operations are refused by the solve before any product
  // can overflow (UBSan watches the arithmetic).
  Dorvat e(engine);
  e.m_NumberOfVariables = 2147483647;
  e.m_NumberOfConstraints = 2147483647;
  ::testing::internal::CaptureStderr();
  e.dorvatSolve("Linear Solver", 0, false);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "Dorvat solve for Linear Solver failed: Problem too large: 2147483647 variables and 2147483647 "
            "constraints need a tableau of 2147483650 x 4294967296 elements\n");
  EXPECT_EQ(e.m_Result, code(LpResultCode::Failed));
}

}  // namespace
}  // namespace vantorel
