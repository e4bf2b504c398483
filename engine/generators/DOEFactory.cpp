// The design-of-experiments search mode.
#include "generators/DOEFactory.h"

#include <cmath>
#include <optional>

#include "generators/DOEExperiment.h"
#include "generators/DOEGenerator.h"
#include "generators/TaguchiTables.h"
#include "search/CVantorelSearchParameters.h"
#include "search/VantorelDefinition.h"
#include "solution/Solution.h"

namespace vantorel {

namespace {

// Each call of findSolutions picks a design by DOE_TYPE, lets a fresh DOEGenerator build and queue
// it, and takes over the generator's recorded points as doeSolutions. The full factorial design
// may need several passes and resumes from lastPoint, while the other two are built in one. isDone
// speaks for generation and isEvaluated only for the points of the latest pass, so the two answers
// have to be read together.
enum class DesignType : std::int32_t { Table = 1, FullFactorial = 2, Fractional = 3 };

// The table design always has two levels.
constexpr std::int32_t kTableLevels = 2;

}  // namespace

DOEFactory::DOEFactory(VantorelDefinition& definition) : SolutionFactory(definition) {
  searchParams = definition.searchParams;
  objPrecision = searchParams->STARTING_OBJECTIVE_PRECISION;
  varPrecision = searchParams->STARTING_VARIABLE_PRECISION;
  // DOEGenerator::generateExperiments queues nothing while this flag is off, so it is set before
  // any pass can run.
  searchParams->bDOE = true;
}

void DOEFactory::findSolutions() {
  switch (static_cast<DesignType>(searchParams->DOE_TYPE)) {
    case DesignType::Table:
      tableDesign();
      return;
    case DesignType::FullFactorial:
      factorialBatch();
      return;
    case DesignType::Fractional:
      fractionalDesign();
      return;
  }
}

void DOEFactory::tableDesign() {
  const TaguchiTables tables(*vantorelDef);
  const std::optional<DOEExperiment> design = tables.findBest(kTableLevels);
  if (!design) return;
  DOEGenerator generator(*vantorelDef, varPrecision);
  generator.generateExperiments(*design);
  doeSolutions = std::move(generator.addedSolutions);
  designGenerated = true;
}

void DOEFactory::factorialBatch() {
  DOEGenerator generator(*vantorelDef, varPrecision);
  // The generator is new in each pass, so lastPoint alone carries the position; its initial -1
  // makes point 0 the first.
  lastPoint = generator.generateFactorialDOE(numFactorialLevels, lastPoint);
  // Points are numbered from 0, so 2 levels and 3 variables end at point 7. The power is taken in
  // floating point because it can exceed 64 bits when there are many variables.
  const double finalPoint =
      std::pow(static_cast<double>(numFactorialLevels), static_cast<double>(generator.doeVarList.size())) -
      1.0;
  if (finalPoint <= static_cast<double>(lastPoint)) designGenerated = true;
  doeSolutions = std::move(generator.addedSolutions);
}

void DOEFactory::fractionalDesign() {
  DOEGenerator generator(*vantorelDef, varPrecision);
  // A design the generator refuses (too few or too many variables) queues nothing; the mode
  // still ends, with nothing to wait for.
  generator.generateFractionalDOE(false);
  designGenerated = true;
  doeSolutions = std::move(generator.addedSolutions);
}

bool DOEFactory::isDone() {
  return designGenerated;
}

bool DOEFactory::isEvaluated() {
  for (const auto& s : doeSolutions) {
    if (!s->isEvaluated) return false;
  }
  return true;
}

void DOEFactory::processEvaluatedSolution(const std::shared_ptr<Solution>&) {}

}  // namespace vantorel
