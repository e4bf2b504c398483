// End-to-end solves of the LP reference corpus through the solve entry, checked against the
// answers of the two reference solvers stored with the corpus.
//
// Tolerances. The solver maximises a perturbed objective: every cost is scaled by 128 and
// moved by less than 2/128 in its own direction, so that ties between vertices are broken at
// random. The optimum of the perturbed problem can therefore miss the true optimum by at most
// (2 / 128^2) * sum over j of (u_j - l_j) (the perturbation's largest effect on any point of
// the box, divided by the scale); an objective must lie within that bound plus
// 1e-7 (1 + |z|) of the references. Rows and bounds must hold within 1e-6.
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

std::vector<double> solution(const Dorvat& d, int n) {
  std::vector<double> x;
  for (int j = 1; j <= n; ++j) x.push_back(d.GetVariableValue(j));
  return x;
}

TEST(DorvatSolveCorpus, EveryInstanceMatchesBothReferences) {
  int optimal = 0, infeasible = 0, reinverted = 0;
  double worstObjective = 0.0, worstViolation = 0.0;
  // Nothing is written by any solve: no trace switch is on.
  ::testing::internal::CaptureStdout();
  ::testing::internal::CaptureStderr();
  for (const LpCorpusInstance& in : test::lpDataCorpus("lp_corpus.txt").instances) {
    NumberEngine engine(20261221);
    Dorvat d(engine);
    test::loadCorpusInstance(d, in);
    d.dorvatSolve("Linear Solver", 0, false);
    EXPECT_LT(d.IPIV, d.LIMPIV) << in.name;
    if (d.PARAMSET > 0) ++reinverted;
    const CorpusStatus status = in.references[0].status;
    EXPECT_EQ(in.references[1].status, status) << in.name;
    if (status == CorpusStatus::Infeasible) {
      EXPECT_EQ(d.m_Result, static_cast<int>(LpResultCode::Infeasible)) << in.name;
      ++infeasible;
      continue;
    }
    if (d.m_Result != static_cast<int>(LpResultCode::Solved)) {
      ADD_FAILURE() << in.name << ": result " << d.m_Result << ", NFEAS " << d.NFEAS;
      continue;
    }
    const std::vector<double> x = solution(d, in.n);
    const double z = test::corpusObjectiveValue(in, x);
    for (const test::CorpusReference& ref : in.references) {
      const double tolerance = 1e-7 * (1.0 + std::fabs(ref.objective)) + test::corpusPerturbationBound(in);
      EXPECT_NEAR(z, ref.objective, tolerance) << in.name << " against " << ref.solver;
    }
    EXPECT_LE(test::corpusMaxViolation(in, x), 1e-6) << in.name;
    worstObjective =
        std::fmax(worstObjective, std::fabs(z - in.references[0].objective) / (1.0 + std::fabs(z)));
    worstViolation = std::fmax(worstViolation, test::corpusMaxViolation(in, x));
    ++optimal;
  }
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(optimal + infeasible, static_cast<int>(test::lpDataCorpus("lp_corpus.txt").instances.size()));
  EXPECT_GT(reinverted, 0);
  std::cout << "[ corpus   ] " << optimal << " optimal, " << infeasible << " infeasible, " << reinverted
            << " re-inverted; largest relative objective difference " << worstObjective
            << ", largest violation " << worstViolation << std::endl;
}

}  // namespace
}  // namespace vantorel
