// The LP routes of the solver (linear build, then the dual simplex A, or the dual simplex B
// and the primal simplex, or the primal simplex alone) against the reference LP corpus, and
// target-value projections onto the corpus's feasible sets. The guarded re-inversion is not
// part of these routes: when a routine stops for numerical risk, the instance is solved again
// with the risk test off (LOOP above LIMREINVERT), as a stand-in for the re-inversion.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "lp/Dorvat.h"
#include "search/NumberEngine.h"
#include "support/DorvatProblem_support.h"
#include "support/LpCorpus_support.h"

namespace vantorel {
namespace {

using test::CorpusStatus;
using test::LpCorpusInstance;

test::Problem toProblem(const LpCorpusInstance& in) {
  test::Problem p(in.lower, in.upper, in.objective, {});
  for (const auto& r : in.rows) p.rows.push_back(test::Row{r.coefficients, static_cast<int>(r.kind), r.rhs});
  p.minimize = in.minimize;
  return p;
}

// Runs the LP routes; on a stop for numerical risk, again without the risk test.
void solveCorpusInstance(Dorvat& d, const test::Problem& p, int& riskStops) {
  test::solve(d, p);
  if (d.RISKFLAG != 1) return;
  ++riskStops;
  d.prepareWorkingProblem(false);
  d.buildStartTableau();
  d.LOOP = 2;
  test::runLp(d);
}

// Rows and bounds hold within 1e-7 (relative to the right-hand side).
void expectFeasible(const LpCorpusInstance& in, const std::vector<double>& x) {
  for (std::size_t j = 0; j < x.size(); ++j) {
    EXPECT_GE(x[j], in.lower[j] - 1e-7) << in.name << " x" << j + 1;
    EXPECT_LE(x[j], in.upper[j] + 1e-7) << in.name << " x" << j + 1;
  }
  for (const auto& r : in.rows) {
    double lhs = 0.0;
    for (std::size_t j = 0; j < x.size(); ++j) lhs += r.coefficients[j] * x[j];
    const double tol = 1e-7 * (1.0 + std::fabs(r.rhs));
    if (r.kind != test::CorpusRowKind::GE) {
      EXPECT_LE(lhs, r.rhs + tol) << in.name;
    }
    if (r.kind != test::CorpusRowKind::LE) {
      EXPECT_GE(lhs, r.rhs - tol) << in.name;
    }
  }
}

TEST(DorvatLpCorpus, LpRoutesReachTheReferenceAnswers) {
  int riskStops = 0;
  for (const LpCorpusInstance& in : test::lpDataCorpus("lp_corpus.txt").instances) {
    const test::CorpusReference* ref = in.reference("highs");
    ASSERT_NE(ref, nullptr) << in.name;
    NumberEngine engine(12345);
    Dorvat d(engine);
    const test::Problem p = toProblem(in);
    solveCorpusInstance(d, p, riskStops);
    ASSERT_EQ(d.basisListsFault(), "") << in.name;
    if (ref->status == CorpusStatus::Infeasible) {
      EXPECT_EQ(d.NFEAS, 0) << in.name;
      continue;
    }
    ASSERT_EQ(d.NFEAS, 2) << in.name;
    const std::vector<double> x = test::values(d);
    EXPECT_NEAR(test::objective(p, x), ref->objective, 1e-7 * (1.0 + std::fabs(ref->objective))) << in.name;
    expectFeasible(in, x);
  }
  // A measured figure, not a rule: about one instance in nine hands over to the re-inversion.
  RecordProperty("riskStops", riskStops);
}

TEST(DorvatLpCorpus, TargetProjectionsLandInTheFeasibleSet) {
  int riskStops = 0;
  for (const LpCorpusInstance& in : test::lpDataCorpus("lp_corpus.txt").instances) {
    const test::CorpusReference* ref = in.reference("highs");
    if (ref->status != CorpusStatus::Optimal) continue;
    test::Problem p = toProblem(in);
    // Targets at the bounds' midpoints and, for every third column, outside the range.
    for (std::size_t j = 0; j < p.lb.size(); ++j)
      p.target.push_back(j % 3 == 2 ? p.ub[j] + 1.0 : 0.5 * (p.lb[j] + p.ub[j]));
    NumberEngine engine(777);
    Dorvat d(engine);
    solveCorpusInstance(d, p, riskStops);
    ASSERT_EQ(d.NFEAS, 2) << in.name;
    expectFeasible(in, test::values(d));
  }
  EXPECT_EQ(riskStops, 0);  // the risk test never stops a target-value solve's dual simplex A
}

TEST(DorvatLpCorpus, RoundedRelaxationsOfTheMipCorpusBoundTheIntegerOptimum) {
  // The linear build of an integer problem rounds the right-hand sides of its all-integer
  // inequality rows. That only cuts off fractional points, so the LP it solves is still a
  // relaxation: its optimum is never better than the integer optimum.
  const test::LpCorpus& mip = test::lpDataCorpus("mip_corpus.txt");
  int riskStops = 0, checked = 0;
  for (const LpCorpusInstance& in : mip.instances) {
    const test::CorpusReference* ref = in.reference("cbc");
    ASSERT_NE(ref, nullptr) << in.name;
    if (ref->status != CorpusStatus::Optimal) continue;
    test::Problem p = toProblem(in);
    p.integer = in.integer;
    NumberEngine engine(4242);
    Dorvat d(engine);
    test::load(d, p);
    d.prepareWorkingProblem(false);
    d.buildStartTableau();
    test::runLp(d);
    if (d.RISKFLAG == 1) {
      ++riskStops;
      d.prepareWorkingProblem(false);
      d.buildStartTableau();
      d.LOOP = 2;
      test::runLp(d);
    }
    ASSERT_EQ(d.NFEAS, 2) << in.name;
    const double z = test::objective(p, test::values(d));
    const double tol = 1e-7 * (1.0 + std::fabs(ref->objective));
    if (in.minimize) {
      EXPECT_LE(z, ref->objective + tol) << in.name;
    } else {
      EXPECT_GE(z, ref->objective - tol) << in.name;
    }
    ++checked;
  }
  EXPECT_GE(checked, 150);
  RecordProperty("riskStops", riskStops);
}

}  // namespace
}  // namespace vantorel
