// The optimisation loops of the interface library on the real engine: the serial run, the
// parallel run on worker threads, the channel, the termination control and the adapters of C
// callbacks. Every model is the two-variable problem x in [-5, 5], y integer in [0, 10], with
// the output f = (x - 1)^2 + (y - 2)^2 computed by the evaluator, x + y <= 8, minimise f.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "vantorel.h"

namespace vantorel::test {
namespace {

using namespace std::chrono_literals;

// Termination codes of the engine that these tests read.
constexpr int kNotStarted = 0;
constexpr int kRunning = 1;
constexpr int kAutomaticStop = 4;
constexpr int kIterationLimit = 6;
constexpr int kStopped = 8;

// The two-variable model of these tests (f = (x - 1)^2 + (y - 2)^2 under x + y <= 8), defined
// but not initialised.
void defineQuadraticModel(VantorelModel& model, int seed = 7) {
  ASSERT_TRUE(model.AddContinuousVariable("x", -5.0, 5.0));
  ASSERT_TRUE(model.AddIntegerVariable("y", 0.0, 10.0));
  ASSERT_TRUE(model.AddOutputVariable("f"));
  ASSERT_TRUE(model.AddConstraint("c", "x + y <= 8"));
  ASSERT_TRUE(model.AddMinimizeObjective("obj", "f"));
  ASSERT_TRUE(model.SetRandomSeed(seed));
}

double objectiveOf(const VantorelSolution& solution) {
  const double x = solution.GetValue("x");
  const double y = solution.GetValue("y");
  return (x - 1.0) * (x - 1.0) + (y - 2.0) * (y - 2.0);
}

// Computes f and submits; `decide` (given the call number, counting from 1) may reject by
// returning false, throw, or do something to the run. Safe for concurrent calls: it counts its
// calls and the calls in progress atomically, and `decide` must be safe itself.
class CountingEvaluator : public IVantorelEvaluator {
 public:
  CountingEvaluator() = default;
  explicit CountingEvaluator(std::function<bool(int)> decide, std::chrono::microseconds pause = {})
      : decide(std::move(decide)), pause(pause) {}

  bool operator()(VantorelSolution& solution) const override {
    const int call = calls.fetch_add(1) + 1;
    active.fetch_add(1);
    struct Leave {
      std::atomic<int>& active;
      ~Leave() { active.fetch_sub(1); }
    } leave{active};
    if (pause.count() > 0) std::this_thread::sleep_for(pause);
    solution.SetValue("f", objectiveOf(solution));
    return decide ? decide(call) : true;
  }

  mutable std::atomic<int> calls{0};
  mutable std::atomic<int> active{0};

 private:
  std::function<bool(int)> decide;
  std::chrono::microseconds pause{};
};

// Goes on while `goOn` (given the call number, counting from 1) says so; it also counts the
// solutions it saw refreshed from the engine: a submitted solution carries only f, and the
// engine's state of it adds the objective computed from f.
class CountingMonitor : public IVantorelMonitor {
 public:
  explicit CountingMonitor(std::function<bool(int)> goOn = {}) : goOn(std::move(goOn)) {}

  bool operator()(VantorelSolution& solution) const override {
    const int call = calls.fetch_add(1) + 1;
    if (solution.IsComplete() && solution.GetValue("obj") == objectiveOf(solution)) seenUpdated.fetch_add(1);
    return goOn ? goOn(call) : true;
  }

  mutable std::atomic<int> calls{0};
  mutable std::atomic<int> seenUpdated{0};

 private:
  std::function<bool(int)> goOn;
};

class LoopTest : public ::testing::Test {
 protected:
  void SetUp() override { defineQuadraticModel(model); }
  VantorelModel model;
};

// ---- Serial run

TEST_F(LoopTest, OptimizeZeroRunsNoIterationAndSendsIterationLimit) {
  ASSERT_TRUE(model.Initialize());
  CountingEvaluator evaluator;
  EXPECT_TRUE(model.Optimize(0, evaluator));
  EXPECT_EQ(evaluator.calls.load(), 0);
  EXPECT_EQ(model.GetNumberOfCompletedIterations(), 0);
  EXPECT_EQ(model.GetTerminationReason(), kIterationLimit);
  EXPECT_EQ(model.GetAllSolutions(), 0);
}

TEST_F(LoopTest, OptimizeAtOrBelowTheCountRunsExactlyOneIteration) {
  CountingEvaluator evaluator;
  ASSERT_TRUE(model.Optimize(5, evaluator));
  for (const int n : {6, 3, 1}) {
    SCOPED_TRACE(n);
    const int before = model.GetNumberOfCompletedIterations();
    const int callsBefore = evaluator.calls.load();
    EXPECT_TRUE(model.Optimize(n, evaluator));
    EXPECT_EQ(evaluator.calls.load(), callsBefore + 1);
    EXPECT_EQ(model.GetNumberOfCompletedIterations(), before + 1);
    EXPECT_EQ(model.GetTerminationReason(), kIterationLimit);
  }
}

TEST_F(LoopTest, RejectingEvaluatorRejectsAndTheRunGoesOn) {
  CountingEvaluator evaluator([](int call) { return call % 2 == 1; });  // rejects every second one
  EXPECT_TRUE(model.Optimize(10, evaluator));
  EXPECT_EQ(evaluator.calls.load(), 10);
  EXPECT_EQ(model.GetNumberOfCompletedIterations(), 10);
  // The engine lists rejected candidates too, as not complete.
  ASSERT_EQ(model.GetAllSolutions(), 10);
  int complete = 0;
  for (int i = 0; i < 10; ++i) complete += model.GetAllSolutionsAt(i).IsComplete() ? 1 : 0;
  EXPECT_EQ(complete, 5);
  EXPECT_EQ(model.GetTerminationReason(), kIterationLimit);
}

TEST_F(LoopTest, NoEvaluatorSubmitsEveryCandidate) {
  EXPECT_TRUE(model.Optimize(4));
  EXPECT_EQ(model.GetNumberOfCompletedIterations(), 4);
  EXPECT_EQ(model.GetAllSolutions(), 4);
  EXPECT_EQ(model.GetTerminationReason(), kIterationLimit);
}

TEST_F(LoopTest, MonitorSeesTheEngineStateOfEachSolution) {
  CountingEvaluator evaluator;
  CountingMonitor monitor;
  EXPECT_TRUE(model.Optimize(6, evaluator, monitor));
  EXPECT_EQ(monitor.calls.load(), 6);
  EXPECT_EQ(monitor.seenUpdated.load(), 6);
}

TEST_F(LoopTest, MonitorRefusingOnItsFirstCallStopsWithCodeEight) {
  CountingEvaluator evaluator;
  CountingMonitor monitor([](int) { return false; });
  EXPECT_FALSE(model.Optimize(10, evaluator, monitor));
  EXPECT_EQ(evaluator.calls.load(), 1);
  EXPECT_EQ(monitor.calls.load(), 1);
  EXPECT_EQ(model.GetNumberOfCompletedIterations(), 1);
  EXPECT_EQ(model.GetTerminationReason(), kStopped);
  EXPECT_STREQ(model.GetLastError(), "");
}

TEST_F(LoopTest, EngineStopRuleEndsTheRunWithItsCodeInTheLastError) {
  VantorelModel stopping;
  defineQuadraticModel(stopping);
  ASSERT_TRUE(stopping.SetStopCycles(1));
  CountingEvaluator evaluator;
  EXPECT_FALSE(stopping.Optimize(100000, evaluator));
  EXPECT_LT(stopping.GetNumberOfCompletedIterations(), 100000);
  EXPECT_EQ(stopping.GetNumberOfCompletedIterations(), evaluator.calls.load());
  EXPECT_EQ(stopping.GetTerminationReason(), kAutomaticStop);
  EXPECT_STREQ(stopping.GetLastError(), "ERROR CANNOT CREATE; REASON = 4");
}

TEST_F(LoopTest, InterruptDuringASerialRunEndsItAndTheNextRunGoesOn) {
  CountingEvaluator evaluator([this](int call) {
    if (call == 3) model.Interrupt();
    return true;
  });
  EXPECT_FALSE(model.Optimize(100, evaluator));
  EXPECT_EQ(evaluator.calls.load(), 3);
  EXPECT_EQ(model.GetNumberOfCompletedIterations(), 3);
  EXPECT_EQ(model.GetTerminationReason(), kStopped);
  EXPECT_STREQ(model.GetLastError(), "");  // an interrupt leaves the last error as it was

  // Every run continues the engine's run first.
  EXPECT_TRUE(model.Optimize(5, evaluator));
  EXPECT_EQ(model.GetNumberOfCompletedIterations(), 5);
  EXPECT_EQ(model.GetTerminationReason(), kIterationLimit);
}

TEST_F(LoopTest, ThrowingEvaluatorLeavesTheSerialRunAndSendsNoCode) {
  CountingEvaluator evaluator([](int call) -> bool {
    if (call == 2) throw std::runtime_error("evaluation failed");
    return true;
  });
  try {
    model.Optimize(10, evaluator);
    ADD_FAILURE() << "the evaluator's exception did not leave Optimize";
  } catch (const std::runtime_error& failure) {
    EXPECT_STREQ(failure.what(), "evaluation failed");
  }
  EXPECT_EQ(model.GetNumberOfCompletedIterations(), 1);
  EXPECT_EQ(model.GetTerminationReason(), kRunning);
}

TEST(LoopInitialization, RunsOfAModelTheEngineRefusesReturnFalse) {
  VantorelModel refused;
  defineQuadraticModel(refused);
  ASSERT_TRUE(refused.AddConstraint("empty", ""));  // the engine cannot read an empty constraint
  CountingEvaluator evaluator;
  EXPECT_FALSE(refused.Optimize(5, evaluator));
  const std::string error = refused.GetLastError();
  EXPECT_EQ(error.rfind("ERROR CVantorelException: Error defining constraint equation.", 0), 0u) << error;
  EXPECT_FALSE(refused.Optimize(2, 5, evaluator));
  VantorelModelChannel channel = refused.CreateAsyncChannel(2);
  EXPECT_FALSE(refused.Optimize(channel, 5, evaluator));
  EXPECT_TRUE(channel.Continue());
  EXPECT_EQ(evaluator.calls.load(), 0);
  // A parallel run first offers the parallel hint, which a closed definition refuses.
  EXPECT_STREQ(refused.GetLastError(), "ERROR already initialized");
}

// ---- Termination control

TEST(LoopTermination, InterruptAndContinueOfAnUninitialisedModelSendNothing) {
  // A model never initialised: nothing to ask, and the flag stays clear.
  VantorelModel fresh;
  defineQuadraticModel(fresh);
  fresh.Interrupt();
  EXPECT_EQ(fresh.GetTerminationReason(), 0);
  ASSERT_TRUE(fresh.Initialize());
  EXPECT_TRUE(fresh.CreateSolution().IsValid());

  // A model whose definition the engine refused but registered: its engine code stays 0, which
  // code 1 (always stored) and code 8 (stored over 0) would both have changed.
  VantorelModel refused;
  defineQuadraticModel(refused);
  ASSERT_TRUE(refused.AddConstraint("empty", ""));
  ASSERT_FALSE(refused.Initialize());
  ASSERT_EQ(refused.GetTerminationReason(), kNotStarted);
  refused.Continue();
  EXPECT_EQ(refused.GetTerminationReason(), kNotStarted);
  refused.Interrupt();
  EXPECT_EQ(refused.GetTerminationReason(), kNotStarted);
  refused.SetTerminationReason(kRunning);
  EXPECT_EQ(refused.GetTerminationReason(), kNotStarted);
}

TEST_F(LoopTest, InterruptStopsCandidatesUntilContinue) {
  ASSERT_TRUE(model.Initialize());
  EXPECT_EQ(model.GetTerminationReason(), kRunning);
  model.Interrupt();
  EXPECT_EQ(model.GetTerminationReason(), kStopped);
  EXPECT_FALSE(model.CreateSolution().IsValid());
  EXPECT_STREQ(model.GetLastError(), "");  // refused without asking the engine
  model.Continue();
  EXPECT_EQ(model.GetTerminationReason(), kRunning);
  EXPECT_TRUE(model.CreateSolution().IsValid());
}

TEST_F(LoopTest, SetTerminationReasonStoresWhatTheEngineAccepts) {
  ASSERT_TRUE(model.Initialize());
  model.SetTerminationReason(kIterationLimit);
  EXPECT_EQ(model.GetTerminationReason(), kIterationLimit);
  model.SetTerminationReason(kStopped);  // stored only while the code is 0 or 1
  EXPECT_EQ(model.GetTerminationReason(), kIterationLimit);
  model.SetTerminationReason(kRunning);  // always stored
  EXPECT_EQ(model.GetTerminationReason(), kRunning);
}

// ---- Channel

TEST_F(LoopTest, ChannelCopiesTakeTheFlagAndStayIndependent) {
  ASSERT_TRUE(model.Initialize());
  VantorelModelChannel channel = model.CreateAsyncChannel(3);
  EXPECT_EQ(channel.GetNumberOfParallel(), 3);
  EXPECT_TRUE(channel.Continue());
  VantorelModelChannel before(channel);
  channel.Interrupt();
  EXPECT_FALSE(channel.Continue());
  EXPECT_TRUE(before.Continue());
  EXPECT_EQ(model.GetTerminationReason(), kStopped);  // the channel interrupts its model
  const VantorelModelChannel after(channel);
  EXPECT_FALSE(after.Continue());
  EXPECT_EQ(after.GetNumberOfParallel(), 3);
  model.Continue();
  EXPECT_FALSE(channel.Continue());  // a channel's interrupt is for good
}

// ---- Adapters of C callbacks

struct CallbackRecord {
  int result = 0;
  VTSolution* seen = nullptr;
  int calls = 0;
};

int recordingCallback(VTSolution* solution, void* user) {
  auto* record = static_cast<CallbackRecord*>(user);
  record->seen = solution;
  ++record->calls;
  return record->result;
}

TEST_F(LoopTest, CAdaptersPassTheSolutionAndUserPointer) {
  ASSERT_TRUE(model.Initialize());
  VantorelSolution solution = model.GetEmptySolution();
  for (const auto& [result, expected] : {std::pair{0, false}, {1, true}, {-7, true}}) {
    SCOPED_TRACE(result);
    CallbackRecord record{result};
    const CEvaluator evaluator(recordingCallback, &record);
    const CMonitor monitor(recordingCallback, &record);
    EXPECT_EQ(evaluator(solution), expected);
    EXPECT_EQ(monitor(solution), expected);
    EXPECT_EQ(record.calls, 2);
    EXPECT_EQ(reinterpret_cast<VantorelSolution*>(record.seen), &solution);
  }
  // A null callback submits and goes on, as no callback would.
  EXPECT_TRUE(CEvaluator(nullptr, nullptr)(solution));
  EXPECT_TRUE(CMonitor(nullptr, nullptr)(solution));
}

// ---- Parallel run

TEST_F(LoopTest, FourWorkersWithTenIterationsEndFromTenToThirteen) {
  CountingEvaluator evaluator({}, 200us);
  EXPECT_TRUE(model.Optimize(4, 10, evaluator));
  const int count = model.GetNumberOfCompletedIterations();
  EXPECT_GE(count, 10);
  EXPECT_LE(count, 13);
  EXPECT_EQ(evaluator.calls.load(), count);
  EXPECT_EQ(model.GetAllSolutions(), count);
  EXPECT_EQ(model.GetTerminationReason(), kIterationLimit);
}

TEST_F(LoopTest, MonitorRefusingOnOneWorkerInterruptsTheChannel) {
  CountingEvaluator evaluator({}, 200us);
  CountingMonitor monitor([](int call) { return call != 1; });
  VantorelModelChannel channel = model.CreateAsyncChannel(4);
  EXPECT_TRUE(model.Optimize(channel, 1000, evaluator, monitor));
  EXPECT_FALSE(channel.Continue());
  EXPECT_EQ(model.GetTerminationReason(), kStopped);
  const int count = model.GetNumberOfCompletedIterations();
  EXPECT_GE(count, 1);
  EXPECT_LT(count, 100);  // the others end at their next iteration, far from n
  EXPECT_STREQ(model.GetLastError(), "");

  const int calls = evaluator.calls.load();
  EXPECT_TRUE(model.Optimize(channel, 1000, evaluator, monitor));
  EXPECT_EQ(evaluator.calls.load(), calls);
  EXPECT_EQ(model.GetNumberOfCompletedIterations(), count);
}

TEST(LoopParallelStop, EngineStopRuleEndsTheWorkersAndTheRunReturnsTrue) {
  VantorelModel stopping;
  defineQuadraticModel(stopping);
  ASSERT_TRUE(stopping.SetStopCycles(1));
  CountingEvaluator evaluator;
  VantorelModelChannel channel = stopping.CreateAsyncChannel(4);
  EXPECT_TRUE(stopping.Optimize(channel, 100000, evaluator));
  EXPECT_FALSE(channel.Continue());
  EXPECT_LT(stopping.GetNumberOfCompletedIterations(), 100000);
  EXPECT_EQ(stopping.GetNumberOfCompletedIterations(), evaluator.calls.load());
  EXPECT_EQ(stopping.GetTerminationReason(), kAutomaticStop);
  EXPECT_STREQ(stopping.GetLastError(), "ERROR CANNOT CREATE; REASON = 4");
}

TEST_F(LoopTest, ZeroWorkersRunNothing) {
  CountingEvaluator evaluator;
  EXPECT_TRUE(model.Optimize(0, 10, evaluator));
  EXPECT_EQ(evaluator.calls.load(), 0);
  EXPECT_EQ(model.GetNumberOfCompletedIterations(), 0);
  EXPECT_EQ(model.GetTerminationReason(), kRunning);

  ASSERT_TRUE(model.Optimize(3, evaluator));
  EXPECT_TRUE(model.Optimize(0, 3, evaluator));  // the count already reached n
  EXPECT_EQ(evaluator.calls.load(), 3);
  EXPECT_EQ(model.GetTerminationReason(), kIterationLimit);
}

TEST_F(LoopTest, ParallelHintGoesIntoTheDefinitionBeforeInitialisation) {
  EXPECT_TRUE(model.Optimize(2, 4));
  const std::string description = model.Describe();
  EXPECT_NE(description.find("\nparallelhint 2\n"), std::string::npos) << description;
  EXPECT_STREQ(model.GetLastError(), "");
  EXPECT_TRUE(model.Optimize(3, 6));  // initialised: the hint is refused, the run goes on
  EXPECT_STREQ(model.GetLastError(), "ERROR already initialized");
  EXPECT_GE(model.GetNumberOfCompletedIterations(), 6);
}

class WorkerFailure : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

TEST_F(LoopTest, ThrowingEvaluatorOnAWorkerReachesTheCallerAfterAllJoin) {
  CountingEvaluator evaluator(
      [](int call) -> bool {
        if (call == 6) throw WorkerFailure("evaluation failed on a worker");
        return true;
      },
      5ms);
  VantorelModelChannel channel = model.CreateAsyncChannel(4);
  try {
    model.Optimize(channel, 1000, evaluator);
    ADD_FAILURE() << "the worker's exception did not reach the caller";
  } catch (const WorkerFailure& failure) {
    EXPECT_STREQ(failure.what(), "evaluation failed on a worker");
  }
  // Every worker has ended: no evaluation is in progress and none starts afterwards.
  EXPECT_EQ(evaluator.active.load(), 0);
  const int calls = evaluator.calls.load();
  EXPECT_LT(calls, 50);  // the run ended long before n
  std::this_thread::sleep_for(20ms);
  EXPECT_EQ(evaluator.calls.load(), calls);
  EXPECT_FALSE(channel.Continue());
  EXPECT_EQ(model.GetTerminationReason(), kStopped);
  EXPECT_EQ(model.GetNumberOfCompletedIterations(), calls - 1);
}

TEST_F(LoopTest, NegativeWorkerCountThrowsAfterInitialisation) {
  CountingEvaluator evaluator;
  try {
    model.Optimize(-1, 10, evaluator);
    ADD_FAILURE() << "a negative number of workers was accepted";
  } catch (const std::invalid_argument& failure) {
    EXPECT_STREQ(failure.what(), "the number of workers of a parallel run is negative: -1");
  }
  EXPECT_EQ(evaluator.calls.load(), 0);
  EXPECT_EQ(model.GetTerminationReason(), kRunning);  // initialised and continued, then refused
}

#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
// The process's virtual memory in bytes, from /proc/self/status (VmSize, in kB).
std::uint64_t virtualMemorySize() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmSize:", 0) == 0) return std::stoull(line.substr(7)) * 1024;
  }
  return 0;
}

// Runs in a child process: with the address space capped a little above what the process uses,
// only a few worker stacks fit, and the run must stop the workers it started, join them and
// throw the thread library's error. The exit status tells which check failed.
[[noreturn]] void runOutOfThreadStacks() {
  VantorelModel model;
  defineQuadraticModel(model);
  if (!model.Initialize()) std::_Exit(2);
  CountingEvaluator evaluator({}, 20ms);
  VantorelModelChannel channel = model.CreateAsyncChannel(10000);
  const rlimit cap{virtualMemorySize() + (96u << 20), RLIM_INFINITY};
  if (cap.rlim_cur <= (96u << 20) || setrlimit(RLIMIT_AS, &cap) != 0) std::_Exit(3);
  try {
    model.Optimize(channel, INT_MAX, evaluator);
    std::_Exit(4);
  } catch (const std::system_error& failure) {
    if (failure.code() != std::errc::resource_unavailable_try_again) std::_Exit(5);
  } catch (...) {
    std::_Exit(6);
  }
  if (evaluator.active.load() != 0) std::_Exit(7);
  if (channel.Continue()) std::_Exit(8);
  if (model.GetTerminationReason() != kStopped) std::_Exit(9);
  std::_Exit(0);
}

TEST(LoopThreadStart, WorkersThatCannotStartStopTheRunAndItThrows) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(runOutOfThreadStacks(), ::testing::ExitedWithCode(0), "");
}
#endif

// Another thread interrupts the channel while the run is starting: whether the interrupt comes
// before or after the run's initialisation, the workers end and the run returns.
TEST_F(LoopTest, InterruptWhileTheRunInitialisesEndsTheRun) {
  CountingEvaluator evaluator;
  VantorelModelChannel channel = model.CreateAsyncChannel(4);
  std::atomic<bool> go{false};
  std::thread interrupter([&] {
    while (!go.load()) std::this_thread::yield();
    channel.Interrupt();
  });
  go.store(true);
  const bool result = model.Optimize(channel, INT_MAX, evaluator);
  interrupter.join();
  EXPECT_TRUE(result);
  EXPECT_FALSE(channel.Continue());
  EXPECT_LT(evaluator.calls.load(), 1000);
}

// Eight workers share one model for two seconds while another thread interrupts the channel.
TEST_F(LoopTest, EightWorkersRunForTwoSecondsUntilInterruptedFromOutside) {
  CountingEvaluator evaluator({}, 500us);
  CountingMonitor monitor;
  VantorelModelChannel channel = model.CreateAsyncChannel(8);
  const auto start = std::chrono::steady_clock::now();
  std::thread interrupter([&channel] {
    std::this_thread::sleep_for(2s);
    channel.Interrupt();
  });
  const bool result = model.Optimize(channel, INT_MAX, evaluator, monitor);
  interrupter.join();
  EXPECT_TRUE(result);
  EXPECT_GE(std::chrono::steady_clock::now() - start, 2s);
  EXPECT_EQ(model.GetTerminationReason(), kStopped);
  const int count = model.GetNumberOfCompletedIterations();
  EXPECT_GE(count, 8);
  EXPECT_EQ(evaluator.calls.load(), count);
  EXPECT_EQ(monitor.calls.load(), count);
  EXPECT_EQ(monitor.seenUpdated.load(), count);
  EXPECT_EQ(model.GetAllSolutions(), count);
}

// ---- Sample

struct SampleCase {
  const char* what;
  std::function<bool(VantorelModel&, const IVantorelEvaluator&, const IVantorelMonitor&)> optimize;
  std::function<bool(VantorelModel&, const IVantorelEvaluator&, const IVantorelMonitor&)> sample;
};

TEST(LoopSample, SampleDoesWhatOptimizeDoes) {
  const SampleCase cases[] = {
      {"(n)", [](VantorelModel& m, auto&, auto&) { return m.Optimize(12); },
       [](VantorelModel& m, auto&, auto&) { return m.Sample(12); }},
      {"(n, e)", [](VantorelModel& m, auto& e, auto&) { return m.Optimize(12, e); },
       [](VantorelModel& m, auto& e, auto&) { return m.Sample(12, e); }},
      {"(n, e, m)", [](VantorelModel& m, auto& e, auto& o) { return m.Optimize(12, e, o); },
       [](VantorelModel& m, auto& e, auto& o) { return m.Sample(12, e, o); }},
      {"(0)", [](VantorelModel& m, auto&, auto&) { return m.Optimize(0); },
       [](VantorelModel& m, auto&, auto&) { return m.Sample(0); }},
      {"(1, n)", [](VantorelModel& m, auto&, auto&) { return m.Optimize(1, 12); },
       [](VantorelModel& m, auto&, auto&) { return m.Sample(1, 12); }},
      {"(1, n, e)", [](VantorelModel& m, auto& e, auto&) { return m.Optimize(1, 12, e); },
       [](VantorelModel& m, auto& e, auto&) { return m.Sample(1, 12, e); }},
      {"(1, n, e, m)", [](VantorelModel& m, auto& e, auto& o) { return m.Optimize(1, 12, e, o); },
       [](VantorelModel& m, auto& e, auto& o) { return m.Sample(1, 12, e, o); }},
      {"(channel, n)",
       [](VantorelModel& m, auto&, auto&) {
         VantorelModelChannel c = m.CreateAsyncChannel(1);
         return m.Optimize(c, 12);
       },
       [](VantorelModel& m, auto&, auto&) {
         VantorelModelChannel c = m.CreateAsyncChannel(1);
         return m.Sample(c, 12);
       }},
      {"(channel, n, e)",
       [](VantorelModel& m, auto& e, auto&) {
         VantorelModelChannel c = m.CreateAsyncChannel(1);
         return m.Optimize(c, 12, e);
       },
       [](VantorelModel& m, auto& e, auto&) {
         VantorelModelChannel c = m.CreateAsyncChannel(1);
         return m.Sample(c, 12, e);
       }},
      {"(channel, n, e, m)",
       [](VantorelModel& m, auto& e, auto& o) {
         VantorelModelChannel c = m.CreateAsyncChannel(1);
         return m.Optimize(c, 12, e, o);
       },
       [](VantorelModel& m, auto& e, auto& o) {
         VantorelModelChannel c = m.CreateAsyncChannel(1);
         return m.Sample(c, 12, e, o);
       }},
  };
  for (const SampleCase& c : cases) {
    SCOPED_TRACE(c.what);
    VantorelModel optimized;
    VantorelModel sampled;
    defineQuadraticModel(optimized);
    defineQuadraticModel(sampled);
    CountingEvaluator optimizeEvaluator;
    CountingEvaluator sampleEvaluator;
    CountingMonitor optimizeMonitor([](int call) { return call < 5; });
    CountingMonitor sampleMonitor([](int call) { return call < 5; });
    EXPECT_EQ(c.optimize(optimized, optimizeEvaluator, optimizeMonitor),
              c.sample(sampled, sampleEvaluator, sampleMonitor));
    EXPECT_EQ(optimizeEvaluator.calls.load(), sampleEvaluator.calls.load());
    EXPECT_EQ(optimizeMonitor.calls.load(), sampleMonitor.calls.load());
    EXPECT_EQ(optimized.GetNumberOfCompletedIterations(), sampled.GetNumberOfCompletedIterations());
    EXPECT_EQ(optimized.GetTerminationReason(), sampled.GetTerminationReason());
    const int count = optimized.GetAllSolutions();
    ASSERT_EQ(sampled.GetAllSolutions(), count);
    for (int i = 0; i < count; ++i) {
      for (const char* name : {"x", "y", "f"}) {
        EXPECT_EQ(optimized.GetAllSolutionsAt(i).GetValue(name), sampled.GetAllSolutionsAt(i).GetValue(name))
            << name << " of solution " << i;
      }
    }
  }
}

}  // namespace
}  // namespace vantorel::test
