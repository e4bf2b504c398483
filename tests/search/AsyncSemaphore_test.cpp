// The permits of the background searches: try-acquire, release and the wait for all permits.
#include "search/AsyncSemaphore.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "model/ModelTestSupport.h"
#include "support/EngineError_support.h"

namespace vantorel {
namespace {

// Exercises the permit count first from one thread, then with workers that release or compete for
// permits, and finally with requests larger than the semaphore. Each test builds its own
// semaphore, so nothing carries over between them. Worker lambdas hold it by reference, so the
// threads are joined before the test ends and the semaphore is destroyed.
TEST(AsyncSemaphore, TryAcquireTakesAFreePermitAndNeverWaits) {
  AsyncSemaphore semaphore(1);
  EXPECT_TRUE(semaphore.tryAcquire());
  EXPECT_EQ(semaphore.availablePermits(), 0);
  EXPECT_FALSE(semaphore.tryAcquire());
  semaphore.release();
  EXPECT_EQ(semaphore.availablePermits(), 1);
  EXPECT_TRUE(semaphore.tryAcquire());
}

TEST(AsyncSemaphore, AcquireWaitsForEveryPermitToComeBack) {
  AsyncSemaphore semaphore(2);
  ASSERT_TRUE(semaphore.tryAcquire());
  // Holding both permits before the workers start means the later acquire(2) cannot succeed until
  // each worker has released one.
  ASSERT_TRUE(semaphore.tryAcquire());
  std::atomic<bool> finished{false};
  std::vector<std::thread> workers;
  for (int i = 0; i < 2; ++i) {
    workers.emplace_back([&] {
      std::this_thread::yield();
      semaphore.release();
    });
  }
  semaphore.acquire(2);  // returns only once both workers gave their permit back
  finished = true;
  for (auto& worker : workers) worker.join();
  EXPECT_TRUE(finished);
  // The wait also took the two permits it waited for.
  EXPECT_EQ(semaphore.availablePermits(), 0);
  semaphore.release(2);
  EXPECT_EQ(semaphore.availablePermits(), 2);
}

TEST(AsyncSemaphore, OnlyOneOfManyThreadsGetsTheSinglePermit) {
  AsyncSemaphore semaphore(1);
  std::atomic<int> winners{0};
  std::vector<std::thread> threads;
  for (int i = 0; i < 8; ++i) {
    threads.emplace_back([&] {
      // A winner keeps its permit, so the count is one however the threads are scheduled, even if
      // they run one after another.
      if (semaphore.tryAcquire()) ++winners;
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(winners.load(), 1);
}

TEST(AsyncSemaphore, WaitingForMorePermitsThanItHasIsRefused) {
  AsyncSemaphore semaphore(1);
  test::expectEngineError([&] { semaphore.acquire(2); }, -10000,
                          "Internal Vantorel Error. (AsyncSemaphore.acquire() 2 permits asked of 1.)");
  test::expectEngineError(
      [&] { semaphore.waitUntilAvailable(2); }, -10000,
      "Internal Vantorel Error. (AsyncSemaphore.waitUntilAvailable() 2 permits asked of 1.)");
  // A refused request must leave the count as it was.
  EXPECT_EQ(semaphore.availablePermits(), 1);
}

TEST(AsyncSemaphore, WaitUntilAvailableTakesNoPermit) {
  AsyncSemaphore semaphore(1);
  semaphore.waitUntilAvailable(1);
  EXPECT_EQ(semaphore.availablePermits(), 1);
  ASSERT_TRUE(semaphore.tryAcquire());
  std::thread holder([&] {
    // The delay makes it likely that the main thread is already waiting when the permit comes
    // back. The test also passes if the release happens first.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    semaphore.release();
  });
  semaphore.waitUntilAvailable(1);
  EXPECT_EQ(semaphore.availablePermits(), 1);
  holder.join();
}

}  // namespace
}  // namespace vantorel
