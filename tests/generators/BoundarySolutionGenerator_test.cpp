// The extreme-point generator: when it runs at all, how many LP solves and candidates one call
// makes, and what a model mapped with selection groups gets instead.
#include "generators/BoundarySolutionGenerator.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "generators/HighMidLow.h"
#include "model/CVantorelBinaryVariable.h"
#include "model/CVantorelContinuousVariable.h"
#include "model/CVantorelLEConstraint.h"
#include "search/CVantorelSearchParameters.h"
#include "solution/SolutionInfo.h"
#include "support/GeneratorRun_support.h"
#include "support/Mapping_support.h"

namespace vantorel {
namespace {

using test::addRow;
using test::GeneratorRunModel;

// x, y in [0, 10], with x + y <= 12 unless asked otherwise. The feasible region's vertices are
// (0, 0), (10, 0), (10, 2), (2, 10) and (0, 10).
class BoundaryRun : public GeneratorRunModel {
 public:
  // The row has to be added before prepare, as the variables are. Without it the model has no
  // constraint, which is the case NothingWithoutConstraints needs.
  explicit BoundaryRun(bool constrained = true) {
    x = add(std::make_shared<CVantorelContinuousVariable>("x", 0.0, 10.0));
    y = add(std::make_shared<CVantorelContinuousVariable>("y", 0.0, 10.0));
    if (constrained) addRow<CVantorelLEConstraint>(def, {{x, 1.0}, {y, 1.0}}, 12.0);
    prepare();
  }

  // The values are looked up by variable and returned as a pair, so that a solution can be
  // searched for directly in kVertices.
  std::pair<double, double> point(const Solution& s) const { return {value(s, *x), value(s, *y)}; }

  std::shared_ptr<CVantorelContinuousVariable> x;
  std::shared_ptr<CVantorelContinuousVariable> y;
};

// The lookup is by exact equality, so a solution has to land on these whole numbers without a
// rounding remainder. The two corners with a 2 come from the row: 12 - 10 = 2.
const std::set<std::pair<double, double>> kVertices = {
    {0.0, 0.0}, {10.0, 0.0}, {10.0, 2.0}, {2.0, 10.0}, {0.0, 10.0}};

TEST(BoundarySolutionGenerator, NothingWithoutConstraints) {
  BoundaryRun run(false);
  BoundarySolutionGenerator generator(run.def, 0.01);
  EXPECT_FALSE(generator.isValidGenerator());
  // An unchanged state shows that the call returns before it takes a random number, not merely
  // that it queues nothing.
  const auto state = run.def.numberEngine.getState();
  generator.generateSolutions();
  EXPECT_EQ(run.queued(), 0);
  EXPECT_EQ(run.def.numberEngine.getState(), state);
}

TEST(BoundarySolutionGenerator, NothingWithExtremeSwitchedOff) {
  BoundaryRun run;
  // This run does have a constraint, so the switch is the one reason left for the generator to be
  // invalid.
  run.def.searchParams->bEXTREME = false;
  BoundarySolutionGenerator generator(run.def, 0.01);
  EXPECT_FALSE(generator.isValidGenerator());
  generator.generateSolutions();
  EXPECT_EQ(run.queued(), 0);
}

TEST(BoundarySolutionGenerator, DefaultsQueueOneVertexAfterOneSolve) {
  BoundaryRun run;
  run.def.currentIteration = 3;
  BoundarySolutionGenerator generator(run.def, 0.01);
  ASSERT_TRUE(generator.isValidGenerator());
  // The same run allowed a single solve.
  BoundaryRun once;
  once.def.currentIteration = 3;
  // The arguments are the number of tries and the number of candidates wanted. This twin run gives
  // the reference point and engine state for one solve.
  BoundarySolutionGenerator(once.def, 0.01).generateBoundarySolutions(1, 1);
  ASSERT_EQ(once.queued(), 1);

  generator.generateSolutions();

  ASSERT_EQ(run.queued(), 1);
  const auto s = run.queuedSolutions().front();
  EXPECT_EQ(kVertices.count(run.point(*s)), 1u) << run.point(*s).first << ", " << run.point(*s).second;
  EXPECT_EQ(s->solutionInfo->algorithm, 36);
  EXPECT_EQ(s->solutionInfo->iteration, 3);
  EXPECT_EQ(s->solutionInfo->permutationAlgorithm, -1);
  // It stopped after that solve: the same point and the same draws as the single solve.
  EXPECT_EQ(run.point(*s), once.point(*once.queuedSolutions().front()));
  // A second solve that found nothing new would leave the queue the same, but its draws would move
  // the engine on. The equal states rule that out.
  EXPECT_EQ(run.def.numberEngine.getState(), once.def.numberEngine.getState());
}

TEST(BoundarySolutionGenerator, DefaultsStopAfterTenSolvesWhenEveryVertexIsKnown) {
  BoundaryRun run;
  std::int32_t iteration = 1;
  // All five vertices are filed as evaluated, with iterations 1 to 5, so no solve can produce a
  // new one.
  for (const auto& [vx, vy] : kVertices) run.fileEvaluated({vx, vy}, iteration++);

  BoundarySolutionGenerator(run.def, 0.01).generateSolutions();

  EXPECT_EQ(run.queued(), 0);
  // Each try ends at a known vertex and is counted once as a duplicate. The count of ten is
  // therefore the default limit on tries.
  EXPECT_EQ(run.duplicatesOf(SolutionGeneratorId::ExtremePoints), 10);
}

TEST(BoundarySolutionGenerator, QueuesUpToAddVertices) {
  BoundaryRun run;
  // Repeated vertices use up tries without being queued, so 40 tries leave ample room to find
  // three of the five.
  BoundarySolutionGenerator(run.def, 0.01).generateBoundarySolutions(40, 3);
  EXPECT_EQ(run.queued(), 3);
  for (const auto& s : run.queuedSolutions()) EXPECT_EQ(kVertices.count(run.point(*s)), 1u);
}

TEST(BoundarySolutionGenerator, NoTriesNoSolve) {
  BoundaryRun run;
  const auto state = run.def.numberEngine.getState();
  BoundarySolutionGenerator(run.def, 0.01).generateBoundarySolutions(0, 1);
  EXPECT_EQ(run.queued(), 0);
  EXPECT_EQ(run.def.numberEngine.getState(), state);
}

// Binaries a, b, c with a + b <= 1 and b + c <= 1: a selection model, mapped with selection
// groups.
class SelectionRun : public GeneratorRunModel {
 public:
  SelectionRun() {
    a = add(std::make_shared<CVantorelBinaryVariable>("a"));
    b = add(std::make_shared<CVantorelBinaryVariable>("b"));
    c = add(std::make_shared<CVantorelBinaryVariable>("c"));
    addRow<CVantorelLEConstraint>(def, {{a, 1.0}, {b, 1.0}}, 1.0);
    addRow<CVantorelLEConstraint>(def, {{b, 1.0}, {c, 1.0}}, 1.0);
    prepare();
    // The classification is what turns selection mapping on, and it needs the finished model, so
    // it runs after prepare. Since b excludes both a and c, a and c may be one together.
    def.initializeConstraintClassification();
  }
  std::vector<double> values(const Solution& s) const { return {value(s, *a), value(s, *b), value(s, *c)}; }

  std::shared_ptr<CVantorelBinaryVariable> a;
  std::shared_ptr<CVantorelBinaryVariable> b;
  std::shared_ptr<CVantorelBinaryVariable> c;
};

TEST(BoundarySolutionGenerator, SelectionMappingGivesTheHighPointInstead) {
  SelectionRun run;
  // The whole test rests on this mapping; without it the generator would take the LP path, so the
  // test ends here if it is off.
  ASSERT_TRUE(run.def.useSelectionMapping);
  SelectionRun twin;
  // An identical model gets its high point straight from HighMidLow, which gives the values to
  // expect without writing them down.
  HighMidLow(twin.def, 0.01).generateHigh();
  ASSERT_EQ(twin.queued(), 1);

  BoundarySolutionGenerator(run.def, 0.01).generateSolutions();

  ASSERT_EQ(run.queued(), 1);
  const auto s = run.queuedSolutions().front();
  // The candidate carries id 1, that of the high point, and not 36 for an extreme point.
  EXPECT_EQ(s->solutionInfo->algorithm, 1);
  EXPECT_EQ(run.values(*s), twin.values(*twin.queuedSolutions().front()));
  // No time may be booked under the extreme-point id either, since that generator did no work of
  // its own.
  EXPECT_EQ((*run.def.internalStats.generatorTime)[36].load(), 0);
}

}  // namespace
}  // namespace vantorel
