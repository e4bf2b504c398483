// The standard factory's steps that run the enumeration, the variable swap and the discrete
// moves, traced through the candidates they queue: the swap after a combination step that
// left something queued, the discrete moves (and nothing else) after a new best of a pure-
// binary model, and enumeration batches while the factory enumerates.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "StandardRun.h"
#include "generators/StandardSolutionFactory.h"
#include "search/CVantorelSearchParameters.h"
#include "search/EnumerationGeneratorData.h"
#include "search/ReferenceSet.h"
#include "search/VantorelDefinition.h"
#include "solution/EvaluatedSet.h"
#include "solution/GeneratorIds.h"
#include "solution/Solution.h"
#include "solution/SolutionInfo.h"
#include "solution/UnevaluatedSolutionManager.h"

namespace vantorel {
namespace {

using test::generatorIdOf;
using test::StandardRun;

// A solution of the run with those values, evaluated with the given objective value.
std::shared_ptr<Solution> evaluatedAt(StandardRun& run, const std::vector<double>& values, double objective,
                                      std::int32_t iteration) {
  auto s = std::make_shared<Solution>(run.def());
  for (std::size_t i = 0; i < values.size(); ++i)
    s->setVariableValue(static_cast<std::int32_t>(i), values[i]);
  s->setObjectiveValue(*run.def().objective, objective);
  s->isEvaluated = true;
  s->iteration = iteration;
  s->calculateHashValue();
  return s;
}

// A waiting candidate of the given values.
void queue(StandardRun& run, const std::vector<double>& values) {
  auto s = std::make_shared<Solution>(run.def());
  for (std::size_t i = 0; i < values.size(); ++i)
    s->setVariableValue(static_cast<std::int32_t>(i), values[i]);
  s->calculateHashValue();
  run.def().queueUnevaluated->add(s);
}

// The queued solutions that the generator made.
std::vector<std::shared_ptr<Solution>> queuedBy(StandardRun& run, SolutionGeneratorId id) {
  std::vector<std::shared_ptr<Solution>> made;
  for (const auto& s : run.queued()) {
    if (generatorIdOf(*s) == toInt(id)) made.push_back(s);
  }
  return made;
}

TEST(StandardFactoryMoves, CombineSwapsTheBestOnceTheQueueHoldsACandidate) {
  StandardRun run(StandardRun::continuous(2, 0.0, 10.0), 1000);
  run.setUp();
  StandardSolutionFactory& factory = run.factory();
  factory.evaluatedSet->addSolution(evaluatedAt(run, {2.0, 7.0}, 1.0, 4));
  // An empty queue after the combinations ends the step before the swap.
  factory.combine();
  EXPECT_TRUE(queuedBy(run, SolutionGeneratorId::VariableSwap).empty());

  queue(run, {5.0, 5.0});
  factory.combine();
  const auto swaps = queuedBy(run, SolutionGeneratorId::VariableSwap);
  ASSERT_EQ(swaps.size(), 1u);
  EXPECT_EQ(swaps[0]->varValues[0], 7.0);
  EXPECT_EQ(swaps[0]->varValues[1], 2.0);
  EXPECT_EQ(swaps[0]->solutionInfo->referenceSolution.front(), 4);
}

TEST(StandardFactoryMoves, NewBestOfAPureBinaryModelRunsOnlyTheDiscreteMoves) {
  StandardRun run(StandardRun::integers(3, 0.0, 1.0), 1000);
  run.setUp();
  run.def().isPureBinary = true;
  StandardSolutionFactory& factory = run.factory();
  queue(run, {1.0, 1.0, 1.0});
  const auto best = evaluatedAt(run, {0.0, 1.0, 0.0}, 1.0, 6);
  factory.evaluatedSet->addSolution(best);
  factory.refSet->bestSolution.store(best);
  factory.gradients = 3;
  run.def().currentIteration = 6;

  factory.generateSolutionsUsingNewBest(best);
  const std::vector<std::int32_t> ids = run.queuedIds();
  ASSERT_EQ(ids.size(), 2u);
  // The move stands before the candidate queued earlier; the gradient count is not touched.
  EXPECT_EQ(ids[0], toInt(SolutionGeneratorId::DiscreteMove));
  EXPECT_EQ(ids[1], -1);
  EXPECT_EQ(factory.gradients, 3);
}

TEST(StandardFactoryMoves, NewBestWithoutPureBinaryGivesNoDiscreteMove) {
  StandardRun run(StandardRun::integers(3, 0.0, 1.0), 1000);
  run.setUp();
  run.def().isPureBinary = false;
  StandardSolutionFactory& factory = run.factory();
  const auto best = evaluatedAt(run, {0.0, 1.0, 0.0}, 1.0, 6);
  factory.evaluatedSet->addSolution(best);
  factory.generateSolutionsUsingNewBest(best);
  EXPECT_TRUE(queuedBy(run, SolutionGeneratorId::DiscreteMove).empty());
}

TEST(StandardFactoryMoves, EnumeratingFactoryQueuesTheNextEnumerationBatch) {
  StandardRun run({{true, 0.0, 2.0}, {true, 5.0, 6.0}}, 1000,
                  [](CVantorelSearchParameters& sp) { sp.ENUM_SUBSET_MAX_TRUE = 2; });
  run.setUp();
  StandardSolutionFactory& factory = run.factory();
  ASSERT_TRUE(factory.enumerationData->isEnumerable);
  run.def().triedLP = true;
  factory.isEnumerating = true;
  factory.findSolutions();
  std::vector<std::vector<double>> points;
  for (const auto& s : run.queued()) {
    EXPECT_EQ(generatorIdOf(*s), toInt(SolutionGeneratorId::Enumeration));
    points.push_back(s->varValues);
  }
  EXPECT_EQ(points, (std::vector<std::vector<double>>{{0, 5}, {0, 6}, {1, 5}, {1, 6}}));
  EXPECT_FALSE(run.def().fullEnumerationHasRun);
  run.def().queueUnevaluated->clear();
  factory.findSolutions();
  EXPECT_EQ(run.queued().size(), 2u);
  EXPECT_TRUE(run.def().fullEnumerationHasRun);
}

}  // namespace
}  // namespace vantorel
