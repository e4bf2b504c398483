// A small run for the evaluation-manager tests: x in [0, 10], the output "out" and the
// client's minimised objective "cost", with the suggested, unevaluated and evaluated stores
// made; a factory that records every solution the manager hands it, a driver that records
// every report, and the manager with its family members opened for the tests.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <vector>

#include "model/CVantorelContinuousVariable.h"
#include "model/CVantorelUserControlledObjective.h"
#include "model/CVantorelUserControlledVariable.h"
#include "model/ModelTestSupport.h"
#include "search/CVantorelSolution.h"
#include "search/FrontierHooks.h"
#include "search/Optimization.h"
#include "search/SamplingGeneratorHooks.h"
#include "search/SolutionFactory.h"
#include "search/VantorelDefinition.h"
#include "solution/EvaluatedSolutionManager.h"
#include "solution/EvaluationReplicationsManager.h"
#include "solution/ReplicationSettings.h"
#include "solution/Solution.h"
#include "solution/SolutionInfo.h"
#include "solution/UnevaluatedSolutionManager.h"

namespace vantorel::test {

// Records each solution the manager passes on, in order; generates nothing. Its sampling
// generator is the one the test installs (none by default).
class RecordingFactory : public SolutionFactory {
 public:
  explicit RecordingFactory(VantorelDefinition& definition) : SolutionFactory(definition) {}
  void findSolutions() override {}
  void processEvaluatedSolution(const std::shared_ptr<Solution>& solution) override {
    received.push_back(solution);
  }
  SamplingGeneratorHooks* samplingGenerator() override { return sampling; }

  std::vector<std::shared_ptr<Solution>> received;
  SamplingGeneratorHooks* sampling = nullptr;
};

// Records each wrapper the manager reports, in order.
class RecordingDriver : public Optimization {
 public:
  void monitorStatus(const CVantorelSolution& solution) override { reported.push_back(solution.solution); }

  std::vector<std::shared_ptr<Solution>> reported;
};

// Records the solutions whose frontier objective is asked for and stores 99.0 as it.
class RecordingFrontier : public FrontierHooks {
 public:
  explicit RecordingFrontier(std::shared_ptr<CVantorelObjective> objective)
      : objective(std::move(objective)) {}
  void calculateObjective(VantorelDefinition&, Solution& solution) override {
    calculated.push_back(solution.iteration);
    solution.setObjectiveValue(*objective, 99.0);
  }
  void recalculateObjective(VantorelDefinition&, Solution&) override {}
  void updateObjectiveRanges(VantorelDefinition&, Solution&) override {}
  void updateUndominated(const std::shared_ptr<Solution>&) override {}
  void multiObjectivePhaseSwitch(VantorelDefinition&, std::int32_t) override {}

  std::shared_ptr<CVantorelObjective> objective;
  std::vector<std::int32_t> calculated;
};

// A manager of the family with the members the family uses opened for the tests.
template <class Manager>
class Opened : public Manager {
 public:
  using Manager::addToCompletedList;
  using Manager::createReplicationSolution;
  using Manager::findAvailableEvaluator;
  using Manager::getSolutionForEvaluation;
  using Manager::isBeingEvaluated;
  using Manager::isSolutionInSuggestedQueue;
  using Manager::lastPindex;
  using Manager::Manager;
  using Manager::minimumReplicationsComplete;
  using Manager::outForEvaluation;
  using Manager::processEvaluatedSolutions;
  using Manager::replicatingSolutions;
  using Manager::returnedFromEvaluation;
  using Manager::returnSolutionToQueue;
  using Manager::spareReplicatingNode;
  using Manager::stopNewSolutionEvaluation;
};

using OpenManager = Opened<EvaluationReplicationsManager>;

class EvaluationManagerModel {
 public:
  // The generator id of a solution the client suggested.
  static constexpr std::int32_t kSuggested = 27;

  EvaluationManagerModel() {
    x = addTo(def, std::make_shared<CVantorelContinuousVariable>("x", 0.0, 10.0));
    x->varRange = 10.0;
    out = addTo(def, std::make_shared<CVantorelUserControlledVariable>("out"));
    cost = std::make_shared<CVantorelUserControlledObjective>("cost", true);
    def.objective = cost;
    def.singleObjs = {cost};
    def.buildVariableLists();
    def.queueSuggested = std::make_shared<UnevaluatedSolutionManager>(def, "SuggestedSolutions");
    def.queueUnevaluated = std::make_shared<UnevaluatedSolutionManager>(def, "UnevaluatedSolutions");
    def.queueEvaluated = std::make_shared<EvaluatedSolutionManager>(def);
    def.currentIteration = 0;
  }

  // The manager and the factory go before the definition they refer to.
  ~EvaluationManagerModel() {
    manager = nullptr;
    active.reset();
    def.solutionFactory.reset();
    factory.reset();
  }

  // The manager of the family (the base by default) of a run with that many evaluators and
  // replications (none below 2), with the recording factory installed.
  template <class Manager = EvaluationReplicationsManager>
  Opened<Manager>& start(std::int32_t evaluators, std::int32_t minimum = 1, std::int32_t maximum = -1) {
    def.numParallelEvaluators = evaluators;
    def.useReplications = minimum >= 2;
    def.replicationSettings->minimumReplications = minimum;
    def.replicationSettings->maximumReplications = maximum;
    factory = std::make_shared<RecordingFactory>(def);
    def.solutionFactory = factory;
    auto made = std::make_unique<Opened<Manager>>(def);
    Opened<Manager>& result = *made;
    manager = nullptr;
    if constexpr (std::is_same_v<Manager, EvaluationReplicationsManager>) manager = &result;
    active = std::move(made);
    return result;
  }

  // A new candidate with that value of x, hashed, made by generator 5 (not yet queued).
  std::shared_ptr<Solution> candidate(double value, std::int32_t algorithm = 5) {
    auto s = std::make_shared<Solution>(def);
    s->setVariableValue(x->id, value);
    s->calculateHashValue();
    s->solutionInfo = std::make_shared<SolutionInfo>(algorithm);
    return s;
  }

  // Queues a candidate at the tail of the unevaluated queue.
  std::shared_ptr<Solution> queue(double value) {
    std::shared_ptr<Solution> s = candidate(value);
    def.queueUnevaluated->add(s);
    return s;
  }

  // Queues a client-suggested candidate at the tail of the suggested queue.
  std::shared_ptr<Solution> suggest(double value) {
    std::shared_ptr<Solution> s = candidate(value, kSuggested);
    def.queueSuggested->add(s);
    return s;
  }

  // The manager's next hand-out, which must exist.
  CVantorelSolution handOut() {
    std::optional<CVantorelSolution> next = active->getNewSolution();
    if (!next) throw std::logic_error("no solution handed out");
    return *next;
  }

  // The client reports the objective value of a handed-out solution.
  CVantorelSolution complete(const CVantorelSolution& handed, double objective = 1.0) {
    handed.solution->setObjectiveValue(*cost, objective);
    return active->completeEvaluation(handed, driver);
  }

  // The client rejects a handed-out solution.
  CVantorelSolution reject(const CVantorelSolution& handed) {
    handed.solution->rejectSolution();
    return active->completeEvaluation(handed, driver);
  }

  // The (iteration, replicationId) of every queued solution, head first.
  static std::vector<std::pair<std::int32_t, std::int32_t>> contents(UnevaluatedSolutionManager& queue) {
    std::vector<std::pair<std::int32_t, std::int32_t>> result;
    for (const auto& s : queue.getReadyForEvaluation().getSolutions())
      result.emplace_back(s->iteration, s->replicationId);
    return result;
  }

  // The contents of the run's two queues, head first.
  std::vector<std::pair<std::int32_t, std::int32_t>> unevaluated() { return contents(*def.queueUnevaluated); }
  std::vector<std::pair<std::int32_t, std::int32_t>> suggested() { return contents(*def.queueSuggested); }

  VantorelDefinition def;
  std::shared_ptr<CVantorelContinuousVariable> x;
  std::shared_ptr<CVantorelUserControlledVariable> out;
  std::shared_ptr<CVantorelUserControlledObjective> cost;
  std::shared_ptr<RecordingFactory> factory;
  RecordingDriver driver;
  // The manager started last, of whatever kind; manager is it when it is the base manager.
  std::unique_ptr<EvaluationReplicationsManager> active;
  OpenManager* manager = nullptr;
};

}  // namespace vantorel::test
