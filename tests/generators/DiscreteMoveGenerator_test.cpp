// The one-flip moves of a pure-binary model: one variable of the best evaluated solution
// flipped per candidate, the variable fixed by the current iteration, queued at the head and
// stamped as a discrete move with the best solution as parent; nothing when a switch is off.
#include "generators/DiscreteMoveGenerator.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "model/CVantorelBinaryVariable.h"
#include "search/CVantorelSearchParameters.h"
#include "solution/GeneratorIds.h"
#include "solution/Solution.h"
#include "solution/SolutionInfo.h"
#include "support/GeneratorRun_support.h"

namespace vantorel {
namespace {

using test::GeneratorRunModel;

// Five binaries, marked pure binary, with the best evaluated solution (1, 0, 1, 0, 0) of
// iteration 9 and one candidate already waiting in the queue.
class PureBinaryRun {
 public:
  PureBinaryRun() {
    for (const char* name : {"b0", "b1", "b2", "b3", "b4"})
      vars.push_back(run.add(std::make_shared<CVantorelBinaryVariable>(name)));
    run.prepare();
    run.def.isPureBinary = true;
    best = run.fileInEvaluatedSet({1.0, 0.0, 1.0, 0.0, 0.0}, 9, 1.0);
    run.def.queueUnevaluated->add(run.solution({1.0, 1.0, 1.0, 1.0, 1.0}));
  }

  // The positions where the solution differs from the best one.
  std::vector<std::size_t> flipped(const Solution& s) const {
    std::vector<std::size_t> positions;
    for (std::size_t i = 0; i < vars.size(); ++i) {
      if (GeneratorRunModel::value(s, *vars[i]) != GeneratorRunModel::value(*best, *vars[i]))
        positions.push_back(i);
    }
    return positions;
  }

  GeneratorRunModel run;
  std::vector<std::shared_ptr<CVantorelBinaryVariable>> vars;
  std::shared_ptr<Solution> best;
};

TEST(DiscreteMoveGenerator, FlipsOneVariableAtTheHeadStampedAsAMove) {
  PureBinaryRun model;
  model.run.def.currentIteration = 40;
  DiscreteMoveGenerator(model.run.def, 0.01).generateSolutions();
  ASSERT_EQ(model.run.queued(), 2);
  const Solution& move = *model.run.queuedSolutions().front();
  EXPECT_EQ(model.flipped(move).size(), 1u);
  EXPECT_EQ(move.solutionInfo->algorithm, toInt(SolutionGeneratorId::DiscreteMove));
  EXPECT_EQ(move.solutionInfo->iteration, 0);
  EXPECT_FALSE(move.solutionInfo->referenceSet.has_value());
  EXPECT_EQ(move.solutionInfo->permutationAlgorithm, -1);
  EXPECT_EQ(move.solutionInfo->referenceIndex, 0);
  EXPECT_EQ(move.solutionInfo->referenceSolution.front(), 9);
}

TEST(DiscreteMoveGenerator, TheSameIterationFlipsTheSameVariable) {
  // Iterations whose 32-bit seed products wrap (and turn negative) included.
  for (const std::int32_t iteration : {1, 40, 92742, 2147483647}) {
    std::vector<std::size_t> first;
    for (int round = 0; round < 2; ++round) {
      PureBinaryRun model;
      model.run.def.currentIteration = iteration;
      DiscreteMoveGenerator(model.run.def, 0.01).generateSolutions();
      ASSERT_EQ(model.run.queued(), 2) << iteration;
      const auto positions = model.flipped(*model.run.queuedSolutions().front());
      ASSERT_EQ(positions.size(), 1u) << iteration;
      if (round == 0) first = positions;
      EXPECT_EQ(positions, first) << iteration;
    }
  }
}

TEST(DiscreteMoveGenerator, SeveralMovesPerCallEachFlipOne) {
  PureBinaryRun model;
  model.run.def.searchParams->DISCRETEMOVE_NUMBER = 3;
  model.run.def.currentIteration = 5;
  DiscreteMoveGenerator(model.run.def, 0.01).generateSolutions();
  // Two repetitions may draw the same variable; the second copy is then a refused duplicate.
  const std::int32_t moves = model.run.queued() - 1;
  EXPECT_GE(moves, 1);
  EXPECT_EQ(moves + model.run.duplicatesOf(SolutionGeneratorId::DiscreteMove), 3);
  const auto queued = model.run.queuedSolutions();
  for (std::int32_t i = 0; i < moves; ++i)
    EXPECT_EQ(model.flipped(*queued[static_cast<std::size_t>(i)]).size(), 1u);
}

TEST(DiscreteMoveGenerator, OneVariableIsAlwaysTheOneFlipped) {
  GeneratorRunModel run;
  const auto b = run.add(std::make_shared<CVantorelBinaryVariable>("b"));
  run.prepare();
  run.def.isPureBinary = true;
  run.fileInEvaluatedSet({0.0}, 1, 1.0);
  run.def.currentIteration = 77;
  DiscreteMoveGenerator(run.def, 0.01).generateSolutions();
  ASSERT_EQ(run.queued(), 1);
  EXPECT_EQ(GeneratorRunModel::value(*run.queuedSolutions().front(), *b), 1.0);
}

struct SwitchCase {
  const char* name;
  bool discreteMove;
  bool pureBinary;
  bool binaryImprovement;
};

class DiscreteMoveSwitches : public ::testing::TestWithParam<SwitchCase> {};

TEST_P(DiscreteMoveSwitches, AnySwitchOffGivesNothing) {
  PureBinaryRun model;
  model.run.def.searchParams->bDISCRETEMOVE = GetParam().discreteMove;
  model.run.def.isPureBinary = GetParam().pureBinary;
  model.run.def.searchParams->bBINARYIMPROVEMENTALGORITHMS = GetParam().binaryImprovement;
  DiscreteMoveGenerator(model.run.def, 0.01).generateSolutions();
  EXPECT_EQ(model.run.queued(), 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, DiscreteMoveSwitches,
                         ::testing::Values(SwitchCase{"MovesOff", false, true, true},
                                           SwitchCase{"NotPureBinary", true, false, true},
                                           SwitchCase{"ImprovementsOff", true, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DiscreteMoveGenerator, NothingWhileNothingIsEvaluated) {
  GeneratorRunModel run;
  run.add(std::make_shared<CVantorelBinaryVariable>("b"));
  run.prepare();
  run.def.isPureBinary = true;
  DiscreteMoveGenerator(run.def, 0.01).generateSolutions();
  EXPECT_EQ(run.queued(), 0);
}

}  // namespace
}  // namespace vantorel
