// The bisection of Solution toward the run's best evaluated solution: when that solution is
// feasible, the line between it (which meets the nonlinear input requirements) and the
// candidate (which does not) is halved ceil(ln d) + 1 times, d being the largest difference
// of their values; each midpoint is mapped onto the linear constraints and replaces the end
// whose side it falls on. When the bisection fails, the nested search of NonlinearOptimization
// looks for the nearest point that meets them. Both hold the definition's mappingLock for
// their whole duration.
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <mutex>
#include <vector>

#include "mapping/NonlinearOptimization.h"
#include "model/CVantorelTupleVariable.h"
#include "model/CVantorelVariable.h"
#include "platform/Numbers.h"
#include "search/CVantorelSearchParameters.h"
#include "search/VantorelDefinition.h"
#include "solution/EvaluatedSolutionManager.h"
#include "solution/Solution.h"

namespace vantorel {

namespace {

// ceil(ln d) + 1 in 64 bits: no step for d <= 1/e (and for d = 0), one step up to 1, and so on.
std::int64_t bisectionSteps(double d) {
  const std::int64_t whole = toInt64(std::ceil(std::log(d)));
  return whole == std::numeric_limits<std::int64_t>::max() ? whole : whole + 1;
}

// A copy of the solution with its duplicate hash recomputed, so that the sameness tests of the
// definition compare current values.
std::shared_ptr<Solution> hashedCopy(VantorelDefinition& definition, const Solution& source) {
  auto copy = std::make_shared<Solution>(definition, source);
  copy->calculateHashValue();
  return copy;
}

}  // namespace

bool Solution::mapNonlinearFast(double precision) {
  std::scoped_lock lock(vantorelDef->mappingLock);
  VantorelDefinition& definition = *vantorelDef;
  if (!definition.queueEvaluated) return false;
  const std::shared_ptr<Solution> best = definition.queueEvaluated->getBestSolution();
  if (!best || !best->isFeasible()) return false;

  double d = 0.0;
  for (std::size_t i = 0; i < varValues.size() && i < best->varValues.size(); ++i) {
    d = nanMax(d, std::abs(best->varValues[i] - varValues[i]));
  }
  const std::int64_t steps = bisectionSteps(d);

  const std::shared_ptr<Solution> start = hashedCopy(definition, *best);
  std::shared_ptr<Solution> feasibleEnd = start;
  std::shared_ptr<Solution> infeasibleEnd = hashedCopy(definition, *this);
  for (std::int64_t step = 0; step < steps; ++step) {
    auto trial = std::make_shared<Solution>(definition);
    const std::size_t count = trial->varValues.size();
    for (std::size_t j = 0; j < count; ++j) {
      const CVantorelVariable& v = *definition.getVariable(static_cast<std::int32_t>(j));
      const auto at = static_cast<std::size_t>(v.id);
      if (const auto* tuple = variableCast<CVantorelTupleVariable>(&v)) {
        // Both ends must name stored tuples (1..count); a value in step units or out of range
        // has no midpoint.
        const double f = feasibleEnd->varValues[at];
        const double g = infeasibleEnd->varValues[at];
        const auto tuples = static_cast<double>(tuple->tuples.size());
        if (!(f >= 1.0 && f <= tuples && g >= 1.0 && g <= tuples)) return false;
        const auto& a = tuple->tuples[static_cast<std::size_t>(toInt32(f) - 1)];
        const auto& b = tuple->tuples[static_cast<std::size_t>(toInt32(g) - 1)];
        std::vector<double> middle(static_cast<std::size_t>(std::max(tuple->nDim, 0)), 0.0);
        for (std::size_t k = 0; k < middle.size() && k < a.size() && k < b.size(); ++k)
          middle[k] = (a[k] + b[k]) / 2.0;
        trial->varValues[at] = static_cast<double>(tuple->getTupleIndex(middle));
      } else {
        trial->varValues[j] = (feasibleEnd->varValues[j] + infeasibleEnd->varValues[j]) / 2.0;
      }
    }
    trial->mapToFeasibleWithMIP(precision);
    trial->calculateHashValue();
    if (!trial->hasInvalidNonlinearInputRequirements()) {
      if (definition.isSameSolution(*trial, *feasibleEnd, precision)) break;
      if (definition.isSameSolution(*trial, *infeasibleEnd, precision)) {
        feasibleEnd = trial;
        break;
      }
      feasibleEnd = trial;
    } else {
      if (definition.isSameSolution(*trial, *infeasibleEnd, precision)) break;
      if (definition.isSameSolution(*feasibleEnd, *trial, precision)) break;
      infeasibleEnd = trial;
    }
  }
  if (definition.isSameSolution(*feasibleEnd, *start, precision)) return false;
  copyValuesFrom(*feasibleEnd);
  return !hasInvalidNonlinearInputRequirements();
}

bool Solution::mapNonlinear(double precision) {
  std::scoped_lock lock(vantorelDef->mappingLock);
  VantorelDefinition& definition = *vantorelDef;
  if (!definition.searchParams->bHANDLE_NONLINEAR) return false;
  // A nested search already holds the type: no nested run inside a nested run. The
  // constructor takes the type itself; this test only spares building the parameters.
  if (definition.optimizationType.load() != VantorelDefinition::OptimizationType::STANDARD) return false;
  NonlinearOptimization nested(definition, *this, getNonlinearSearchParams(precision));
  return nested.improveSolutions();
}

std::shared_ptr<CVantorelSearchParameters> Solution::getNonlinearSearchParams(double precision) {
  auto parameters = std::make_shared<CVantorelSearchParameters>();
  parameters->bHANDLE_NONLINEAR = false;
  parameters->bKRIG_GENERATOR = false;
  parameters->ENDING_VARIABLE_PRECISION = precision > 0.0001 ? precision : 0.0001;
  // A caller's precision above the default starting precision (a run started coarser than
  // the default) would fail the nested run's parameter check at every mapping; the nested
  // run then starts at its ending precision.
  if (parameters->STARTING_VARIABLE_PRECISION < parameters->ENDING_VARIABLE_PRECISION)
    parameters->STARTING_VARIABLE_PRECISION = parameters->ENDING_VARIABLE_PRECISION;
  parameters->bAUTOSTOPCYCLES = true;
  return parameters;
}

}  // namespace vantorel
