// Two threads mapping candidates of one definition at once: the mapping lock keeps the run's
// LP mapper, random engine and repair state to one mapping at a time (run under TSan).
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "model/CVantorelBinaryVariable.h"
#include "model/CVantorelContinuousVariable.h"
#include "model/CVantorelDiscreteVariable.h"
#include "model/CVantorelEQConstraint.h"
#include "model/CVantorelLEConstraint.h"
#include "model/ModelTestSupport.h"
#include "search/VantorelDefinition.h"
#include "solution/Solution.h"
#include "support/Mapping_support.h"

namespace vantorel {
namespace {

using test::addRow;
using test::addTo;

TEST(SolutionMappingThreads, TwoThreadsMapForOneDefinitionCleanly) {
  VantorelDefinition definition;
  auto d = addTo(definition, std::make_shared<CVantorelDiscreteVariable>("d", 0.0, 10.0, 0.5));
  auto c = addTo(definition, std::make_shared<CVantorelContinuousVariable>("c", 0.0, 10.0));
  std::vector<std::shared_ptr<CVantorelVariable>> b;
  for (int i = 0; i < 4; ++i) b.push_back(addTo(definition, std::make_shared<CVantorelBinaryVariable>("b")));
  addRow<CVantorelLEConstraint>(definition, {{d, 1.0}, {c, 2.0}}, 7.0);
  addRow<CVantorelEQConstraint>(definition, {{b[0], 1.0}, {b[1], 1.0}, {b[2], 1.0}, {b[3], 1.0}}, 2.0);
  test::installMapper(definition);

  std::atomic<std::int32_t> mapped{0};
  std::atomic<std::int32_t> valid{0};
  auto work = [&](std::int32_t thread) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
    for (std::int32_t round = 0; std::chrono::steady_clock::now() < until; ++round) {
      Solution solution(definition);
      const double t = static_cast<double>((round * 7 + thread * 3) % 10);
      test::setValues(solution, {t, 9.0 - t, 0.9, t / 10.0, 0.3, 0.6});
      // The projection and the pick-N repair both use the definition's shared state.
      const bool projected = solution.mapToFeasible(0.01);
      Solution picked(definition);
      picked.copyValuesFrom(solution);
      const bool repaired = picked.mapToFeasibleWithMpickN();
      mapped.fetch_add(1);
      if (projected && repaired && picked.isValidSolution()) valid.fetch_add(1);
    }
  };
  std::thread first(work, 0);
  std::thread second(work, 1);
  first.join();
  second.join();
  EXPECT_GT(mapped.load(), 2);
  EXPECT_EQ(valid.load(), mapped.load());
}

// The tabu repair's public helpers read the definition's linear rows, which a model change
// rewrites under the mapping lock: each helper waits while another thread holds that lock.
TEST(SolutionMappingThreads, TabuHelpersWaitForTheMappingLockHeldElsewhere) {
  VantorelDefinition definition;
  auto x = addTo(definition, std::make_shared<CVantorelContinuousVariable>("x", 0.0, 10.0));
  addRow<CVantorelLEConstraint>(definition, {{x, 1.0}}, 4.0);
  Solution solution(definition);
  solution.setVariableValue(0, 6.0);
  Solution trial(definition);
  const std::function<void()> helpers[] = {[&] { (void)solution.getMostInfeasibleConstInfo(solution); },
                                           [&] {
                                             Solution::BestInfo best;
                                             Solution::InfeasConstInfo out;
                                             (void)solution.updateBestInfo(2.0, 6.0, -1.0, best, *x, out,
                                                                           trial);
                                           }};
  for (const auto& helper : helpers) {
    std::atomic<bool> done{false};
    std::thread reader;
    {
      std::unique_lock held(definition.mappingLock);
      reader = std::thread([&] {
        helper();
        done = true;
      });
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      // Still waiting while the lock is held here (a helper without the lock is done by now).
      EXPECT_FALSE(done.load());
    }
    reader.join();
    EXPECT_TRUE(done.load());
  }
}

}  // namespace
}  // namespace vantorel
