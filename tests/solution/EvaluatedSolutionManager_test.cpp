// The evaluated-solution store: filing into the three arrays, counts, overall positions and
// n-th-best places across the arrays, the best solution and the duplicate queries.
#include "solution/EvaluatedSolutionManager.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "model/CVantorelDualRequirement.h"
#include "model/CVantorelStringConstraint.h"
#include "model/CVantorelUserControlledVariable.h"
#include "model/ModelTestSupport.h"
#include "search/FrontierHooks.h"
#include "support/SolutionList_support.h"

namespace vantorel {
namespace {

using test::expectEngineError;
const char* const kNotFound =
    "Internal Vantorel Error. (EvaluatedSolutionManager.GetSolutionAt() solution not found.)";

// A requirement at most 5 decides feasibility: its value 0 is feasible, 10 infeasible.
struct StoreScene {
  enum class Kind { Feasible, Infeasible, Rejected };

  // An evaluated solution with that value of x, by default the iteration's last digit.
  std::shared_ptr<Solution> evaluated(Kind kind, double objective, std::int32_t iteration,
                                      std::optional<double> x = std::nullopt) {
    auto s = model.evaluated(x.value_or(static_cast<double>(iteration % 10)), iteration, objective,
                             *requirement, kind == Kind::Infeasible ? 10.0 : 0.0);
    s->isUserRejected = kind == Kind::Rejected;
    return s;
  }

  std::shared_ptr<Solution> file(Kind kind, double objective, std::int32_t iteration) {
    auto s = evaluated(kind, objective, iteration);
    store.addSolution(s);
    return s;
  }

  test::SolutionListModel model;
  std::shared_ptr<CVantorelDualRequirement> requirement = model.requirementAtMost(5.0);
  EvaluatedSolutionManager store{model.def};
};

class EvaluatedSolutionManagerTest : public ::testing::Test, public StoreScene {};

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

// The overall count is read without the lock from a copy every change stores.
TEST_F(EvaluatedSolutionManagerTest, CountFollowsFilingAndANewSetOfArrays) {
  file(Kind::Feasible, 1.0, 1);
  file(Kind::Infeasible, 2.0, 2);
  EXPECT_EQ(store.getEvaluatedSolutionCount(), 2);
  store.addRejectedSolution(evaluated(Kind::Feasible, 3.0, 3));
  EXPECT_EQ(store.getEvaluatedSolutionCount(), 3);
  store.recheckSolutions();
  EXPECT_EQ(store.getEvaluatedSolutionCount(), 3);
  store.initialize();
  EXPECT_EQ(store.getEvaluatedSolutionCount(), 0);
  file(Kind::Rejected, 4.0, 4);
  EXPECT_EQ(store.getEvaluatedSolutionCount(), 1);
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

// ---- re-filing after a model change

// The caller's objective, recording the iterations of the solutions it recalculates and
// leaving their values alone; clearsMark makes it clear its change flag as a text objective
// does once recalculated.
class RecordingObjective : public CVantorelUserControlledObjective {
 public:
  RecordingObjective() : CVantorelUserControlledObjective("cost", true) {}
  void recalculateObjective(Solution& solution) override {
    recalculated.push_back(solution.iteration);
    if (clearsMark) isChanged = false;
  }
  std::vector<std::int32_t> recalculated;
  bool clearsMark = false;
};

// The frontier calls of a frontier run, recording the iterations they are made for.
class RecordingFrontier : public FrontierHooks {
 public:
  void calculateObjective(VantorelDefinition&, Solution& solution) override {
    calculated.push_back(solution.iteration);
  }
  void recalculateObjective(VantorelDefinition&, Solution& solution) override {
    recalculated.push_back(solution.iteration);
  }
  void updateObjectiveRanges(VantorelDefinition&, Solution&) override {}
  void updateUndominated(const std::shared_ptr<Solution>&) override {}
  void multiObjectivePhaseSwitch(VantorelDefinition&, std::int32_t) override {}
  std::vector<std::int32_t> calculated;
  std::vector<std::int32_t> recalculated;
};

// The solutions are filed with their own value of x; the model then changes: x may lose part
// of its range and the requirement at most 5 may move. The recording objective is the
// definition's before any solution is made.
struct RecheckScene : StoreScene {
  RecheckScene() {
    model.cost = objective;
    model.def.objective = objective;
  }

  std::shared_ptr<Solution> fileAt(Kind kind, double x, double cost, std::int32_t iteration) {
    auto s = evaluated(kind, cost, iteration, x);
    store.addSolution(s);
    return s;
  }

  static std::vector<std::int32_t> iterations(const SolutionArray& array) {
    std::vector<std::int32_t> listed;
    for (const auto& s : array.solutions) listed.push_back(s->iteration);
    return listed;
  }

  std::shared_ptr<RecordingObjective> objective = std::make_shared<RecordingObjective>();
};

class RecheckSolutionsTest : public ::testing::Test, public RecheckScene {};

TEST_F(RecheckSolutionsTest, SolutionsMoveToTheArrayTheirNewStateCallsFor) {
  struct Case {
    std::string what;
    double upperOfX;
    double upperOfRequirement;
    std::vector<std::int32_t> feasible, infeasible, rejected;
    std::int32_t best;
  };
  // Filed: 1 feasible x=1 cost 3, 2 feasible x=8 cost 1, 3 infeasible x=2 cost 0.5,
  // 4 infeasible x=9 cost 2, 5 rejected by the client x=3, 6 rejected earlier x=4 cost 0.5.
  // The feasible and infeasible arrays come out sorted best first (the recheck sets their
  // best solutions); the rejected array keeps the order of the walks, which append.
  const Case cases[] = {
      {"unchanged model", 10.0, 5.0, {6, 2, 1}, {3, 4}, {5}, 6},
      {"x loses (7, 10]", 7.0, 5.0, {6, 1}, {3}, {5, 2, 4}, 6},
      {"requirement loosened", 10.0, 20.0, {3, 6, 2, 4, 1}, {}, {5}, 3},
      {"both", 7.0, 20.0, {3, 6, 1}, {}, {5, 2, 4}, 3},
      {"requirement tightened", 10.0, -1.0, {}, {3, 6, 2, 4, 1}, {5}, 3},
  };
  for (const Case& c : cases) {
    RecheckScene fresh;
    fresh.fileAt(Kind::Feasible, 1.0, 3.0, 1);
    fresh.fileAt(Kind::Feasible, 8.0, 1.0, 2);
    fresh.fileAt(Kind::Infeasible, 2.0, 0.5, 3);
    fresh.fileAt(Kind::Infeasible, 9.0, 2.0, 4);
    fresh.fileAt(Kind::Rejected, 3.0, 1.0, 5);
    auto earlier = fresh.evaluated(Kind::Feasible, 0.5, 6, 2.0);
    fresh.store.addRejectedSolution(earlier);
    fresh.model.x->SetUpperBound(c.upperOfX);
    fresh.requirement->upperBound = c.upperOfRequirement;
    fresh.store.recheckSolutions();
    EXPECT_EQ(iterations(*fresh.store.feasibleSolutions), c.feasible) << c.what;
    EXPECT_EQ(iterations(*fresh.store.infeasibleSolutions), c.infeasible) << c.what;
    EXPECT_EQ(iterations(*fresh.store.rejectedSolutions), c.rejected) << c.what;
    ASSERT_NE(fresh.model.def.bestSolution, nullptr) << c.what;
    EXPECT_EQ(fresh.model.def.bestSolution->iteration, c.best) << c.what;
    EXPECT_FALSE(fresh.store.rejectedSolutions->isSorted) << c.what;
  }
}

TEST_F(RecheckSolutionsTest, ClientRejectedSolutionStaysRejectedInEveryRecheck) {
  auto rejected = fileAt(Kind::Rejected, 1.0, 0.0, 1);
  auto invalid = fileAt(Kind::Feasible, 9.0, 5.0, 2);
  model.x->SetUpperBound(5.0);
  store.recheckSolutions();
  model.x->SetUpperBound(10.0);
  requirement->upperBound = 20.0;
  store.recheckSolutions();
  EXPECT_EQ(iterations(*store.rejectedSolutions), std::vector<std::int32_t>{1});
  EXPECT_EQ(iterations(*store.feasibleSolutions), std::vector<std::int32_t>{2});
  EXPECT_EQ(model.def.bestSolution, invalid);
  EXPECT_TRUE(rejected->isUserRejected);
}

TEST_F(RecheckSolutionsTest, AllInvalidLeavesNoBestAndTheWorstAsItWas) {
  auto best = fileAt(Kind::Feasible, 2.0, 1.0, 1);
  fileAt(Kind::Feasible, 3.0, 4.0, 2);
  fileAt(Kind::Infeasible, 4.0, 0.0, 3);
  auto worst = model.solution(1.0, 9);
  model.def.bestSolution = best;
  model.def.worstSolution = worst;
  model.x->SetLowerBound(5.0);
  store.recheckSolutions();
  EXPECT_EQ(store.getNumberOfSolutions(), 0);
  EXPECT_EQ(store.getEvaluatedSolutionCount(), 3);
  EXPECT_EQ(model.def.bestSolution, nullptr);
  EXPECT_EQ(model.def.worstSolution, worst);
  // The arrays' best solutions are not recomputed: the store still answers the former best.
  EXPECT_EQ(store.getBestSolution(), best);
}

TEST_F(RecheckSolutionsTest, BestIsTheFirstInSolutionOrderAndWorstTheLastFeasible) {
  // Equal objectives: the running best stays the earlier filed, the recheck takes the one
  // with the smaller iteration.
  auto later = fileAt(Kind::Feasible, 1.0, 2.0, 7);
  auto earlier = fileAt(Kind::Feasible, 2.0, 2.0, 3);
  auto worse = fileAt(Kind::Feasible, 3.0, 6.0, 5);
  auto negative = fileAt(Kind::Infeasible, 4.0, -1.0, 1);
  ASSERT_EQ(store.feasibleSolutions->bestSolution, later);
  store.recheckSolutions();
  EXPECT_EQ(store.feasibleSolutions->bestSolution, earlier);
  EXPECT_EQ(model.def.bestSolution, earlier);
  // The last of feasible and infeasible in solution order is infeasible: the worst stays.
  EXPECT_EQ(model.def.worstSolution, nullptr);

  requirement->upperBound = 20.0;
  store.recheckSolutions();
  EXPECT_EQ(model.def.bestSolution, negative);
  EXPECT_EQ(model.def.worstSolution, worse);
  EXPECT_EQ(store.infeasibleSolutions->bestSolution, nullptr);
}

TEST_F(RecheckSolutionsTest, ChangedObjectivesAreRecalculatedInVisitingOrder) {
  fileAt(Kind::Feasible, 1.0, 1.0, 1);
  fileAt(Kind::Feasible, 9.0, 2.0, 2);
  fileAt(Kind::Infeasible, 2.0, 3.0, 3);
  fileAt(Kind::Rejected, 3.0, 4.0, 4);
  model.x->SetUpperBound(8.0);
  model.def.singleObjs = {objective};
  objective->isChanged = true;
  store.recheckSolutions();
  // Feasible walk from the last: 2 is invalid and skips its objective step; then 1, the
  // infeasible 3, and the rejected walk from the last: 2 (moved there) and 4.
  EXPECT_EQ(objective->recalculated, (std::vector<std::int32_t>{1, 3, 2, 4}));

  objective->recalculated.clear();
  objective->isChanged = false;
  store.recheckSolutions();
  EXPECT_TRUE(objective->recalculated.empty());

  // An objective that clears its mark when recalculated is recalculated on the first visit only.
  objective->clearsMark = true;
  objective->isChanged = true;
  store.recheckSolutions();
  EXPECT_EQ(objective->recalculated, (std::vector<std::int32_t>{1}));
  EXPECT_FALSE(objective->isChanged);
}

TEST_F(RecheckSolutionsTest, OnlyChangedTextConstraintsAreSolvedAgain) {
  auto out = test::addTo(model.def, std::make_shared<CVantorelUserControlledVariable>("out"));
  auto text = std::make_shared<CVantorelStringConstraint>("onOut", "out * 2 <= 10");
  text->vantorelDef = &model.def;
  text->id = 1;
  model.def.constraintStrings.push_back(text);
  model.def.initializeStringConstraint(*text);
  ASSERT_EQ(text->requirements.size(), 1U);
  const CVantorelDualRequirement& onOut = *text->requirements[0];
  // Filed with a stale value 100 of "out * 2", which breaks the bound 10: infeasible.
  auto s = evaluated(Kind::Feasible, 1.0, 1, 1.0);
  s->setVariableValue(out->id, 1.0);
  s->setRequirementValue(onOut, 100.0);
  store.addSolution(s);
  ASSERT_EQ(store.getNumberOfInfeasibleSolutions(), 1);

  text->equationChanged = false;
  store.recheckSolutions();
  EXPECT_EQ(s->getRequirementValue(onOut), 100.0);
  EXPECT_EQ(store.getNumberOfInfeasibleSolutions(), 1);

  text->equationChanged = true;
  store.recheckSolutions();
  EXPECT_EQ(s->getRequirementValue(onOut), 2.0);
  EXPECT_EQ(iterations(*store.feasibleSolutions), std::vector<std::int32_t>{1});
  EXPECT_EQ(model.def.bestSolution, s);
  EXPECT_EQ(model.def.worstSolution, s);
}

TEST_F(RecheckSolutionsTest, FrontierRunRecalculatesThroughTheFrontier) {
  auto frontier = std::make_shared<RecordingFrontier>();
  model.def.frontierHooks = frontier;
  fileAt(Kind::Feasible, 1.0, 1.0, 1);
  fileAt(Kind::Feasible, 2.0, 2.0, 2);
  fileAt(Kind::Infeasible, 3.0, 3.0, 3);
  fileAt(Kind::Rejected, 4.0, 4.0, 4);
  objective->isChanged = false;
  model.def.singleObjs = {objective};
  store.recheckSolutions();
  EXPECT_EQ(frontier->recalculated, (std::vector<std::int32_t>{2, 1, 3, 4}));
  EXPECT_TRUE(objective->recalculated.empty());

  frontier->recalculated.clear();
  objective->isChanged = true;
  store.recheckSolutions();
  EXPECT_EQ(frontier->recalculated, (std::vector<std::int32_t>{2, 2, 1, 1, 3, 3, 4, 4}));
  EXPECT_TRUE(objective->recalculated.empty());
  EXPECT_TRUE(frontier->calculated.empty());
}

TEST_F(RecheckSolutionsTest, FeasibleObjectivesAreRecalculatedOnlyInAFrontierRun) {
  fileAt(Kind::Feasible, 1.0, 1.0, 1);
  fileAt(Kind::Infeasible, 2.0, 2.0, 2);
  fileAt(Kind::Feasible, 3.0, 3.0, 3);
  fileAt(Kind::Rejected, 4.0, 4.0, 4);
  store.recalculateFeasibleObjectives();
  EXPECT_TRUE(objective->recalculated.empty());
  auto frontier = std::make_shared<RecordingFrontier>();
  model.def.frontierHooks = frontier;
  store.recalculateFeasibleObjectives();
  EXPECT_EQ(frontier->calculated, (std::vector<std::int32_t>{1, 3}));
  EXPECT_TRUE(frontier->recalculated.empty());
}

TEST_F(RecheckSolutionsTest, EmptyStoreClearsTheBest) {
  model.def.bestSolution = model.solution(1.0, 1);
  store.recheckSolutions();
  EXPECT_EQ(model.def.bestSolution, nullptr);
}

}  // namespace
}  // namespace vantorel
