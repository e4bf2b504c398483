// The unevaluated-solution queue: positional reads that unlock, silent refusals past the end,
// the queued-replication test, the count of exact copies and the recheck after a model change.
#include "solution/UnevaluatedSolutionManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "support/SolutionList_support.h"

namespace vantorel {
namespace {

using test::expectEngineError;
using Solutions = std::vector<std::shared_ptr<Solution>>;

// Each test drives the definition's own unevaluated queue through the fixture and checks the order
// left in its list, the lock flag of the solutions and the answers to its queries. Adding a
// solution locks it; a positional read, a removal or a recheck unlocks it, while clearing the
// queue does not. Some tests build a second manager on the same definition to show what a manager
// owns itself and what it takes from the definition.
class UnevaluatedSolutionManagerTest : public ::testing::Test {
 protected:
  UnevaluatedSolutionManager& queue() { return *model.def.queueUnevaluated; }
  // Returns the list by value, so a snapshot taken before a change is unaffected by it; comparing
  // snapshots checks identity and order, since the elements are shared pointers.
  Solutions queued() { return queue().getReadyForEvaluation().getSolutions(); }

  // GoogleTest builds a new fixture for each test, so no queue contents or changed bounds carry
  // over.
  test::SolutionListModel model;
};

TEST_F(UnevaluatedSolutionManagerTest, QueueAndItsListShareTheName) {
  UnevaluatedSolutionManager suggested(model.def, "SuggestedSolutions");
  EXPECT_EQ(suggested.mgrName, "SuggestedSolutions");
  EXPECT_EQ(suggested.getReadyForEvaluation().mgrName, "SuggestedSolutions");
  EXPECT_EQ(suggested.getReadyForEvaluation().getSortType(), SolutionManager::SortType::SORT_TAIL);
  EXPECT_EQ(suggested.getReadyForEvaluation().getMaximumSolutions(), -1);
  EXPECT_EQ(suggested.getNumberOfSolutions(), 0);
  // Removing from the head of an empty queue raises an engine error, unlike takeHead, which
  // returns null.
  expectEngineError([&] { suggested.removeSolutionFromHead(); }, -10000,
                    "Internal Vantorel Error. (RemoveSolutionFromHead() list is empty.)");
}

TEST_F(UnevaluatedSolutionManagerTest, PositionalReadUnlocksAndLeavesItQueued) {
  auto a = model.solution(1.0, 3), b = model.solution(2.0, 7);
  queue().add(a);
  queue().addHead(b);
  EXPECT_EQ(queue().toString(), "-S7 S3 ");
  EXPECT_TRUE(b->isLocked);
  // The read unlocks only the solution it returns: b at position 0 is freed, a stays locked, and
  // both remain queued.
  EXPECT_EQ(queue().getSolutionAt(0), b);
  EXPECT_FALSE(b->isLocked);
  EXPECT_TRUE(a->isLocked);
  EXPECT_EQ(queue().getNumberOfSolutions(), 2);
  // With two solutions queued, 2 is the first position past the end; it gives null just as a
  // negative position does.
  EXPECT_EQ(queue().getSolutionAt(2), nullptr);
  EXPECT_EQ(queue().getSolutionAt(-1), nullptr);
}

TEST_F(UnevaluatedSolutionManagerTest, RemoveSolutionAtPastTheEndDoesNothing) {
  auto a = model.solution(1.0, 3), b = model.solution(2.0, 7);
  queue().add(a);
  queue().add(b);
  queue().removeSolutionAt(2);
  queue().removeSolutionAt(-1);
  EXPECT_EQ(queued(), (Solutions{a, b}));
  queue().removeSolutionAt(0);
  EXPECT_EQ(queued(), Solutions{b});
  EXPECT_FALSE(a->isLocked);
}

TEST_F(UnevaluatedSolutionManagerTest, HeadAndReplicationSolutionsAndClear) {
  auto fresh = model.solution(1.0, -1), handed = model.solution(2.0, 5), last = model.solution(3.0, -1);
  for (const auto& s : {fresh, handed, last}) queue().add(s);
  // The solution with iteration 5 is found behind the head, because an iteration of -1 does not
  // count as a replication.
  EXPECT_EQ(queue().getReplicationSolution(), handed);
  EXPECT_EQ(queue().removeSolutionFromHead(), fresh);
  EXPECT_FALSE(fresh->isLocked);
  queue().clear();
  EXPECT_EQ(queue().getNumberOfSolutions(), 0);
  // Clearing drops the solution from the queue but leaves its lock set, so a holder of the pointer
  // still sees it locked.
  EXPECT_TRUE(last->isLocked);
}

// A caller holding the queue's lock across several operations excludes every change of the
// list, whichever of the queue's or the list's operations makes it: the two share one lock.
TEST_F(UnevaluatedSolutionManagerTest, QueueLockIsItsListsLock) {
  EXPECT_EQ(&queue().getLock(), &queue().getReadyForEvaluation().getLock());
  UnevaluatedSolutionManager suggested(model.def, "SuggestedSolutions");
  // A second manager has its own lock even on the same definition, so holding one does not exclude
  // changes to the other.
  EXPECT_NE(&suggested.getLock(), &queue().getLock());
}

TEST_F(UnevaluatedSolutionManagerTest, TakeHeadAndTakeReplicationOrHead) {
  EXPECT_EQ(queue().takeHead(), nullptr);
  EXPECT_EQ(queue().takeReplicationOrHead(), nullptr);
  auto fresh = model.solution(1.0, -1), handed = model.solution(2.0, 5), last = model.solution(3.0, -1);
  for (const auto& s : {fresh, handed, last}) queue().add(s);
  // The replication is taken ahead of the older head; once only iterations of -1 remain, the next
  // call falls back to the head.
  EXPECT_EQ(queue().takeReplicationOrHead(), handed);
  EXPECT_EQ(queue().takeReplicationOrHead(), fresh);
  EXPECT_FALSE(fresh->isLocked);
  EXPECT_EQ(queue().takeHead(), last);
  EXPECT_FALSE(last->isLocked);
  EXPECT_EQ(queue().getNumberOfSolutions(), 0);
}

TEST_F(UnevaluatedSolutionManagerTest, IsQueuedComparesIterationAndReplication) {
  auto never = model.solution(1.0, -1);
  auto replication = model.solution(2.0, 4);
  replication->replicationId = 2;
  queue().add(never);
  queue().add(replication);
  // A solution with iteration -1 is reported as not queued even though it is in the list.
  EXPECT_FALSE(queue().solutionIsQueued(*never));
  // The value 8.0 differs from the queued 2.0 and still matches, as only iteration and replication
  // are compared.
  auto copy = model.solution(8.0, 4);
  copy->replicationId = 2;
  EXPECT_TRUE(queue().solutionIsQueued(*copy));
  copy->replicationId = 3;
  EXPECT_FALSE(queue().solutionIsQueued(*copy));
  EXPECT_FALSE(queue().solutionIsQueued(*model.solution(2.0, 5)));
}

TEST_F(UnevaluatedSolutionManagerTest, CountReplicatingCountsExactMatches) {
  auto a = model.solution(4.0), b = model.solution(4.0), near = model.solution(4.01),
       other = model.solution(6.0);
  for (const auto& s : {a, near, b, other}) queue().add(s);
  auto outside = model.solution(4.0);
  // Zeroing the hash shows that the count computes it on the solution passed in, which is
  // therefore modified by the query.
  outside->hashValue = 0;
  EXPECT_EQ(queue().countReplicatingSolutions(*outside), 2);
  EXPECT_EQ(outside->hashValue, a->hashValue);
  // A queued solution counts itself: a and b give 2, and 4.01 is not an exact match.
  EXPECT_EQ(queue().countReplicatingSolutions(*a), 2);
  EXPECT_EQ(queue().countReplicatingSolutions(*other), 1);
  EXPECT_EQ(queue().countReplicatingSolutions(*model.solution(9.0)), 0);
}

TEST_F(UnevaluatedSolutionManagerTest, DuplicateQueries) {
  auto stored = model.solution(4.0, 1);
  queue().add(stored);
  auto candidate = model.solution(4.0);
  // The result is the queued object, not the candidate, and a tolerance of 0.0 still accepts equal
  // values.
  EXPECT_EQ(queue().getDuplicateSolution(*candidate, 0.0), stored);
  EXPECT_TRUE(queue().isDuplicateSolution(*candidate, 0.0));
  EXPECT_FALSE(queue().isDuplicateSolution(*model.solution(4.5), 0.0));
}

TEST_F(UnevaluatedSolutionManagerTest, RecheckDropsInvalidAndUnlocksTheRest) {
  auto a = model.solution(1.0), b = model.solution(2.0), c = model.solution(3.0);
  for (const auto& s : {a, b, c}) queue().add(s);
  queue().recheckSolutions();
  EXPECT_EQ(queued(), (Solutions{a, b, c}));
  for (const auto& s : {a, b, c}) EXPECT_FALSE(s->isLocked);
  // The bounds become [1.5, 2.5], so 1.0 and 3.0 fall outside and only b at 2.0 survives the
  // recheck.
  model.x->SetUpperBound(2.5);
  model.x->SetLowerBound(1.5);
  UnevaluatedSolutionManager suggested(model.def, "SuggestedSolutions");
  suggested.recheckSolutions();  // works on the definition's unevaluated queue
  EXPECT_EQ(queued(), Solutions{b});
}

}  // namespace
}  // namespace vantorel
