// DiscreteMoveGenerator: one-flip moves around the best evaluated solution.
#include "generators/DiscreteMoveGenerator.h"

#include <cstddef>
#include <cstdint>

#include "model/CVantorelVariable.h"
#include "platform/Numbers.h"
#include "search/CVantorelSearchParameters.h"
#include "search/NumberEngine.h"
#include "search/VantorelDefinition.h"
#include "solution/EvaluatedSet.h"
#include "solution/GeneratorIds.h"
#include "solution/Solution.h"
#include "solution/SolutionInfo.h"

namespace vantorel {

namespace {

// The random order of a call is seeded by the current iteration times this, in 32 bits.
constexpr std::int32_t kIterationSeedFactor = 23156;
// How close a value must be to 0 or 1 to be flipped.
constexpr double kZeroOneTolerance = 1e-5;

}  // namespace

void DiscreteMoveGenerator::generateSolutions() {
  if (!searchParams->bDISCRETEMOVE) return;
  if (!vantorelDef->isPureBinary) return;
  if (!searchParams->bBINARYIMPROVEMENTALGORITHMS) return;
  const std::shared_ptr<Solution> best = evaluatedSet != nullptr ? evaluatedSet->getSolutionAt(0) : nullptr;
  if (!best) return;
  isHead = true;
  move(*best);
}

void DiscreteMoveGenerator::move(const Solution& best) {
  moveOneBinary(best);
}

void DiscreteMoveGenerator::moveOneBinary(const Solution& best) {
  const std::int32_t seed = wrapMul(vantorelDef->currentIteration, kIterationSeedFactor);
  // Widened with its sign: a negative product seeds the engine with its 64-bit pattern.
  OrderedNumberEngine order(static_cast<std::uint64_t>(static_cast<std::int64_t>(seed)));
  const std::int32_t n = saturateToInt32(static_cast<std::int64_t>(varList.size()));
  for (std::int32_t k = 0; k < searchParams->DISCRETEMOVE_NUMBER; ++k) {
    auto candidate = std::make_shared<Solution>(*vantorelDef, best);
    order.setRange(0, n - 1);
    const std::int32_t j = order.getNext();
    if (j >= 0) {
      const CVantorelVariable& variable = *varList[static_cast<std::size_t>(j)];
      const double x = candidate->varValues[static_cast<std::size_t>(variable.id)];
      if (-kZeroOneTolerance < x && x < kZeroOneTolerance) {
        candidate->setVariableValue(variable.id, 1.0);
      } else if (1.0 - kZeroOneTolerance < x && x < 1.0 + kZeroOneTolerance) {
        candidate->setVariableValue(variable.id, 0.0);
      }
    }
    add(best, candidate);
  }
}

void DiscreteMoveGenerator::add(const Solution& best, const std::shared_ptr<Solution>& candidate) {
  candidate->solutionInfo = std::make_shared<SolutionInfo>(SolutionGeneratorId::DiscreteMove);
  candidate->solutionInfo->addReferenceSolution(best.iteration);
  addUnevaluatedSolution(candidate);
}

}  // namespace vantorel
