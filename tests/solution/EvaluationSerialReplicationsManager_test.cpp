// The serial replications manager: one copy per return until the parent is complete,
// completion at the first confidence stop from the minimum on, the suggested queue searched
// for an iteration that is not out, and the base's clean-up after a rejected replication.
#include "solution/EvaluationSerialReplicationsManager.h"

#include <gtest/gtest.h>

#include <any>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "solution/ConfidenceSettings.h"
#include "solution/EvaluationManagerModel.h"

namespace vantorel {
namespace {

using Queued = std::vector<std::pair<std::int32_t, std::int32_t>>;
using Solutions = std::vector<std::shared_ptr<Solution>>;
using SerialManager = test::Opened<EvaluationSerialReplicationsManager>;

// The number of queued copies (iteration above 0) of each iteration: at most one.
void expectAtMostOneCopyPerIteration(const Queued& queued) {
  for (std::size_t i = 0; i < queued.size(); ++i) {
    for (std::size_t j = i + 1; j < queued.size(); ++j) {
      if (queued[i].first > 0) {
        EXPECT_NE(queued[i].first, queued[j].first) << "two copies queued";
      }
    }
  }
}

TEST(SerialReplicationsManager, ConstructionHasNoLimitOnTheMinimum) {
  test::EvaluationManagerModel m;
  SerialManager& manager = m.start<EvaluationSerialReplicationsManager>(3, 4, 9);
  EXPECT_EQ(manager.minReps, 4);
  EXPECT_EQ(manager.maxReps, 9);
  EXPECT_EQ(manager.numberOfSlots(), 3);
  EXPECT_EQ(manager.replicationBatchSize, 1);
  // No copies are queued at hand-out, so a minimum the base refuses is taken.
  test::EvaluationManagerModel huge;
  EXPECT_EQ(huge.start<EvaluationSerialReplicationsManager>(1, 2147483647, 2147483647).minReps, 2147483647);
}

TEST(SerialReplicationsManager, MinimumThreeYieldsOneCopyPerReturn) {
  test::EvaluationManagerModel m;
  SerialManager& manager = m.start<EvaluationSerialReplicationsManager>(2, 3);
  const auto first = m.queue(4.0);
  const auto second = m.queue(6.0);

  // No copies at hand-out: the second evaluator takes the next point, not a copy.
  const CVantorelSolution h1 = m.handOut();
  EXPECT_EQ(h1.solution, first);
  EXPECT_EQ(first->iteration, 1);
  EXPECT_EQ(first->replicationId, 1);
  EXPECT_EQ(m.unevaluated(), (Queued{{-1, 0}}));
  const CVantorelSolution h2 = m.handOut();
  EXPECT_EQ(h2.solution, second);
  EXPECT_EQ(second->iteration, 2);
  EXPECT_TRUE(m.unevaluated().empty());
  EXPECT_FALSE(manager.getNewSolution().has_value());

  // Each return queues exactly the next copy of its own iteration.
  CVantorelSolution out1 = h1;
  CVantorelSolution out2 = h2;
  const CVantorelSolution r1 = m.complete(out1, 10.0);
  EXPECT_EQ(r1.solution, first);
  EXPECT_EQ(m.unevaluated(), (Queued{{1, 2}}));
  m.complete(out2, 20.0);
  EXPECT_EQ(m.unevaluated(), (Queued{{2, 2}, {1, 2}}));
  expectAtMostOneCopyPerIteration(m.unevaluated());

  out1 = m.handOut();
  out2 = m.handOut();
  EXPECT_EQ(m.def.currentIteration, 2);
  EXPECT_EQ(std::pair(out1.solution->iteration, out1.solution->replicationId), std::pair(2, 2));
  EXPECT_EQ(std::pair(out2.solution->iteration, out2.solution->replicationId), std::pair(1, 2));
  // While an iteration is out, nothing of it is queued.
  EXPECT_TRUE(m.unevaluated().empty());
  out2.solution->metadata["late"] = std::int32_t{1};
  m.complete(out2, 12.0);
  EXPECT_EQ(m.unevaluated(), (Queued{{1, 3}}));
  // The returned solution's metadata entries stay with it.
  EXPECT_EQ(first->metadata.count("late"), 0U);

  out2 = m.handOut();
  const CVantorelSolution filed = m.complete(out2, 14.0);
  EXPECT_EQ(filed.solution, first);
  EXPECT_EQ(first->numReps, 3);
  EXPECT_EQ(first->replicationId, 3);
  EXPECT_EQ(first->terminationReason, 1);
  EXPECT_TRUE(first->isEvaluated);
  EXPECT_EQ(m.factory->received, (Solutions{first}));
  EXPECT_EQ(m.def.queueEvaluated->getEvaluatedSolutionCount(), 1);
  // Nothing more of a complete iteration is queued.
  EXPECT_TRUE(m.unevaluated().empty());
  EXPECT_EQ(manager.replicatingSolutions.count(1), 0U);
  EXPECT_EQ(manager.replicatingSolutions.count(2), 1U);
  EXPECT_EQ(m.driver.reported.size(), 4U);
}

// The objective values returned in turn, and the number of replications at which the parent
// completes: the first confidence stop at or after the minimum.
TEST(SerialReplicationsManager, CompletionAtFirstConfidenceStopFromTheMinimum) {
  struct Case {
    const char* name;
    std::int32_t minimum;
    std::vector<double> values;
    std::int32_t completesAt;
    std::int32_t reason;
  };
  const Case cases[] = {
      // Met from the second return on, but not before the minimum of 3.
      {"MetBelowMinimumWaitsForIt", 3, {20.0, 20.0, 20.0, 20.0}, 3, 2},
      // Spread out first: the half-width at level 2 falls below a quarter of the mean of 20
      // at the seventh value (4.135 against 5; 5.017 at the sixth).
      {"MetLaterStopsThere", 2, {10.0, 30.0, 20.0, 20.0, 20.0, 20.0, 20.0, 20.0, 20.0}, 7, 2},
      // Never met: the maximum of 10 ends it.
      {"NeverMetStopsAtTheMaximum", 2, {10.0, 30.0, 10.0, 30.0, 10.0, 30.0, 10.0, 30.0, 10.0, 30.0}, 10, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    test::EvaluationManagerModel m;
    m.cost->confidenceSettings = std::make_shared<ConfidenceSettings>(1, 2, 0.25);
    m.start<EvaluationSerialReplicationsManager>(1, c.minimum, 10);
    const auto point = m.queue(4.0);
    std::int32_t returns = 0;
    for (const double value : c.values) {
      if (!m.factory->received.empty()) break;
      m.complete(m.handOut(), value);
      ++returns;
    }
    EXPECT_EQ(returns, c.completesAt);
    EXPECT_EQ(m.factory->received, (Solutions{point}));
    EXPECT_EQ(point->numReps, c.completesAt);
    EXPECT_EQ(point->terminationReason, c.reason);
    EXPECT_TRUE(m.unevaluated().empty());
  }
}

TEST(SerialReplicationsManager, SuggestedCopyOfAnIterationOutBlocksTheHandOut) {
  test::EvaluationManagerModel m;
  SerialManager& manager = m.start<EvaluationSerialReplicationsManager>(3, 2);
  const auto suggested = m.suggest(4.0);
  const CVantorelSolution h1 = m.handOut();
  ASSERT_EQ(h1.solution, suggested);
  // A client replication of the same point waits in the suggested queue, the unevaluated
  // queue is full.
  const auto copy = m.candidate(4.0, test::EvaluationManagerModel::kSuggested);
  copy->iteration = 1;
  copy->replicationId = 2;
  m.def.queueSuggested->add(copy);
  for (const double value : {1.0, 2.0, 3.0}) m.queue(value);

  EXPECT_EQ(manager.getSolutionForEvaluation(), nullptr);
  EXPECT_FALSE(manager.getNewSolution().has_value());
  EXPECT_TRUE(manager.isIterationOutForEvaluation(1));
  EXPECT_FALSE(manager.isIterationOutForEvaluation(2));
  EXPECT_EQ(m.suggested(), (Queued{{1, 2}}));
  EXPECT_EQ(m.unevaluated(), (Queued{{-1, 0}, {-1, 0}, {-1, 0}}));

  // A suggested solution of another iteration behind it is taken from its position.
  const auto other = m.suggest(5.0);
  const CVantorelSolution h2 = m.handOut();
  EXPECT_EQ(h2.solution, other);
  EXPECT_EQ(other->iteration, 2);
  EXPECT_EQ(m.suggested(), (Queued{{1, 2}}));

  // The return of replication 1 queues no copy of replication 2, which the suggested queue
  // has; once the iteration is no longer out the suggested copy goes first.
  m.complete(h1, 7.0);
  EXPECT_EQ(m.suggested(), (Queued{{1, 2}}));
  EXPECT_EQ(m.unevaluated().size(), 3U);
  const CVantorelSolution h3 = m.handOut();
  EXPECT_EQ(h3.solution, copy);
  EXPECT_EQ(m.def.currentIteration, 2);
}

TEST(SerialReplicationsManager, RejectedReplicationFilesParentQueuesNothing) {
  test::EvaluationManagerModel m;
  SerialManager& manager = m.start<EvaluationSerialReplicationsManager>(1, 3);
  const auto point = m.queue(4.0);
  m.complete(m.handOut(), 5.0);
  const CVantorelSolution second = m.handOut();
  const CVantorelSolution back = m.reject(second);
  EXPECT_EQ(back.solution, second.solution);
  EXPECT_TRUE(m.unevaluated().empty());
  EXPECT_TRUE(manager.replicatingSolutions.empty());
  EXPECT_EQ(m.factory->received, (Solutions{point}));
  EXPECT_TRUE(manager.vantorelCanStop());
}

}  // namespace
}  // namespace vantorel
