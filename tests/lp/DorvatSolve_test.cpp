// The solve driver through dorvatSolve: the three LP routes with the re-inversion each calls
// for, the end states and their result codes, target values, repeated solves, the LP-only
// solve of an integer problem and the traces behind the switches.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "lp/Dorvat.h"
#include "lp/LpResultCode.h"
#include "search/NumberEngine.h"
#include "support/DorvatProblem_support.h"
#include "support/FloatBits_support.h"

namespace vantorel {
namespace {

using test::Problem;
using test::Row;

int code(LpResultCode c) {
  return static_cast<int>(c);
}

Problem maximise(Problem p) {
  p.minimize = false;
  return p;
}

TEST(DorvatSolve, EachRouteEndsAtItsOptimumWithTheReinversionItCallsFor) {
  // The dual and the primal route always re-invert (one parameter step); the dual-then-primal
  // route only after a risk stop or an unfinished end.
  struct Case {
    const char* name;
    Problem problem;
    std::vector<double> x;
    int paramset;
  } cases[] = {
      {"dual: min x + y over two covering rows",
       Problem({0, 0}, {10, 10}, {1, 1}, {Row{{1, 2}, 2, 4}, Row{{3, 1}, 2, 6}}),
       {1.6, 1.2},
       1},
      {"dual: min 2x + 3y + z with an equation",
       Problem({0, 0, 0}, {4, 4, 4}, {2, 3, 1}, {Row{{1, 1, 1}, 1, 5}, Row{{1, -1, 0}, 2, 1}}),
       {1, 0, 4},
       1},
      {"primal: max 3x + 2y through a bound step",
       maximise(Problem({0, 0}, {3.5, 10}, {3, 2}, {Row{{1, 1}, 0, 4}, Row{{1, 3}, 0, 6}})),
       {3.5, 0.5},
       1},
      {"primal: a box without rows", maximise(Problem({0, 1}, {2, 3}, {1, -1}, {})), {2, 1}, 1},
      {"dual then primal: max x + y from an infeasible start",
       maximise(Problem({0, 0}, {10, 10}, {1, 1}, {Row{{1, 1}, 2, 2}, Row{{1, 2}, 0, 6}, Row{{2, 1}, 0, 6}})),
       {2, 2},
       0},
      {"nothing at all", Problem({}, {}, {}, {}), {}, 1},
  };
  for (const Case& c : cases) {
    NumberEngine engine(9);
    Dorvat d(engine);
    test::load(d, c.problem);
    d.dorvatSolve("Linear Solver", 0, false);
    EXPECT_EQ(d.m_Result, code(LpResultCode::Solved)) << c.name;
    EXPECT_EQ(d.NFEAS, 2) << c.name;
    EXPECT_EQ(d.PARAMSET, c.paramset) << c.name;
    EXPECT_EQ(d.RISKFLAG, c.paramset == 1 ? 2 : 0) << c.name;
    for (std::size_t j = 0; j < c.x.size(); ++j)
      EXPECT_NEAR(d.GetVariableValue(static_cast<int>(j) + 1), c.x[j], 1e-12) << c.name << " x" << j + 1;
    EXPECT_LE(d.MAXERROR, 1e-12) << c.name;
    EXPECT_EQ(d.INVTEST, 1) << c.name;
  }
}

TEST(DorvatSolve, EndStatesGiveTheirResultCodes) {
  // A stop at the pivot limit is "not finished"; the re-inversion that follows the dual
  // simplex A re-pivots its one pivot, which passes the limit of 1.
  struct Case {
    const char* name;
    Problem problem;
    int limit;
    int nfeas;
    LpResultCode result;
  } cases[] = {
      {"infeasible", Problem({0, 0}, {1, 1}, {1, 1}, {Row{{1, 1}, 2, 3}}), 25000000, 0,
       LpResultCode::Infeasible},
      {"unbounded", maximise(Problem({0, 0}, {1e300, 1e300}, {1, 1}, {Row{{1, -1}, 0, 1}})), 25000000, -1,
       LpResultCode::UnboundedOrStopped},
      {"stopped at the pivot limit",
       Problem({0, 0}, {10, 10}, {1, 1}, {Row{{1, 2}, 2, 4}, Row{{3, 1}, 2, 6}}), 1, 1,
       LpResultCode::UnboundedOrStoppedPastLimit},
  };
  for (const Case& c : cases) {
    NumberEngine engine(9);
    Dorvat d(engine);
    test::load(d, c.problem);
    d.SetMaximumPivots(c.limit);
    d.dorvatSolve("Linear Solver", 0, false);
    EXPECT_EQ(d.NFEAS, c.nfeas) << c.name;
    EXPECT_EQ(d.m_Result, code(c.result)) << c.name;
  }
}

TEST(DorvatSolve, TargetValuesAreProjectedOntoTheRows) {
  struct Case {
    Problem problem;
    std::vector<double> x;
  } cases[] = {
      {Problem({0, 0}, {10, 3}, {0, 0}, {Row{{1, 1}, 0, 4}}), {1, 3}},
      {Problem({0, 0}, {10, 10}, {0, 0}, {Row{{1, 0}, 0, 2}}), {2, 3}},
      {Problem({0, 0}, {10, 10}, {0, 0}, {Row{{1, 1}, 0, 8}}), {3, 3}},
  };
  for (Case& c : cases) {
    c.problem.target = {3, 3};
    NumberEngine engine(9);
    Dorvat d(engine);
    test::load(d, c.problem);
    d.dorvatSolve("Solution Mapper", 0, false);
    EXPECT_EQ(d.m_Result, code(LpResultCode::Solved));
    EXPECT_NEAR(d.GetVariableValue(1), c.x[0], 1e-12);
    EXPECT_NEAR(d.GetVariableValue(2), c.x[1], 1e-12);
  }
}

TEST(DorvatSolve, ASecondSolveOfTheSameObjectGivesTheIdenticalSolution) {
  const Problem problems[] = {
      Problem({0, 0}, {10, 10}, {1, 1}, {Row{{1, 2}, 2, 4}, Row{{3, 1}, 2, 6}}),
      maximise(Problem({0, 0}, {10, 10}, {1, 1}, {Row{{1, 1}, 2, 2}, Row{{1, 2}, 0, 6}, Row{{2, 1}, 0, 6}})),
      Problem({0, 0, 0}, {4, 4, 4}, {2, 3, 1}, {Row{{1, 1, 1}, 1, 5}, Row{{1, -1, 0}, 2, 1}}),
  };
  for (const Problem& p : problems) {
    NumberEngine engine(9);
    Dorvat d(engine);
    test::load(d, p);
    d.dorvatSolve("Linear Solver", 0, false);
    const int first = d.m_Result;
    const int paramset = d.PARAMSET;
    const int pivots = d.IPIV;
    std::vector<double> x;
    for (int j = 1; j <= d.m_NumberOfVariables; ++j) x.push_back(d.GetVariableValue(j));
    d.dorvatSolve("Linear Solver", 0, false);
    EXPECT_EQ(d.m_Result, first);
    EXPECT_EQ(d.PARAMSET, paramset);
    EXPECT_EQ(d.IPIV, pivots);
    for (int j = 1; j <= d.m_NumberOfVariables; ++j) EXPECT_EQ(d.GetVariableValue(j), x[j - 1]) << j;
  }
}

TEST(DorvatSolve, AProblemThatCannotBeSizedFailsAndTheObjectSolvesTheNextOne) {
  NumberEngine engine(9);
  Dorvat d(engine);
  d.m_NumberOfVariables = 2147483647;  // the user arrays of such a problem are never allocated
  d.m_NumberOfConstraints = 10;
  ::testing::internal::CaptureStderr();
  d.dorvatSolve("Linear Solver", 0, false);
  EXPECT_NE(::testing::internal::GetCapturedStderr().find("Problem too large"), std::string::npos);
  EXPECT_EQ(d.m_Result, code(LpResultCode::Failed));
  test::load(d, Problem({0, 0}, {10, 10}, {1, 1}, {Row{{1, 2}, 2, 4}, Row{{3, 1}, 2, 6}}));
  d.dorvatSolve("Linear Solver", 0, false);
  EXPECT_EQ(d.m_Result, code(LpResultCode::Solved));
  EXPECT_NEAR(d.GetVariableValue(1), 1.6, 1e-12);
}

// A solve refused before its parameters are set (a count not set, sizes that do not fit, a
// bounds array shorter than the variables) leaves every setting Parameters1 assigns as the
// working-state reset leaves it, zero, whatever the solves before had set.
TEST(DorvatSolve, ARefusalBeforeTheParametersLeavesTheirSettingsReset) {
  int Dorvat::*ints[] = {
      &Dorvat::CUTPEN,    &Dorvat::LIMPRTSTEP, &Dorvat::DEEPLEV0,   &Dorvat::MASK,      &Dorvat::USELINK,
      &Dorvat::MXIPIV,    &Dorvat::MXPOST,     &Dorvat::LIMPRTPEN,  &Dorvat::LIMPRTBB,  &Dorvat::NBIG,
      &Dorvat::REINVERT,  &Dorvat::IRULE1,     &Dorvat::BUGTEST,    &Dorvat::BUGTEST1,  &Dorvat::BUGWATCH,
      &Dorvat::LPN,       &Dorvat::LEVEL,      &Dorvat::INMAP,      &Dorvat::LIMCHOICE, &Dorvat::MAXSORT,
      &Dorvat::MAXSPACE,  &Dorvat::PRESTOP,    &Dorvat::LIFCHECK,   &Dorvat::INDUAL,    &Dorvat::BUGPIV1,
      &Dorvat::BUGPIV2,   &Dorvat::INVTEST,    &Dorvat::BIGRISK,    &Dorvat::BIGRISK0,  &Dorvat::BIGRISK1,
      &Dorvat::SMALLRISK, &Dorvat::SMALLRISK0, &Dorvat::SMALLRISK1, &Dorvat::LOOP,      &Dorvat::LIMREINVERT,
      &Dorvat::MINEXCESS, &Dorvat::DEEPLEV1,   &Dorvat::BUGPIVLIM,  &Dorvat::DUALSTART, &Dorvat::PRIMALRULE};
  bool Dorvat::*flags[] = {&Dorvat::BUGCHECK,   &Dorvat::THRESHTEST, &Dorvat::NEWSORT,
                           &Dorvat::DOX0SCALE,  &Dorvat::DOSCALE,    &Dorvat::BUGLOGIC1,
                           &Dorvat::EXPERIMENT, &Dorvat::INPUT_TEST, &Dorvat::DODEEP};
  double Dorvat::*values[] = {&Dorvat::TOL0RAT, &Dorvat::TOL1BOD, &Dorvat::TOLRAT, &Dorvat::TOLPIV,
                              &Dorvat::X0GAP,   &Dorvat::TOLBOD,  &Dorvat::FUGIP};
  const Problem p({0, 0}, {10, 10}, {1, 1}, {Row{{1, 2}, 2, 4}, Row{{3, 1}, 2, 6}});
  enum class Refusal { ConstraintsNotSet, TooLarge, ShortBounds };
  for (Refusal refusal : {Refusal::ConstraintsNotSet, Refusal::TooLarge, Refusal::ShortBounds}) {
    NumberEngine engine(5);
    Dorvat d(engine);
    test::load(d, p);
    d.dorvatSolve("Linear Solver", 0, false);
    ASSERT_EQ(d.m_Result, code(LpResultCode::Solved));
    // Every one of them set (Parameters1 leaves some at zero or false).
    for (auto f : ints) d.*f = 7;
    for (auto f : flags) d.*f = true;
    for (auto f : values) d.*f = 0.5;
    if (refusal == Refusal::ConstraintsNotSet) d.m_NumberOfConstraints = -1;
    if (refusal == Refusal::TooLarge) d.m_NumberOfVariables = 2147483647;
    if (refusal == Refusal::ShortBounds) d.m_NumberOfVariables = 4;  // the bounds hold 2 variables
    ::testing::internal::CaptureStderr();
    d.dorvatSolve("Linear Solver", 0, false);
    const std::string refused = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(d.m_Result, code(LpResultCode::Failed));
    EXPECT_NE(refused.find(refusal == Refusal::ConstraintsNotSet ? "Number of constraints not set"
                           : refusal == Refusal::TooLarge        ? "Problem too large"
                                                                 : "m_LowerBounds"),
              std::string::npos)
        << refused;
    for (std::size_t k = 0; k < std::size(ints); ++k) EXPECT_EQ(d.*ints[k], 0) << "int " << k;
    for (std::size_t k = 0; k < std::size(flags); ++k) EXPECT_FALSE(d.*flags[k]) << "flag " << k;
    for (std::size_t k = 0; k < std::size(values); ++k) EXPECT_EQ(d.*values[k], 0.0) << "value " << k;
  }
}

TEST(DorvatSolve, LpOnlySolvesAnIntegerProblemAsItsRelaxation) {
  // max 5x + 4y, 6x + 4y <= 24, x + 2y <= 6, integer: the relaxation's optimum is (3, 1.5);
  // the integer columns are reported rounded.
  Problem p = maximise(Problem({0, 0}, {10, 10}, {5, 4}, {Row{{6, 4}, 0, 24}, Row{{1, 2}, 0, 6}}));
  p.integer = {true, true};
  NumberEngine engine(9);
  Dorvat d(engine);
  test::load(d, p);
  d.dorvatSolve("Linear Solver", 1, false);
  EXPECT_EQ(d.m_Result, code(LpResultCode::Solved));
  EXPECT_EQ(d.INTEG, 1);
  EXPECT_FALSE(d.FinalMIP);
  EXPECT_EQ(d.NUMIP, 0);
  EXPECT_EQ(d.GetVariableValue(1), 3.0);
  EXPECT_EQ(d.GetVariableValue(2), 1.0);
}

TEST(DorvatSolve, ReinversionEndsWithTheReportOfItsFinalState) {
  // The route's own report after a re-inversion is left out when nothing prints: the
  // re-inversion has just made it on the same state. Its fields are what a further report
  // gives, and a solve with the print switch on, which makes every report, ends the same.
  const Problem problems[] = {
      Problem({0, 0}, {10, 10}, {1, 1}, {Row{{1, 2}, 2, 4}, Row{{3, 1}, 2, 6}}),
      maximise(Problem({0, 0}, {3.5, 10}, {3, 2}, {Row{{1, 1}, 0, 4}, Row{{1, 3}, 0, 6}})),
      Problem({-1, 0, 2, -4}, {2, 3, 5, 4}, {1, -1, -0.5, 0.25}, {}),
  };
  for (const Problem& p : problems) {
    NumberEngine engine(9);
    Dorvat d(engine);
    test::solve(d, p);
    d.NewInvert2();
    EXPECT_TRUE(d.STORELP);
    const std::vector<double> testsol(&d.TESTSOL[0], &d.TESTSOL[0] + d.TESTSOL.size());
    const double maxError = d.MAXERROR;
    const double maxErrorB = d.MAXERRORB;
    d.Wrapup();
    for (std::int64_t j = 0; j < d.TESTSOL.size(); ++j)
      EXPECT_EQ(test::bitsOf(d.TESTSOL[j]), test::bitsOf(testsol[static_cast<std::size_t>(j)])) << j;
    EXPECT_EQ(test::bitsOf(d.MAXERROR), test::bitsOf(maxError));
    EXPECT_EQ(test::bitsOf(d.MAXERRORB), test::bitsOf(maxErrorB));

    NumberEngine silentEngine(9), printingEngine(9);
    Dorvat silent(silentEngine), printing(printingEngine);
    test::load(silent, p);
    test::load(printing, p);
    printing.AnyPrint = true;
    silent.dorvatSolve("Linear Solver", 0, false);
    ::testing::internal::CaptureStdout();
    printing.dorvatSolve("Linear Solver", 0, false);
    ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(silent.m_Result, printing.m_Result);
    EXPECT_EQ(silent.IPIV, printing.IPIV);
    EXPECT_EQ(test::bitsOf(silent.MAXERROR), test::bitsOf(printing.MAXERROR));
    EXPECT_EQ(test::bitsOf(silent.MAXERRORB), test::bitsOf(printing.MAXERRORB));
    for (std::int64_t j = 0; j < silent.BestSolution.size(); ++j)
      EXPECT_EQ(test::bitsOf(silent.BestSolution[j]), test::bitsOf(printing.BestSolution[j])) << j;
    for (std::int64_t j = 0; j < silent.TESTSOL.size(); ++j)
      EXPECT_EQ(test::bitsOf(silent.TESTSOL[j]), test::bitsOf(printing.TESTSOL[j])) << j;
  }
}

TEST(DorvatSolve, TracesAppearOnlyBehindTheirSwitches) {
  const Problem p({0, 0}, {10, 10}, {1, 1}, {Row{{1, 2}, 2, 4}, Row{{3, 1}, 2, 6}});
  struct Case {
    const char* name;
    bool Dorvat::*flag;
    const char* text;
  } cases[] = {
      {"DualPrint", &Dorvat::DualPrint, "\nDUALA FOLLOWED BY NewInvert2() BECAUSE RISKFLAG 0\n  IPIV = "},
      {"FinalPrint", &Dorvat::FinalPrint,
       "\n\n\n        *** FINAL WRAPUP *** "
       "                               IPIV = "},
      {"FinalPrint closing banner", &Dorvat::FinalPrint,
       "\n\n****** DORVAT DONE - BEGIN NEW PROBLEM OR END GLOBALLY ******\n\n\n\n\n"},
  };
  for (const Case& c : cases) {
    NumberEngine engine(9);
    Dorvat d(engine);
    test::load(d, p);
    d.*c.flag = true;
    ::testing::internal::CaptureStdout();
    d.dorvatSolve("Linear Solver", 0, false);
    const std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find(c.text), std::string::npos) << c.name << ":\n" << out;
    EXPECT_EQ(d.m_Result, 0) << c.name;
  }
}

}  // namespace
}  // namespace vantorel

namespace vantorel {
namespace {

TEST(DorvatSolve, AVariableWithAnEmptyRangeIsNotReportedSolved) {
  // A lower bound above the upper bound leaves no value for the variable: the problem is
  // infeasible, an integer one has no incumbent. (A bound that is not a number is refused.)
  const double inf = std::numeric_limits<double>::infinity();
  const Row row{{1, 2}, 2, 4};
  auto integer = [](Problem p) {
    p.integer.assign(p.lb.size(), true);
    return p;
  };
  auto targets = [](Problem p) {
    p.target = {4, 1};
    return p;
  };
  struct Case {
    const char* name;
    Problem problem;
    int nfeas;
    LpResultCode result;
  } cases[] = {
      {"lower above upper", Problem({5, 0}, {3, 10}, {1, 1}, {row}), 0, LpResultCode::Infeasible},
      {"lower above upper, no rows", Problem({5}, {3}, {1}, {}), 0, LpResultCode::Infeasible},
      {"upper bound minus infinity", Problem({0, 0}, {-inf, 10}, {1, 1}, {row}), 0, LpResultCode::Infeasible},
      {"maximised", maximise(Problem({5, 0}, {3, 10}, {1, 1}, {row})), 0, LpResultCode::Infeasible},
      {"target values", targets(Problem({5, 0}, {3, 10}, {1, 1}, {row})), 0, LpResultCode::Infeasible},
      {"integer", integer(Problem({5, 0}, {3, 10}, {1, 1}, {row})), 0, LpResultCode::Failed},
  };
  for (const Case& c : cases) {
    NumberEngine engine(9);
    Dorvat d(engine);
    test::load(d, c.problem);
    d.dorvatSolve("Linear Solver", 0, false);
    EXPECT_EQ(d.NFEAS, c.nfeas) << c.name;
    EXPECT_EQ(d.m_Result, code(c.result)) << c.name;
  }
  // Without rows, at every place of the pairs the clamp and copy takes two at a time and of its
  // tail.
  for (int n : {2, 3, 5}) {
    for (int at = 0; at < n; ++at) {
      std::vector<double> lower(static_cast<std::size_t>(n), 0.0);
      std::vector<double> upper(static_cast<std::size_t>(n), 1.0);
      lower[static_cast<std::size_t>(at)] = 5.0;
      upper[static_cast<std::size_t>(at)] = 3.0;
      NumberEngine engine(9);
      Dorvat d(engine);
      test::load(d, Problem(lower, upper, std::vector<double>(static_cast<std::size_t>(n), 1.0), {}));
      d.dorvatSolve("Linear Solver", 0, false);
      EXPECT_EQ(d.NFEAS, 0) << n << " variables, empty at " << at;
      EXPECT_EQ(d.m_Result, code(LpResultCode::Infeasible)) << n << " variables, empty at " << at;
    }
  }
  // A fixed variable (equal bounds) is no empty range.
  NumberEngine engine(9);
  Dorvat d(engine);
  test::load(d, Problem({3, 0}, {3, 10}, {1, 1}, {row}));
  d.dorvatSolve("Linear Solver", 0, false);
  EXPECT_EQ(d.m_Result, code(LpResultCode::Solved));
  EXPECT_EQ(d.BestSolution[1], 3.0);
  EXPECT_NEAR(d.BestSolution[2], 0.5, 1e-9);
}

TEST(DorvatSolve, FreeIntegerIsNeverSolvedOutsideItsAllIntegerRow) {
  // min x s.t. 2x >= 3 (or 2x <= -3), x integer and free. The row's right-hand side, shifted
  // to the saturated lower bound of x, lies beyond the 32-bit range; rounding it there made
  // the build solve another row and report x = -1073741823 as solved. The integer search
  // works in 32-bit bounds, so it may find no incumbent here; what it reports as solved must
  // meet the row.
  struct Case {
    int type;
    double rhs;
  } cases[] = {{2, 3.0}, {0, -3.0}};
  for (const Case& c : cases) {
    Problem p({-1e30}, {1e30}, {1}, {Row{{2}, c.type, c.rhs}});
    p.integer = {true};
    NumberEngine engine(9);
    Dorvat d(engine);
    test::load(d, p);
    d.dorvatSolve("Linear Solver", 0, false);
    if (d.m_Result == code(LpResultCode::Solved)) {
      const double lhs = 2.0 * d.BestSolution[1];
      EXPECT_TRUE(c.type == 2 ? lhs >= c.rhs : lhs <= c.rhs) << d.BestSolution[1];
    } else {
      EXPECT_EQ(d.m_Result, code(LpResultCode::Failed)) << c.rhs;
    }
  }
}

TEST(DorvatSolve, AnIntegerVariableStaysInsideItsFractionalBounds) {
  struct Case {
    const char* name;
    double lower, upper;
    bool minimize, targets;
    LpResultCode result;
    double want;
  } cases[] = {
      {"minimised", 0.5, 2.5, true, false, LpResultCode::Solved, 1.0},
      {"maximised", 0.5, 2.5, false, false, LpResultCode::Solved, 2.0},
      {"target above the range", 0.5, 2.5, true, true, LpResultCode::Solved, 2.0},
      {"no integer in the range", 0.2, 0.8, true, false, LpResultCode::Failed, 0.0},
  };
  for (const Case& c : cases) {
    Problem p({c.lower}, {c.upper}, {1}, {});
    p.integer = {true};
    p.minimize = c.minimize;
    if (c.targets) p.target = {9.0};
    NumberEngine engine(9);
    Dorvat d(engine);
    test::load(d, p);
    d.dorvatSolve("Linear Solver", 0, false);
    EXPECT_EQ(d.m_Result, code(c.result)) << c.name;
    if (c.result == LpResultCode::Solved) {
      EXPECT_EQ(d.BestSolution[1], c.want) << c.name;
    }
  }
}

TEST(DorvatSolve, ARowWithAnInfiniteRightHandSideOnItsOpenSideIsAlwaysMet) {
  // x + 2y >= -1e30 is stored as x + 2y >= -2^50; its slack then ran past its range of 2^50
  // as soon as x + 2y > 0, and min x + y s.t. that row and 3x + y >= 6 was reported
  // infeasible. Such a row is always met.
  const double inf = std::numeric_limits<double>::infinity();
  auto integer = [](Problem p) {
    p.integer = {true, true};
    return p;
  };
  auto targets = [](Problem p) {
    p.target = {0, 0};
    return p;
  };
  const Row ge6{{3, 1}, 2, 6};
  struct Case {
    const char* name;
    Problem problem;
    double x, y;
  } cases[] = {
      {"greater than -1e30", Problem({0, 0}, {10, 10}, {1, 1}, {Row{{1, 2}, 2, -1e30}, ge6}), 2, 0},
      {"greater than minus infinity", Problem({0, 0}, {10, 10}, {1, 1}, {Row{{1, 2}, 2, -inf}, ge6}), 2, 0},
      {"greater than -1e16", Problem({0, 0}, {10, 10}, {1, 1}, {Row{{1, 2}, 2, -1e16}, ge6}), 2, 0},
      {"less than 1e30", Problem({0, 0}, {10, 10}, {1, -1}, {Row{{1, -1}, 0, 1e30}}), 0, 10},
      {"integer", integer(Problem({0, 0}, {10, 10}, {1, 1}, {Row{{1, 2}, 2, -1e30}, ge6})), 2, 0},
      {"target values", targets(Problem({0, 0}, {10, 10}, {}, {Row{{1, 2}, 2, -1e30}, ge6})), 2, 0},
  };
  for (const Case& c : cases) {
    NumberEngine engine(9);
    Dorvat d(engine);
    test::load(d, c.problem);
    d.dorvatSolve("Linear Solver", 0, false);
    EXPECT_EQ(d.m_Result, code(LpResultCode::Solved)) << c.name;
    EXPECT_NEAR(d.BestSolution[1], c.x, 1e-9) << c.name;
    EXPECT_NEAR(d.BestSolution[2], c.y, 1e-9) << c.name;
  }
}

}  // namespace
}  // namespace vantorel
