// The cached version text: asked of the engine once per process, one pointer for every caller.
#include "VersionCache.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "vantorel.h"

namespace {

TEST(VersionCache, ReturnsTheEngineTextAndOnePointer) {
  // The cache lasts for the whole process, so each test resets it first; the request counts
  // checked below start from this point.
  vantorel::api::resetVersionCache();
  const char* first = Vantorel::GetVersionInfo();
  EXPECT_STREQ(first, "10.1.0.0 ");
  EXPECT_EQ(Vantorel::GetVersionInfo(), first);
  EXPECT_EQ(Vantorel::versionInfo, "10.1.0.0 ");
  EXPECT_EQ(vantorel::api::versionRequestCount(), 1);
}

TEST(VersionCache, EightFirstCallersReachTheEngineOnce) {
  vantorel::api::resetVersionCache();
  constexpr int kCallers = 8;
  // Sized before the threads start, so each writes only its own element and no reallocation moves
  // it; the joins come before the reads.
  std::vector<const char*> seen(kCallers, nullptr);
  std::vector<std::thread> callers;
  for (int i = 0; i < kCallers; ++i)
    callers.emplace_back([&seen, i] { seen[i] = Vantorel::GetVersionInfo(); });
  for (std::thread& caller : callers) caller.join();
  EXPECT_EQ(vantorel::api::versionRequestCount(), 1);
  for (const char* text : seen) {
    EXPECT_EQ(text, seen[0]);
    EXPECT_STREQ(text, "10.1.0.0 ");
  }
}

// Gives no reply first, then an empty one (the engine's reply cut short), then the engine's.
char* missingThenEmptyVersion() {
  static int calls = 0;
  // The count moves on before the second test: call 1 returns null, call 2 sees calls at 2 and
  // cuts the text, call 3 passes it through whole.
  if (calls++ == 0) return nullptr;
  char* reply = VT_get_version_info();
  if (calls == 2 && reply) reply[0] = '\0';
  return reply;
}

TEST(VersionCache, StaysUnfilledOnAMissingOrEmptyReply) {
  vantorel::api::resetVersionCache();
  vantorel::api::setVersionSource(missingThenEmptyVersion);
  EXPECT_STREQ(Vantorel::GetVersionInfo(), "");
  EXPECT_STREQ(Vantorel::GetVersionInfo(), "");
  // Reading versionInfo here makes no request of its own, or the count below would exceed 3.
  EXPECT_EQ(Vantorel::versionInfo, "");
  const char* filled = Vantorel::GetVersionInfo();
  vantorel::api::setVersionSource(nullptr);
  EXPECT_STREQ(filled, "10.1.0.0 ");
  // The null and the empty reply each count as a request, and the third fills the cache.
  EXPECT_EQ(vantorel::api::versionRequestCount(), 3);
  EXPECT_EQ(Vantorel::GetVersionInfo(), filled);
  // Still 3, since a filled cache answers without asking the source again.
  EXPECT_EQ(vantorel::api::versionRequestCount(), 3);
}

}  // namespace
