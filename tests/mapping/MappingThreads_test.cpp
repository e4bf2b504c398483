// Two threads on one definition at once: one projects candidates with the run's mapper (as a
// background search maps from its own thread), the other runs the feasibility test and bound
// tightening (as the driver does when no candidate can be made). Both hold the definition's
// mapping lock for each whole operation, so the bounds, the run's mapper and the run's random
// engine are never used by both at once. Run under ThreadSanitizer too.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "MappingModel.h"
#include "mapping/SolutionMapper.h"
#include "model/CVantorelContinuousVariable.h"
#include "model/CVantorelIntegerVariable.h"

namespace vantorel {
namespace {

using test::MappingModel;

constexpr int kRounds = 300;

TEST(MappingThreads, ProjectionAndTighteningOnOneDefinitionDoNotOverlap) {
  MappingModel m;
  auto x = m.add(std::make_shared<CVantorelContinuousVariable>("x", 0.0, 10.0));
  auto y = m.add(std::make_shared<CVantorelIntegerVariable>("y", 0.0, 10.0));
  auto z = m.add(std::make_shared<CVantorelContinuousVariable>("z", 0.0, 10.0));
  m.constraint(0, {{x, 1.0}, {y, 1.0}, {z, 1.0}}, 8.0);
  m.constraint(2, {{x, 1.0}, {y, -1.0}}, 1.0);
  m.orConstraint({test::linearConstraint(0, {{z, 1.0}}, 2.0), test::linearConstraint(2, {{z, 1.0}}, 4.0)});
  m.prepare();
  m.definition.solutionMapper = std::make_shared<SolutionMapper>(m.definition, "SolutionMapper");
  m.definition.solutionMapper->Init();
  // Made before the threads start; each belongs to the projecting thread until the join.
  std::vector<std::unique_ptr<Solution>> candidates;
  for (int i = 0; i < kRounds; ++i)
    candidates.push_back(m.solution({9.0, 9.0, 9.0, static_cast<double>(i % 2)}));

  std::atomic<int> projected{0};
  std::atomic<int> tightened{0};
  std::thread mapping([&] {
    for (auto& s : candidates) {
      if (m.definition.solutionMapper->mapSolution(*s)) ++projected;
    }
  });
  std::thread tightening([&] {
    for (int i = 0; i < kRounds; ++i) {
      m.definition.checkFeasibilityAndTightenBounds(i % 2 == 0);
      ++tightened;
    }
  });
  mapping.join();
  tightening.join();

  EXPECT_EQ(projected.load(), kRounds);
  EXPECT_EQ(tightened.load(), kRounds);
  // Every projection meets the linear rows and the or-row member its selector names.
  for (const auto& s : candidates) {
    const double sum = s->varValues[0] + s->varValues[1] + s->varValues[2];
    EXPECT_LE(sum, 8.0 + 1e-9);
    EXPECT_GE(s->varValues[0] - s->varValues[1], 1.0 - 1e-9);
    if (s->varValues[3] == 0.0)
      EXPECT_LE(s->varValues[2], 2.0 + 1e-9);
    else
      EXPECT_GE(s->varValues[2], 4.0 - 1e-9);
  }
  // The tightened bounds: x in [1, 8], y in [0, 3] (y <= x - 1 and x + y <= 8), z in [0, 7].
  std::scoped_lock lock(m.definition.mappingLock);
  EXPECT_EQ(x->lowerBound, 1.0);
  EXPECT_EQ(x->upperBound, 8.0);
  EXPECT_EQ(y->lowerBound, 0.0);
  EXPECT_EQ(y->upperBound, 3.0);
  EXPECT_EQ(z->upperBound, 7.0);
}

}  // namespace
}  // namespace vantorel
