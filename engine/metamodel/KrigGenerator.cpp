// The surrogate search on the calling thread: the nested runs over the copies and the harvest
// of their best points.
#include "metamodel/KrigGenerator.h"

#include <mutex>
#include <optional>
#include <utility>

#include "metamodel/KrigModelSnapshot.h"
#include "metamodel/KrigOptimization.h"
#include "metamodel/KrigResponseSurface.h"
#include "model/CVantorelException.h"
#include "model/CVantorelUserControlledVariable.h"
#include "model/CVantorelVariable.h"
#include "search/CVantorelSearchParameters.h"
#include "search/KrigGeneratorData.h"
#include "search/Optimization.h"
#include "search/VantorelDefinition.h"
#include "solution/GeneratorIds.h"
#include "solution/Solution.h"
#include "solution/SolutionInfo.h"

namespace vantorel {

std::atomic<KrigGenerator::NestedSearchHook> KrigGenerator::beforeNestedSearch{nullptr};

KrigGenerator::KrigGenerator(VantorelDefinition& definition, std::vector<std::shared_ptr<Solution>> solutions,
                             KrigGeneratorData& data, double precision)
    : SolutionGenerator(definition, precision),
      firstKrig(data.lastKrig < 1),
      krigData(data),
      useSolutions(std::move(solutions)),
      topSolutions(definition.searchParams->KRIG_TOP_N_SOLUTIONS) {}

KrigGenerator::~KrigGenerator() = default;

std::shared_ptr<CVantorelSearchParameters> KrigGenerator::nestedParameters(double precision) {
  auto parameters = std::make_shared<CVantorelSearchParameters>();
  parameters->bKRIG_GENERATOR = false;
  parameters->bHANDLE_NONLINEAR = false;
  parameters->STARTING_VARIABLE_PRECISION = precision;
  parameters->ENDING_VARIABLE_PRECISION = precision;
  parameters->bAUTOSTOPCYCLES = true;
  return parameters;
}

void KrigGenerator::generateSolutions() {
  VantorelDefinition& def = *vantorelDef;
  auto expected = VantorelDefinition::OptimizationType::STANDARD;
  if (!def.optimizationType.compare_exchange_strong(expected,
                                                    VantorelDefinition::OptimizationType::INNER_KRIG))
    return;
  try {
    if (def.userModel == nullptr)
      throw CVantorelException(-10000, "The surrogate search needs the run's model lists.");
    const KrigModelSnapshot model = KrigModelSnapshot::take(*def.userModel, useSolutions);
    search(model);
  } catch (...) {
    def.backgroundSearchFailed.store(true);
    def.optimizationType.store(VantorelDefinition::OptimizationType::STANDARD);
    throw;
  }
  def.optimizationType.store(VantorelDefinition::OptimizationType::STANDARD);
}

bool KrigGenerator::stopRequested() const {
  return vantorelDef->backgroundSearchStopRequested.load();
}

void KrigGenerator::search(const KrigModelSnapshot& model) {
  // Each smoothing factor gets a complete nested run of its own, with its own set-up; the
  // surface of the first is handed on, so the variogram is fitted once.
  std::unique_ptr<KrigResponseSurface> fitted;
  const std::size_t runs = firstKrig ? kErrorEstimates.size() : 1;
  for (std::size_t k = 0; k < runs && !stopRequested(); ++k) {
    KrigOptimization nested(nestedParameters(varPrecision));
    nested.setStopRequest(&vantorelDef->backgroundSearchStopRequested);
    nested.buildModel(model);
    nested.errorEstimate = kErrorEstimates[k];
    nested.fittedSurface = fitted.get();
    generateKrigSolutions(nested);
    fitted = std::move(nested.krig);
  }
}

void KrigGenerator::generateKrigSolutions(KrigOptimization& nested) {
  if (const NestedSearchHook hook = beforeNestedSearch.load()) hook(nested.errorEstimate);
  searchedErrorEstimates.push_back(nested.errorEstimate);
  nested.buildKrig();
  nested.optimization->optimize();
  nestedEvaluations.push_back(nested.optimization->getEvaluatedSolutionCount());
  std::int32_t accepted = 0;
  for (std::int32_t r = 1; accepted < topSolutions && !stopRequested(); ++r) {
    const std::optional<CVantorelSolution> best = nested.optimization->getNthBestSolution(r);
    if (!best || !best->solution) break;
    // The candidate's making (it reads the variable list, which a model change during the
    // run rewrites under this lock), its mapping, the duplicate tests and the queueing are one
    // step for the driving thread.
    std::scoped_lock mapping(vantorelDef->mappingLock);
    if (addUnevaluatedSolution(outerCandidate(*best->solution))) ++accepted;
  }
  queuedCandidates += accepted;
}

std::shared_ptr<Solution> KrigGenerator::outerCandidate(const Solution& nestedSolution) const {
  auto candidate = std::make_shared<Solution>(*vantorelDef);
  for (const auto& variable : vantorelDef->allVariables) {
    // Outputs and expression variables (the expression kind derives from the output kind)
    // are the client's and the engine's to compute.
    if (dynamic_cast<const CVantorelUserControlledVariable*>(variable.get()) != nullptr) continue;
    const auto at = static_cast<std::size_t>(variable->id);
    if (variable->id >= 0 && at < nestedSolution.varValues.size() && at < candidate->varValues.size())
      candidate->setVariableValue(variable->id, nestedSolution.varValues[at]);
  }
  candidate->solutionInfo = std::make_shared<SolutionInfo>(SolutionGeneratorId::Krig);
  return candidate;
}

}  // namespace vantorel
