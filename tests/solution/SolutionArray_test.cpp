// The solution array: hash buckets for duplicates, the best solution and the lazy sort.
#include "solution/SolutionArray.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <vector>

#include "model/CVantorelContinuousVariable.h"
#include "model/CVantorelUserControlledObjective.h"
#include "model/ModelTestSupport.h"
#include "search/CVantorelSearchParameters.h"
#include "search/VantorelDefinition.h"
#include "solution/Solution.h"
#include "support/EngineError_support.h"

namespace vantorel {
namespace {

using test::addTo;
using test::expectEngineError;

// Exercises a store that keeps evaluated solutions in a list, in buckets by hash code, and beside
// them the best one seen. Adding a solution files it in list and bucket and compares it with the
// best; the list is sorted only when an nth best is asked for. A duplicate search looks only in
// the bucket of the candidate's hash code, so that code must match the variable values before a
// solution is added. Removal empties list and bucket of a solution but leaves the best in place.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

class SolutionArrayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    addTo(def, std::make_shared<CVantorelContinuousVariable>("x", 0.0, 10.0));
    cost = std::make_shared<CVantorelUserControlledObjective>("cost", true);
    def.objective = cost;
    def.buildVariableLists();
  }

  // An evaluated solution with that value of x (hashed) and that objective value.
  std::shared_ptr<Solution> solution(double x, double objective, std::int32_t iteration) {
    auto s = std::make_shared<Solution>(def);
    s->setVariableValue(0, x);
    s->setObjectiveValue(*cost, objective);
    s->iteration = iteration;
    s->isEvaluated = true;
    // Comes after the value of x is set, because the code is derived from it: 5.0 gives 50.
    s->calculateHashValue();
    return s;
  }

  std::vector<std::shared_ptr<Solution>> order() const { return array.solutions; }

  VantorelDefinition def;
  std::shared_ptr<CVantorelUserControlledObjective> cost;
  // Declared after def, which it is constructed from; at that point SetUp has not yet filled the
  // definition.
  SolutionArray array{def, "FeasibleSolutions"};
};

TEST_F(SolutionArrayTest, EmptyArrayAnswersNone) {
  EXPECT_EQ(array.mgrName, "FeasibleSolutions");
  EXPECT_EQ(array.bestSolution, nullptr);
  EXPECT_EQ(array.getNthBestSolution(1), nullptr);
  EXPECT_EQ(array.getSolutionAt(0), nullptr);
  EXPECT_EQ(array.getSolutionAtIteration(1), nullptr);
  auto candidate = solution(1.0, 1.0, 1);
  EXPECT_EQ(array.getDuplicateSolution(*candidate, 0.0), nullptr);
}

TEST_F(SolutionArrayTest, NthBestOutOfRangeAnswersNoneButSorts) {
  auto a = solution(1.0, 3.0, 1), b = solution(2.0, 1.0, 2), c = solution(3.0, 2.0, 3);
  for (const auto& s : {a, b, c}) array.add(s);
  // Ranks count from 1, so with three solutions 0 and 4 lie just outside the range.
  for (const std::int32_t n : {0, 4, -1}) {
    SCOPED_TRACE(n);
    // Each pass restores the unsorted state, since the call in the previous pass has already
    // sorted the list.
    array.isSorted = false;
    array.solutions = {a, b, c};
    EXPECT_EQ(array.getNthBestSolution(n), nullptr);
    EXPECT_TRUE(array.isSorted);
    EXPECT_EQ(order(), (std::vector<std::shared_ptr<Solution>>{b, c, a}));
  }
  EXPECT_EQ(array.getNthBestSolution(1), b);
  EXPECT_EQ(array.getNthBestSolution(3), a);
}

TEST_F(SolutionArrayTest, SolutionsAddedAfterASortFollowTheSortedPart) {
  auto a = solution(1.0, 5.0, 1), b = solution(2.0, 1.0, 2), c = solution(3.0, 0.5, 3);
  array.add(a);
  array.add(b);
  EXPECT_EQ(array.getNthBestSolution(1), b);
  array.add(c);
  EXPECT_FALSE(array.isSorted);
  // The earlier sort left b, a; c is appended behind them although its 0.5 is the best objective.
  EXPECT_EQ(order(), (std::vector<std::shared_ptr<Solution>>{b, a, c}));
  // Positions count from 0 and are read without sorting: a sorted list c, b, a would have a here.
  EXPECT_EQ(array.getSolutionAt(2), c);
  EXPECT_EQ(array.getSolutionAt(3), nullptr);
  EXPECT_EQ(array.getNthBestSolution(1), c);
}

TEST_F(SolutionArrayTest, NegativePositionIsRefusedNamingTheIndex) {
  array.add(solution(1.0, 1.0, 1));
  expectEngineError([&] { array.getSolutionAt(-1); }, -10000,
                    "Internal Vantorel Error. (SolutionArray.getSolutionAt() index -1 is negative.)");
}

TEST_F(SolutionArrayTest, DuplicatesAreFoundInTheirBucket) {
  auto stored = solution(5.0, 1.0, 1);
  array.add(stored);
  // The objective differs (9 against 1), which does not matter: duplicates are judged by the
  // variable values.
  auto same = solution(5.0, 9.0, 2);
  EXPECT_EQ(array.getDuplicateSolution(*same, 0.0), stored);
  auto close = solution(5.04, 9.0, 3);  // same hash code 50, within 0.01 * 10
  EXPECT_EQ(array.getDuplicateSolution(*close, 0.01), stored);
  EXPECT_EQ(array.getDuplicateSolution(*close, 0.0), nullptr);
  // The difference of 2 is within 1.0 * 10, so only the separate bucket keeps the stored solution
  // from matching.
  auto elsewhere = solution(7.0, 9.0, 4);
  EXPECT_EQ(array.getDuplicateSolution(*elsewhere, 1.0), nullptr);  // another bucket
}

TEST_F(SolutionArrayTest, EveryBucketIsFoundAsTheTableGrows) {
  // Hash codes that share their low bits and both signs, filed past several growths of the
  // bucket table; each query after each addition finds exactly the solutions filed so far.
  std::vector<std::shared_ptr<Solution>> stored;
  for (std::int32_t k = 0; k < 200; ++k) {
    auto s = solution(1.0, 1.0, k + 1);
    // Replaces the computed code, which would be the same for all as x is 1.0 throughout. The low
    // 12 bits are zero and the sign alternates: k = 1 gives -4096, k = 2 gives 8192.
    s->hashValue = (k % 2 == 0 ? 1 : -1) * (k << 12);
    stored.push_back(s);
    array.add(s);
    for (std::int32_t j = 0; j < 200; j += 13) {
      auto candidate = solution(1.0, 1.0, 0);
      candidate->hashValue = (j % 2 == 0 ? 1 : -1) * (j << 12);
      SCOPED_TRACE(::testing::Message() << "filed " << k << ", query " << j);
      // Uses the search that takes the hash code as it stands; getDuplicateSolution would
      // recompute it and lose the planted one. Query 13, for example, finds nothing until k
      // reaches 13.
      EXPECT_EQ(array.findDuplicateSolution(*candidate, 0.0),
                j <= k ? stored[static_cast<std::size_t>(j)] : nullptr);
    }
  }
  // One bucket for each distinct code, however often the table has grown.
  EXPECT_EQ(array.bucketCount(), 200u);
}

TEST_F(SolutionArrayTest, DuplicateSearchOffAnswersNoneButRecomputesTheHash) {
  array.add(solution(5.0, 1.0, 1));
  // With this flag false no search is made, even though a solution with the same x is stored.
  def.searchParams->bDUPLICATESALLOWED = false;
  auto candidate = std::make_shared<Solution>(def);
  candidate->setVariableValue(0, 5.0);
  // A planted wrong code, so that the recomputed 50 shows below.
  candidate->hashValue = -7;
  EXPECT_EQ(array.getDuplicateSolution(*candidate, 0.0), nullptr);
  EXPECT_EQ(candidate->hashValue, 50);
}

TEST_F(SolutionArrayTest, RemovalKeepsTheBestAndItsIteration) {
  auto best = solution(1.0, 0.5, 7), other = solution(2.0, 3.0, 8);
  array.add(best);
  array.add(other);
  EXPECT_EQ(array.bestSolution, best);
  array.removeSolution(*best);
  EXPECT_EQ(array.size(), 1u);
  EXPECT_EQ(array.bestSolution, best);
  // The removed solution is no longer in the list, so the lookup by iteration must also consider
  // bestSolution.
  EXPECT_EQ(array.getSolutionAtIteration(7), best);
  EXPECT_EQ(array.getSolutionAtIteration(8), other);
  EXPECT_EQ(array.getSolutionAtIteration(9), nullptr);
  ASSERT_NE(array.bucketOf(best->hashValue), nullptr);  // the bucket stays
  EXPECT_TRUE(array.bucketOf(best->hashValue)->m_solutions.empty());
  // Has the same x and so the same bucket as the removed best, which is not found: bestSolution
  // plays no part in the duplicate search.
  auto copy = solution(1.0, 0.5, 9);
  EXPECT_EQ(array.getDuplicateSolution(*copy, 0.0), nullptr);
  array.removeSolution(*best);  // absent: nothing happens
  EXPECT_EQ(array.size(), 1u);
}

TEST_F(SolutionArrayTest, BestSolutionTiesAndNaN) {
  auto first = solution(1.0, 2.0, 1), tie = solution(2.0, 2.0, 2), nan = solution(3.0, kNaN, 3);
  array.add(first);
  array.add(tie);
  array.add(nan);
  // The best gives way only to a strictly better objective: 2.0 does not beat 2.0, and a
  // comparison with NaN is false.
  EXPECT_EQ(array.bestSolution, first);
  SolutionArray nanFirst(def, "InfeasibleSolutions");
  nanFirst.add(nan);
  nanFirst.add(first);
  // The same rule keeps a NaN that came first, since 2.0 does not compare as better than it.
  EXPECT_EQ(nanFirst.bestSolution, nan);
  // The direction is read from the objective at each addition, so from here 3.0 beats the 2.0 held
  // as best.
  cost->isMinimize = false;
  auto larger = solution(4.0, 3.0, 4);
  array.add(larger);
  EXPECT_EQ(array.bestSolution, larger);
}

}  // namespace
}  // namespace vantorel
