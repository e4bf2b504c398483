// The process-wide element sequence: 1 first, never a repeated number across threads.
#include "search/AtomicSequence.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <set>
#include <thread>
#include <vector>

namespace vantorel {
namespace {

// Runs in a fresh copy of this test program, so that nothing has drawn a number yet.
TEST(AtomicSequence, TheFirstNumberOfAProcessIsOne) {
  if (std::getenv("VANTOREL_SEQUENCE_CHILD") != nullptr) {
    std::_Exit(AtomicSequence::next() == 1 && AtomicSequence::next() == 2 ? 0 : 3);
  }
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    setenv("VANTOREL_SEQUENCE_CHILD", "1", 1);
    execl("/proc/self/exe", "tests_search", "--gtest_filter=AtomicSequence.TheFirstNumberOfAProcessIsOne",
          static_cast<char*>(nullptr));
    std::_Exit(4);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(AtomicSequence, ConcurrentDrawsAreDistinct) {
  constexpr int kThreads = 8, kDraws = 10000;
  std::vector<std::vector<std::int32_t>> drawn(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&drawn, t] {
      drawn[static_cast<std::size_t>(t)].reserve(kDraws);
      for (int i = 0; i < kDraws; ++i) drawn[static_cast<std::size_t>(t)].push_back(AtomicSequence::next());
    });
  }
  for (auto& t : threads) t.join();
  std::set<std::int32_t> all;
  for (const auto& d : drawn) all.insert(d.begin(), d.end());
  EXPECT_EQ(all.size(), static_cast<std::size_t>(kThreads) * kDraws);
}

}  // namespace
}  // namespace vantorel
