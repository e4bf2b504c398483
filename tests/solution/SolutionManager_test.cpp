// The ordered solution lists: arrival order, the bounded penalized order, the combination
// batch clean-up, duplicates, removals, new-solution tracking and the text form.
#include "solution/SolutionManager.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "search/CVantorelSearchParameters.h"
#include "solution/SolutionInfo.h"
#include "solution/UnevaluatedSolutionManager.h"
#include "support/SolutionList_support.h"

namespace vantorel {
namespace {

using test::expectEngineError;
using SortType = SolutionManager::SortType;
using Solutions = std::vector<std::shared_ptr<Solution>>;

// Gives each test an empty arrival-order list, tail, and a list, refSet, that starts with the same
// default order until referenceSet() turns it into a bounded ranking.
class SolutionManagerTest : public ::testing::Test {
 protected:
  // A penalized-order list bounded to the given size, holding solutions of the given values
  // with iterations 1, 2, ...
  SolutionManager& referenceSet(std::int32_t size, const std::vector<double>& values) {
    // The order and the bound must be set before the first add, because a solution gets its place
    // when it is added.
    refSet.setSortType(SortType::SORT_PENALIZEDOBJ);
    refSet.setMaximumSolutions(size);
    // Iterations number the arrivals, so S numbers in the expected texts tell which value went
    // where: with {1.0, 3.0}, S2 is the solution of value 3.0.
    for (const double value : values) refSet.add(model.penalized(value, ++iteration));
    return refSet;
  }

  // Must stay declared before the two lists, which are constructed from its definition.
  test::SolutionListModel model;
  SolutionManager refSet{model.def, "ReferenceSet"};
  SolutionManager tail{model.def, "SuggestedSolutions"};
  // Last iteration given out by referenceSet(). Tests that add more solutions can continue from it
  // without repeating a number.
  std::int32_t iteration = 0;
};

// The text form is a dash followed by one "S<iteration> " entry per solution, so an empty list is
// just the dash. The numeric values of the two sort types are pinned as well.
TEST_F(SolutionManagerTest, NewListIsEmptyArrivalOrderedAndUnbounded) {
  EXPECT_EQ(tail.mgrName, "SuggestedSolutions");
  EXPECT_EQ(tail.getSortType(), SortType::SORT_TAIL);
  EXPECT_EQ(tail.getMaximumSolutions(), -1);
  EXPECT_FALSE(tail.isTrackNewSolutions);
  EXPECT_EQ(tail.getNumberOfSolutions(), 0);
  EXPECT_EQ(tail.toString(), "-");
  EXPECT_EQ(static_cast<std::int32_t>(SortType::SORT_TAIL), 0);
  EXPECT_EQ(static_cast<std::int32_t>(SortType::SORT_PENALIZEDOBJ), 1);
}

// Reading a position outside the list answers nullptr, whereas removeSolutionAt() raises an error
// for the same positions.
TEST_F(SolutionManagerTest, TailListAppendsAndHeadInsertsAndBothLock) {
  auto a = model.solution(1.0, 3), b = model.solution(2.0, 7), c = model.solution(3.0, 9);
  tail.add(a);
  tail.add(b);
  tail.addHead(c);
  EXPECT_EQ(tail.getSolutions(), (Solutions{c, a, b}));
  EXPECT_EQ(tail.toString(), "-S9 S3 S7 ");
  for (const auto& s : {a, b, c}) EXPECT_TRUE(s->isLocked);
  EXPECT_EQ(tail.getSolutionAt(2), b);
  EXPECT_EQ(tail.getSolutionAt(3), nullptr);
  EXPECT_EQ(tail.getSolutionAt(-1), nullptr);
  EXPECT_TRUE(b->isLocked);  // a plain list's read does not unlock
}

TEST_F(SolutionManagerTest, IterationsAreTheListsSolutionsIterationsHeadFirst) {
  EXPECT_TRUE(tail.getIterations().empty());
  auto a = model.solution(1.0, 3), b = model.solution(2.0, 7), c = model.solution(3.0, 9);
  tail.add(a);
  tail.add(b);
  tail.addHead(c);
  EXPECT_EQ(tail.getIterations(), (std::vector<std::int32_t>{9, 3, 7}));
  // Values 4.0, 1.0, 3.0 and 2.0 arrive as S1 to S4. The fourth arrival pushes S1 out of the list
  // of three, leaving S2, S4, S3 by rising value.
  SolutionManager& ranked = referenceSet(3, {4.0, 1.0, 3.0, 2.0});
  EXPECT_EQ(ranked.getIterations(), (std::vector<std::int32_t>{2, 4, 3}));
}

TEST_F(SolutionManagerTest, IterationListIsSharedUntilTheListChanges) {
  // An empty list gives a present, empty iteration list. An absent one would not compare equal to
  // an empty vector.
  EXPECT_EQ(tail.getIterationList(), std::vector<std::int32_t>{});
  auto a = model.solution(1.0, 3), b = model.solution(2.0, 7);
  tail.add(a);
  tail.add(b);
  const IterationList first = tail.getIterationList();
  EXPECT_EQ(first, (std::vector<std::int32_t>{3, 7}));
  // Equal addresses show that an unchanged list hands out the same array again. Holders of first
  // keep their values after later changes, since a changed list answers with another array.
  EXPECT_EQ(&*tail.getIterationList(), &*first);
  tail.addHead(model.solution(3.0, 9));
  const IterationList second = tail.getIterationList();
  EXPECT_EQ(second, (std::vector<std::int32_t>{9, 3, 7}));
  EXPECT_EQ(first, (std::vector<std::int32_t>{3, 7}));
  tail.removeSolutionFromHead();
  EXPECT_EQ(tail.getIterationList(), (std::vector<std::int32_t>{3, 7}));
}

// Walks one list through each kind of insertion and removal, comparing the stored count with the
// real length after every step.
TEST_F(SolutionManagerTest, CountFollowsEveryChangeOfTheList) {
  // The count is read without the lock: every operation that changes the list must leave it
  // equal to the list's length.
  const auto expectCount = [](const SolutionManager& list, std::size_t length) {
    EXPECT_EQ(list.solutions.size(), length);
    EXPECT_EQ(list.getNumberOfSolutions(), static_cast<std::int32_t>(length));
  };
  expectCount(tail, 0);
  for (std::int32_t i = 1; i <= 6; ++i) tail.add(model.solution(1.0, i));
  expectCount(tail, 6);
  tail.addHead(model.solution(2.0, 9));
  expectCount(tail, 7);
  tail.removeSolutionFromHead();
  expectCount(tail, 6);
  tail.removeSolutionAt(2);
  expectCount(tail, 5);
  // Positions 0 and 4 are the two ends of the five solutions left, so three remain.
  tail.removeSolutionsAt({0, 4});
  expectCount(tail, 3);
  tail.clearList(1);
  expectCount(tail, 1);
  tail.clearList(0);
  expectCount(tail, 0);
  // A bounded list counts the insertion and the worst solution it drops again.
  referenceSet(3, {3.0, 2.0, 1.0});
  expectCount(refSet, 3);
  refSet.add(model.penalized(0.5, ++iteration));
  expectCount(refSet, 3);
  refSet.add(model.penalized(9.0, ++iteration));
  expectCount(refSet, 3);
}

// Before the last add the list reads S1 S3 S2 S4, as S3 already went in front of its equal S2. S5
// then goes in front of both, so the latest arrival leads a tie.
TEST_F(SolutionManagerTest, PenalizedOrderPutsANewSolutionInFrontOfEqualValues) {
  referenceSet(10, {1.0, 2.0, 2.0, 3.0});
  refSet.add(model.penalized(2.0, 5));
  EXPECT_EQ(refSet.toString(), "-S1 S5 S3 S2 S4 ");  // values 1.0, 2.0, 2.0, 2.0, 3.0
}

// The direction comes from the objective of the definition and is switched before the list is
// filled. Ties still put the newer solution first: S4 before S2, both at 3.0.
TEST_F(SolutionManagerTest, MaximisingKeepsTheLargestAtTheHead) {
  model.cost->isMinimize = false;
  referenceSet(10, {1.0, 3.0, 2.0, 3.0});
  EXPECT_EQ(refSet.toString(), "-S4 S2 S3 S1 ");
}

TEST_F(SolutionManagerTest, FullBoundedListTakesABetterSolutionAndRefusesAWorseOne) {
  referenceSet(3, {1.0, 2.0, 3.0});
  // Keeps a pointer to S3, the solution that the better one will push out, so its flag can be
  // checked afterwards.
  const auto third = refSet.getSolutionAt(2);
  auto better = model.penalized(0.5, 4);
  // The list records the position of an accepted solution here. A fresh record says -1, so the 0
  // found later must have been written by add().
  better->solutionInfo = std::make_shared<SolutionInfo>(1);
  refSet.add(better);
  EXPECT_EQ(refSet.toString(), "-S4 S1 S2 ");
  EXPECT_EQ(better->solutionInfo->referenceSetPosition, 0);
  EXPECT_TRUE(third->isLocked);  // the discarded solution keeps its flag
  auto worse = model.penalized(9.0, 5);
  // Value 9.0 would rank fourth in a list of three, so the list stays as it was. The refused
  // solution is nevertheless left locked.
  refSet.add(worse);
  EXPECT_EQ(refSet.toString(), "-S4 S1 S2 ");
  EXPECT_TRUE(worse->isLocked);
}

// By its value of -5.0 this solution would lead the list. Being unevaluated it ranks as 0, between
// -1.0 and 1.0.
TEST_F(SolutionManagerTest, UnevaluatedSolutionIsPlacedAsZero) {
  referenceSet(10, {-1.0, 1.0});
  auto unevaluated = model.penalized(-5.0, 3);
  unevaluated->isEvaluated = false;
  refSet.add(unevaluated);
  EXPECT_EQ(refSet.toString(), "-S1 S3 S2 ");
}

// The list's order is the total order with NaN last: a number goes before a NaN already
// listed, and a NaN after every number.
TEST_F(SolutionManagerTest, NaNComesAfterEveryNumber) {
  // Every plain less-than comparison with NaN is false, so a simple value test could place these
  // solutions anywhere. The second NaN goes in front of the first, as with other equal values.
  referenceSet(10, {1.0, std::numeric_limits<double>::quiet_NaN()});
  refSet.add(model.penalized(5.0, 3));
  EXPECT_EQ(refSet.toString(), "-S1 S3 S2 ");
  refSet.add(model.penalized(std::numeric_limits<double>::quiet_NaN(), 4));
  EXPECT_EQ(refSet.toString(), "-S1 S3 S4 S2 ");
}

// A maximum of -1 means no limit for an arrival-order list, but a penalized list with that maximum
// stays empty. Such a list needs its size set before use.
TEST_F(SolutionManagerTest, UnboundedPenalizedListTakesNothing) {
  referenceSet(-1, {1.0});
  EXPECT_EQ(refSet.getNumberOfSolutions(), 0);
}

TEST_F(SolutionManagerTest, RemoveSolutionsAtCompactsInOnePass) {
  Solutions all;
  for (std::int32_t i = 0; i < 8; ++i) {
    all.push_back(model.solution(static_cast<double>(i), i));
    tail.add(all.back());
  }
  // The positions refer to the list as it was before the call. Removing them one at a time would
  // shift the rest: once 0 is gone, position 1 would hold the former number 2. This removal also
  // leaves the lock flag set, unlike removeSolutionAt().
  tail.removeSolutionsAt({0, 1, 2, 5, 7});
  EXPECT_EQ(tail.getSolutions(), (Solutions{all[3], all[4], all[6]}));
  EXPECT_TRUE(all[0]->isLocked);
  tail.removeSolutionsAt({-1, 3, 0, 0});  // outside and repeated positions: only 0 counts
  EXPECT_EQ(tail.getSolutions(), (Solutions{all[4], all[6]}));
}

// Position 3 is one past the end of three solutions. A failed removal must leave the list as it
// was, and a successful one unlocks the solution it returns.
TEST_F(SolutionManagerTest, RemovalsByPositionAndFromTheHead) {
  auto a = model.solution(1.0, 1), b = model.solution(2.0, 2), c = model.solution(3.0, 3);
  for (const auto& s : {a, b, c}) tail.add(s);
  for (const std::int32_t bad : {3, -1}) {
    expectEngineError([&] { tail.removeSolutionAt(bad); }, -10000,
                      "Internal Vantorel Error. (RemoveSolutionAt() index out of range.)");
  }
  EXPECT_EQ(tail.getNumberOfSolutions(), 3);
  EXPECT_EQ(tail.removeSolutionAt(2), c);
  EXPECT_FALSE(c->isLocked);
  EXPECT_EQ(tail.removeSolutionFromHead(), a);
  EXPECT_FALSE(a->isLocked);
  EXPECT_EQ(tail.removeSolutionFromHead(), b);
  // Taking from an empty list is an error here, so callers check the count first or use
  // takeHead(), which answers nullptr.
  expectEngineError([&] { tail.removeSolutionFromHead(); }, -10000,
                    "Internal Vantorel Error. (RemoveSolutionFromHead() list is empty.)");
}

// The argument is the number of solutions to keep, counted from the head. A number above the
// length changes nothing, and the solutions cut off stay locked.
TEST_F(SolutionManagerTest, ClearListKeepsTheFirstSolutions) {
  auto a = model.solution(1.0, 1), b = model.solution(2.0, 2), c = model.solution(3.0, 3);
  for (const auto& s : {a, b, c}) tail.add(s);
  tail.clearList(5);
  EXPECT_EQ(tail.getNumberOfSolutions(), 3);
  tail.clearList(1);
  EXPECT_EQ(tail.getSolutions(), Solutions{a});
  EXPECT_TRUE(b->isLocked);
  tail.clearList(0);
  EXPECT_EQ(tail.getNumberOfSolutions(), 0);
}

// Only an iteration above 0 counts as handed out, so both -1 and 0 are passed over. With no such
// solution left the answer is nullptr and the list keeps its two entries.
TEST_F(SolutionManagerTest, ReplicationSolutionSkipsSolutionsNeverHandedOut) {
  auto never = model.solution(1.0, -1), zero = model.solution(2.0, 0), handed = model.solution(3.0, 4);
  for (const auto& s : {never, zero, handed}) tail.add(s);
  EXPECT_EQ(tail.getReplicationSolution(), handed);
  EXPECT_FALSE(handed->isLocked);
  EXPECT_EQ(tail.getSolutions(), (Solutions{never, zero}));
  EXPECT_EQ(tail.getReplicationSolution(), nullptr);
  EXPECT_EQ(tail.getNumberOfSolutions(), 2);
}

TEST_F(SolutionManagerTest, TakeHeadAndTakeReplicationOrHeadAnswerNoneWhenEmpty) {
  EXPECT_EQ(tail.takeHead(), nullptr);
  EXPECT_EQ(tail.takeReplicationOrHead(), nullptr);
  auto never = model.solution(1.0, -1), zero = model.solution(2.0, 0), handed = model.solution(3.0, 4),
       again = model.solution(4.0, 5);
  for (const auto& s : {never, zero, handed, again}) tail.add(s);
  // The first solution handed out before goes first, then the head, each unlocked.
  EXPECT_EQ(tail.takeReplicationOrHead(), handed);
  EXPECT_FALSE(handed->isLocked);
  EXPECT_EQ(tail.takeReplicationOrHead(), again);
  // Iterations 4 and 5 are gone and only -1 and 0 remain, so the call falls back to the head.
  EXPECT_EQ(tail.takeReplicationOrHead(), never);
  EXPECT_FALSE(never->isLocked);
  EXPECT_EQ(tail.getNumberOfSolutions(), 1);
  EXPECT_EQ(tail.takeHead(), zero);
  EXPECT_FALSE(zero->isLocked);
  EXPECT_EQ(tail.getNumberOfSolutions(), 0);
  EXPECT_EQ(tail.takeHead(), nullptr);
}

TEST_F(SolutionManagerTest, NewFlagsAnswerIsNewForEachSolutionInOrder) {
  tail.setTrackNewSolutions(true);
  auto a = model.solution(1.0, 3), b = model.solution(2.0, 8), c = model.solution(3.0, 5);
  tail.add(a);
  tail.add(b);
  // The flags follow the order of the question, not of the list. The last solution was never
  // added, yet it is new because it shares iteration 8 with b; iteration 5 was never recorded.
  const Solutions asked{b, c, a, model.solution(9.0, 8)};
  const std::vector<unsigned char> expected{1, 0, 1, 1};
  EXPECT_EQ(tail.newFlags(asked), expected);
  for (std::size_t i = 0; i < asked.size(); ++i) EXPECT_EQ(tail.isNew(*asked[i]), expected[i] != 0);
  EXPECT_TRUE(tail.newFlags({}).empty());
  tail.resetNewSolutions();
  EXPECT_EQ(tail.newFlags(asked), (std::vector<unsigned char>{0, 0, 0, 0}));
}

// Only solutions added while tracking is on are recorded, so the parent filed earlier is not new.
// The copy differs in x and is recognised by its iteration alone.
TEST_F(SolutionManagerTest, TrackingRecordsIterationsSoAReplicationCopyIsNew) {
  auto parent = model.solution(1.0, 6);
  tail.add(parent);
  EXPECT_FALSE(tail.isNew(*parent));
  tail.setTrackNewSolutions(true);
  tail.add(model.solution(2.0, 8));
  auto copy = model.solution(5.0, 8);
  EXPECT_TRUE(tail.isNew(*copy));
  EXPECT_FALSE(tail.isNew(*parent));
  tail.setTrackNewSolutions(true);  // already on: the record stays
  EXPECT_TRUE(tail.isNew(*copy));
  tail.resetNewSolutions();
  EXPECT_FALSE(tail.isNew(*copy));
}

TEST_F(SolutionManagerTest, DuplicatesAreFoundByTheSamenessTest) {
  auto a = model.solution(1.0, 1), b = model.solution(5.0, 2);
  tail.add(a);
  tail.add(b);
  auto candidate = model.solution(5.0);
  // The model has already hashed the candidate. Clearing the hash shows that the query computes it
  // and leaves it in the candidate.
  candidate->hashValue = 0;
  EXPECT_EQ(tail.getDuplicateSolution(*candidate, 0.0), b);
  EXPECT_EQ(candidate->hashValue, b->hashValue);
  EXPECT_EQ(tail.getDuplicateSolution(*model.solution(5.01), 0.0), nullptr);
  EXPECT_EQ(tail.getDuplicateSolution(*model.solution(9.0), 1.0), nullptr);  // another hash
}

// The generators' duplicate test asks the unevaluated queue first and lets the later stores
// take the hash that query computed, so an empty list must still compute it.
TEST_F(SolutionManagerTest, DuplicateQueryOfAnEmptyListStillHashesTheCandidate) {
  auto reference = model.solution(5.0, 1);
  reference->calculateHashValue();
  auto candidate = model.solution(5.0);
  candidate->hashValue = 0;
  // The candidate starts with hash 0, so a reference hash of 0 would let the next check pass
  // without any hashing.
  ASSERT_NE(reference->hashValue, 0);
  EXPECT_EQ(tail.getDuplicateSolution(*candidate, 0.0), nullptr);
  EXPECT_EQ(candidate->hashValue, reference->hashValue);
  candidate->hashValue = 0;
  // With CandidateHash::Current the query takes the hash as it stands, so the cleared 0 must
  // survive. Callers may pass it only once the hash matches the variable values.
  EXPECT_EQ(tail.getDuplicateSolution(*candidate, 0.0, CandidateHash::Current), nullptr);
  EXPECT_EQ(candidate->hashValue, 0);
}

// With this parameter false the search is off, and even an identical x of 5.0 is not reported. The
// -7 is a marker that any hashing would overwrite.
TEST_F(SolutionManagerTest, DuplicateSearchOffAnswersNoneWithoutHashing) {
  tail.add(model.solution(5.0, 1));
  model.def.searchParams->bDUPLICATESALLOWED = false;
  auto candidate = model.solution(5.0);
  candidate->hashValue = -7;
  EXPECT_EQ(tail.getDuplicateSolution(*candidate, 0.0), nullptr);
  EXPECT_EQ(candidate->hashValue, -7);
}

// The reference set of two is full; the queue holds, in order: batch 7 never handed out, a
// solution of no batch, batch 8 never handed out, batch 7 handed out (put back), batch 7
// never handed out, a solution whose batch is no int.
class BatchCleanUpTest : public SolutionManagerTest {
 protected:
  void SetUp() override {
    // Fills the set with S1 and S2, so any newcomer better than 2.0 pushes a listed solution out,
    // which is what can start the clean-up.
    referenceSet(2, {1.0, 2.0});
    queued = {member(7, -1), model.solution(1.0), member(8, -1),
              member(7, 12), member(7, -1),       model.solution(2.0)};
    // Stores a double where the batch number is expected to be an std::int32_t. The value equals
    // 7, but the type differs, so it must not count as batch 7.
    queued[5]->metadata[SolutionManager::kCombinationBatchKey] = 7.0;
    for (const auto& s : queued) queue().add(s);
  }

  // The parameter type matters: std::any keeps the exact type, and the batch number is stored as
  // std::int32_t. A handedOut of -1 means never handed out.
  std::shared_ptr<Solution> member(std::int32_t batch, std::int32_t handedOut) {
    auto s = model.solution(3.0, handedOut);
    s->metadata[SolutionManager::kCombinationBatchKey] = batch;
    return s;
  }

  UnevaluatedSolutionManager& queue() { return *model.def.queueUnevaluated; }
  Solutions left() { return queue().getReadyForEvaluation().getSolutions(); }

  Solutions queued;
};

// Value 0.5 pushes out S2 and names batch 7, which drops entries 0 and 4. Entry 3 belongs to the
// batch too, but its iteration 12 shows it was already handed out, so it stays.
TEST_F(BatchCleanUpTest, DropsOnlyNeverHandedOutMembersOfTheBatch) {
  auto newcomer = model.penalized(0.5, 20);
  newcomer->metadata[SolutionManager::kCombinationBatchKey] = std::int32_t{7};
  refSet.add(newcomer);
  EXPECT_EQ(refSet.toString(), "-S20 S1 ");
  EXPECT_EQ(left(), (Solutions{queued[1], queued[2], queued[3], queued[5]}));
}

TEST_F(BatchCleanUpTest, CleanUpClearsTheLockFlagOfEveryQueuedSolutionItReads) {
  // The clean-up reads the queue as its positional reads do, which clear the lock flag; a
  // clean-up that does not run leaves the flags set.
  for (const auto& s : queued) EXPECT_TRUE(s->isLocked);
  auto unbatched = model.penalized(0.75, 19);
  // This one also pushes out a listed solution, S2, but carries no batch number, so the queue is
  // not read and the flags stay set.
  refSet.add(unbatched);
  for (const auto& s : queued) EXPECT_TRUE(s->isLocked);
  auto newcomer = model.penalized(0.5, 20);
  newcomer->metadata[SolutionManager::kCombinationBatchKey] = std::int32_t{7};
  refSet.add(newcomer);
  // Covers all six solutions, both the dropped ones and those still queued.
  for (const auto& s : queued) EXPECT_FALSE(s->isLocked);
}

// The list is full and 9.0 ranks last, so the solution discarded is the newcomer. Its batch is
// left alone even though it carries number 7.
TEST_F(BatchCleanUpTest, NothingIsDroppedWhenTheNewcomerItselfFallsOut) {
  auto newcomer = model.penalized(9.0, 20);
  newcomer->metadata[SolutionManager::kCombinationBatchKey] = std::int32_t{7};
  refSet.add(newcomer);
  EXPECT_EQ(refSet.toString(), "-S1 S2 ");
  EXPECT_EQ(left(), queued);
}

TEST_F(BatchCleanUpTest, NothingIsDroppedWithoutBatchTrackingOrABatchNumber) {
  // Each half takes away one condition. Here the newcomer has a batch number and pushes out S2,
  // but tracking is off.
  model.def.searchParams->REFSET_TRACK_BATCH = false;
  auto tracked = model.penalized(0.5, 20);
  tracked->metadata[SolutionManager::kCombinationBatchKey] = std::int32_t{7};
  refSet.add(tracked);
  EXPECT_EQ(left(), queued);
  model.def.searchParams->REFSET_TRACK_BATCH = true;
  // Tracking is on again, and S21 pushes out S1 without carrying a batch number, so the queue is
  // still complete.
  refSet.add(model.penalized(0.25, 21));
  EXPECT_EQ(refSet.toString(), "-S21 S20 ");
  EXPECT_EQ(left(), queued);
}

}  // namespace
}  // namespace vantorel
