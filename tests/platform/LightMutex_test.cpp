// The small mutex of the evaluation lock: mutual exclusion under contention and try_lock.
#include "platform/LightMutex.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

namespace vantorel {
namespace {

TEST(LightMutex, ContendedIncrementsAreNotLost) {
  LightMutex mutex;
  std::int64_t counter = 0;  // guarded by mutex
  constexpr int kThreads = 4;
  constexpr int kIncrements = 20000;
  {
    // Each jthread joins when the vector is destroyed at the end of this block, so the counter is
    // read afterwards without the lock.
    std::vector<std::jthread> threads;
    for (int t = 0; t < kThreads; ++t) {
      threads.emplace_back([&] {
        for (int i = 0; i < kIncrements; ++i) {
          std::scoped_lock lock(mutex);
          // The read and the write are separate steps, so two threads inside together could lose
          // an increment; the total must be 4 x 20000 = 80000.
          counter = counter + 1;
        }
      });
    }
  }
  EXPECT_EQ(counter, std::int64_t{kThreads} * kIncrements);
}

TEST(LightMutex, TryLockFailsWhileHeldAndSucceedsAfterUnlock) {
  LightMutex mutex;
  ASSERT_TRUE(mutex.try_lock());
  // Starts as true so that the false expected below can only come from the thread.
  bool second = true;
  std::thread([&] { second = mutex.try_lock(); }).join();
  EXPECT_FALSE(second);
  mutex.unlock();
  std::thread([&] {
    second = mutex.try_lock();
    // The thread that took the lock releases it, before the mutex is destroyed.
    if (second) mutex.unlock();
  }).join();
  EXPECT_TRUE(second);
}

}  // namespace
}  // namespace vantorel
