// End-to-end solves of the randomised differential MIP corpus (general integers in small
// ranges, mixed-sign coefficients, equality rows, n and m up to 25, both senses), each solved
// twice by one solver object, against the answers of CBC and HiGHS stored with the corpus.
//
// Tolerances as in the MIP reference corpus test: a whole-number objective must match the
// references to 1e-6; a mixed one must lie within half a unit of the client's objective (the
// search's gap floor) plus the largest effect of the tie-breaking perturbation. Every returned
// point is integral on the integer columns and satisfies rows and bounds to 1e-6.
//
// Searches that reach the pass limit are listed on standard output; their answers must still be
// honest (result 0 with a feasible incumbent no better than the optimum, or result 1 without
// one), and which instances they are is pinned. The corpus is solved in shards (every
// kShards-th instance) so that ctest runs them side by side.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <set>
#include <string>
#include <vector>

#include "lp/Dorvat.h"
#include "lp/LpResultCode.h"
#include "search/NumberEngine.h"
#include "support/DorvatCorpus_support.h"
#include "support/LpCorpus_support.h"

namespace vantorel {
namespace {

using test::LpCorpusInstance;

// Searches of the corpus that stop at the pass limit (listed by the test), each on both solves.
const std::set<std::string> kPassLimitedSearches = {"equal-1643", "equal-2000", "equal-2060"};

constexpr int kShards = 16;

const test::LpCorpus& mipRandomCorpus() {
  static const test::LpCorpus corpus =
      test::loadLpCorpus(std::string(VANTOREL_TEST_DATA_DIR) + "/lp/mip_random_corpus.txt");
  return corpus;
}

double tolerance(const LpCorpusInstance& in, double reference) {
  if (test::corpusPureInteger(in)) return 1e-6;
  return 0.5 + test::corpusPerturbationBound(in) + 1e-6 * (1.0 + std::fabs(reference));
}

TEST(DorvatMipRandomCorpus, HoldsAtLeastTwoThousandInstances) {
  EXPECT_GE(mipRandomCorpus().instances.size(), 2000u);
}

class DorvatMipRandomCorpusShard : public ::testing::TestWithParam<int> {};

TEST_P(DorvatMipRandomCorpusShard, MatchesBothReferencesTwice) {
  const test::LpCorpus& corpus = mipRandomCorpus();
  std::set<std::string> passLimited, expectedLimited;
  int exact = 0;
  double worstMixed = 0.0;
  long long passes = 0;
  int mostPasses = 0;
  for (std::size_t k = static_cast<std::size_t>(GetParam()); k < corpus.instances.size(); k += kShards) {
    const LpCorpusInstance& in = corpus.instances[k];
    if (kPassLimitedSearches.count(in.name) != 0) expectedLimited.insert(in.name);
    ASSERT_EQ(in.references[0].status, test::CorpusStatus::Optimal) << in.name;
    ASSERT_EQ(in.references[1].status, test::CorpusStatus::Optimal) << in.name;
    const double reference = in.references[1].objective;
    NumberEngine engine(20261227);
    Dorvat d(engine);
    test::loadCorpusInstance(d, in);
    int firstResult = -1;
    double firstObjective = 0.0;
    bool limited = false;
    for (int solve = 1; solve <= 2; ++solve) {
      d.dorvatSolve("Linear Solver", 0, false);
      passes += d.LOOP;
      mostPasses = std::max(mostPasses, d.LOOP);
      const bool atLimit = d.LOOP > d.m_maxPivots;
      limited = limited || atLimit;
      ASSERT_NE(d.m_Result, static_cast<int>(LpResultCode::Infeasible)) << in.name << " solve " << solve;
      ASSERT_NE(d.m_Result, static_cast<int>(LpResultCode::UnboundedOrStopped))
          << in.name << " solve " << solve;
      double z = 0.0;
      if (d.m_Result == static_cast<int>(LpResultCode::Failed)) {
        // "No integer solution" is only an honest answer from a search stopped by its limit.
        ASSERT_TRUE(atLimit) << in.name << " solve " << solve << ": a false \"no integer solution\"";
        EXPECT_FALSE(d.MipSolSaved) << in.name;
      } else {
        ASSERT_EQ(d.m_Result, static_cast<int>(LpResultCode::Solved)) << in.name << " solve " << solve;
        std::vector<double> x;
        for (int j = 1; j <= in.n; ++j) x.push_back(d.GetVariableValue(j));
        EXPECT_LE(test::corpusMaxViolation(in, x), 1e-6) << in.name << " solve " << solve;
        EXPECT_EQ(test::corpusMaxFractionality(in, x), 0.0) << in.name << " solve " << solve;
        z = test::corpusObjectiveValue(in, x);
        const double better = in.minimize ? reference - z : z - reference;
        EXPECT_LE(better, tolerance(in, reference)) << in.name << " solve " << solve;
        if (!atLimit) {
          for (const test::CorpusReference& ref : in.references)
            EXPECT_NEAR(z, ref.objective, tolerance(in, ref.objective))
                << in.name << " solve " << solve << " against " << ref.solver;
          if (test::corpusPureInteger(in)) {
            if (std::fabs(z - reference) <= 1e-6) ++exact;
          } else {
            worstMixed = std::fmax(worstMixed, std::fabs(z - reference));
          }
        }
      }
      if (solve == 1) {
        firstResult = d.m_Result;
        firstObjective = z;
      } else {
        EXPECT_EQ(d.m_Result, firstResult) << in.name;
        EXPECT_NEAR(z, firstObjective, tolerance(in, reference)) << in.name;
      }
    }
    if (limited) {
      passLimited.insert(in.name);
      std::cout << "[ limit    ] " << in.name << ": the search reached its pass limit" << std::endl;
    }
  }
  EXPECT_EQ(passLimited, expectedLimited);
  std::cout << "[ corpus   ] shard " << GetParam() << ": two solves each; " << exact
            << " pure integer solves at the optimum; largest mixed difference " << worstMixed << "; "
            << passLimited.size() << " at the pass limit; passes " << passes << " in all, at most "
            << mostPasses << std::endl;
}

INSTANTIATE_TEST_SUITE_P(S, DorvatMipRandomCorpusShard, ::testing::Range(0, kShards),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return "Shard" + std::to_string(info.param);
                         });

}  // namespace
}  // namespace vantorel
