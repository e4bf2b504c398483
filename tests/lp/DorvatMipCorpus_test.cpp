// End-to-end solves of the MIP reference corpus through the solve entry, checked against the
// answers of the two reference solvers stored with the corpus.
//
// Tolerances. The search prunes with an absolute gap on the internal objective, which is the
// client's objective scaled by 128 and perturbed by less than 2/128 per unit of each column
// (a random tie-break). With the default gap (0 %) the floor of the gap is 124 internal
// units for a pure integer objective, so the next incumbent must be one whole unit better:
// a pure integer objective must match the references to 1e-6. A mixed objective is searched
// with the floor of 64 internal units, that is half a unit of the client's objective: its
// value must lie within 0.5 (plus the perturbation's largest effect) of the references.
// Every returned point is integral on the integer columns and satisfies rows and bounds to
// 1e-6; an infeasible MIP gives the result code 1.
#include <gtest/gtest.h>

#include <cmath>
#include <iostream>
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

TEST(DorvatMipCorpus, EveryInstanceMatchesBothReferences) {
  int optimal = 0, infeasible = 0, pure = 0, exact = 0;
  long long passes = 0;
  int mostPasses = 0;
  long long forced = 0;
  int mostForced = 0;
  std::string mostForcedName;
  double worstMixed = 0.0;
  for (const LpCorpusInstance& in : test::lpDataCorpus("mip_corpus.txt").instances) {
    NumberEngine engine(20261222);
    Dorvat d(engine);
    test::loadCorpusInstance(d, in);
    d.dorvatSolve("Linear Solver", 0, false);
    ASSERT_LT(d.IPIV, d.LIMPIV) << in.name;
    ASSERT_LT(d.LOOP, d.m_maxPivots) << in.name << ": the search reached its pass limit";
    passes += d.LOOP;
    forced += d.forcedFixings;
    if (d.forcedFixings > mostForced) {
      mostForced = d.forcedFixings;
      mostForcedName = in.name;
    }
    mostPasses = std::max(mostPasses, d.LOOP);
    const CorpusStatus status = in.references[0].status;
    ASSERT_EQ(in.references[1].status, status) << in.name;
    if (status == CorpusStatus::Infeasible) {
      EXPECT_EQ(d.m_Result, static_cast<int>(LpResultCode::Failed)) << in.name;
      EXPECT_FALSE(d.MipSolSaved) << in.name;
      ++infeasible;
      continue;
    }
    ASSERT_EQ(d.m_Result, static_cast<int>(LpResultCode::Solved)) << in.name << " NFEAS " << d.NFEAS;
    std::vector<double> x;
    for (int j = 1; j <= in.n; ++j) x.push_back(d.GetVariableValue(j));
    EXPECT_LE(test::corpusMaxViolation(in, x), 1e-6) << in.name;
    EXPECT_EQ(test::corpusMaxFractionality(in, x), 0.0) << in.name;
    const double z = test::corpusObjectiveValue(in, x);
    const bool isPure = test::corpusPureInteger(in);
    for (const test::CorpusReference& ref : in.references) {
      const double tolerance =
          isPure ? 1e-6 : 0.5 + test::corpusPerturbationBound(in) + 1e-6 * (1.0 + std::fabs(ref.objective));
      EXPECT_NEAR(z, ref.objective, tolerance) << in.name << " against " << ref.solver;
    }
    const double difference = std::fabs(z - in.references[0].objective);
    if (isPure) {
      ++pure;
    } else {
      worstMixed = std::fmax(worstMixed, difference);
    }
    if (difference <= 1e-6 * (1.0 + std::fabs(z))) ++exact;
    ++optimal;
  }
  EXPECT_EQ(optimal + infeasible, static_cast<int>(test::lpDataCorpus("mip_corpus.txt").instances.size()));
  std::cout << "[ corpus   ] " << optimal << " optimal (" << pure << " pure integer objectives), "
            << infeasible << " infeasible; " << exact
            << " match the references to 1e-6; largest mixed difference " << worstMixed << "; passes "
            << passes << " in all, at most " << mostPasses << "; forced bounds " << forced << ", at most "
            << mostForced << " (" << mostForcedName << ")" << std::endl;
}

}  // namespace
}  // namespace vantorel
