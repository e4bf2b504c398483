// The client's suggestions into the suggested queue: plain ones mapped, required and evaluated
// ones taken as given, duplicates refused and counted in the run's count only, handed-out
// replications queued as they are, and a stale suggestion refused without queueing the ones
// before it twice.
#include "generators/SuggestedSolutionGenerator.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "model/CVantorelContinuousVariable.h"
#include "model/CVantorelIntegerVariable.h"
#include "solution/GeneratorIds.h"
#include "solution/Solution.h"
#include "solution/SolutionInfo.h"
#include "solution/UnevaluatedSolutionManager.h"
#include "support/EngineError_support.h"
#include "support/GeneratorRun_support.h"

namespace vantorel {
namespace {

using test::expectEngineError;
using test::GeneratorRunModel;

const char* const kStale =
    "Error in suggested solution.  Decision variables were added after the suggested solution was added.";

// n integer in [0, 10] and x in [0, 10], prepared.
struct SuggestionRun {
  SuggestionRun() {
    n = run.add(std::make_shared<CVantorelIntegerVariable>("n", 0.0, 10.0));
    x = run.add(std::make_shared<CVantorelContinuousVariable>("x", 0.0, 10.0));
    run.prepare();
  }

  std::shared_ptr<Solution> suggest(double nValue, double xValue, bool evaluated = false,
                                    bool required = false) {
    auto s = run.solution({nValue, xValue});
    s->suggestedEvaluated = evaluated;
    s->ignoreMapping = required;
    run.def.suggestedSolutions.push_back(s);
    return s;
  }
  std::vector<std::shared_ptr<Solution>> suggestedQueue() const {
    return run.def.queueSuggested->getReadyForEvaluation().getSolutions();
  }
  void move() { SuggestedSolutionGenerator(run.def, 1e-8).addSuggestedSolutionsToUnevaluated(); }

  GeneratorRunModel run;
  std::shared_ptr<CVantorelIntegerVariable> n;
  std::shared_ptr<CVantorelContinuousVariable> x;
};

TEST(SuggestedSolutions, PlainOnesAreMappedRequiredAndEvaluatedOnesAreNot) {
  SuggestionRun r;
  r.suggest(3.4, 1.0);
  r.suggest(5.4, 2.0, false, true);
  r.suggest(7.6, 3.0, true, true);
  r.run.def.currentIteration = 12;
  r.move();
  EXPECT_TRUE(r.run.def.suggestedSolutions.empty());
  const auto queued = r.suggestedQueue();
  ASSERT_EQ(queued.size(), 3u);
  const double expected[] = {3.0, 5.4, 7.6};
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(GeneratorRunModel::value(*queued[i], *r.n), expected[i]) << i;
    ASSERT_TRUE(queued[i]->solutionInfo) << i;
    EXPECT_EQ(queued[i]->solutionInfo->algorithm, toInt(SolutionGeneratorId::UserSuggested)) << i;
    EXPECT_EQ(queued[i]->solutionInfo->iteration, 0) << i;
    EXPECT_EQ(queued[i]->solutionInfo->permutationAlgorithm, -1) << i;
    EXPECT_FALSE(queued[i]->solutionInfo->referenceSet.has_value()) << i;
  }
  EXPECT_EQ(r.run.queued(), 0);
  EXPECT_EQ(r.run.def.internalStats.m_AddedSolution.load(), 0);
}

TEST(SuggestedSolutions, DuplicateOfAnEvaluatedSolutionCountsOnlyTheRunsCount) {
  SuggestionRun r;
  r.run.fileEvaluated({4.0, 4.0}, 1);
  r.suggest(4.0, 4.0);
  r.suggest(4.0, 4.0, true, true);
  r.move();
  EXPECT_TRUE(r.suggestedQueue().empty());
  EXPECT_TRUE(r.run.def.suggestedSolutions.empty());
  EXPECT_EQ(r.run.def.internalStats.m_DuplicateSolution.load(), 2);
  EXPECT_EQ(r.run.duplicatesOf(SolutionGeneratorId::UserSuggested), 0);
  EXPECT_EQ((*r.run.def.internalStats.generatorDuplicateSolution)[0], 0);
}

TEST(SuggestedSolutions, HandedOutReplicationIsQueuedAsItIs) {
  // A replication of iteration 3 duplicates an evaluated solution and lies off n's steps; it
  // is queued without mapping or duplicate test.
  SuggestionRun r;
  r.run.fileEvaluated({4.5, 4.0}, 1);
  auto replication = r.suggest(4.5, 4.0);
  replication->iteration = 3;
  replication->replicationId = 2;
  r.move();
  const auto queued = r.suggestedQueue();
  ASSERT_EQ(queued.size(), 1u);
  EXPECT_EQ(queued[0], replication);
  EXPECT_EQ(GeneratorRunModel::value(*queued[0], *r.n), 4.5);
  EXPECT_EQ(r.run.def.internalStats.m_DuplicateSolution.load(), 0);
}

TEST(SuggestedSolutions, StaleSuggestionLeavesTheMovedOnesOutOfTheList) {
  // The second suggestion was made when the definition had one variable fewer. The first is
  // queued before the refusal and leaves the list; a second call refuses again and queues
  // nothing twice.
  SuggestionRun r;
  auto first = r.suggest(1.0, 1.0);
  auto stale = std::make_shared<Solution>(r.run.def);
  stale->varValues.pop_back();
  r.run.def.suggestedSolutions.push_back(stale);
  auto last = r.suggest(2.0, 2.0);
  expectEngineError([&] { r.move(); }, -11070, kStale);
  ASSERT_EQ(r.suggestedQueue().size(), 1u);
  EXPECT_EQ(r.suggestedQueue()[0], first);
  EXPECT_EQ(r.run.def.suggestedSolutions, (std::vector<std::shared_ptr<Solution>>{stale, last}));
  expectEngineError([&] { r.move(); }, -11070, kStale);
  EXPECT_EQ(r.suggestedQueue().size(), 1u);
  EXPECT_EQ(r.run.def.suggestedSolutions.size(), 2u);
}

}  // namespace
}  // namespace vantorel
