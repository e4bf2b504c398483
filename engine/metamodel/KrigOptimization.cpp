// The nested run of a surrogate search: its limits, its model and its surface.
#include "metamodel/KrigOptimization.h"

#include <utility>

#include "metamodel/KrigModelSnapshot.h"
#include "model/CVantorelConstraint.h"
#include "model/CVantorelRequirement.h"
#include "model/CVantorelStringConstraint.h"
#include "model/CVantorelUserControlledObjective.h"
#include "model/CVantorelVariable.h"
#include "search/CVantorelSearchParameters.h"
#include "search/Optimization.h"
#include "search/VantorelDefinition.h"

namespace vantorel {

// Runs a nested Optimization whose candidates are scored by a response surface. The constructor
// makes the driver and sets its limits, buildModel feeds it the snapshot and creates the
// objective, and buildKrig makes the surface that reports to that objective. Evaluate then stores
// a prediction in each candidate it is handed. The order counts: a first fit reads the snapshot
// and objective that buildModel stored, and Evaluate dereferences the surface that buildKrig made.
KrigOptimization::KrigOptimization(std::shared_ptr<CVantorelSearchParameters> parameters) {
  // Both limits are read before parameters is moved into the driver, after which the pointer is
  // null.
  const std::int32_t maxIterations = parameters->KRIG_MAX_ITER;
  const std::int32_t maxSeconds = parameters->KRIG_MAX_TIME;
  optimization = std::make_unique<Optimization>(this, std::move(parameters));
  VantorelDefinition& nested = *optimization->vantorelDef;
  // A limit below 1 leaves the nested definition's own value in place; with KRIG_MAX_TIME at 0,
  // numberOfSeconds is not touched.
  if (maxIterations >= 1) nested.numberOfIterations = maxIterations;
  if (maxSeconds >= 1) nested.numberOfSeconds = maxSeconds;
}

KrigOptimization::~KrigOptimization() = default;

void KrigOptimization::buildModel(const KrigModelSnapshot& model) {
  // Only the address is kept; buildKrig reads the decision variables and points through it later.
  modelData = &model;
  for (const auto& variable : model.variables) optimization->addVariable(variable);
  for (const auto& constraint : model.constraints) optimization->addConstraint(constraint);
  for (const auto& text : model.stringConstraints) {
    optimization->addConstraint(
        std::make_shared<CVantorelStringConstraint>(text.name, text.equation, text.isSoft));
  }
  for (const auto& requirement : model.requirements) optimization->addRequirement(requirement);
  krigObjective = std::make_shared<CVantorelUserControlledObjective>("", model.minimize);
  optimization->addObjective(krigObjective);
}

void KrigOptimization::buildKrig() {
  if (krig) {
    // The new surface is complete before the assignment destroys the old one it was built from.
    krig = std::make_unique<KrigResponseSurface>(*krig, errorEstimate);
  } else if (fittedSurface != nullptr) {
    // The other surface belongs to another nested run, so this run's objective is passed in;
    // otherwise predictions would be stored under that run's objective.
    krig = std::make_unique<KrigResponseSurface>(*fittedSurface, krigObjective, errorEstimate);
  } else {
    krig = std::make_unique<KrigResponseSurface>(modelData->decisionVariables, krigObjective,
                                                 modelData->points, errorEstimate);
  }
}

void KrigOptimization::Evaluate(const CVantorelSolution& candidate) {
  // The candidate is const, but the solution it points to is not: the prediction is written into
  // it.
  krig->evaluate(*candidate.solution);
}

void KrigOptimization::setStopRequest(const std::atomic<bool>* stopRequest) {
  optimization->vantorelDef->stopRequest = stopRequest;
}

}  // namespace vantorel
