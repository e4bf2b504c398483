// The evaluation manager: slots and the free-slot search, the hand-out with its numbering and
// replication copies, the gathering of returns into one parent, the hand-over to the factory
// in completion order, the clean-up after a rejected solution, the queue rule for further
// replications, the answers to the driver and to the generators' duplicate test, and the
// growth of the slot lists.
#include "solution/EvaluationReplicationsManager.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <any>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "log/run/LogSolution.h"
#include "search/CVantorelSearchParameters.h"
#include "solution/ConfidenceSettings.h"
#include "solution/EvaluationManagerModel.h"

namespace vantorel {
namespace {

using test::expectEngineError;
using Queued = std::vector<std::pair<std::int32_t, std::int32_t>>;
using Solutions = std::vector<std::shared_ptr<Solution>>;

// The tests run an evaluation manager inside a small in-memory model: candidates are queued,
// handed out into slots, then completed or rejected, and the slots, queues, evaluated store,
// factory and driver are compared with what should have changed. Most tests follow that path
// through the model's helpers; the others write slots, parents or queue entries directly to reach
// a state without playing it through. A manager exists only after start(), which reads the
// definition, so definition values that the constructor uses must be set first. Table-driven tests
// build a fresh model for nearly every row, since slots, queues and iteration numbers carry over
// between steps.
class EvaluationManagerTest : public ::testing::Test {
 protected:
  // Each pair is (iteration, replicationId). A candidate that was never handed out reads {-1, 0},
  // which is how the expectations tell fresh solutions from replication copies such as {1, 2}.
  Queued unevaluated() { return model.unevaluated(); }
  Queued suggested() { return model.suggested(); }
  // The solution in each slot, empty entries as null.
  Solutions slots() { return model.manager->outForEvaluation; }

  // GoogleTest builds a new fixture for each test, so the model begins with empty queues and
  // iteration 0. Its manager pointer is null until start() has run, and slots() dereferences that
  // pointer.
  test::EvaluationManagerModel model;
};

// ---- construction

struct SlotCountCase {
  std::int32_t evaluators;
  // The value of runRepeatableParallel in the definition. The manager keeps it for two evaluators
  // and drops it for one or fewer, where a single slot leaves nothing to run in parallel.
  bool repeatable;
  std::int32_t slots;
  bool repeatableAfter;
};

TEST_F(EvaluationManagerTest, EvaluatorsBelowTwoGiveOneSlot) {
  const SlotCountCase cases[] = {
      {-1, true, 1, false}, {0, true, 1, false},  {1, true, 1, false},
      {2, true, 2, true},   {4, false, 4, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.evaluators);
    test::EvaluationManagerModel m;
    m.def.runRepeatableParallel = c.repeatable;
    // The flag is set for the row with four evaluators alone. The row with two expects
    // userParallel to stay false, so the manager must take it from the definition and not derive
    // it from the number of slots.
    m.def.userSetParallelEvaluators = c.evaluators == 4;
    test::OpenManager& manager = m.start(c.evaluators);
    EXPECT_EQ(manager.numEvaluators, c.slots);
    EXPECT_EQ(manager.numberOfSlots(), c.slots);
    EXPECT_EQ(manager.outForEvaluation, Solutions(static_cast<std::size_t>(c.slots)));
    EXPECT_EQ(manager.returnedFromEvaluation, Solutions(static_cast<std::size_t>(c.slots)));
    EXPECT_EQ(manager.runRepeatableParallel, c.repeatableAfter);
    EXPECT_EQ(manager.userParallel, c.evaluators == 4);
    EXPECT_EQ(manager.solutionSource, Optimization::SolutionSource::NEWSOLUTIONWITHREPL);
    EXPECT_EQ(manager.lastPindex, 0);
    EXPECT_EQ(manager.minIteration, 0);
    // The largest 32-bit integer, so at construction the window of iteration numbers has no
    // practical upper end. NoNumberAboveTheWindowIsGiven narrows it by hand.
    EXPECT_EQ(manager.maxIteration, 2147483647);
    EXPECT_TRUE(manager.replicatingSolutions.empty());
    EXPECT_FALSE(manager.doRestart);
  }
}

// Without replications both limits are 1 whatever the settings say, so {3, 10} becomes {1, 1}.
// With replications the settings are taken unchanged, including a maximum of -1.
TEST_F(EvaluationManagerTest, ReplicationLimitsComeFromSettingsWithReplications) {
  struct Case {
    bool useReplications;
    std::int32_t minimum, maximum;
    std::int32_t minReps, maxReps;
  };
  const Case cases[] = {{false, 3, 10, 1, 1}, {true, 3, 10, 3, 10}, {true, 2, -1, 2, -1}};
  for (const auto& c : cases) {
    test::EvaluationManagerModel m;
    m.def.useReplications = c.useReplications;
    m.def.replicationSettings->minimumReplications = c.minimum;
    m.def.replicationSettings->maximumReplications = c.maximum;
    // Built directly because start() derives useReplications from the minimum: it would switch
    // replications on for a minimum of 3, and the first row could not be expressed.
    EvaluationReplicationsManager manager(m.def);
    EXPECT_EQ(manager.minReps, c.minReps);
    EXPECT_EQ(manager.maxReps, c.maxReps);
  }
}

// A fixed "replications 2 2147483647" raises the minimum to the maximum; the first hand-out
// would then queue 2^31 copies of one solution under the command lock.
TEST_F(EvaluationManagerTest, MinimumOfBillionsOfReplicationsIsRefusedAtSetUp) {
  // The limit is inclusive: 1000000 is accepted and 1000001 is refused. The branch below compares
  // with the constant, but the expected message spells the number out, so a change of the constant
  // also needs a change here.
  for (const std::int32_t minimum : {1000000, 1000001, 2147483647}) {
    test::EvaluationManagerModel m;
    m.def.useReplications = true;
    m.def.replicationSettings->minimumReplications = minimum;
    m.def.replicationSettings->maximumReplications = minimum;
    if (minimum <= EvaluationReplicationsManager::kMaximumQueuedReplications) {
      EXPECT_EQ(EvaluationReplicationsManager(m.def).minReps, minimum);
      continue;
    }
    // The refusal has to come from the constructor, before any solution can be handed out, so
    // construction is the sole statement inside the lambda.
    test::expectEngineError([&] { EvaluationReplicationsManager manager(m.def); }, -10000,
                            "Internal Vantorel Error. (The minimum number of replications " +
                                std::to_string(minimum) +
                                " is more than the 1000000 copies of a solution the engine queues.)");
  }
}

// ---- the free-slot search

TEST_F(EvaluationManagerTest, FreeSlotSearchStartsAtLastSlotFound) {
  struct Case {
    std::vector<bool> busy;
    std::int32_t last;
    std::optional<std::int32_t> found;
    std::int32_t lastAfter;
  };
  const Case cases[] = {
      {{false, true, false}, 2, 2, 2},           // slots 0 and 2 free: the search starts at 2
      {{false, true, true}, 2, 0, 0},            // it wraps round to slot 0
      {{true, true, false}, 0, 2, 2},            //
      {{false, false, false}, 1, 1, 1},          // a slot just freed is offered again first
      {{true, true, true}, 1, std::nullopt, 1},  // none free: lastPindex stays
  };
  for (const auto& c : cases) {
    test::EvaluationManagerModel m;
    test::OpenManager& manager = m.start(3);
    for (std::size_t i = 0; i < c.busy.size(); ++i) {
      // A non-null entry is what makes a slot busy; the candidate's own values play no part in the
      // search.
      if (c.busy[i]) manager.outForEvaluation[i] = m.candidate(1.0);
    }
    manager.lastPindex = c.last;
    EXPECT_EQ(manager.findAvailableEvaluator(), c.found);
    EXPECT_EQ(manager.lastPindex, c.lastAfter);
  }
}

// ---- hand-out

TEST_F(EvaluationManagerTest, HandOutNumbersAndQueuesCopiesTwoAndThreeAtHead) {
  // Three slots and a minimum of three: the first candidate and its two copies fill the slots
  // exactly, so the second candidate has to wait.
  model.start(3, 3);
  const auto first = model.queue(4.0);
  // Set before the hand-out, because the copies are made during it and would not carry metadata
  // added later.
  first->metadata["tag"] = std::int32_t{7};
  model.queue(6.0);

  const CVantorelSolution h1 = model.handOut();
  EXPECT_EQ(h1.solution, first);
  EXPECT_EQ(first->iteration, 1);
  EXPECT_EQ(first->replicationId, 1);
  EXPECT_EQ(first->parallelIndex, 0);
  EXPECT_EQ(model.def.currentIteration, 1);
  // The copies go in front of the waiting candidate in the order 2, 3. At the tail, new points
  // would take the free slots before this one had its replications.
  EXPECT_EQ(unevaluated(), (Queued{{1, 2}, {1, 3}, {-1, 0}}));

  // The list is held in a local vector so that the copies can still be compared after the next two
  // hand-outs have taken them off the queue.
  const Solutions queued = model.def.queueUnevaluated->getReadyForEvaluation().getSolutions();
  // A copy is a separate solution at the same point: its uuid differs while its variable values
  // and hash value agree. It is locked while it waits and, as checked below, unlocked once handed
  // out.
  for (const auto& copy : {queued[0], queued[1]}) {
    EXPECT_NE(copy->uuid, first->uuid);
    EXPECT_EQ(copy->varValues[0], 4.0);
    EXPECT_EQ(copy->hashValue, first->hashValue);
    EXPECT_EQ(std::any_cast<std::int32_t>(copy->metadata.at("tag")), 7);
    EXPECT_TRUE(copy->isLocked);
  }

  // The copies keep the iteration; the run's iteration does not move for them.
  const CVantorelSolution h2 = model.handOut();
  const CVantorelSolution h3 = model.handOut();
  EXPECT_EQ(h2.solution, queued[0]);
  EXPECT_EQ(h3.solution, queued[1]);
  EXPECT_EQ(h2.solution->parallelIndex, 1);
  EXPECT_EQ(h3.solution->parallelIndex, 2);
  EXPECT_FALSE(h2.solution->isLocked);
  EXPECT_EQ(model.def.currentIteration, 1);
  EXPECT_EQ(slots(), (Solutions{first, queued[0], queued[1]}));
  // No slot is free, so the request returns nothing and the fresh candidate keeps its place, still
  // without an iteration number.
  EXPECT_FALSE(model.manager->getNewSolution().has_value());
  EXPECT_EQ(unevaluated(), (Queued{{-1, 0}}));
}

// The parent gets a non-default value in each provenance field, so a field carried over by mistake
// shows up. The copy keeps algorithm 12 and has the other checked fields at their defaults:
// iteration 0, no reference set, {0, 0} and -1.
TEST_F(EvaluationManagerTest, ReplicationCopyKeepsOnlyTheGeneratorOfItsProvenance) {
  model.start(1, 2);
  const auto parent = model.candidate(3.0, 12);
  parent->iteration = 9;
  parent->replicationId = 1;
  parent->solutionInfo->iteration = 8;
  parent->solutionInfo->referenceSet = IterationList(std::vector<std::int32_t>{1, 2});
  parent->solutionInfo->referenceSolution = {4, 5};
  parent->solutionInfo->referenceIndex = 3;
  parent->solutionInfo->referenceSetPosition = 2;
  parent->solutionInfo->permutationAlgorithm = 1004;

  const auto copy = model.manager->createReplicationSolution(*parent, 4);
  EXPECT_EQ(copy->iteration, 9);
  EXPECT_EQ(copy->replicationId, 4);
  ASSERT_NE(copy->solutionInfo, nullptr);
  // The copy owns its own provenance object. Sharing the parent's would let a change to one
  // solution alter the other.
  EXPECT_NE(copy->solutionInfo, parent->solutionInfo);
  EXPECT_EQ(copy->solutionInfo->algorithm, 12);
  EXPECT_EQ(copy->solutionInfo->iteration, 0);
  EXPECT_FALSE(copy->solutionInfo->referenceSet.has_value());
  EXPECT_EQ(copy->solutionInfo->referenceSolution, (std::vector<std::int32_t>{0, 0}));
  EXPECT_EQ(copy->solutionInfo->referenceIndex, -1);
  EXPECT_EQ(copy->solutionInfo->referenceSetPosition, -1);
  EXPECT_EQ(copy->solutionInfo->permutationAlgorithm, -1);

  // A parent without provenance gives a copy without it; no default object is put in its place.
  parent->solutionInfo = nullptr;
  EXPECT_EQ(model.manager->createReplicationSolution(*parent, 2)->solutionInfo, nullptr);
}

// The plain candidate is queued first, yet the suggestion is handed out before it. The copies go
// back to the suggested queue, so replication 2 also leaves ahead of the plain candidate.
TEST_F(EvaluationManagerTest, SuggestedSolutionGoesFirstAndItsCopiesStaySuggested) {
  model.start(2, 3);
  const auto plain = model.queue(6.0);
  const auto suggestion = model.suggest(4.0);
  EXPECT_EQ(model.handOut().solution, suggestion);
  EXPECT_EQ(suggested(), (Queued{{1, 2}, {1, 3}}));
  EXPECT_EQ(unevaluated(), (Queued{{-1, 0}}));

  // A suggested solution whose replication is already queued is not queued twice.
  const auto again = model.manager->createReplicationSolution(*suggestion, 2);
  // The suggested queue already holds (1, 2), so the second object for the same replication is
  // dropped and the queue stays at two entries.
  model.manager->returnSolutionToQueue(again);
  EXPECT_EQ(suggested(), (Queued{{1, 2}, {1, 3}}));
  EXPECT_EQ(model.handOut().solution->replicationId, 2);
  EXPECT_EQ(suggested(), (Queued{{1, 3}}));
}

// Replication 1 decides whether the supplied values are used. In ThirdMissing, copy 3 has no value
// of its own: it keeps the 7.0 copied from the original and loses the evaluated flag. In
// FirstMissing, the values 8.0 and 9.0 are not used at all: the outputs stay 0.0 and the three
// flags are false.
TEST_F(EvaluationManagerTest, SuggestedEvaluatedValuesFollowTheirReplication) {
  struct Case {
    const char* name;
    std::vector<std::pair<std::int32_t, double>> values;  // replication, value of "out"
    double firstOut;
    bool firstEvaluated;
    double secondOut, thirdOut;
    bool secondEvaluated, thirdEvaluated;
  };
  const Case cases[] = {
      {"AllThree", {{1, 7.0}, {2, 8.0}, {3, 9.0}}, 7.0, true, 8.0, 9.0, true, true},
      {"ThirdMissing", {{1, 7.0}, {2, 8.0}}, 7.0, true, 8.0, 7.0, true, false},
      {"FirstMissing", {{2, 8.0}, {3, 9.0}}, 0.0, false, 0.0, 0.0, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    test::EvaluationManagerModel m;
    // With one evaluator just the original goes out, which leaves both copies in the suggested
    // queue where they can be inspected.
    m.start(1, 3);
    const auto s = m.candidate(4.0, test::EvaluationManagerModel::kSuggested);
    s->suggestedEvaluated = true;
    // The values are stored under their replication numbers before queuing, because the hand-out
    // is the step that moves them into the variable values of the original and its copies.
    for (const auto& [r, v] : c.values) s->setReplicationValue(*m.out, r, v);
    m.def.queueSuggested->add(s);

    EXPECT_EQ(m.handOut().solution, s);
    EXPECT_EQ(s->varValues[static_cast<std::size_t>(m.out->id)], c.firstOut);
    EXPECT_EQ(s->suggestedEvaluated, c.firstEvaluated);
    const Solutions copies = m.def.queueSuggested->getReadyForEvaluation().getSolutions();
    ASSERT_EQ(copies.size(), 2u);
    EXPECT_EQ(copies[0]->varValues[static_cast<std::size_t>(m.out->id)], c.secondOut);
    EXPECT_EQ(copies[1]->varValues[static_cast<std::size_t>(m.out->id)], c.thirdOut);
    EXPECT_EQ(copies[0]->suggestedEvaluated, c.secondEvaluated);
    EXPECT_EQ(copies[1]->suggestedEvaluated, c.thirdEvaluated);
  }
}

// The test looks at the number the next solution would get. With 100 iterations, a run at 99 may
// still give number 100, while a run at 100 stops because 101 is too high. At 2147483647 a plain
// 32-bit addition of 1 would overflow.
TEST_F(EvaluationManagerTest, StopTestHoldsBackOnlySolutionsNeverHandedOut) {
  struct Case {
    bool stopGeneration;
    std::int32_t current, iterations;
    bool stops;
  };
  const Case cases[] = {
      {true, 0, 100, true},
      {false, 99, 100, false},
      {false, 100, 100, true},
      {false, 2147483647, 2147483647, true},  // the next number is formed without wrapping
  };
  for (const auto& c : cases) {
    test::EvaluationManagerModel m;
    test::OpenManager& manager = m.start(2, 2);
    m.def.stopSolutionGeneration = c.stopGeneration;
    m.def.currentIteration = c.current;
    m.def.numberOfIterations = c.iterations;
    EXPECT_EQ(manager.stopNewSolutionEvaluation(), c.stops);
  }

  model.start(2, 2);
  model.def.currentIteration = 4;
  const auto copy = model.manager->createReplicationSolution(*model.candidate(1.0), 2);
  // The candidate was never handed out, so its copy inherits iteration -1. Iteration 7 is set by
  // hand, above the run's 4, to make the copy look handed out before and to show the run's
  // iteration moving up.
  copy->iteration = 7;
  model.def.queueUnevaluated->add(copy);
  const auto fresh = model.queue(2.0);
  // Set after both solutions are queued and before the first hand-out, so the same stop flag meets
  // a copy that passes and a fresh solution that does not.
  model.def.stopSolutionGeneration = true;
  // A copy handed out before is not held back, and it raises the run's iteration to its own.
  EXPECT_EQ(model.handOut().solution, copy);
  EXPECT_EQ(model.def.currentIteration, 7);
  // Slot 1 is free and the fresh solution is at the head of the queue, so the stop test is what
  // holds it back. It remains queued with its numbers untouched.
  EXPECT_FALSE(model.manager->getNewSolution().has_value());
  EXPECT_EQ(unevaluated(), (Queued{{-1, 0}}));
  EXPECT_EQ(fresh->replicationId, 0);
  EXPECT_EQ(slots(), (Solutions{copy, nullptr}));
}

// The window ends at 5 and the run is at 5, so the next number would be 6. The refusal must change
// nothing: the run's iteration, the solution's numbers, the queue and the slot are as before, and
// no number is used up.
TEST_F(EvaluationManagerTest, NoNumberAboveTheWindowIsGiven) {
  model.start(1);
  model.manager->maxIteration = 5;
  model.def.currentIteration = 5;
  const auto s = model.queue(2.0);
  EXPECT_FALSE(model.manager->getNewSolution().has_value());
  EXPECT_EQ(model.def.currentIteration, 5);
  EXPECT_EQ(s->iteration, -1);
  EXPECT_EQ(unevaluated(), (Queued{{-1, 0}}));
  EXPECT_EQ(slots(), (Solutions{nullptr}));
}

// ---- taking back evaluations

TEST_F(EvaluationManagerTest, FirstReturnIsTheParentAndFilesOnce) {
  // Each order lists replication numbers as they return, and its first entry names the solution
  // that becomes the parent. In {2, 3, 1} the copy of replication 2 is the parent and the original
  // joins it last.
  const std::vector<std::vector<std::int32_t>> orders = {{1, 2, 3}, {2, 3, 1}, {3, 1, 2}, {3, 2, 1}};
  for (const auto& order : orders) {
    SCOPED_TRACE(::testing::PrintToString(order));
    test::EvaluationManagerModel m;
    m.start(3, 3);
    m.queue(4.0);
    std::vector<CVantorelSolution> handed;
    for (int i = 0; i < 3; ++i) handed.push_back(m.handOut());
    // Hand-outs follow the order 1, 2, 3 into slots 0, 1, 2, so replication r is handed[r - 1] and
    // sits in slot r - 1. The slot check below uses the same shift.
    const std::shared_ptr<Solution> parent = handed[static_cast<std::size_t>(order[0] - 1)].solution;

    for (std::size_t i = 0; i < order.size(); ++i) {
      const CVantorelSolution& back = handed[static_cast<std::size_t>(order[i] - 1)];
      const CVantorelSolution r = m.complete(back, 10.0 * order[i]);
      // The wrapper refers to the parent, with the replication number just returned.
      EXPECT_EQ(r.solution, parent);
      // The parent's replicationId is overwritten on each return. For {2, 3, 1} it reads 2, then
      // 3, then 1 on the same object, so after gathering it no longer tells which replication the
      // parent was; numReps holds the count.
      EXPECT_EQ(r.solution->replicationId, order[i]);
      EXPECT_EQ(m.manager->outForEvaluation[static_cast<std::size_t>(order[i] - 1)], nullptr);
      if (i + 1 < order.size()) {
        EXPECT_EQ(m.manager->replicatingSolutions.at(1), parent);
        EXPECT_TRUE(m.factory->received.empty());
        EXPECT_EQ(parent->numReps, static_cast<std::int32_t>(i) + 1);
      }
    }
    EXPECT_EQ(m.factory->received, (Solutions{parent}));
    // The driver hears of the parent on each of the three returns, the factory once, when the
    // minimum is reached.
    EXPECT_EQ(m.driver.reported, (Solutions{parent, parent, parent}));
    EXPECT_EQ(parent->numReps, 3);
    EXPECT_EQ(parent->terminationReason, 1);
    EXPECT_TRUE(parent->isEvaluated);
    EXPECT_TRUE(parent->isLocked);
    EXPECT_EQ(parent->getCompletedReplications(), (std::set<std::int32_t>{1, 2, 3}));
    EXPECT_EQ(m.def.queueEvaluated->getEvaluatedSolutionCount(), 1);
    EXPECT_EQ(m.def.queueEvaluated->getSolutionAtIteration(1), parent);
    EXPECT_TRUE(m.manager->replicatingSolutions.empty());
    EXPECT_EQ(m.manager->returnedFromEvaluation, Solutions(3));
    EXPECT_TRUE(m.manager->vantorelCanStop());
  }
}

TEST_F(EvaluationManagerTest, AFiledParentsPlaceIsKeptWithoutItsSolutionForTheNext) {
  // Three returns each of two iterations, the second iteration's first return taking the node
  // its predecessor left; the node never keeps a filed parent alive.
  test::OpenManager& manager = model.start(3, 3);
  EXPECT_TRUE(manager.spareReplicatingNode.empty());
  for (const std::int32_t iteration : {1, 2}) {
    SCOPED_TRACE(iteration);
    model.queue(4.0 + iteration);
    std::vector<CVantorelSolution> handed;
    for (int i = 0; i < 3; ++i) handed.push_back(model.handOut());
    // A weak pointer, so this variable does not extend the parent's life. The handed-out wrappers,
    // and later the store, are what keep lock() from returning null here.
    const std::weak_ptr<Solution> parent = handed[0].solution;
    for (std::size_t i = 0; i < handed.size(); ++i) {
      model.complete(handed[i], 10.0 * static_cast<double>(i + 1));
      if (i + 1 < handed.size()) {
        // A fatal check, because the next lines dereference begin(), which is not allowed on an
        // empty map.
        ASSERT_EQ(manager.replicatingSolutions.size(), 1u);
        EXPECT_EQ(manager.replicatingSolutions.begin()->first, iteration);
        EXPECT_EQ(manager.replicatingSolutions.begin()->second, parent.lock());
        EXPECT_TRUE(manager.spareReplicatingNode.empty());
      }
    }
    EXPECT_TRUE(manager.replicatingSolutions.empty());
    // Also fatal: key() and mapped() may not be called on an empty node handle.
    ASSERT_FALSE(manager.spareReplicatingNode.empty());
    // The old iteration stays as the key and the solution is cleared. In the second round the same
    // place is expected to carry key 2 and the new parent, and the spare is empty while that
    // parent gathers.
    EXPECT_EQ(manager.spareReplicatingNode.key(), iteration);
    EXPECT_EQ(manager.spareReplicatingNode.mapped(), nullptr);
    EXPECT_EQ(parent.lock()->numReps, 3);
    EXPECT_EQ(model.def.queueEvaluated->getSolutionAtIteration(iteration), parent.lock());
  }
  EXPECT_EQ(model.def.queueEvaluated->getEvaluatedSolutionCount(), 2);
}

// With a minimum of 1 the hand-out queues no copies and the first return already completes the
// point: it reaches the factory at once and counts as one replication.
TEST_F(EvaluationManagerTest, WithoutReplicationsTheFirstReturnCompletes) {
  model.start(1);
  const auto s = model.queue(4.0);
  const CVantorelSolution r = model.complete(model.handOut(), 5.0);
  EXPECT_EQ(r.solution, s);
  EXPECT_TRUE(unevaluated().empty());
  EXPECT_EQ(model.factory->received, (Solutions{s}));
  EXPECT_EQ(s->numReps, 1);
  EXPECT_EQ(s->replicationId, 1);
  EXPECT_EQ(s->terminationReason, 1);
  EXPECT_EQ(s->getObjectiveValue(), 5.0);
  EXPECT_EQ(model.def.queueEvaluated->getNumberOfFeasibleSolutions(), 1);
}

// Without replications each return completes its own iteration. For {3, 1, 4, 2} the factory must
// receive 3, 1, 4, 2; waiting for lower iterations or sorting by number would give 1, 2, 3, 4.
TEST_F(EvaluationManagerTest, FourEvaluatorsReachTheFactoryInCompletionOrder) {
  const std::vector<std::vector<std::int32_t>> orders = {{3, 1, 4, 2}, {4, 3, 2, 1}, {1, 2, 3, 4}};
  for (const auto& order : orders) {
    SCOPED_TRACE(::testing::PrintToString(order));
    test::EvaluationManagerModel m;
    m.start(4);
    std::vector<CVantorelSolution> handed;
    for (int i = 0; i < 4; ++i) m.queue(static_cast<double>(i));
    for (int i = 0; i < 4; ++i) handed.push_back(m.handOut());
    for (const std::int32_t iteration : order) m.complete(handed[static_cast<std::size_t>(iteration - 1)]);
    std::vector<std::int32_t> received;
    for (const auto& s : m.factory->received) received.push_back(s->iteration);
    EXPECT_EQ(received, order);
  }
}

TEST_F(EvaluationManagerTest, ReturnBeyondTheMaximumJoinsTheEvaluatedSolution) {
  model.start(2, 2, 2);
  model.queue(4.0);
  const CVantorelSolution h1 = model.handOut();
  const CVantorelSolution h2 = model.handOut();
  model.complete(h1);
  model.complete(h2);
  const std::shared_ptr<Solution> stored = h1.solution;
  ASSERT_EQ(model.def.queueEvaluated->getSolutionAtIteration(1), stored);
  ASSERT_EQ(stored->numReps, 2);

  // The maximum of 2 is used up, so the third replication is made by hand and put in slot 1 with
  // the matching parallelIndex, the state a hand-out would leave.
  const auto extra = model.manager->createReplicationSolution(*stored, 3);
  extra->parallelIndex = 1;
  model.manager->outForEvaluation[1] = extra;
  const CVantorelSolution r = model.complete(CVantorelSolution(extra), 3.0);
  EXPECT_EQ(r.solution, stored);
  // The late return is added to the stored solution, raising it from 2 to 3 replications. The
  // driver is told again, but the factory's list still has the one entry from the completion.
  EXPECT_EQ(stored->numReps, 3);
  EXPECT_EQ(stored->replicationId, 3);
  EXPECT_TRUE(stored->isLocked);
  EXPECT_EQ(slots(), Solutions(2));
  EXPECT_EQ(model.factory->received, (Solutions{stored}));
  EXPECT_EQ(model.driver.reported.back(), stored);
  EXPECT_TRUE(model.manager->replicatingSolutions.empty());
}

TEST_F(EvaluationManagerTest, FrontierObjectiveIsComputedOnlyInFrontierRun) {
  for (const bool frontier : {false, true}) {
    SCOPED_TRACE(frontier);
    test::EvaluationManagerModel m;
    m.start(2, 2);
    std::shared_ptr<test::RecordingFrontier> hooks;
    if (frontier) {
      hooks = std::make_shared<test::RecordingFrontier>(m.cost);
      m.def.frontierHooks = hooks;
    }
    m.queue(4.0);
    const CVantorelSolution h1 = m.handOut();
    const CVantorelSolution h2 = m.handOut();
    // Replication 2 returns first and becomes the parent. The minimum of 2 is not reached yet, so
    // the frontier objective must not have been asked for.
    m.complete(h2, 5.0);
    if (hooks) {
      EXPECT_TRUE(hooks->calculated.empty());
    }
    m.complete(h1, 5.0);
    EXPECT_EQ(m.factory->received, (Solutions{h2.solution}));
    // The recording hook stores 99.0, which replaces the client's 5.0 in a frontier run. The hook
    // is asked once for iteration 1, after the second return, not once per replication.
    EXPECT_EQ(h2.solution->getObjectiveValue(), frontier ? 99.0 : 5.0);
    if (hooks) {
      EXPECT_EQ(hooks->calculated, (std::vector<std::int32_t>{1}));
    }
  }
}

// What the factory finds while the hand-over passes it a completed parent: the parent filed
// in the store and out of the parents in progress, the returned solution still in its slot
// (the slot is emptied after the hand-over), with and without replications and frontier.
TEST_F(EvaluationManagerTest, FactorySeesParentFiledAndSlotHeldUntilHandOverEnds) {
  // The defaults are the opposite of what the test expects, so a field that the snapshot fails to
  // set makes the test fail.
  struct Seen {
    bool stored = false;
    bool gathering = true;
    bool slotHeld = false;
    bool completedListed = false;
  };
  class SnapshotFactory : public test::RecordingFactory {
   public:
    using RecordingFactory::RecordingFactory;
    // The manager calls this in the middle of completeEvaluation, so the snapshot catches a state
    // that is gone when the call returns: the slot and the completed list still hold the solution
    // here and are empty afterwards.
    void processEvaluatedSolution(const std::shared_ptr<Solution>& solution) override {
      RecordingFactory::processEvaluatedSolution(solution);
      Seen& now = seen.emplace_back();
      now.stored = vantorelDef->queueEvaluated->getSolutionAtIteration(solution->iteration) == solution;
      now.gathering = manager->replicatingSolutions.count(solution->iteration) != 0;
      for (const auto& held : static_cast<const SlotList&>(manager->outForEvaluation))
        now.slotHeld = now.slotHeld || (held != nullptr && held->iteration == solution->iteration);
      for (const auto& listed : static_cast<const SlotList&>(manager->returnedFromEvaluation))
        now.completedListed = now.completedListed || listed == solution;
    }
    // It must be set before the first completion, since the override above dereferences it.
    test::OpenManager* manager = nullptr;
    std::vector<Seen> seen;
  };
  struct Case {
    std::int32_t minimum;
    bool frontier;
  };
  for (const Case c : {Case{1, false}, Case{1, true}, Case{2, false}, Case{2, true}}) {
    SCOPED_TRACE(::testing::Message() << "minimum " << c.minimum << " frontier " << c.frontier);
    test::EvaluationManagerModel m;
    m.start(2, c.minimum);
    // Installed after start(), which puts its own recording factory into the definition and would
    // replace one set earlier.
    auto factory = std::make_shared<SnapshotFactory>(m.def);
    factory->manager = m.manager;
    m.def.solutionFactory = factory;
    if (c.frontier) m.def.frontierHooks = std::make_shared<test::RecordingFrontier>(m.cost);
    m.queue(4.0);
    std::vector<CVantorelSolution> handed;
    // The replications are handed out before any of them returns. With a minimum of 2 the first
    // return just begins gathering and the second triggers the hand-over, so one snapshot is
    // expected in every row.
    for (std::int32_t k = 0; k < c.minimum; ++k) handed.push_back(m.handOut());
    for (const CVantorelSolution& h : handed) m.complete(h, 5.0);
    ASSERT_EQ(factory->seen.size(), 1u);
    const Seen& seen = factory->seen.front();
    EXPECT_TRUE(seen.stored);
    EXPECT_FALSE(seen.gathering);
    EXPECT_TRUE(seen.slotHeld);
    EXPECT_TRUE(seen.completedListed);
    EXPECT_EQ(m.manager->outForEvaluation, Solutions(2));
    EXPECT_EQ(m.manager->returnedFromEvaluation, Solutions(2));
    EXPECT_TRUE(m.manager->replicatingSolutions.empty());
  }
}

// The factory is removed after start() has installed one. Filing in the store and emptying the
// completed list must not depend on it, or the list would fill up and take no further returns.
TEST_F(EvaluationManagerTest, CompletionWithoutFactoryStillEmptiesCompletedList) {
  model.start(1);
  model.def.solutionFactory = nullptr;
  const auto s = model.queue(1.0);
  EXPECT_EQ(model.complete(model.handOut()).solution, s);
  EXPECT_EQ(model.manager->returnedFromEvaluation, Solutions(1));
  EXPECT_EQ(model.def.queueEvaluated->getEvaluatedSolutionCount(), 1);
}

// ---- further replications while the suggested queue is in use

TEST_F(EvaluationManagerTest, FurtherReplicationIsQueuedUnlessSuggestedQueueHasIt) {
  struct Case {
    const char* name;
    std::optional<std::pair<std::int32_t, std::int32_t>> inSuggested;
    Queued unevaluatedAfter;
  };
  const Case cases[] = {
      {"SuggestedQueueEmpty", std::nullopt, {{1, 3}}},
      {"SuggestedQueueHoldsIt", std::pair{1, 3}, {}},
      {"SuggestedQueueHoldsAnother", std::pair{1, 4}, {{1, 3}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    test::EvaluationManagerModel m;
    m.cost->confidenceSettings = std::make_shared<ConfidenceSettings>(1, 6, 0.001);
    // The minimum of 2 with a maximum of 5 leaves room for further replications, so the confidence
    // settings, not the limits, decide whether another is due.
    m.start(2, 2, 5);
    m.queue(4.0);
    const CVantorelSolution h1 = m.handOut();
    const CVantorelSolution h2 = m.handOut();
    // Added after both hand-outs, because suggested solutions go out first and an earlier entry
    // would have taken one of the two slots.
    if (c.inSuggested) {
      const auto s = m.candidate(4.0, test::EvaluationManagerModel::kSuggested);
      s->iteration = c.inSuggested->first;
      s->replicationId = c.inSuggested->second;
      m.def.queueSuggested->add(s);
    }
    m.complete(h1, 10.0);
    // Below the minimum nothing more is queued: the copies of the hand-out cover it.
    EXPECT_TRUE(m.unevaluated().empty());
    m.complete(h2, 30.0);
    // The minimum is reached, the confidence is not met: one more replication is due.
    EXPECT_TRUE(m.factory->received.empty());
    EXPECT_EQ(h1.solution->terminationReason, 0);
    // Replication 3 is the one due. A suggested entry (1, 3) already covers it and nothing is
    // queued; an entry (1, 4) does not, so (1, 3) joins the unevaluated queue.
    EXPECT_EQ(m.unevaluated(), c.unevaluatedAfter);
  }
}

// The question is always about (1, 2). Being out in a slot counts only if the suggested queue
// holds something, even an unrelated (5, 2); with that queue empty the answer is false although
// (1, 2) is out. isBeingEvaluated looks at the slots regardless of the queue.
TEST_F(EvaluationManagerTest, SuggestedQueueTestConsultsSlotsOnlyWhenQueueHoldsAny) {
  struct Case {
    const char* name;
    std::optional<std::pair<std::int32_t, std::int32_t>> out;
    std::optional<std::pair<std::int32_t, std::int32_t>> queued;
    bool expected;
  };
  const Case cases[] = {
      {"QueueEmptyEvenWhenOut", std::pair{1, 2}, std::nullopt, false},
      {"OutWhileQueueHoldsOther", std::pair{1, 2}, std::pair{5, 2}, true},
      {"QueuedThere", std::nullopt, std::pair{1, 2}, true},
      {"OtherReplicationQueued", std::pair{1, 3}, std::pair{1, 3}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    test::EvaluationManagerModel m;
    test::OpenManager& manager = m.start(2, 3);
    if (c.out) {
      const auto s = m.candidate(1.0);
      s->iteration = c.out->first;
      s->replicationId = c.out->second;
      manager.outForEvaluation[1] = s;
    }
    if (c.queued) {
      const auto s = m.candidate(1.0, test::EvaluationManagerModel::kSuggested);
      s->iteration = c.queued->first;
      s->replicationId = c.queued->second;
      m.def.queueSuggested->add(s);
    }
    EXPECT_EQ(manager.isSolutionInSuggestedQueue(1, 2), c.expected);
    // An empty optional compares unequal to any pair, so rows with nothing out expect false
    // without a separate branch.
    EXPECT_EQ(manager.isBeingEvaluated(1, 2), (c.out == std::pair{1, 2}));
  }
}

// ---- rejected solutions

TEST_F(EvaluationManagerTest, RejectedReplicationMarksSiblingsAndFilesParent) {
  struct Case {
    const char* name;
    std::int32_t returnedFirst;  // the replication back before the rejection, 0 for none
    std::int32_t rejected;
  };
  const Case cases[] = {
      {"NoReturnYet", 0, 1},
      {"AfterTheFirstReturn", 1, 2},
      {"ParentIsReplicationTwo", 2, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    test::EvaluationManagerModel m;
    // A minimum of 4 on three slots leaves replication 4 in the queue, so the rejection has both a
    // queued copy to withdraw and siblings in slots to mark.
    test::OpenManager& manager = m.start(3, 4);
    m.queue(4.0);
    const auto other = m.queue(7.0);
    std::vector<CVantorelSolution> handed;
    for (int i = 0; i < 3; ++i) handed.push_back(m.handOut());
    ASSERT_EQ(m.unevaluated(), (Queued{{1, 4}, {-1, 0}}));
    const auto at = [&](std::int32_t rep) { return handed[static_cast<std::size_t>(rep - 1)].solution; };
    if (c.returnedFirst != 0) m.complete(handed[static_cast<std::size_t>(c.returnedFirst - 1)]);

    const std::shared_ptr<Solution> rejected = at(c.rejected);
    const CVantorelSolution r = m.reject(handed[static_cast<std::size_t>(c.rejected - 1)]);
    // The rejected solution's own wrapper comes back.
    EXPECT_EQ(r.solution, rejected);
    EXPECT_EQ(m.driver.reported.back(), rejected);
    // The queued copy of the rejected iteration is gone, while the unrelated candidate behind it
    // keeps its place.
    EXPECT_EQ(m.unevaluated(), (Queued{{-1, 0}}));
    EXPECT_EQ(m.def.queueUnevaluated->getReadyForEvaluation().getSolutions(), (Solutions{other}));
    EXPECT_EQ(manager.outForEvaluation[static_cast<std::size_t>(c.rejected - 1)], nullptr);
    // Siblings already out cannot be withdrawn. They keep their slots and are marked rejected, so
    // that their later return is handled as a rejection and frees the slot.
    for (std::int32_t rep = 1; rep <= 3; ++rep) {
      if (rep == c.rejected || rep == c.returnedFirst) continue;
      EXPECT_EQ(manager.outForEvaluation[static_cast<std::size_t>(rep - 1)], at(rep));
      EXPECT_TRUE(at(rep)->isUserRejected) << rep;
    }
    // The factory gets the parent if one had begun to gather, otherwise the rejected solution. In
    // ParentIsReplicationTwo it gets replication 2, the store files replication 3, and replication
    // 1 is marked in its slot.
    const std::shared_ptr<Solution> filed = c.returnedFirst != 0 ? at(c.returnedFirst) : rejected;
    EXPECT_EQ(m.factory->received, (Solutions{filed}));
    EXPECT_TRUE(filed->isEvaluated);
    EXPECT_TRUE(manager.replicatingSolutions.empty());
    // The store receives the rejected solution itself.
    EXPECT_EQ(m.def.queueEvaluated->getEvaluatedSolutionCount(), 1);
    EXPECT_EQ(m.def.queueEvaluated->getNumberOfSolutions(), 0);
    EXPECT_EQ(m.def.queueEvaluated->getSolutionAtIteration(1), rejected);

    // The marked siblings come back as rejected too; then nothing is outstanding.
    std::size_t passed = 1;
    // The client completes the marked siblings as usual, yet each is passed to the factory on its
    // own instead of gathering. In NoReturnYet replication 1 fills entry 0, and replications 2 and
    // 3 follow as entries 1 and 2.
    for (std::int32_t rep = 1; rep <= 3; ++rep) {
      if (rep == c.rejected || rep == c.returnedFirst) continue;
      EXPECT_EQ(m.complete(handed[static_cast<std::size_t>(rep - 1)]).solution, at(rep));
      EXPECT_EQ(m.factory->received.at(passed++), at(rep));
    }
    EXPECT_FALSE(manager.anyEvaluatorsBusy());
    EXPECT_EQ(m.def.queueEvaluated->getNumberOfSolutions(), 0);
  }
}

TEST_F(EvaluationManagerTest, RemovalOfQueuedCopiesLeavesTheirLockFlag) {
  model.start(1, 3);
  model.queue(4.0);
  model.handOut();
  const Solutions copies = model.def.queueUnevaluated->getReadyForEvaluation().getSolutions();
  ASSERT_EQ(copies.size(), 2u);
  // The wrapper is made from the solution in slot 0, since the one returned by handOut() was not
  // kept. The vector above keeps the withdrawn copies alive so their flags can be read afterwards.
  model.reject(CVantorelSolution(model.manager->outForEvaluation[0]));
  EXPECT_TRUE(unevaluated().empty());
  EXPECT_TRUE(copies[0]->isLocked);
  EXPECT_TRUE(copies[1]->isLocked);
}

TEST_F(EvaluationManagerTest, SolutionLogTakesRejectedOnlyWhileIterationIsNew) {
  // The process id in the name keeps test processes that run at the same time from writing to one
  // file.
  const std::filesystem::path path = std::filesystem::temp_directory_path() /
                                     ("vantorel-evm-" + std::to_string(::getpid()) + "-solutions.csv");
  model.start(3, 3);
  model.def.logSolution = std::make_shared<LogSolution>(model.def, path.string());
  model.queue(4.0);
  std::vector<CVantorelSolution> handed;
  for (int i = 0; i < 3; ++i) handed.push_back(model.handOut());
  model.reject(handed[0]);
  // The marked siblings are rejected too, but the store already holds their iteration.
  model.complete(handed[1]);
  model.complete(handed[2]);
  model.queue(5.0);
  for (int i = 0; i < 3; ++i) model.complete(model.handOut(), 2.0);
  // The definition lets go of the log before the file is read, so the writer is finished with it.
  model.def.logSolution = nullptr;

  std::ifstream in(path);
  std::vector<std::string> data;
  std::string line;
  for (int n = 0; std::getline(in, line); ++n) {
    // The first four lines are skipped and the others are cut before their second comma. For a
    // line beginning ",2,5" the first comma is at 0 and the second at 2, which leaves ",2"; a
    // rejected line leaves "R,1".
    if (n >= 4) data.push_back(line.substr(0, line.find(',', line.find(',') + 1)));
  }
  std::filesystem::remove(path);
  EXPECT_EQ(data, (std::vector<std::string>{"R,1", ",2"}));
  // The store counts the rejected solution, its two marked siblings and the completed second
  // point, 1 + 2 + 1 = 4, while the log has two lines: one per iteration.
  EXPECT_EQ(model.def.queueEvaluated->getEvaluatedSolutionCount(), 4);
}

// ---- answers to the driver

TEST_F(EvaluationManagerTest, NewSolutionsAreNeededOnlyWithFreeSlotAndEmptyQueues) {
  struct Case {
    const char* name;
    bool allBusy, suggestedQueued, unevaluatedQueued;
    bool expected;
  };
  const Case cases[] = {
      {"AllSlotsBusy", true, false, false, false},
      {"SuggestedWaiting", false, true, false, false},
      {"UnevaluatedWaiting", false, false, true, false},
      {"NothingWaiting", false, false, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    test::EvaluationManagerModel m;
    test::OpenManager& manager = m.start(2);
    // Slot 0 is busy in every row, so a free slot can only be slot 1 and the search has to move
    // lastPindex from 0 to reach it. It moves there even when a waiting queue makes the answer
    // false.
    manager.outForEvaluation[0] = m.candidate(1.0);
    if (c.allBusy) manager.outForEvaluation[1] = m.candidate(2.0);
    if (c.suggestedQueued) m.suggest(3.0);
    if (c.unevaluatedQueued) m.queue(3.0);
    EXPECT_EQ(manager.needsNewSolutions(), c.expected);
    // The search moved lastPindex to the free slot.
    EXPECT_EQ(manager.lastPindex, c.allBusy ? 0 : 1);
  }
}

// A parent still gathering keeps the manager busy even with every slot empty, because its point is
// not filed yet. Stopping at that moment would lose the replications already returned.
TEST_F(EvaluationManagerTest, BusyWhileSlotHeldOrParentGathering) {
  struct Case {
    const char* name;
    bool slotHeld, parentGathering;
    bool busy;
  };
  const Case cases[] = {
      {"Idle", false, false, false},
      {"SlotHeld", true, false, true},
      {"ParentGathering", false, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    test::EvaluationManagerModel m;
    test::OpenManager& manager = m.start(2, 2);
    if (c.slotHeld) manager.outForEvaluation[1] = m.candidate(1.0);
    if (c.parentGathering) manager.replicatingSolutions[3] = m.candidate(1.0);
    EXPECT_EQ(manager.anyEvaluatorsBusy(), c.busy);
    EXPECT_EQ(manager.vantorelCanStop(), !c.busy);
  }
}

// The count is read from the parent stored under the solution's iteration, not from the solution
// passed in. With no parent for iteration 4 the answer is false; then 2 of 3 replications are too
// few and 3 are enough.
TEST_F(EvaluationManagerTest, MinimumTestNeedsParentWithEnoughReplications) {
  test::OpenManager& manager = model.start(1, 3);
  const auto s = model.candidate(1.0);
  s->iteration = 4;
  EXPECT_FALSE(manager.minimumReplicationsComplete(*s));
  const auto parent = model.candidate(1.0);
  manager.replicatingSolutions[4] = parent;
  parent->numReps = 2;
  EXPECT_FALSE(manager.minimumReplicationsComplete(*s));
  parent->numReps = 3;
  EXPECT_TRUE(manager.minimumReplicationsComplete(*s));
}

TEST_F(EvaluationManagerTest, ForcedUpdateEmptiesCompletedListWithoutFactory) {
  test::OpenManager& manager = model.start(2);
  manager.addToCompletedList(model.candidate(1.0));
  manager.addToCompletedList(model.candidate(2.0));
  // Every entry taken: a third solution is not added.
  manager.addToCompletedList(model.candidate(3.0));
  // Fatal on a null entry, because the next line dereferences it. The value 2.0 shows that the
  // third solution neither replaced the last entry nor enlarged the list.
  ASSERT_NE(manager.returnedFromEvaluation[1], nullptr);
  EXPECT_EQ(manager.returnedFromEvaluation[1]->varValues[0], 2.0);
  manager.forceUpdate();
  EXPECT_EQ(manager.returnedFromEvaluation, Solutions(2));
  EXPECT_TRUE(model.factory->received.empty());
}

// ---- answers to the generators

TEST_F(EvaluationManagerTest, DuplicateSearchOrderAndReplicationCount) {
  // The search looks at the slots, then the completed list, then the parents, and returns the
  // first match. The count adds one for each match in the slots and the completed list plus
  // numReps of a matching parent: x = 1 gives 2 + 1 = 3, and x = 4 gives 1 + 4 = 5.
  struct Case {
    double x;
    const char* found;  // "out0", "returned1", "parent" or none
    std::int32_t count;
  };
  const Case cases[] = {
      {1.0, "out0", 3},       // out in slots 0 and 2, returned in slot 0
      {2.0, "returned1", 1},  //
      {3.0, "parent", 4},     // the parent counts its replications
      {4.0, "returned0", 5},  // returned in slot 0 before the parent of iteration 8
      {5.0, nullptr, 0},
  };
  test::OpenManager& manager = model.start(3, 2);
  const auto out0 = model.candidate(1.0);
  manager.outForEvaluation[0] = out0;
  manager.outForEvaluation[2] = model.candidate(1.0);
  const auto returned0 = model.candidate(4.0);
  const auto returned1 = model.candidate(2.0);
  const auto returned2 = model.candidate(1.0);
  manager.returnedFromEvaluation = {returned0, returned1, returned2};
  const auto parent = model.candidate(3.0);
  parent->numReps = 4;
  const auto parentFour = model.candidate(4.0);
  parentFour->numReps = 4;
  manager.replicatingSolutions[7] = parent;
  manager.replicatingSolutions[8] = parentFour;
  const std::map<std::string, std::shared_ptr<Solution>> named = {
      {"out0", out0}, {"returned0", returned0}, {"returned1", returned1}, {"parent", parent}};

  for (const bool allowed : {true, false}) {
    // Switching duplicates off makes the search return null, but the replication count must stay
    // the same, so the count is checked under both settings.
    model.def.searchParams->bDUPLICATESALLOWED = allowed;
    for (const auto& c : cases) {
      SCOPED_TRACE(::testing::Message() << c.x << (allowed ? " allowed" : " off"));
      const auto candidate = model.candidate(c.x);
      const std::shared_ptr<Solution> expected = allowed && c.found ? named.at(c.found) : nullptr;
      EXPECT_EQ(manager.getDuplicateParallelSolution(*candidate, 0.0), expected);
      EXPECT_EQ(manager.countReplicatingSolutions(*candidate), c.count);
    }
  }
}

// ---- number of evaluators

TEST_F(EvaluationManagerTest, EvaluatorsGrowNeverShrink) {
  // Asking for the current number is accepted and changes nothing. Growth to 4 keeps the busy
  // solution in slot 1 and sets lastPindex back to 0; a smaller number is refused and leaves lists
  // and index as they were.
  struct Case {
    std::int32_t n;
    std::int32_t slots;
    std::int32_t lastAfter;
    bool refused;
  };
  const Case cases[] = {{2, 2, 1, false}, {4, 4, 0, false}, {1, 2, 1, true}, {-1, 2, 1, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.n);
    test::EvaluationManagerModel m;
    test::OpenManager& manager = m.start(2);
    const auto busy = m.candidate(1.0);
    manager.outForEvaluation[1] = busy;
    manager.lastPindex = 1;
    if (c.refused) {
      expectEngineError([&] { manager.updateNumberEvaluators(c.n); }, -11103,
                        "The number of parallel evaluators cannot be reduced.");
    } else {
      manager.updateNumberEvaluators(c.n);
    }
    EXPECT_EQ(manager.numberOfSlots(), c.slots);
    EXPECT_EQ(manager.returnedFromEvaluation.size(), static_cast<std::size_t>(c.slots));
    EXPECT_EQ(manager.outForEvaluation[1], busy);
    EXPECT_EQ(manager.lastPindex, c.lastAfter);
    // numEvaluators keeps the value from construction even after growth to four slots, so
    // numberOfSlots() is the one to ask for the current size.
    EXPECT_EQ(manager.numEvaluators, 2);
  }
}

}  // namespace
}  // namespace vantorel
