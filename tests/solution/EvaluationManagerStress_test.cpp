// The evaluation manager under a second thread: the background search's two queries run in a
// loop while the driver's thread hands out and completes solutions with replications. Run
// under ThreadSanitizer (the tsan preset) it shows that the manager's lock covers every read
// the background makes.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <thread>
#include <vector>

#include "solution/EvaluationManagerModel.h"

namespace vantorel {
namespace {

TEST(EvaluationManagerStress, BackgroundQueriesWhileDriverCompletesSolutions) {
  // Each iteration goes out three times (its first evaluation and two copies): 10,002 solutions
  // are handed out and completed.
  constexpr std::int32_t kSolutions = 3334;
  constexpr std::int32_t kPoints = 7;
  test::EvaluationManagerModel m;
  // A maximum is given, so no return looks up the evaluated store first.
  test::OpenManager& manager = m.start(4, 3, 3);

  // The probes belong to the background thread; they are made before it starts.
  std::vector<std::shared_ptr<Solution>> probes;
  for (std::int32_t i = 0; i < kPoints; ++i) probes.push_back(m.candidate(static_cast<double>(i)));
  std::atomic<bool> finished{false};
  std::atomic<std::int64_t> found{0};
  std::atomic<std::int64_t> rounds{0};
  std::thread background([&] {
    while (!finished.load()) {
      for (const auto& probe : probes) {
        const std::shared_ptr<Solution> duplicate = manager.getDuplicateParallelSolution(*probe, 0.0);
        if (duplicate && duplicate->varValues[0] == probe->varValues[0]) found.fetch_add(1);
        if (manager.countReplicatingSolutions(*probe) < 0) found.store(-1000000000);
      }
      rounds.fetch_add(1);
      // A pause between rounds keeps the driver from waiting on the lock most of the time;
      // the race detector needs the interleaving, not a saturated lock.
      std::this_thread::sleep_for(std::chrono::microseconds(50));
    }
  });

  std::int32_t queued = 0;
  std::uint32_t pattern = 12345u;
  std::vector<CVantorelSolution> out;
  std::int32_t handedOut = 0;
  while (m.factory->received.size() < static_cast<std::size_t>(kSolutions)) {
    while (queued < kSolutions && manager.needsNewSolutions())
      m.queue(static_cast<double>(queued++ % kPoints));
    while (std::optional<CVantorelSolution> next = manager.getNewSolution()) {
      out.push_back(*next);
      ++handedOut;
    }
    ASSERT_FALSE(out.empty());
    // The evaluations come back in a scrambled but fixed order.
    pattern = pattern * 1103515245u + 12345u;
    const std::size_t pick = (pattern >> 16) % out.size();
    m.complete(out[pick], static_cast<double>(pick));
    out.erase(out.begin() + static_cast<std::ptrdiff_t>(pick));
  }
  finished.store(true);
  background.join();

  EXPECT_TRUE(out.empty());
  EXPECT_EQ(handedOut, 3 * kSolutions);
  EXPECT_FALSE(manager.anyEvaluatorsBusy());
  EXPECT_EQ(m.unevaluated().size(), 0u);
  EXPECT_EQ(m.def.currentIteration, kSolutions);
  EXPECT_EQ(m.def.queueEvaluated->getEvaluatedSolutionCount(), kSolutions);
  std::set<std::int32_t> iterations;
  bool inIterationOrder = true;
  for (std::size_t i = 0; i < m.factory->received.size(); ++i) {
    const auto& s = m.factory->received[i];
    EXPECT_EQ(s->numReps, 3);
    iterations.insert(s->iteration);
    if (s->iteration != static_cast<std::int32_t>(i) + 1) inIterationOrder = false;
  }
  EXPECT_EQ(iterations.size(), static_cast<std::size_t>(kSolutions));
  EXPECT_FALSE(inIterationOrder);
  EXPECT_GE(found.load(), 0);
  EXPECT_GT(rounds.load(), 0);
}

}  // namespace
}  // namespace vantorel
