// The solve of problems without constraint rows: its row-free steps (the clamp and copy of
// the problem in one pass, the start tableau's build in two, the bound-step-only primal loop
// and its one-pass form before the re-inversion, the re-inversion's snapshot and rebuild in
// one pass and its complementing and classification on row 1, the dual simplex A's start on
// an empty row set, ...) against the general steps (Dorvat::rowFreeRoute off) on
// random bounds-only problems, each followed by a second solve, the same problem as an LP
// relaxation of integer columns and with a target-value objective, and an integer or
// constrained solve on the same object. Both sides must leave the same state after every
// solve: the result and the point, the counters, the tolerances, the random engine, the
// printed text, the user bounds, every zero-filled work array whole, the loaded upper bounds
// and sign map, and the written-first arrays a re-inversion writes (the others are written
// before they are read).
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cctype>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <limits>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "lp/Dorvat.h"
#include "lp/DorvatRowFreeColumns.h"
#include "lp/LpRowUpdate.h"
#include "search/NumberEngine.h"
#include "support/DorvatProblem_support.h"

namespace vantorel {
namespace {

using test::Problem;
using test::Row;
constexpr double kInf = 1125899906842624.0;  // 2^50, the solver's infinity

// A random problem without rows: finite, equal, tiny (1e-9..3e-9), half-infinite and free
// ranges; costs drawn from a few values (so that equal reduced costs tie) or zero.
Problem randomBoundsOnly(std::mt19937_64& g) {
  auto pick = [&g](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(g); };
  auto unit = [&g]() { return std::uniform_real_distribution<double>(0.0, 1.0)(g); };
  // One in ten problems has 80-140 columns, finite bounds and costs that mostly favour the
  // upper bound, so that more than 64 columns enter.
  const bool many = pick(0, 9) == 0;
  const int n = many ? pick(80, 140) : pick(1, 40);
  Problem p;
  p.minimize = pick(0, 1) == 0;
  const double big = pick(0, 1) == 0 ? 1e30 : kInf;
  const bool infinite = !many && pick(0, 1) == 0;  // half of the others have no infinite bound
  for (int j = 0; j < n; ++j) {
    const double lower = pick(0, 2) == 0 ? 0.0 : std::round((unit() - 0.5) * 200.0) / 8.0;
    double lo = lower;
    double hi = lower + 1.0 + std::floor(unit() * 50.0);
    int kind = pick(0, 9);
    if (!infinite && kind >= 2 && kind <= 4) kind = 5;
    switch (kind) {
      case 0:
        hi = lo;  // fixed
        break;
      case 1:
        hi = lo + (1.0 + 2.0 * unit()) * 1e-9;  // tiny range
        break;
      case 2:
        hi = big;  // no upper bound
        break;
      case 3:
        lo = -big;  // no lower bound
        break;
      case 4:
        lo = -big, hi = big;  // free
        break;
      default:
        break;
    }
    p.lb.push_back(lo);
    p.ub.push_back(hi);
    const int costKind = pick(0, 5);
    if (many && costKind > 0)
      p.c.push_back((p.minimize ? -0.5 : 0.5) * pick(1, 4));
    else
      p.c.push_back(costKind == 0 ? 0.0 : costKind <= 2 ? pick(-3, 3) * 0.5 : (unit() - 0.5) * 20.0);
  }
  return p;
}

// The same problem with one less-or-equal row over its first columns, or with every column
// integer (the integer search then solves its node LPs without rows).
Problem withRowOrIntegers(Problem p, std::mt19937_64& g) {
  const std::size_t n = p.lb.size();
  if (std::uniform_int_distribution<int>(0, 1)(g) == 0) {
    Row r{std::vector<double>(n, 0.0), 0, 7.5};
    for (std::size_t j = 0; j < n && j < 4; ++j) r.coef[j] = 1.0;
    p.rows.push_back(r);
  } else {
    p.integer.assign(n, true);
  }
  return p;
}

struct SolveState {
  std::vector<std::uint64_t> scalars;
  std::vector<std::uint64_t> arrays;
  std::string printed;
};

// Runs the same solves, from one seed, on an object that takes the route without rows (side 0)
// and on one that takes the general steps (side 1); solves(d, engine, out) loads and solves the
// problems on d and records their states in out.
template <class Solves>
std::array<std::vector<SolveState>, 2> solveOnBothRoutes(std::uint64_t seed, const Solves& solves) {
  std::array<std::vector<SolveState>, 2> sides;
  for (int side = 0; side < 2; ++side) {
    NumberEngine engine(seed);
    Dorvat d(engine);
    d.rowFreeRoute = side == 0;
    solves(d, engine, sides[static_cast<std::size_t>(side)]);
  }
  return sides;
}

std::uint64_t bits(double x) {
  return std::bit_cast<std::uint64_t>(x);
}

SolveState solveAndRecord(Dorvat& d, NumberEngine& engine, const Problem& p, int maxPivots, bool traced,
                          int lpOnly = 0) {
  test::load(d, p);
  if (maxPivots > 0) d.SetMaximumPivots(maxPivots);
  d.m_debug = d.FinalPrint = d.AnyPrint = d.TempPrint = d.DualPrint = d.InvertPrint = traced;
  d.DebugPrint0 = d.DebugPrint1 = traced;
  // Only a re-inversion sets the attempt count: cleared, it tells whether one ran.
  d.SOLVETRY = 0;
  ::testing::internal::CaptureStdout();
  d.dorvatSolve("Linear Solver", lpOnly, false);
  SolveState s;
  s.printed = ::testing::internal::GetCapturedStdout();
  // The trace numbers the solves of the whole process ("Run = k"); that count is the only
  // text that differs between the two sides.
  for (std::size_t at = s.printed.find("Run = "); at != std::string::npos;
       at = s.printed.find("Run = ", at + 6)) {
    std::size_t end = at + 6;
    while (end < s.printed.size() && std::isdigit(static_cast<unsigned char>(s.printed[end]))) ++end;
    s.printed.replace(at + 6, end - at - 6, "k");
  }
  for (std::int64_t v : {std::int64_t{d.m_Result},
                         std::int64_t{d.NFEAS},
                         std::int64_t{d.IPIV},
                         std::int64_t{d.INCPIV},
                         std::int64_t{d.SOLVETRY},
                         std::int64_t{d.PARAMSET},
                         std::int64_t{d.RISKFLAG},
                         std::int64_t{d.RISKERR},
                         std::int64_t{d.JJ},
                         std::int64_t{d.IS},
                         std::int64_t{d.IR},
                         std::int64_t{d.NN},
                         std::int64_t{d.NNFULL},
                         std::int64_t{d.IDUFEAS},
                         std::int64_t{d.NUMINT},
                         std::int64_t{d.STORELP},
                         std::int64_t{d.NUMV},
                         std::int64_t{d.LoopI},
                         std::int64_t{d.TRACKPIV},
                         std::int64_t{d.NUMINVERT},
                         std::int64_t{d.NotInReinvert},
                         std::int64_t{d.INVTEST},
                         std::int64_t{d.SolutionTrial},
                         std::int64_t{d.INMAP},
                         std::int64_t{d.NUMTARGET},
                         std::int64_t{d.MSAVE},
                         std::int64_t{d.ILN2},
                         std::int64_t{d.IRSAVE},
                         std::int64_t{d.FinalMIP},
                         std::int64_t{d.ALLINT},
                         std::int64_t{d.INTEG},
                         std::int64_t{d.IMAP},
                         std::int64_t{d.TESTLIST},
                         std::int64_t{d.BIGRISK},
                         std::int64_t{d.SMALLRISK},
                         std::int64_t{d.MipSolSaved}})
    s.scalars.push_back(static_cast<std::uint64_t>(v));
  for (double v : {d.X0GAP, d.X0_LP, d.TOLRHS, d.TOLCOST, d.PZERO3, d.MAXERROR, d.MAXERRORB, d.TOLBOD,
                   d.PtbMult, d.X0SCALE, d.MAXFRACERR, d.SENSE, d.TOLRHSZ, d.TOLINT1})
    s.scalars.push_back(bits(v));
  for (int j = 0; j <= d.m_NumberOfVariables; ++j) s.scalars.push_back(bits(d.BestSolution[j]));
  // The user bounds as the solve's clamp left them.
  for (int j = 1; j <= d.m_NumberOfVariables; ++j) {
    s.scalars.push_back(bits(d.m_LowerBounds[j]));
    s.scalars.push_back(bits(d.m_UpperBounds[j]));
  }
  s.scalars.push_back(engine.getState());
  test::appendZeroFilledWorkArrays(s.arrays, d);
  // The loaded upper bounds (every variable's set at the start of a solve, element 0 left as
  // the block holds it) and the sign map of the user variables.
  for (std::int64_t v = 1; v < d.PUB.size(); ++v) s.arrays.push_back(bits(d.PUB[v]));
  for (std::int64_t j = 0; j < d.userSign.size(); ++j)
    s.arrays.push_back(static_cast<std::uint64_t>(d.userSign[j]));
  // The written-first arrays that every re-inversion attempt writes, when one ran in this
  // solve (their bytes are otherwise whatever the block held, which differs between two
  // objects): the snapshot of the variables' states and the basis counts and tabu marks it
  // clears.
  const std::int64_t numv = d.NUMV;
  for (std::int64_t v = 1; v <= numv && d.SOLVETRY >= 1; ++v) {
    s.arrays.push_back(static_cast<std::uint64_t>(d.KSIGNZ[v]));
    s.arrays.push_back(static_cast<std::uint64_t>(d.LOCZ[v]));
  }
  for (std::int64_t v = 1; v <= numv + 1 && d.SOLVETRY >= 1; ++v) {
    s.arrays.push_back(static_cast<std::uint64_t>(d.CNGBASIS[v]));
    s.arrays.push_back(static_cast<std::uint64_t>(d.TABU[v]));
  }
  return s;
}

// The position of the first entry in which two records differ (the shorter one's size when
// one is a prefix of the other).
std::size_t firstDifference(const std::vector<std::uint64_t>& a, const std::vector<std::uint64_t>& b) {
  std::size_t k = 0;
  while (k < a.size() && k < b.size() && a[k] == b[k]) ++k;
  return k;
}

TEST(DorvatBoundStepsOnly, GivesTheGeneralLoopsStateByteForByte) {
  std::mt19937_64 g(20261227);
  int boundSteps = 0;
  int beyondOneList = 0;  // solves with more than 64 bound steps
  int optimal = 0;
  int unbounded = 0;
  int stopped = 0;
  for (int instance = 0; instance < 1500; ++instance) {
    const Problem first = randomBoundsOnly(g);
    Problem relaxed = first;  // the same columns integer, solved as an LP
    relaxed.integer.assign(first.lb.size(), true);
    Problem targeted = first;  // the same columns, a target inside or outside each range
    for (std::size_t j = 0; j < first.lb.size(); ++j) {
      const double lo = first.lb[j] < -1e15 ? -20.0 : first.lb[j];
      targeted.target.push_back(lo + std::uniform_real_distribution<double>(-2.0, 30.0)(g));
    }
    const Problem third = withRowOrIntegers(randomBoundsOnly(g), g);
    const int maxPivots = std::uniform_int_distribution<int>(0, 7)(g) == 0 ? 3 : 0;
    const bool traced = instance % 10 == 0;
    const std::uint64_t seed = g();
    const auto sides =
        solveOnBothRoutes(seed, [&](Dorvat& d, NumberEngine& engine, std::vector<SolveState>& out) {
          out.push_back(solveAndRecord(d, engine, first, maxPivots, traced));
          out.push_back(solveAndRecord(d, engine, first, maxPivots, traced));
          out.push_back(solveAndRecord(d, engine, relaxed, maxPivots, traced, 1));
          out.push_back(solveAndRecord(d, engine, targeted, maxPivots, traced));
          out.push_back(solveAndRecord(d, engine, third, 0, traced));
        });
    for (std::size_t k = 0; k < sides[0].size(); ++k) {
      const SolveState& a = sides[0][k];
      const SolveState& b = sides[1][k];
      ASSERT_EQ(a.scalars, b.scalars) << "instance " << instance << " solve " << k;
      ASSERT_EQ(a.printed, b.printed) << "instance " << instance << " solve " << k;
      ASSERT_TRUE(a.arrays == b.arrays)
          << "instance " << instance << " solve " << k << ": first difference at "
          << firstDifference(a.arrays, b.arrays) << " of " << a.arrays.size() << "; last three "
          << a.arrays[a.arrays.size() - 3] << " " << a.arrays[a.arrays.size() - 2] << " " << a.arrays.back()
          << " vs " << b.arrays[b.arrays.size() - 3] << " " << b.arrays[b.arrays.size() - 2] << " "
          << b.arrays.back() << "; NN " << a.scalars[11] << ", NUMV " << a.scalars[16];
    }
    const SolveState& s = sides[0][0];
    boundSteps += static_cast<int>(s.scalars[2]);
    beyondOneList += s.scalars[2] > 64 ? 1 : 0;
    optimal += s.scalars[1] == 2 ? 1 : 0;
    unbounded += s.scalars[1] == static_cast<std::uint64_t>(-1) ? 1 : 0;
    stopped += s.scalars[1] == 1 ? 1 : 0;
  }
  // The draw reaches each kind of end, with many bound steps.
  EXPECT_GT(boundSteps, 5000);
  EXPECT_GT(beyondOneList, 10);
  EXPECT_GT(optimal, 500);
  EXPECT_GT(unbounded, 400);
  EXPECT_GT(stopped, 50);
}

TEST(DorvatBoundStepsOnly, GivesTheGeneralStateOnEdgeValuesAndAcrossProblemKinds) {
  // Columns of every edge kind mixed at random: costs of both zero signs, tiny and huge
  // costs (the huge ones overflow when perturbed), bounds beyond the solver's infinity on
  // either side or both, huge finite bounds (one pair as far apart as the clamp moves both
  // inward by a shift with a half, which an integer column rounds) and huge equal bounds.
  // Each object solves a bounds-only problem, then one with rows over the same columns, then
  // the first again, then the first with changed bounds, and last the first as the LP
  // relaxation of integer columns, all of them or some: both routes must leave the same state
  // every time.
  const double costs[] = {0.0, -0.0, 1e-300, -1e-300, 1e-12, -3.5, 2.0, 1e300, -1e300, 1.7e308};
  struct Range {
    double lo, hi;
  };
  const Range ranges[] = {{0.0, 1.0},    {-0.0, 0.0},        {-1e300, 1e300},  {-1e300, 2.0},
                          {-4.0, 1e300}, {1e14, 2e14},       {1e300, 1e300},   {-3.0, -3.0},
                          {-kInf, kInf}, {0.0, 3e-12},       {-0.0, 5.0},      {-1e15, -1e15 + 2},
                          {2.5, 1e30},   {-1e30, -1e30 + 1}, {-1e15, 1e15 + 1}};
  std::mt19937_64 g(7);
  auto pick = [&g](int hi) { return std::uniform_int_distribution<int>(0, hi)(g); };
  for (int instance = 0; instance < 300; ++instance) {
    const int n = 1 + pick(59);
    Problem box;
    box.minimize = pick(1) == 0;
    for (int j = 0; j < n; ++j) {
      const Range& r = ranges[pick(static_cast<int>(std::size(ranges)) - 1)];
      box.lb.push_back(r.lo);
      box.ub.push_back(r.hi);
      box.c.push_back(costs[pick(static_cast<int>(std::size(costs)) - 1)]);
    }
    Problem dense = box;
    for (int i = 0; i < 3; ++i) {
      Row row{std::vector<double>(n, 0.0), i % 3, 4.0 + i};
      for (int j = 0; j < n; ++j) row.coef[j] = (j + i) % 4 == 0 ? 1.0 : 0.0;
      dense.rows.push_back(row);
    }
    Problem moved = box;
    for (int j = 0; j < n; ++j)
      if (moved.ub[j] < 1e20 && moved.lb[j] > -1e20) moved.ub[j] = moved.lb[j] + (j % 3);
    Problem relaxed = box;  // the same columns integer (the clamp rounds its shifts), solved as an LP
    relaxed.integer.assign(static_cast<std::size_t>(n), true);
    Problem mixed = box;  // some columns integer, at any place of the clamp's pairs
    for (int j = 0; j < n; ++j) mixed.integer.push_back(pick(3) == 0);
    const std::uint64_t seed = g();
    const auto sides =
        solveOnBothRoutes(seed, [&](Dorvat& d, NumberEngine& engine, std::vector<SolveState>& out) {
          for (const Problem* p : {&box, &dense, &box, &moved}) {
            out.push_back(solveAndRecord(d, engine, *p, 0, instance % 25 == 0));
            // The solve leaves the end check's bound test out for a point of the direct
            // route, which meets the bounds by construction: it must pass that test.
            if (d.reportedPointMeetsBoundsByConstruction()) {
              EXPECT_FALSE(d.reportedPointBreaksBounds()) << "instance " << instance;
            }
          }
          out.push_back(solveAndRecord(d, engine, relaxed, 0, instance % 25 == 0, 1));
          out.push_back(solveAndRecord(d, engine, mixed, 0, instance % 25 == 0, 1));
        });
    for (std::size_t k = 0; k < sides[0].size(); ++k) {
      ASSERT_EQ(sides[0][k].scalars, sides[1][k].scalars) << "instance " << instance << " solve " << k;
      ASSERT_EQ(sides[0][k].printed, sides[1][k].printed) << "instance " << instance << " solve " << k;
      ASSERT_TRUE(sides[0][k].arrays == sides[1][k].arrays)
          << "instance " << instance << " solve " << k << ": first difference at "
          << firstDifference(sides[0][k].arrays, sides[1][k].arrays);
    }
  }
}

TEST(DorvatBoundStepsOnly, TakesTheColumnsInPricingOrderAcrossRescans) {
  // 100 columns on [0, 1] whose costs make every one of them enter: the list of 64 runs out
  // and is scanned again. Costs fall in pairs of equal values, so ties are taken in column
  // order; the point is every variable at the end that its cost favours. With a pivot limit
  // of 100 the steps go through the list (the one-pass form before the re-inversion declines
  // a run that reaches the limit); without a limit that form takes all of them at once. Both
  // leave the general loop's state.
  Problem p;
  for (int j = 0; j < 100; ++j) {
    p.lb.push_back(0.0);
    p.ub.push_back(1.0 + j % 3);
    p.c.push_back(-(1.0 + (j / 2) % 7));
  }
  for (int maxPivots : {100, 0}) {
    const auto sides =
        solveOnBothRoutes(5, [&](Dorvat& d, NumberEngine& engine, std::vector<SolveState>& out) {
          out.push_back(solveAndRecord(d, engine, p, maxPivots, false));
          EXPECT_EQ(d.m_Result, 0);
          EXPECT_EQ(d.IPIV, 100);
          for (int j = 1; j <= 100; ++j) EXPECT_EQ(d.GetVariableValue(j), 1.0 + (j - 1) % 3) << j;
        });
    EXPECT_EQ(sides[0][0].scalars, sides[1][0].scalars) << maxPivots;
    EXPECT_TRUE(sides[0][0].arrays == sides[1][0].arrays) << maxPivots;
  }
}

TEST(DorvatBoundStepsOnly, PerturbedCostsKeepTheSmallestPerturbationFromZero) {
  // The direct route counts the start's zero costs only when the smallest perturbation lies
  // within TOLCOST of zero: every perturbed cost that is a number lies at least that far from
  // zero, for coefficients of either sign, zeros of both signs, tiny, huge and infinite ones,
  // with power-of-two multipliers (the product with the reciprocal) and others (the division).
  const double inf = std::numeric_limits<double>::infinity();
  const double coefficients[] = {0.0,
                                 -0.0,
                                 1e-300,
                                 -1e-300,
                                 4.9e-324,
                                 -4.9e-324,
                                 1e-12,
                                 -1e-12,
                                 0.5,
                                 -0.5,
                                 3.0,
                                 -3.0,
                                 1e300,
                                 -1e300,
                                 1.7e308,
                                 -1.7e308,
                                 inf,
                                 -inf,
                                 std::numeric_limits<double>::quiet_NaN()};
  for (double multiplier : {128.0, 1.0, 3.0, 0.75, 1e-3, 0x1p1000, 0x1p1001, 1e300}) {
    const lprowfree::PerturbedCosts costs(0x9E3779B97F4A7C15ull * 7, multiplier);
    EXPECT_GT(costs.smallest(), 0.0) << multiplier;
    for (double coef : coefficients) {
      for (std::uint64_t draw = 1; draw <= 300; ++draw) {
        const double cost = costs.cost(coef, draw);
        ASSERT_TRUE(std::isnan(cost) || std::fabs(cost) >= costs.smallest())
            << multiplier << ' ' << coef << ' ' << draw << ' ' << cost;
      }
    }
  }
}

TEST(DorvatBoundStepsOnly, DirectRouteGivesTheStepsStateOnRandomProblemsAndReuse) {
  // The direct route (the end state of the LP phase written at once) against the row-free
  // steps (directRowFreeRoute off) and the general steps (rowFreeRoute off), on random
  // bounds-only problems of 1-60 columns mixing finite, fixed, tiny, one-sided, free and
  // beyond-infinity ranges with zero, -0.0, tiny, huge and ordinary costs, to minimise and to
  // maximise. Each object solves the box, the same columns with rows, the box again, the box
  // with moved bounds, the columns as an integer problem and the box once more; every solve
  // must leave the same state on the three objects.
  const double costs[] = {0.0, -0.0, 1e-300, -1e-300, 1e-12, -1e-12, 1e300, -1e300, 1.7e308, -1.7e308};
  std::mt19937_64 g(20261228);
  auto pick = [&g](int hi) { return std::uniform_int_distribution<int>(0, hi)(g); };
  auto unit = [&g]() { return std::uniform_real_distribution<double>(0.0, 1.0)(g); };
  int direct = 0;
  int declined = 0;
  int boxes = 0;
  int offBound = 0;  // boxes the route writes whose point the report finds off a bound
  for (int instance = 0; instance < 2000; ++instance) {
    const int n = 1 + pick(59);
    // Half of the boxes keep every range finite (the route takes their bound steps), the
    // others mix every kind; tiny ranges (which the re-inversion lists otherwise than the
    // build) and free variables (split in two columns) come in one box in four.
    const bool finite = pick(1) == 0;
    const bool tiny = pick(3) == 0;
    const bool free = pick(3) == 0;
    Problem box;
    box.minimize = pick(1) == 0;
    for (int j = 0; j < n; ++j) {
      double lo = pick(2) == 0 ? 0.0 : std::round((unit() - 0.5) * 200.0) / 8.0;
      double hi = lo + 1.0 + std::floor(unit() * 50.0);
      switch (pick(finite ? 3 : 9)) {
        case 0:
          hi = lo;  // fixed
          break;
        case 1:
          if (tiny) hi = lo + (1.0 + 2.0 * unit()) * 1e-9;  // tiny range
          break;
        case 2:
          lo = -0.0, hi = pick(1) == 0 ? 0.0 : 3.0;
          break;
        case 3:
          // A wide finite range: its upper bound, summed back from the lower one, rounds off
          // it by more than the report's error threshold.
          if (pick(3) == 0) lo = -4e14 - std::floor(unit() * 1e13) - 0.1, hi = unit() * 3.0;
          break;
        case 4:
          hi = pick(1) == 0 ? 1e30 : kInf;  // no upper bound
          break;
        case 5:
          lo = pick(1) == 0 ? -1e30 : -kInf;  // no lower bound
          break;
        case 6:
          if (free) lo = -kInf, hi = kInf;  // free
          break;
        case 7:
          if (free) lo = -1e300, hi = 1e300;  // beyond the solver's infinity on both sides
          break;
        default:
          break;
      }
      box.lb.push_back(lo);
      box.ub.push_back(hi);
      const int costKind = pick(5);
      box.c.push_back(costKind == 0   ? costs[pick(static_cast<int>(std::size(costs)) - 1)]
                      : costKind <= 2 ? pick(6) * 0.5 - 1.5
                                      : (unit() - 0.5) * 20.0);
    }
    Problem dense = box;
    for (int i = 0; i < 3; ++i) {
      Row row{std::vector<double>(static_cast<std::size_t>(n), 0.0), i % 3, 4.0 + i};
      for (int j = 0; j < n; ++j) row.coef[static_cast<std::size_t>(j)] = (j + i) % 4 == 0 ? 1.0 : 0.0;
      dense.rows.push_back(row);
    }
    Problem moved = box;
    for (std::size_t j = 0; j < moved.lb.size(); ++j)
      if (moved.ub[j] < 1e20 && moved.lb[j] > -1e20) moved.ub[j] = moved.lb[j] + static_cast<double>(j % 3);
    Problem whole = box;
    whole.integer.assign(static_cast<std::size_t>(n), true);
    const int maxPivots = pick(15) == 0 ? 1 + pick(4) : 0;
    const std::uint64_t seed = g();
    std::array<std::vector<SolveState>, 3> sides;
    std::vector<Dorvat::DirectStart> routes;
    for (int side = 0; side < 3; ++side) {
      NumberEngine engine(seed);
      Dorvat d(engine);
      d.rowFreeRoute = side != 2;
      d.directRowFreeRoute = side == 0;
      for (const Problem* p : {&box, &dense, &box, &moved, &whole, &box}) {
        sides[static_cast<std::size_t>(side)].push_back(solveAndRecord(d, engine, *p, maxPivots, false));
        if (side == 0 && p != &dense && p != &whole) {
          routes.push_back(d.directRouteResult);
          offBound += d.directRouteResult == Dorvat::DirectStart::Solved && d.MAXERRORB > 0 ? 1 : 0;
          // The solve leaves the end check's bound test out for the route's point, which
          // meets the bounds by construction: it must pass that test.
          if (d.reportedPointMeetsBoundsByConstruction()) {
            ASSERT_FALSE(d.reportedPointBreaksBounds()) << "instance " << instance;
          }
        }
      }
    }
    for (std::size_t k = 0; k < sides[0].size(); ++k) {
      for (std::size_t other = 1; other < 3; ++other) {
        ASSERT_EQ(sides[0][k].scalars, sides[other][k].scalars)
            << "instance " << instance << " solve " << k << " against side " << other;
        ASSERT_TRUE(sides[0][k].arrays == sides[other][k].arrays)
            << "instance " << instance << " solve " << k << " against side " << other
            << ": first difference at " << firstDifference(sides[0][k].arrays, sides[other][k].arrays);
      }
    }
    for (Dorvat::DirectStart r : routes) {
      direct += r == Dorvat::DirectStart::Solved ? 1 : 0;
      declined += r == Dorvat::DirectStart::StartBuilt ? 1 : 0;
      ++boxes;
    }
  }
  // The route writes the ends of many boxes and declines many (unbounded ranges, pivot
  // limits, tiny ranges, no listed column).
  EXPECT_GT(direct, boxes / 3);
  EXPECT_GT(declined, boxes / 10);
  EXPECT_GT(offBound, boxes / 100);
}

// The direct route's pass over the listed columns on its own inputs: every variant (the
// dispatched one and, where the processor has it, AVX2) must give the baseline's bits in every
// cell of every array, the cells it must not write included, and the same tests, count and
// constant. Places 1..70 (one to seventeen groups of four and every tail), the list with runs
// of adjacent columns and gaps, both forms of the multiplier, coefficients, ranges, kinds and
// constants of every kind, and the three limits set at drawn costs, one step above and below
// them and away from them, so that costs lie on every side of each limit.
TEST(DorvatBoundStepsOnly, ListedColumnPassOfEveryVariantGivesTheBaselinesBits) {
  using Pass =
      lprowfree::ListedSteps (*)(const lprowfree::ListedColumns&, int, const lprowfree::PerturbedCosts&,
                                 const lprowfree::ListedLimits&, double);
  std::vector<std::pair<const char*, Pass>> variants = {{"dispatched", lprowfree::perturbAndStep}};
  if (lprowupdate::avx2Supported()) variants.push_back({"avx2", lprowfree::perturbAndStepAvx2});
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double coefficients[] = {0.0,    -0.0,  1e-300,   -1e-300, 4.9e-324, 1e-12,
                                 -1e-12, 1e300, -1.7e308, inf,     -inf,     nan};
  const double ranges[] = {0.0, -0.0, 1e-9, kInf, kInf * 2, inf, nan, 1e300};
  const int kinds[] = {1, -1, 2, -2, 101, -101, 0, std::numeric_limits<int>::min()};
  const double constants[] = {0.0, -0.0, 3.25, -1e300, inf, nan};
  constexpr int kGuard = 5;  // poisoned cells before and after every array's used cells
  constexpr double kPoison = -7.0e-77;
  std::mt19937_64 g(20261228);
  auto pick = [&g](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(g); };
  auto unit = [&g]() { return std::uniform_real_distribution<double>(0.0, 1.0)(g); };

  struct Arrays {
    std::vector<int> jlist;
    std::vector<double> objective, perturbed, trow, tub;
    std::vector<int> ksign, ksignz, locz;
    lprowfree::ListedColumns columns() {
      return {jlist.data() + kGuard,  objective.data() + kGuard, perturbed.data() + kGuard,
              trow.data() + kGuard,   tub.data() + kGuard,       ksign.data() + kGuard,
              ksignz.data() + kGuard, locz.data() + kGuard};
    }
  };
  auto bits = [](const std::vector<double>& v) {
    std::vector<std::uint64_t> b(v.size());
    for (std::size_t i = 0; i < v.size(); ++i) b[i] = std::bit_cast<std::uint64_t>(v[i]);
    return b;
  };
  int passes = 0;
  std::array<int, 3> sides{};  // places stepped, not stepped, and a group of four side by side
  for (int places = 1; places <= 70; ++places) {
    for (int round = 0; round < 24; ++round) {
      // Columns 1..n, of which `places` are listed: all of them, or with gaps of one to three.
      const int gapShare = pick(0, 3);  // 0: no gaps
      std::vector<int> listed;
      int j = pick(0, 2) == 0 ? pick(0, 3) : 0;
      while (static_cast<int>(listed.size()) < places) {
        j += 1 + (gapShare > 0 && pick(0, 9) < gapShare ? pick(1, 3) : 0);
        listed.push_back(j);
      }
      const int n = j + pick(0, 2);
      const int nn = places + 1;
      const std::size_t cells = static_cast<std::size_t>(n + 2 + 2 * kGuard);
      Arrays in;
      in.jlist.assign(cells, -99);
      for (int c = 2; c <= nn; ++c)
        in.jlist[static_cast<std::size_t>(kGuard + c)] = listed[static_cast<std::size_t>(c - 2)];
      in.objective.assign(cells, kPoison);
      in.tub.assign(cells, kPoison);
      in.ksign.assign(cells, 77);
      for (int col = 1; col <= n; ++col) {
        const auto at = static_cast<std::size_t>(kGuard + col);
        in.objective[at + 1] = pick(0, 3) == 0 ? coefficients[pick(0, std::size(coefficients) - 1)]
                                               : (unit() - 0.5) * std::ldexp(1.0, pick(-12, 6));
        in.tub[at] = pick(0, 4) == 0 ? ranges[pick(0, std::size(ranges) - 1)] : unit() * 40.0;
        in.ksign[at] = pick(0, 1) == 0 ? kinds[pick(0, std::size(kinds) - 1)] : 1;
      }
      in.perturbed.assign(cells, kPoison);
      in.trow.assign(cells, kPoison);
      in.ksignz.assign(cells, 55);
      in.locz.assign(cells, 66);
      const double multiplier = round % 3 == 0 ? 3.0 : round % 3 == 1 ? 128.0 : 0.75;
      const lprowfree::PerturbedCosts costs(g(), multiplier);
      const double constant =
          pick(0, 2) == 0 ? constants[pick(0, std::size(constants) - 1)] : unit() * 100.0 - 50.0;
      // A limit at one of the drawn values, a step above or below it, or away from all of them.
      auto near = [&](const std::vector<double>& values) {
        const double v = values[static_cast<std::size_t>(kGuard + pick(2, nn))];
        switch (pick(0, 4)) {
          case 0:
            return std::nextafter(v, inf);
          case 1:
            return std::nextafter(v, -inf);
          case 2:
            return pick(0, 1) == 0 ? 0.0 : -1e-9;
          default:
            return v;
        }
      };
      Arrays probe = in;
      lprowfree::perturbAndStepBaseline(probe.columns(), nn, costs, {0.0, 0.0, 0.0}, constant);
      std::vector<double> probeCosts(cells, 0.0);
      for (int c = 2; c <= nn; ++c)
        probeCosts[static_cast<std::size_t>(kGuard + c)] =
            probe.perturbed[static_cast<std::size_t>(kGuard + 1 + listed[static_cast<std::size_t>(c - 2)])];
      lprowfree::ListedLimits limits{0.0, near(probeCosts), 0.0};
      probe = in;
      lprowfree::perturbAndStepBaseline(probe.columns(), nn, costs, limits, constant);
      limits.tolCost = -near(probeCosts);
      limits.tolCostAfter = -near(probe.trow);

      Arrays expected = in;
      const lprowfree::ListedSteps reference =
          lprowfree::perturbAndStepBaseline(expected.columns(), nn, costs, limits, constant);
      sides[0] += static_cast<int>(reference.entering);
      sides[1] += places - static_cast<int>(reference.entering);
      for (const auto& [name, variant] : variants) {
        Arrays out = in;
        const lprowfree::ListedSteps steps = variant(out.columns(), nn, costs, limits, constant);
        const std::string where = std::string(name) + ", places " + std::to_string(places) + ", round " +
                                  std::to_string(round) + ", multiplier " + std::to_string(multiplier);
        ASSERT_EQ(steps.belowAtStart, reference.belowAtStart) << where;
        ASSERT_EQ(steps.blocked, reference.blocked) << where;
        ASSERT_EQ(steps.belowAtEnd, reference.belowAtEnd) << where;
        ASSERT_EQ(steps.entering, reference.entering) << where;
        // The sum of two NaNs may be either one (the compiler may swap an addition's operands), so a
        // NaN constant is only asserted NaN; every other constant bit for bit.
        if (std::isnan(reference.constant))
          ASSERT_TRUE(std::isnan(steps.constant)) << where;
        else
          ASSERT_EQ(std::bit_cast<std::uint64_t>(steps.constant),
                    std::bit_cast<std::uint64_t>(reference.constant))
              << where;
        ASSERT_EQ(bits(out.perturbed), bits(expected.perturbed)) << where;
        ASSERT_EQ(bits(out.trow), bits(expected.trow)) << where;
        ASSERT_EQ(out.ksign, expected.ksign) << where;
        ASSERT_EQ(out.ksignz, expected.ksignz) << where;
        ASSERT_EQ(out.locz, expected.locz) << where;
        ++passes;
      }
      // The baseline itself against the pass's definition, on the columns it writes.
      for (int c = 2; c <= nn; ++c) {
        const auto col = static_cast<std::size_t>(kGuard + listed[static_cast<std::size_t>(c - 2)]);
        const double cost = costs.cost(in.objective[col + 1], static_cast<std::uint64_t>(c - 1));
        const bool step = cost < limits.stepLimit;
        ASSERT_EQ(std::bit_cast<std::uint64_t>(expected.perturbed[col + 1]),
                  std::bit_cast<std::uint64_t>(cost));
        ASSERT_EQ(std::bit_cast<std::uint64_t>(expected.trow[static_cast<std::size_t>(kGuard + c)]),
                  std::bit_cast<std::uint64_t>(step ? -cost : cost));
        ASSERT_EQ(expected.locz[col], -c);
        ASSERT_EQ(expected.ksignz[col], expected.ksign[col]);
        if (c + 3 <= nn &&
            listed[static_cast<std::size_t>(c + 1)] - listed[static_cast<std::size_t>(c - 2)] == 3)
          ++sides[2];
      }
    }
  }
  EXPECT_GT(passes, 1000);
  // Both sides of the step limit and groups of four adjacent columns were met often.
  EXPECT_GT(sides[0], 5000);
  EXPECT_GT(sides[1], 5000);
  EXPECT_GT(sides[2], 5000);
}

}  // namespace
}  // namespace vantorel
