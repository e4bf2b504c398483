// BoundarySolutionGenerator: extreme points of the linear constraints from LPs in random
// directions.
#include "generators/BoundarySolutionGenerator.h"

#include <memory>
#include <mutex>

#include "generators/HighMidLow.h"
#include "generators/Provenance.h"
#include "mapping/SolutionMapper.h"
#include "model/VariablesByType.h"
#include "search/CVantorelSearchParameters.h"
#include "search/VantorelDefinition.h"
#include "solution/Solution.h"
#include "solution/Timer.h"

namespace vantorel {

bool BoundarySolutionGenerator::isValidGenerator() const {
  if (vantorelDef->currentConstraints.empty() && vantorelDef->orConstraints.empty()) return false;
  if (modelVariables->hasProjectVariable) return false;
  return searchParams->bEXTREME;
}

void BoundarySolutionGenerator::generateSolutions() {
  if (!isValidGenerator()) return;
  const std::int64_t start = Timer::currentTimeMillis();
  if (vantorelDef->useSelectionMapping) {
    // The random vertices mean little once selection groups remap every candidate.
    HighMidLow(*vantorelDef, varPrecision).generateHigh();
    return;
  }
  generateBoundarySolutions(searchParams->EXTREME_TRY, searchParams->EXTREME_ADD);
  addGeneratorTime(*vantorelDef, SolutionGeneratorId::ExtremePoints, start);
}

void BoundarySolutionGenerator::generateBoundarySolutions(std::int32_t tries, std::int32_t add) {
  BoundaryMapper mapper(*vantorelDef, "Boundary Mapper");
  std::int32_t queued = 0;
  for (std::int32_t solve = 0; solve < tries; ++solve) {
    std::shared_ptr<Solution> vertex;
    {
      // Loading, the random direction, the solve and the reading of its values are one step
      // of the mapper; the candidate's own mapping below takes the lock again.
      std::scoped_lock lock(vantorelDef->mappingLock);
      mapper.Init();
      mapper.buildObjective();
      mapper.SetMaxPivotsLow();
      mapper.dorvatSolve("Boundary Solution Generator", 0, false);
      if (mapper.lastSolveSucceeded()) vertex = getSolution(mapper);
    }
    if (vertex != nullptr) {
      stampProvenance(*this, *vertex, SolutionGeneratorId::ExtremePoints);
      if (addUnevaluatedSolution(vertex)) ++queued;
    }
    if (queued >= add) break;
  }
}

}  // namespace vantorel
