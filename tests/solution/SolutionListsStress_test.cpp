// Two threads on the unevaluated queue and a bounded reference-set list at once, as the
// background search and the driver use them: one queues candidates at the head and runs the
// duplicate and queued-replication queries; the other takes solutions from the head, puts
// some back as handed out, and files the rest in the reference set, whose discards drop the
// rest of a combination batch from the queue. Run under ThreadSanitizer too.
#include <gtest/gtest.h>

#include <algorithm>
#include <any>
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "search/CVantorelSearchParameters.h"
#include "solution/EvaluatedSet.h"
#include "solution/EvaluatedSolutionManager.h"
#include "solution/SolutionManager.h"
#include "solution/UnevaluatedSolutionManager.h"
#include "support/SolutionList_support.h"

namespace vantorel {
namespace {

using Solutions = std::vector<std::shared_ptr<Solution>>;

constexpr std::int32_t kSolutions = 2000;
constexpr std::int32_t kBatchSize = 5;

std::int32_t batchOf(const Solution& s) {
  const auto entry = s.metadata.find(SolutionManager::kCombinationBatchKey);
  return entry == s.metadata.end() ? -1 : std::any_cast<std::int32_t>(entry->second);
}

TEST(SolutionListsStressTest, HeadQueueingDoesNotShiftTheBatchCleanUp) {
  test::SolutionListModel model;
  UnevaluatedSolutionManager& queue = *model.def.queueUnevaluated;
  SolutionManager refSet(model.def, "ReferenceSet", SolutionManager::SortType::SORT_PENALIZEDOBJ);
  refSet.setMaximumSolutions(4);
  refSet.setTrackNewSolutions(true);

  // Made before the threads start; the producer queues them, and only reads them again
  // after both threads have been joined.
  Solutions created;
  for (std::int32_t i = 0; i < kSolutions; ++i) {
    auto s = model.solution(static_cast<double>(i % 1000) / 100.0);
    // Every seventh solution belongs to no batch; the rest come in batches of five.
    if (i % 7 != 3) s->metadata[SolutionManager::kCombinationBatchKey] = i / kBatchSize;
    created.push_back(s);
  }

  std::atomic<bool> producerDone{false};
  std::thread producer([&] {
    for (std::int32_t i = 0; i < kSolutions; ++i) {
      auto probe = model.solution(static_cast<double>(i % 1000) / 100.0, i % 50 + 1);
      probe->replicationId = 1;
      queue.isDuplicateSolution(*probe, 0.0);
      queue.getDuplicateSolution(*probe, 0.01);
      queue.solutionIsQueued(*probe);
      queue.countReplicatingSolutions(*probe);
      queue.addHead(created[static_cast<std::size_t>(i)]);
    }
    producerDone = true;
  });

  Solutions handedOut;
  std::set<std::int32_t> triggeringBatches;
  std::thread consumer([&] {
    std::int32_t nextIteration = 0;
    while (true) {
      std::shared_ptr<Solution> s;
      {
        std::scoped_lock lock(queue.getLock());
        if (queue.getNumberOfSolutions() > 0) s = queue.removeSolutionFromHead();
      }
      if (!s) {
        if (producerDone && queue.getNumberOfSolutions() == 0) break;
        std::this_thread::yield();
        continue;
      }
      const bool firstHandOut = s->iteration == -1;
      if (firstHandOut) {
        s->iteration = ++nextIteration;
        s->replicationId = 1;
      }
      if (firstHandOut && nextIteration % 3 == 0) {
        queue.addHead(s);  // returned to the queue, as a replication waiting its turn
        continue;
      }
      s->isEvaluated = true;
      s->penObjValue = nextIteration % 5 == 0 ? 1e6 : 1e5 - nextIteration;
      const bool full = refSet.getNumberOfSolutions() == refSet.getMaximumSolutions();
      refSet.add(s);
      const Solutions listed = refSet.getSolutions();
      if (full && std::find(listed.begin(), listed.end(), s) != listed.end())
        triggeringBatches.insert(batchOf(*s));
      handedOut.push_back(s);
    }
  });
  producer.join();
  consumer.join();

  EXPECT_LE(refSet.getNumberOfSolutions(), 4);
  const Solutions left = queue.getReadyForEvaluation().getSolutions();
  EXPECT_TRUE(left.empty());
  std::map<const Solution*, int> places;
  for (const auto& s : left) ++places[s.get()];
  for (const auto& s : handedOut) ++places[s.get()];
  std::int32_t dropped = 0;
  for (const auto& s : created) {
    const int found = places.count(s.get()) != 0 ? places[s.get()] : 0;
    ASSERT_LE(found, 1) << "solution " << s->uuid << " is in two places";
    if (found == 1) continue;
    ++dropped;
    // Dropped: never handed out, a member of a batch whose member pushed out a listed one.
    EXPECT_EQ(s->iteration, -1);
    EXPECT_NE(batchOf(*s), -1) << "a solution of no batch was dropped";
    EXPECT_EQ(triggeringBatches.count(batchOf(*s)), 1u) << "batch " << batchOf(*s);
  }
  EXPECT_EQ(places.size() + static_cast<std::size_t>(dropped), created.size());
  EXPECT_GT(dropped, 0);
}

// The driver files evaluated solutions while a background search walks copies of the
// factory's set and asks the store for duplicates and places.
TEST(SolutionListsStressTest, SetAndStoreServeWalksWhileFiling) {
  test::SolutionListModel model;
  EvaluatedSet set;
  EvaluatedSolutionManager store(model.def);
  Solutions filed;
  for (std::int32_t i = 0; i < 1000; ++i) {
    auto s = model.solution(static_cast<double>(i % 100) / 10.0, i + 1);
    s->setObjectiveValue(*model.cost, static_cast<double>((i * 37) % 101));
    s->isEvaluated = true;
    filed.push_back(s);
  }
  std::atomic<bool> driverDone{false};
  std::thread driver([&] {
    for (const auto& s : filed) {
      set.addSolution(s);
      store.addSolution(s);
    }
    driverDone = true;
  });
  std::thread background([&] {
    std::int32_t round = 0;
    while (!driverDone) {
      const Solutions view = set.getAllSolutions();
      for (const auto& s : view) EXPECT_GT(s->iteration, 0);
      auto probe = model.solution(static_cast<double>(round % 100) / 10.0);
      store.isDuplicateSolution(*probe, 0.0);
      store.getNthBestSolution(1);
      set.getSolutionAt(round % 10);
      ++round;
    }
  });
  driver.join();
  background.join();
  EXPECT_EQ(set.size(), 1000);
  EXPECT_EQ(store.getNumberOfFeasibleSolutions(), 1000);
  const Solutions all = set.getAllSolutions();
  for (std::size_t i = 1; i < all.size(); ++i) ASSERT_LE(all[i - 1]->compareTo(*all[i]), 0);
}

}  // namespace
}  // namespace vantorel
