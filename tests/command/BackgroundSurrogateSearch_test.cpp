// The background surrogate search in a caller-driven run spoken to by text: slow evaluations
// start it, the run goes on and receives its candidates, delete_model stops and joins it, and
// a failure on its thread is reported on standard error and ends only the surrogate searches.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "CommandModel.h"
#include "command/CommandText.h"
#include "command/EngineExports.h"
#include "command/Vantorel.h"
#include "command/VantorelModel.h"
#include "metamodel/AsyncKrigGenerator.h"
#include "metamodel/KrigGenerator.h"
#include "model/CVantorelException.h"
#include "platform/NumberText.h"
#include "search/CVantorelSearchParameters.h"
#include "search/InternalStats.h"
#include "search/KrigGeneratorData.h"
#include "search/SolutionFactory.h"
#include "search/VantorelDefinition.h"
#include "solution/EvaluatedSet.h"
#include "solution/GeneratorIds.h"
#include "solution/Solution.h"
#include "solution/SolutionInfo.h"

namespace vantorel::test {
namespace {

using namespace std::chrono_literals;

const std::string kModel =
    "continuous x 0 10\ncontinuous y 0 10\noutput f\nobjective cost MIN f\nrandomseed 7\n";

// What the tests' hook sees of the nested runs, and whether it fails them.
std::atomic<int> nestedRuns{0};
std::atomic<bool> failNestedRuns{false};
void watchNestedRun(double) {
  ++nestedRuns;
  if (failNestedRuns.load()) throw CVantorelException(-10000, "injected failure");
}

// A caller-driven run by text whose evaluations count as slow from 200 ms on, with the hook
// installed for its life.
class SlowRun {
 public:
  SlowRun() {
    nestedRuns = 0;
    failNestedRuns = false;
    KrigGenerator::beforeNestedSearch = &watchNestedRun;
    id = takeReply(create_model(nullptr, kModel.c_str()));
    const std::optional<std::int32_t> number = parseInt32(id);
    if (number) model = Vantorel::registry().find(*number);
    if (model) def().searchParams->KRIG_SLOW_EVALUATIONS = 200;
  }
  ~SlowRun() {
    if (model) takeReply(delete_model(nullptr, id.c_str()));
    KrigGenerator::beforeNestedSearch = nullptr;
  }

  VantorelDefinition& def() { return model->definition(); }

  // n candidates handed out at once and submitted after `wait`, so that each evaluation
  // lasted at least that long.
  void slowBatch(int n, std::chrono::milliseconds wait) {
    std::vector<std::string> handedOut;
    for (int k = 0; k < n; ++k) {
      const std::string reply = takeReply(create_solution(nullptr, id.c_str()));
      if (reply.rfind("ERROR", 0) == 0) break;
      handedOut.push_back(reply);
    }
    std::this_thread::sleep_for(wait);
    for (const std::string& reply : handedOut) submitWithValue(reply);
  }

  // One quick create and submit; false when no candidate came.
  bool round() {
    const std::string reply = takeReply(create_solution(nullptr, id.c_str()));
    if (reply.rfind("ERROR", 0) == 0) return false;
    submitWithValue(reply);
    return true;
  }

  // Quick rounds until more than `since` searches have started; false when that did not
  // happen in `limit` rounds.
  bool roundsUntilStarted(std::int32_t since, int limit) {
    for (int k = 0; k < limit; ++k) {
      if (AsyncKrigGenerator::backgroundSearchesStarted.load() > since) return true;
      if (!round()) return false;
    }
    return AsyncKrigGenerator::backgroundSearchesStarted.load() > since;
  }

  // A stretch of slow evaluations, then quick rounds until it has started a search; the
  // number of searches started before is kept in `before`.
  bool startSearch() {
    before = AsyncKrigGenerator::backgroundSearchesStarted;
    slowBatch(100, 300ms);
    return roundsUntilStarted(before, 30);
  }

  // The solutions of the run that generator 66 made, queued or evaluated.
  int krigSolutions() {
    int count = 0;
    for (const auto& s : def().solutionFactory->evaluatedSet->getAllSolutions()) {
      if (s->solutionInfo && s->solutionInfo->algorithm == toInt(SolutionGeneratorId::Krig)) ++count;
    }
    return count;
  }

  std::string id;
  std::shared_ptr<VantorelModel> model;
  std::int32_t before = 0;

 private:
  // The candidate's header line and f = (x - 3)^2 + (y - 4)^2.
  void submitWithValue(const std::string& reply) {
    double x = 0.0;
    double y = 0.0;
    for (const std::string& line : splitCommandLines(reply)) {
      const std::vector<std::string> tokens = splitCommandTokens(line);
      if (tokens.size() == 2 && tokens[0] == "x") x = readCommandReal(tokens[1]);
      if (tokens.size() == 2 && tokens[0] == "y") y = readCommandReal(tokens[1]);
    }
    const std::string header = reply.substr(0, reply.find('\n'));
    const double f = (x - 3.0) * (x - 3.0) + (y - 4.0) * (y - 4.0);
    takeReply(submit_solution(nullptr, (header + "\nf " + formatDouble(f)).c_str()));
  }
};

bool waitFor(const std::function<bool()>& done, std::chrono::seconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(1ms);
  }
  return true;
}

TEST(BackgroundSurrogateSearch, DeleteModelReturnsOnlyAfterTheSearchStopped) {
  SlowRun run;
  ASSERT_TRUE(run.model) << run.id;
  ASSERT_TRUE(run.startSearch());
  ASSERT_TRUE(waitFor([] { return nestedRuns.load() >= 1; }, 60s));
  // The first nested run is under way; deletion stops it before its next candidate.
  EXPECT_EQ(takeReply(delete_model(nullptr, run.id.c_str())), "OK");
  EXPECT_EQ(AsyncKrigGenerator::backgroundSearchesEnded.load(),
            AsyncKrigGenerator::backgroundSearchesStarted.load());
  EXPECT_EQ(nestedRuns.load(), 1);
  run.model.reset();
}

TEST(BackgroundSurrogateSearch, TheRunGoesOnWhileItSearchesAndGetsItsCandidates) {
  SlowRun run;
  ASSERT_TRUE(run.model) << run.id;
  ASSERT_TRUE(run.startSearch());
  const std::int32_t before = run.before;
  // The client keeps evaluating while the search runs on its own thread.
  int rounds = 0;
  while (AsyncKrigGenerator::backgroundSearchesEnded.load() < before + 1 && rounds < 2000) {
    ASSERT_TRUE(run.round());
    ++rounds;
  }
  ASSERT_TRUE(
      waitFor([&] { return AsyncKrigGenerator::backgroundSearchesEnded.load() >= before + 1; }, 300s));
  EXPECT_EQ(nestedRuns.load(), 4);
  EXPECT_EQ(run.def().optimizationType.load(), VantorelDefinition::OptimizationType::STANDARD);
  EXPECT_EQ(run.def().asyncSemaphore.availablePermits(), 1);
  EXPECT_FALSE(run.def().backgroundSearchFailed.load());
  // Its candidates are handed out and evaluated like any other.
  for (int k = 0; k < 400 && run.krigSolutions() == 0; ++k) ASSERT_TRUE(run.round());
  EXPECT_GE(run.krigSolutions(), 1);
}

TEST(BackgroundSurrogateSearch, AFailureIsReportedAndEndsOnlyTheSearches) {
  SlowRun run;
  ASSERT_TRUE(run.model) << run.id;
  failNestedRuns = true;
  testing::internal::CaptureStderr();
  const bool started = run.startSearch();
  const bool ended =
      waitFor([&] { return AsyncKrigGenerator::backgroundSearchesEnded.load() >= run.before + 1; }, 60s);
  const std::string report = testing::internal::GetCapturedStderr();
  ASSERT_TRUE(started);
  ASSERT_TRUE(ended);
  EXPECT_EQ(report, std::string("Surrogate search failed on its thread: ") +
                        CVantorelException(-10000, "injected failure").what() + "\n");
  EXPECT_EQ(run.def().asyncSemaphore.availablePermits(), 1);
  EXPECT_EQ(run.def().optimizationType.load(), VantorelDefinition::OptimizationType::STANDARD);
  EXPECT_TRUE(run.def().backgroundSearchFailed.load());
  // Another stretch of slow evaluations, with the schedule due again, would call for a
  // search: none starts.
  const std::int32_t afterFailure = AsyncKrigGenerator::backgroundSearchesStarted;
  run.def().solutionFactory->asyncKrigData->lastKrig = 1;
  run.slowBatch(100, 300ms);
  for (int k = 0; k < 30; ++k) ASSERT_TRUE(run.round());
  EXPECT_EQ(AsyncKrigGenerator::backgroundSearchesStarted.load(), afterFailure);
  EXPECT_EQ(nestedRuns.load(), 1);
  // The nonlinear mapping still takes the optimisation type and runs its nested search.
  const std::int32_t successes = run.def().internalStats.nonLinearSuccess;
  Solution candidate(run.def());
  candidate.varValues[0] = 1.0;
  candidate.varValues[1] = 2.0;
  EXPECT_TRUE(candidate.mapNonlinear(0.01));
  EXPECT_EQ(run.def().internalStats.nonLinearSuccess.load(), successes + 1);
  EXPECT_EQ(run.def().optimizationType.load(), VantorelDefinition::OptimizationType::STANDARD);
}

}  // namespace
}  // namespace vantorel::test
