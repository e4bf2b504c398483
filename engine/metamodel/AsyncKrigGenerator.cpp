// The background surrogate search: its launch, its thread's body, and the stop and join of
// the definition's search thread at model deletion.
#include "metamodel/AsyncKrigGenerator.h"

#include <exception>
#include <iostream>
#include <thread>
#include <utility>

#include "metamodel/KrigModelSnapshot.h"
#include "model/CVantorelException.h"
#include "search/CVantorelSearchParameters.h"
#include "search/KrigGeneratorData.h"
#include "search/VantorelDefinition.h"

namespace vantorel {

std::atomic<std::int32_t> AsyncKrigGenerator::backgroundSearchesStarted{0};
std::atomic<std::int32_t> AsyncKrigGenerator::backgroundSearchesEnded{0};

void VantorelDefinition::stopBackgroundSearch() {
  backgroundSearchStopRequested.store(true);
  if (backgroundSearchThread.joinable()) backgroundSearchThread.join();
}

void AsyncKrigGenerator::reportFailure(VantorelDefinition& definition, const char* where) {
  // Called inside a catch block: the failure in flight is the one reported.
  try {
    throw;
  } catch (const std::exception& e) {
    std::cerr << "Surrogate search failed " << where << ": " << e.what() << std::endl;
  } catch (...) {
    std::cerr << "Surrogate search failed " << where << ": unknown failure" << std::endl;
  }
  definition.backgroundSearchFailed.store(true);
}

void AsyncKrigGenerator::generateSolutions() {
  VantorelDefinition& def = *vantorelDef;
  if (!searchParams->bKRIG_GENERATOR) return;
  if (def.backgroundSearchFailed.load()) return;
  if (!def.asyncSemaphore.tryAcquire()) return;
  auto expected = VantorelDefinition::OptimizationType::STANDARD;
  if (!def.optimizationType.compare_exchange_strong(expected,
                                                    VantorelDefinition::OptimizationType::INNER_KRIG)) {
    def.asyncSemaphore.release();
    return;
  }
  try {
    if (def.userModel == nullptr)
      throw CVantorelException(-10000, "The surrogate search needs the run's model lists.");
    auto model = std::make_unique<KrigModelSnapshot>(KrigModelSnapshot::take(*def.userModel, useSolutions));
    // The search reads the copies alone, so its generator is given no outer solutions.
    auto worker = std::make_unique<KrigGenerator>(def, std::vector<std::shared_ptr<Solution>>{}, krigData,
                                                  varPrecision);
    // The thread of an earlier search has given its permit back, so it is ending: joined at once.
    if (def.backgroundSearchThread.joinable()) def.backgroundSearchThread.join();
    def.backgroundSearchStopRequested.store(false);
    ++backgroundSearchesStarted;
    def.backgroundSearchThread =
        std::thread(&AsyncKrigGenerator::runInBackground, std::move(worker), std::move(model));
  } catch (...) {
    reportFailure(def, "to start");
    def.optimizationType.store(VantorelDefinition::OptimizationType::STANDARD);
    def.asyncSemaphore.release();
  }
}

void AsyncKrigGenerator::runInBackground(std::unique_ptr<KrigGenerator> worker,
                                         std::unique_ptr<KrigModelSnapshot> model) {
  VantorelDefinition& def = *worker->vantorelDef;
  try {
    worker->search(*model);
  } catch (...) {
    reportFailure(def, "on its thread");
  }
  // Nothing of the search outlives the permit: the generator and the copies go first.
  worker.reset();
  model.reset();
  def.optimizationType.store(VantorelDefinition::OptimizationType::STANDARD);
  ++backgroundSearchesEnded;
  def.asyncSemaphore.release();
}

}  // namespace vantorel
