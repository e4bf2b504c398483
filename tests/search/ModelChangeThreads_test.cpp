// A model change during a run while a second thread runs the candidate pipeline on the same
// definition: the driver adds a constraint and moves a stepped bound, the second thread keeps
// mapping and queueing. No race (run under ThreadSanitizer too), and every candidate the
// second thread queued satisfies the constraints in force when it was mapped.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "model/CVantorelConstraint.h"
#include "model/CVantorelLEConstraint.h"
#include "model/CVantorelStringConstraint.h"
#include "search/Optimization.h"
#include "search/SolutionGenerator.h"
#include "search/TerminationReason.h"
#include "search/VantorelDefinition.h"
#include "solution/Solution.h"
#include "support/Driver_support.h"

namespace vantorel {
namespace {

using namespace std::chrono_literals;

// The linear constraints in force, each with its bound, read under the mapping lock.
using Constraints = std::vector<std::pair<std::shared_ptr<CVantorelConstraint>, double>>;

Constraints inForce(VantorelDefinition& def) {
  const std::scoped_lock lock(def.mappingLock);
  Constraints rows;
  for (const auto& c : def.currentConstraints) rows.emplace_back(c, c->rhs);
  return rows;
}

bool satisfies(const Solution& s, const Constraints& rows) {
  constexpr double kTolerance = 1e-6;
  for (const auto& [c, rhs] : rows) {
    const double lhs = c->getLHSValue(s);
    switch (c->getConstraintType()) {
      case 0:
        if (lhs > rhs + kTolerance) return false;
        break;
      case 2:
        if (lhs < rhs - kTolerance) return false;
        break;
      default:
        if (std::fabs(lhs - rhs) > kTolerance) return false;
    }
  }
  return true;
}

// One queued candidate with the constraints in force just before and just after its road.
struct Queued {
  std::shared_ptr<Solution> solution;
  Constraints before;
  Constraints after;
};

// Waits, yielding, until the count reaches the target or a second has passed.
void waitFor(const std::atomic<std::int32_t>& count, std::int32_t target) {
  const auto until = std::chrono::steady_clock::now() + 1s;
  while (count.load() < target && std::chrono::steady_clock::now() < until) std::this_thread::yield();
}

TEST(ModelChangeThreads, BackgroundCandidatesMeetTheConstraintsOfTheirMapping) {
  test::SphereEvaluator evaluator;
  Optimization opt(&evaluator);
  test::addBoundsOnlyModel(opt, 2);
  // The default limits (250000 iterations, no time limit): a step is due at every check.
  auto stepped = std::make_shared<CVantorelStringConstraint>("steps", "x0 + x1 <= 4, 0, -4");
  opt.addConstraint(stepped);
  opt.initializeOptimize();
  opt.setClientTerminationReason(TerminationReason::Running);
  VantorelDefinition& def = *opt.vantorelDef;
  const std::shared_ptr<CVantorelVariable> x0 = def.allVariables[0];
  const std::shared_ptr<CVantorelVariable> x1 = def.allVariables[1];

  std::vector<Queued> queued;
  std::atomic<std::int32_t> count{0};
  std::atomic<bool> stop{false};
  std::thread background([&] {
    SolutionGenerator generator(def, 0.001);
    for (std::int32_t round = 0; !stop.load(); ++round) {
      auto candidate = std::make_shared<Solution>(def);
      {
        // A generator off the driver's thread reads the model (setting a value reads the
        // variable's bounds) under the mapping lock as well.
        const std::scoped_lock lock(def.mappingLock);
        candidate->setVariableValue(0, static_cast<double>((round * 37) % 1001) / 100.0 - 5.0);
        candidate->setVariableValue(1, static_cast<double>((round * 53) % 1001) / 100.0 - 5.0);
      }
      Constraints before = inForce(def);
      const bool added = generator.addUnevaluatedSolution(candidate);
      Constraints after = inForce(def);
      if (!added) continue;
      queued.push_back({candidate, std::move(before), std::move(after)});
      count.fetch_add(1);
    }
  });

  // The driver: once candidates flow, a constraint x0 - x1 <= 0 is added during the run and
  // the next pass handles it together with the due step of the stepped bound (4 to 0).
  waitFor(count, 20);
  auto added = std::make_shared<CVantorelLEConstraint>(0.0);
  added->AddVariable(x0, 1.0);
  added->AddVariable(x1, -1.0);
  opt.addConstraint(added);
  opt.checkForChanges();
  const std::int32_t atChange = count.load();
  waitFor(count, atChange + 20);
  stop = true;
  background.join();

  ASSERT_EQ(stepped->constraints.at(0)->rhs, 0.0);
  std::int32_t mappedAfter = 0;
  for (const Queued& q : queued) {
    // A candidate whose road did not overlap a change was mapped under those constraints;
    // one whose road did meets the constraints of one side of it.
    if (q.before == q.after) {
      EXPECT_TRUE(satisfies(*q.solution, q.before));
    } else {
      EXPECT_TRUE(satisfies(*q.solution, q.before) || satisfies(*q.solution, q.after));
    }
    if (q.before.size() == 2 && q.before == q.after && q.before[0].second == 0.0) ++mappedAfter;
  }
  EXPECT_GE(atChange, 20);
  EXPECT_GT(mappedAfter, 0);
}

}  // namespace
}  // namespace vantorel
