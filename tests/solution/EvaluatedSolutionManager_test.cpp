// The evaluated-solution store: filing into the three arrays, counts, overall positions and
// n-th-best places across the arrays, the best solution and the duplicate queries.
#include "solution/EvaluatedSolutionManager.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "model/CVantorelDualRequirement.h"
#include "solution/SolutionListModel.h"

namespace vantorel {
namespace {

using test::expectEngineError;
const char* const kNotFound =
    "Internal Vantorel Error. (EvaluatedSolutionManager.GetSolutionAt() solution not found.)";

// A requirement at most 5 decides feasibility: its value 0 is feasible, 10 infeasible.
class EvaluatedSolutionManagerTest : public ::testing::Test {
 protected:
  EvaluatedSolutionManagerTest() {
    requirement = std::make_shared<CVantorelDualRequirement>();
    requirement->upperBound = 5.0;
    requirement->hasUserVariables = true;
    model.def.addRequirement(requirement);
  }

  enum class Kind { Feasible, Infeasible, Rejected };

  std::shared_ptr<Solution> evaluated(Kind kind, double objective, std::int32_t iteration) {
    auto s = model.solution(static_cast<double>(iteration % 10), iteration);
    s->setObjectiveValue(*model.cost, objective);
    s->setRequirementValue(*requirement, kind == Kind::Infeasible ? 10.0 : 0.0);
    s->isUserRejected = kind == Kind::Rejected;
    s->isEvaluated = true;
    return s;
  }

  std::shared_ptr<Solution> file(Kind kind, double objective, std::int32_t iteration) {
    auto s = evaluated(kind, objective, iteration);
    store.addSolution(s);
    return s;
  }

  test::SolutionListModel model;
  std::shared_ptr<CVantorelDualRequirement> requirement;
  EvaluatedSolutionManager store{model.def};
};

TEST_F(EvaluatedSolutionManagerTest, ArraysAreNamedAndEmpty) {
  store.initialize();
  EXPECT_EQ(store.feasibleSolutions->mgrName, "FeasibleSolutions");
  EXPECT_EQ(store.infeasibleSolutions->mgrName, "InfeasibleSolutions");
  EXPECT_EQ(store.rejectedSolutions->mgrName, "RejectedSolutions");
  EXPECT_EQ(store.getEvaluatedSolutionCount(), 0);
  EXPECT_EQ(store.getBestSolution(), nullptr);
  EXPECT_EQ(store.getNthBestSolution(1), nullptr);
  EXPECT_EQ(store.getSolutionAtIteration(1), nullptr);
  expectEngineError([&] { store.getSolutionAt(0); }, -10000, kNotFound);
}

TEST_F(EvaluatedSolutionManagerTest, PlacesAndPositionsRunAcrossTheArraysInOrder) {
  auto f1 = file(Kind::Feasible, 3.0, 1), i1 = file(Kind::Infeasible, 2.0, 2),
       f2 = file(Kind::Feasible, 1.0, 3);
  auto r1 = file(Kind::Rejected, 0.0, 4), i2 = file(Kind::Infeasible, 0.5, 5),
       f3 = file(Kind::Feasible, 2.0, 6);
  EXPECT_EQ(store.getNumberOfFeasibleSolutions(), 3);
  EXPECT_EQ(store.getNumberOfInfeasibleSolutions(), 2);
  EXPECT_EQ(store.getNumberOfSolutions(), 5);
  EXPECT_EQ(store.getEvaluatedSolutionCount(), 6);
  const std::vector<std::shared_ptr<Solution>> arrival{f1, f2, f3, i1, i2, r1};
  for (std::int32_t i = 0; i < 6; ++i)
    EXPECT_EQ(store.getSolutionAt(i), arrival[static_cast<std::size_t>(i)]);
  const std::vector<std::shared_ptr<Solution>> best{f2, f3, f1, i2, i1, r1};
  for (std::int32_t n = 1; n <= 6; ++n)
    EXPECT_EQ(store.getNthBestSolution(n), best[static_cast<std::size_t>(n) - 1]);
  EXPECT_EQ(store.getNthBestSolution(7), nullptr);
  EXPECT_EQ(store.getNthBestSolution(0), nullptr);
  EXPECT_EQ(store.getNthBestSolution(std::numeric_limits<std::int32_t>::min()), nullptr);
  EXPECT_EQ(store.getSolutionAt(3), i2);  // the n-th-best queries sorted the arrays in place
  for (const std::int32_t bad : {6, -1, std::numeric_limits<std::int32_t>::max()}) {
    expectEngineError([&] { store.getSolutionAt(bad); }, -10000, kNotFound);
  }
  EXPECT_EQ(store.getSolutionAtIteration(5), i2);
  EXPECT_EQ(store.getSolutionAtIteration(4), r1);
  EXPECT_EQ(store.getSolutionAtIteration(9), nullptr);
}

TEST_F(EvaluatedSolutionManagerTest, SixthBestIsNoneWithoutRejectedSolutions) {
  for (std::int32_t i = 1; i <= 3; ++i) file(Kind::Feasible, i, i);
  auto i1 = file(Kind::Infeasible, 7.0, 4);
  file(Kind::Infeasible, 8.0, 5);
  EXPECT_EQ(store.getNthBestSolution(4), i1);
  EXPECT_EQ(store.getNthBestSolution(6), nullptr);
}

TEST_F(EvaluatedSolutionManagerTest, BestIsTheInfeasibleArraysUntilAFeasibleOne) {
  file(Kind::Infeasible, 5.0, 1);
  auto betterInfeasible = file(Kind::Infeasible, 1.0, 2);
  file(Kind::Rejected, -9.0, 3);
  EXPECT_EQ(store.getBestSolution(), betterInfeasible);
  auto feasible = file(Kind::Feasible, 4.0, 4);
  EXPECT_EQ(store.getBestSolution(), feasible);
  auto betterFeasible = file(Kind::Feasible, 3.0, 5);
  EXPECT_EQ(store.getBestSolution(), betterFeasible);
}

TEST_F(EvaluatedSolutionManagerTest, ClientRejectedIsFiledAsRejectedAndLocked) {
  auto rejected = evaluated(Kind::Rejected, 1.0, 1);
  ASSERT_FALSE(rejected->isLocked);
  store.addSolution(rejected);
  EXPECT_TRUE(rejected->isLocked);
  EXPECT_EQ(store.getNumberOfSolutions(), 0);
  EXPECT_EQ(store.getEvaluatedSolutionCount(), 1);
  auto feasibleValues = evaluated(Kind::Feasible, 1.0, 2);
  store.addRejectedSolution(feasibleValues);
  EXPECT_TRUE(feasibleValues->isLocked);
  EXPECT_EQ(store.getSolutionAt(1), feasibleValues);
  EXPECT_EQ(store.getNumberOfSolutions(), 0);
}

TEST_F(EvaluatedSolutionManagerTest, UnevaluatedSolutionIsRefusedAndFiledNowhere) {
  auto unevaluated = evaluated(Kind::Feasible, 1.0, 1);
  unevaluated->isEvaluated = false;
  expectEngineError([&] { store.addSolution(unevaluated); }, -10000,
                    "Internal Vantorel Error. (IsFeasible() - solution has not been evaluated.)");
  EXPECT_TRUE(unevaluated->isLocked);
  EXPECT_EQ(store.getEvaluatedSolutionCount(), 0);
}

TEST_F(EvaluatedSolutionManagerTest, DuplicatesAreAskedOfTheArraysInOrder) {
  auto rejected = file(Kind::Rejected, 1.0, 4);
  auto infeasible = file(Kind::Infeasible, 1.0, 14);  // both hold x = 4
  auto candidate = model.solution(4.0);
  EXPECT_EQ(store.getDuplicateSolution(*candidate, 0.0), infeasible);
  EXPECT_TRUE(store.isDuplicateSolution(*candidate, 0.0));
  EXPECT_FALSE(store.isDuplicateSolution(*model.solution(4.5), 0.0));
  auto feasible = file(Kind::Feasible, 1.0, 24);
  EXPECT_EQ(store.getDuplicateSolution(*candidate, 0.0), feasible);
  EXPECT_NE(rejected, nullptr);
}

}  // namespace
}  // namespace vantorel
