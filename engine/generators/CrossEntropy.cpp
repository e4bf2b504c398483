// CrossEntropy: the sampling distributions fitted to the elite of the run.
#include "generators/CrossEntropy.h"

#include <cmath>
#include <cstddef>
#include <memory>
#include <vector>

#include "generators/Provenance.h"
#include "model/CVantorelVariable.h"
#include "model/VariablesByType.h"
#include "search/CVantorelSearchParameters.h"
#include "search/CrossEntropyData.h"
#include "search/NumberEngine.h"
#include "search/VantorelDefinition.h"
#include "solution/EvaluatedSet.h"
#include "solution/Solution.h"
#include "solution/SolutionInfo.h"
#include "solution/Timer.h"

namespace vantorel {

// The generator keeps a reference to the caller's data, so that object must outlive it; mu and
// sigma written here are what the next generator starts from.
CrossEntropy::CrossEntropy(VantorelDefinition& definition, double precision, CrossEntropyData& data)
    : SolutionGenerator(definition, precision), data(data) {}

bool CrossEntropy::isValidGenerator() const {
  if (!searchParams->bCROSSENTROPY) return false;
  // The null test comes first because the size is read through the same pointer.
  if (evaluatedSet == nullptr || evaluatedSet->size() < searchParams->CROSSENTROPY_ELITE) return false;
  if (!modelVariables->hasBinaryVariables) return false;
  if (modelVariables->hasDesignVariables || modelVariables->hasPermutationVariable) return false;
  return vantorelDef->requirements.empty();
}

void CrossEntropy::generateSolutions() {
  if (!isValidGenerator()) return;
  const std::int64_t start = Timer::currentTimeMillis();
  // Testing mu alone is enough, since setupStartingDistribution fills mu and sigma together. The
  // elite is mixed in before sampling, so even the first batch is not drawn from the bare starting
  // values.
  if (!data.mu) setupStartingDistribution();
  if (!recalculateDistribution()) return;
  generateNewSolutions();
  addGeneratorTime(*vantorelDef, SolutionGeneratorId::CrossEntropy, start);
}

void CrossEntropy::setupStartingDistribution() {
  std::vector<double> mu;
  std::vector<double> sigma;
  mu.reserve(varList.size());
  sigma.reserve(varList.size());
  for (const auto& variable : varList) {
    const double range = variable->varRange;
    // A range of 12 gives mean 6 and deviation 2, so three deviations either way span 0 to 12.
    mu.push_back(range / 2.0);
    sigma.push_back(range / 6.0);
  }
  data.mu = std::move(mu);
  data.sigma = std::move(sigma);
}

bool CrossEntropy::recalculateDistribution() {
  const std::int32_t eliteSize = searchParams->CROSSENTROPY_ELITE;
  const double alpha = searchParams->CROSSENTROPY_ALPHA;
  // Positions 0 .. eliteSize - 1 of the evaluated set, best first; each fetched under the
  // set's lock.
  std::vector<std::shared_ptr<Solution>> elite;
  elite.reserve(static_cast<std::size_t>(eliteSize > 0 ? eliteSize : 0));
  for (std::int32_t k = 0; k < eliteSize; ++k) {
    std::shared_ptr<Solution> s = evaluatedSet->getSolutionAt(k);
    // The set can yield fewer solutions than asked for; the statistics then divide by the number
    // fetched, not by eliteSize.
    if (!s) break;
    elite.push_back(std::move(s));
  }
  const auto e = static_cast<double>(elite.size());
  std::vector<double>& mu = *data.mu;
  std::vector<double>& sigma = *data.sigma;
  // mu and sigma go by position in varList, solution values by variable id. As the data passes
  // from one generator to the next, varList must keep its order between calls, or a variable would
  // inherit another's distribution.
  for (std::size_t i = 0; i < varList.size() && i < mu.size(); ++i) {
    const auto at = static_cast<std::size_t>(varList[i]->id);
    double sum = 0.0;
    for (const auto& s : elite) sum = sum + s->varValues[at];
    const double mean = sum / e;
    // With alpha 0.7, an elite mean of 0.9 and an old mu of 0.5, the new mu is 0.63 + 0.15 = 0.78.
    mu[i] = alpha * mean + (1.0 - alpha) * mu[i];
    double ss = 0.0;
    for (const auto& s : elite) {
      const double d = s->varValues[at] - mean;
      ss = ss + d * d;
    }
    // Elite values 1, 1, 0, 1 have mean 0.75 and ss 0.75, so the deviation is sqrt(0.75 / 3) = 0.5
    // before mixing.
    sigma[i] = alpha * std::sqrt(ss / (e - 1.0)) + (1.0 - alpha) * sigma[i];
  }
  return true;
}

void CrossEntropy::generateNewSolutions() {
  const std::vector<double>& mu = *data.mu;
  const std::vector<double>& sigma = *data.sigma;
  NumberEngine& engine = vantorelDef->numberEngine;
  for (std::int32_t count = 1; count <= searchParams->CROSSENTROPY_SOLUTIONS; ++count) {
    auto candidate = std::make_shared<Solution>(*vantorelDef);
    // Draws are taken in varList order, so reordering this loop changes the candidates a seed
    // gives.
    for (std::size_t i = 0; i < varList.size() && i < mu.size(); ++i) {
      const CVantorelVariable& variable = *varList[i];
      double value;
      if (variable.isZeroOne()) {
        const double u = engine.getNextDouble();
        // The comparison is strict: a mu of 0.7 gives 1 for a draw of 0.65 but 0 for a draw of
        // 0.7. Sigma plays no part here.
        value = mu[i] > u ? 1.0 : 0.0;
      } else {
        value = engine.getNextNormal(mu[i], sigma[i]);
      }
      // Bounds and steps are left to the mapping of the queueing path.
      candidate->setVariableValue(variable.id, value);
    }
    candidate->solutionInfo = std::make_shared<SolutionInfo>(SolutionGeneratorId::CrossEntropy);
    addUnevaluatedSolution(candidate);
  }
}

}  // namespace vantorel
