// The combination generator's boundary solutions: the first boundary point, the point at a
// constraint beyond the nearest bound, the vertex walk, the end of a walk that runs over the
// number of variables, and the step to the constraints.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "generators/Combination.h"
#include "model/CVantorelContinuousVariable.h"
#include "model/CVantorelEQConstraint.h"
#include "model/CVantorelGEConstraint.h"
#include "model/CVantorelLEConstraint.h"
#include "search/CombinationGeneratorData.h"
#include "search/Distance.h"
#include "solution/SolutionInfo.h"
#include "support/FloatBits_support.h"
#include "support/GeneratorRun_support.h"
#include "support/Mapping_support.h"

namespace vantorel {
namespace {

using test::addRow;
using test::GeneratorRunModel;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// x, y in [0, 10]; the tests add their rows before prepare().
class BoundaryRun : public GeneratorRunModel {
 public:
  BoundaryRun() {
    x = add(std::make_shared<CVantorelContinuousVariable>("x", 0.0, 10.0));
    y = add(std::make_shared<CVantorelContinuousVariable>("y", 0.0, 10.0));
  }

  // The boundary solutions of a away from b, with a and b the reference list.
  void boundary(std::initializer_list<double> a, std::initializer_list<double> b) {
    prepare();
    first = solution(a);
    first->iteration = 1;
    second = solution(b);
    second->iteration = 2;
    Combination generator(def, 0.01);
    generator.combinationData = &data;
    data.batch = 4;
    generator.generateBoundarySolutions(first, second, {first, second});
  }

  struct Queued {
    std::int32_t id;
    std::vector<double> point;
    bool operator==(const Queued&) const = default;
  };
  std::vector<Queued> queuedPoints() const {
    std::vector<Queued> out;
    for (const auto& s : queuedSolutions())
      out.push_back({s->solutionInfo->algorithm, {value(*s, *x), value(*s, *y)}});
    return out;
  }

  CombinationGeneratorData data;
  std::shared_ptr<CVantorelContinuousVariable> x;
  std::shared_ptr<CVantorelContinuousVariable> y;
  std::shared_ptr<Solution> first;
  std::shared_ptr<Solution> second;
};

void PrintTo(const BoundaryRun::Queued& q, std::ostream* os) {
  *os << q.id << " (" << q.point[0] << ", " << q.point[1] << ")";
}

TEST(CombinationBoundary, NoConstraintsGiveTheBoundPointAndTheVertexButNoId17) {
  BoundaryRun run;
  run.boundary({4.0, 5.0}, {6.0, 6.0});
  // Away from b along (-2, -1): x meets 0 at step 2, then y meets 0.
  EXPECT_EQ(run.queuedPoints(), (std::vector<BoundaryRun::Queued>{{15, {0.0, 3.0}}, {19, {0.0, 0.0}}}));
  for (const auto& s : run.queuedSolutions()) {
    EXPECT_EQ(s->solutionInfo->referenceSolution, (std::vector<std::int32_t>{1, 2}));
    EXPECT_EQ(*s->solutionInfo->referenceSet, (std::vector<std::int32_t>{1, 2}));
    EXPECT_EQ(std::any_cast<std::int32_t>(s->metadata.at(SolutionManager::kCombinationBatchKey)), 4);
  }
}

TEST(CombinationBoundary, ConstraintPastTheBoundGives15AtTheBoundAnd17AtIt) {
  BoundaryRun run;
  addRow<CVantorelLEConstraint>(run.def, {{run.y, 1.0}}, 7.0);
  // Along (2, 1) from (8, 5): x meets 10 at step 1, y <= 7 is reached at step 2.
  run.boundary({8.0, 5.0}, {6.0, 4.0});
  EXPECT_EQ(run.queuedPoints(), (std::vector<BoundaryRun::Queued>{{15, {10.0, 6.0}}, {17, {10.0, 7.0}}}));
  // The vertex walk ends on the same point, a duplicate.
  EXPECT_EQ(run.duplicatesOf(SolutionGeneratorId::BoundaryConstraints12), 1);
}

TEST(CombinationBoundary, ConstraintsPresentButNoneAheadGiveNeither15Nor17) {
  struct Case {
    const char* name;
    bool equality;
  };
  for (const Case c : {Case{"behind", false}, Case{"equality", true}}) {
    BoundaryRun run;
    if (c.equality) {
      addRow<CVantorelEQConstraint>(run.def, {{run.x, 1.0}, {run.y, -1.0}}, 3.0);
    } else {
      addRow<CVantorelGEConstraint>(run.def, {{run.x, 1.0}, {run.y, 1.0}}, 1.0);
    }
    run.boundary({8.0, 5.0}, {6.0, 4.0});
    for (const auto& q : run.queuedPoints()) {
      EXPECT_NE(q.id, 15) << c.name;
      EXPECT_NE(q.id, 17) << c.name;
    }
    EXPECT_EQ(run.duplicatesOf(SolutionGeneratorId::Boundary12), 0) << c.name;
  }
}

TEST(CombinationBoundary, WalkOverTheVariableLimitEndsTheCall) {
  BoundaryRun run;
  // Far ahead along (2, 0); once x is held at 10 nothing else moves towards a bound.
  addRow<CVantorelLEConstraint>(run.def, {{run.x, 1.0}, {run.y, 1.0}}, 100.0);
  run.boundary({8.0, 5.0}, {6.0, 5.0});
  EXPECT_EQ(run.queuedPoints(), (std::vector<BoundaryRun::Queued>{{15, {10.0, 5.0}}}));
  EXPECT_EQ(run.duplicatesOf(SolutionGeneratorId::BoundaryBounds12), 0);
  EXPECT_EQ(run.duplicatesOf(SolutionGeneratorId::BoundaryConstraints12), 0);
}

TEST(CombinationBoundary, FirstStepMinimumPropagatesNaNAndOrdersSignedZeros) {
  using test::bitsOf;
  EXPECT_EQ(Combination::boundaryStep(2.0, 3.0), 2.0);
  EXPECT_EQ(Combination::boundaryStep(3.0, 2.0), 2.0);
  EXPECT_TRUE(std::isnan(Combination::boundaryStep(kNaN, 1.0)));
  EXPECT_TRUE(std::isnan(Combination::boundaryStep(1.0, kNaN)));
  EXPECT_EQ(bitsOf(Combination::boundaryStep(0.0, -0.0)), bitsOf(-0.0));
  EXPECT_EQ(bitsOf(Combination::boundaryStep(-0.0, 0.0)), bitsOf(-0.0));
}

TEST(CombinationBoundary, StepToConstraintsTakesTheNearestAheadWithLockedValues) {
  BoundaryRun run;
  addRow<CVantorelLEConstraint>(run.def, {{run.x, 1.0}, {run.y, 1.0}}, 16.0);  // step 1
  addRow<CVantorelLEConstraint>(run.def, {{run.y, 1.0}}, 9.0);                 // step 4
  addRow<CVantorelGEConstraint>(run.def, {{run.x, 1.0}}, 0.0);                 // behind
  run.prepare();
  auto a = run.solution({8.0, 5.0});
  auto b = run.solution({6.0, 4.0});
  Combination generator(run.def, 0.01);
  Distance dist(run.def, *b, *a);
  EXPECT_EQ(generator.calculateDistanceToConstraints(*a, dist), 1.0);
  // With x held at 10 only y moves: 10 + 5 + t = 16.
  dist.lockVariablesAtBound(1.0, *a);
  ASSERT_TRUE(dist.isVarFixed(*run.x));
  EXPECT_EQ(generator.calculateDistanceToConstraints(*a, dist), 1.0);
  dist.constFixed[0] = true;
  EXPECT_EQ(generator.calculateDistanceToConstraints(*a, dist), 4.0);

  // No direction at all: 0.
  Distance still(run.def, *a, *a);
  EXPECT_EQ(generator.calculateDistanceToConstraints(*a, still), 0.0);
}

TEST(CombinationBoundary, MoveParallelToTheConstraintGivesAnInfiniteStep) {
  BoundaryRun run;
  addRow<CVantorelLEConstraint>(run.def, {{run.y, 1.0}}, 9.0);
  run.prepare();
  auto a = run.solution({8.0, 5.0});
  auto b = run.solution({6.0, 5.0});
  Combination generator(run.def, 0.01);
  Distance dist(run.def, *b, *a);
  EXPECT_EQ(generator.calculateDistanceToConstraints(*a, dist), std::numeric_limits<double>::infinity());
}

}  // namespace
}  // namespace vantorel
