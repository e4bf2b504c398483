// Many client threads calling the exports at once on several models: every reply is whole,
// and the command lock keeps the models consistent; and threads submitting through the engine's
// handles each get the count of their own submission (run under TSan and ASan in CI).
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <numeric>
#include <string>
#include <thread>
#include <vector>

#include "CommandModel.h"
#include "platform/NumberText.h"

namespace vantorel::test {
namespace {

bool startsWith(const std::string& text, const std::string& prefix) {
  return text.rfind(prefix, 0) == 0;
}

TEST(ExportThreads, EightThreadsOfMixedCallsGetWholeReplies) {
  constexpr int kThreads = 8;
  constexpr int kCalls = 10000;
  std::vector<ScriptedModel> runs(3);
  std::vector<std::string> ids;
  for (ScriptedModel& run : runs) {
    ASSERT_TRUE(run.started);
    ids.push_back(formatInt(Vantorel::registry().registerModel(run.model)));
  }
  std::atomic<int> broken{0};
  std::mutex firstBrokenLock;
  std::string firstBroken;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < kCalls; ++i) {
        const std::string& id = ids[static_cast<std::size_t>((t + i) % static_cast<int>(ids.size()))];
        std::string reply;
        bool whole = true;
        // One call in ten hands a solution back, so that the stores stay small enough for
        // the list calls.
        switch (i % 10) {
          case 0: {
            reply = takeReply(create_solution(nullptr, id.c_str()));
            whole = startsWith(reply, id + " ");
            if (whole) {
              const std::string index = reply.substr(id.size() + 1, reply.find('\n') - id.size() - 1);
              const std::string submit = id + " " + index + "\nf " + formatInt(i % 97);
              reply = takeReply(submit_solution(nullptr, submit.c_str()));
              whole = parseInt32(reply).has_value();
            }
            break;
          }
          case 1:
            reply = takeReply(get_best_solutions(nullptr, (id + " 2").c_str()));
            whole = reply.empty() || startsWith(reply, "--- 0\n");
            break;
          case 2:
          case 3:
            reply = takeReply(get_termination_reason(nullptr, id.c_str()));
            whole = reply == "1";
            break;
          case 4:
            reply = takeReply(set_termination_reason(nullptr, (id + " 1").c_str()));
            whole = reply == "OK";
            break;
          case 5:
          case 6:
            reply = takeReply(get_solution(nullptr, (id + " 0").c_str()));
            whole = startsWith(reply, id + " 0\n") || reply == "ERROR BAD SOLUTION ID";
            break;
          case 7:
            reply = takeReply(submit_solution(nullptr, (id + " 2147483647").c_str()));
            whole = reply == "ERROR BAD SOLUTION ID";
            break;
          default:
            reply = takeReply(get_version_info(nullptr));
            whole = reply == "10.1.0.0 ";
            break;
        }
        if (!whole && broken++ == 0) {
          std::scoped_lock guard(firstBrokenLock);
          firstBroken = reply;
        }
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(broken.load(), 0) << firstBroken;
  for (const std::string& id : ids) takeReply(delete_model(nullptr, id.c_str()));
}

// A handle's submission and the count it answers are one step under the model lock: threads
// that submit at once each get the count of the store with their own solution the last one in,
// so the counts are 1 to N, each once.
TEST(ExportThreads, EachSubmissionAnswersItsOwnCount) {
  constexpr int kThreads = 4;
  constexpr int kSubmissions = 200;
  ScriptedModel run;
  ASSERT_TRUE(run.started);
  std::vector<std::vector<std::int32_t>> counts(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < kSubmissions; ++i) {
        VantorelSolution handle = run.model->CreateSolution();
        if (!handle.hasRecord()) break;
        handle.SetValue("f", static_cast<double>(i));
        counts[static_cast<std::size_t>(t)].push_back(handle.Submit());
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  std::vector<std::int32_t> all;
  for (const auto& own : counts) all.insert(all.end(), own.begin(), own.end());
  std::sort(all.begin(), all.end());
  std::vector<std::int32_t> expected(kThreads * kSubmissions);
  std::iota(expected.begin(), expected.end(), 1);
  EXPECT_EQ(all, expected);
}

}  // namespace
}  // namespace vantorel::test
