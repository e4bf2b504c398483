// End-to-end solves of the randomised differential LP corpus (tests/data/lp/lp_random.txt):
// small LPs with free and half-free columns and equality-heavy rows, kept where GLPK and HiGHS
// agree. Each instance is solved twice on one object through the solve entry.
//
// Tolerances. The solver optimises a perturbed objective (every cost scaled by 128 and moved
// by less than 2/128 in its own direction). The perturbed optimum x misses the true optimum
// by at most (2 / 128^2) * sum over j of |x_j - r_j| for the reference point r (both are
// feasible, and x is optimal for the perturbed costs); an objective must lie within that plus
// 1e-7 (1 + |z|) of both references. Every returned point must meet each row within
// 1e-7 (1 + |rhs|) and every bound exactly (the end check of a solve allows 5e-8 scaled by
// the right-hand side).
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "lp/Dorvat.h"
#include "lp/LpResultCode.h"
#include "search/NumberEngine.h"
#include "support/DorvatCorpus_support.h"
#include "support/LpCorpus_support.h"

namespace vantorel {
namespace {

using test::CorpusStatus;
using test::LpCorpusInstance;

int expectedResult(CorpusStatus status) {
  switch (status) {
    case CorpusStatus::Optimal:
      return static_cast<int>(LpResultCode::Solved);
    case CorpusStatus::Infeasible:
      return static_cast<int>(LpResultCode::Infeasible);
    case CorpusStatus::Unbounded:
      return static_cast<int>(LpResultCode::UnboundedOrStopped);
  }
  return -1;
}

std::vector<double> solution(const Dorvat& d, int n) {
  std::vector<double> x;
  for (int j = 1; j <= n; ++j) x.push_back(d.GetVariableValue(j));
  return x;
}

// The largest excess of a row over 1e-7 (1 + |rhs|) (0 when every row holds), and whether
// every bound holds exactly.
double rowExcess(const LpCorpusInstance& in, const std::vector<double>& x) {
  double worst = 0.0;
  for (const test::CorpusRow& row : in.rows) {
    double lhs = 0.0;
    for (int j = 0; j < in.n; ++j) lhs += row.coefficients[j] * x[j];
    double excess = lhs - row.rhs;
    if (row.kind == test::CorpusRowKind::GE) excess = -excess;
    if (row.kind == test::CorpusRowKind::EQ) excess = std::fabs(excess);
    worst = std::fmax(worst, excess - 1e-7 * (1.0 + std::fabs(row.rhs)));
  }
  return worst;
}

bool boundsHold(const LpCorpusInstance& in, const std::vector<double>& x) {
  for (int j = 0; j < in.n; ++j)
    if (!(x[j] >= in.lower[j] && x[j] <= in.upper[j])) return false;
  return true;
}

// The faults of one instance's two solves, as lines of text (empty when it passes).
std::string checkInstance(const LpCorpusInstance& in) {
  std::string faults;
  auto fault = [&](int solve, const std::string& what) {
    faults += in.name + " solve " + std::to_string(solve) + ": " + what + "\n";
  };
  const CorpusStatus status = in.references[0].status;
  const test::CorpusReference* highs = in.reference("highs");
  NumberEngine engine(20261226);
  Dorvat d(engine);
  test::loadCorpusInstance(d, in);
  double firstObjective = 0.0, firstPerturbation = 0.0;
  for (int solve = 1; solve <= 2; ++solve) {
    d.dorvatSolve("Linear Solver", 0, false);
    if (d.m_Result != expectedResult(status)) {
      fault(solve, "result " + std::to_string(d.m_Result) + ", NFEAS " + std::to_string(d.NFEAS));
      break;
    }
    if (status != CorpusStatus::Optimal) continue;
    const std::vector<double> x = solution(d, in.n);
    const double z = test::corpusObjectiveValue(in, x);
    double distance = 0.0;
    for (int j = 0; j < in.n; ++j) distance += std::fabs(x[j] - highs->point[j]);
    const double perturbation = 2.0 / (128.0 * 128.0) * distance;
    for (const test::CorpusReference& ref : in.references) {
      if (!(std::fabs(z - ref.objective) <= 1e-7 * (1.0 + std::fabs(ref.objective)) + perturbation))
        fault(solve,
              "objective " + std::to_string(z) + ", " + ref.solver + " " + std::to_string(ref.objective));
    }
    if (!(rowExcess(in, x) <= 0.0)) fault(solve, "a row fails by " + std::to_string(rowExcess(in, x)));
    if (!boundsHold(in, x)) fault(solve, "a bound fails");
    if (solve == 1) {
      firstObjective = z;
      firstPerturbation = perturbation;
    } else if (!(std::fabs(z - firstObjective) <=
                 2e-7 * (1.0 + std::fabs(z)) + perturbation + firstPerturbation)) {
      fault(solve, "objective " + std::to_string(z) + " after " + std::to_string(firstObjective));
    }
  }
  return faults;
}

TEST(DorvatRandomLpCorpus, EverySolveMatchesBothReferencesTwice) {
  const test::LpCorpus& corpus = test::lpDataCorpus("lp_random.txt");
  int counts[3] = {0, 0, 0};
  int withInfiniteBounds = 0;
  for (const LpCorpusInstance& in : corpus.instances) {
    ASSERT_EQ(in.references.size(), 2u) << in.name;
    ASSERT_EQ(in.references[1].status, in.references[0].status) << in.name;
    ASSERT_NE(in.reference("highs"), nullptr) << in.name;
    ++counts[static_cast<int>(in.references[0].status)];
    for (int j = 0; j < in.n; ++j) {
      if (in.lower[j] <= -1e30 || in.upper[j] >= 1e30) {
        ++withInfiniteBounds;
        break;
      }
    }
  }
  // Nothing is written by the solves (no trace switch is on, none fails); the faults are
  // gathered while the streams are captured and reported afterwards.
  std::string faults;
  ::testing::internal::CaptureStdout();
  ::testing::internal::CaptureStderr();
  for (const LpCorpusInstance& in : corpus.instances) faults += checkInstance(in);
  const std::string out = ::testing::internal::GetCapturedStdout();
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(faults, "");
  EXPECT_EQ(out, "");
  EXPECT_EQ(err, "");
  EXPECT_GE(corpus.instances.size(), 5000u);
  EXPECT_GE(withInfiniteBounds, 3000);
  EXPECT_GT(counts[static_cast<int>(CorpusStatus::Infeasible)], 0);
  EXPECT_GT(counts[static_cast<int>(CorpusStatus::Unbounded)], 0);
}

}  // namespace
}  // namespace vantorel
