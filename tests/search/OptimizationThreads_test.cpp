// The driver and a background search that holds the definition's permit: the completion of a
// run waits for the permit, and the destruction of the driver waits for it and joins the
// search's thread before the definition goes. Run under ThreadSanitizer too.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include "search/Optimization.h"
#include "search/VantorelDefinition.h"

namespace vantorel {
namespace {

using namespace std::chrono_literals;

TEST(OptimizationThreads, CompleteOptimizeWaitsForThePermit) {
  Optimization opt;
  VantorelDefinition& def = *opt.vantorelDef;
  ASSERT_TRUE(def.asyncSemaphore.tryAcquire());
  std::atomic<bool> released{false};
  std::thread search([&] {
    std::this_thread::sleep_for(30ms);
    released = true;
    def.asyncSemaphore.release();
  });
  opt.completeOptimize();
  EXPECT_TRUE(released.load());
  EXPECT_EQ(def.asyncSemaphore.availablePermits(), 1);
  search.join();
}

TEST(OptimizationThreads, DestructionWaitsForTheSearchAndJoinsIt) {
  auto opt = std::make_unique<Optimization>();
  VantorelDefinition& def = *opt->vantorelDef;
  ASSERT_TRUE(def.asyncSemaphore.tryAcquire());
  std::atomic<bool> finished{false};
  std::atomic<std::int64_t> reads{0};
  // The search reads the definition until it gives the permit back, and runs a little
  // further after that without touching it.
  def.backgroundSearchThread = std::thread([&def, &finished, &reads] {
    const auto until = std::chrono::steady_clock::now() + 30ms;
    while (std::chrono::steady_clock::now() < until) reads += def.numberOfIterations + def.currentIteration;
    def.asyncSemaphore.release();
    std::this_thread::sleep_for(10ms);
    finished = true;
  });
  opt.reset();
  EXPECT_TRUE(finished.load());
  EXPECT_GT(reads.load(), 0);
}

}  // namespace
}  // namespace vantorel
