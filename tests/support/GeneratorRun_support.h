// A run prepared for calling generators directly: variables and linear rows added by the test,
// the client's minimised objective "cost", then prepare() makes the set-up the generators rely
// on (selectors, variable lists, LP ids and the run's LP mapper, both queues, the evaluated
// store, the evaluation manager, the statistics tables and an idle factory whose reference set
// the test fills). A scripted sequence stands in for the population's quasi-random sequence.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "mapping/SolutionMapper.h"
#include "metamodel/QuasiRandomSequence.h"
#include "model/CVantorelPermutationGroup.h"
#include "model/CVantorelPermutationVariable.h"
#include "model/CVantorelUserControlledObjective.h"
#include "model/CVantorelVariable.h"
#include "model/ModelTestSupport.h"
#include "search/InternalStats.h"
#include "search/ReferenceSet.h"
#include "search/SolutionFactory.h"
#include "search/VantorelDefinition.h"
#include "solution/EvaluatedSet.h"
#include "solution/EvaluatedSolutionManager.h"
#include "solution/EvaluationReplicationsManager.h"
#include "solution/GeneratorIds.h"
#include "solution/Solution.h"
#include "solution/SolutionManager.h"
#include "solution/UnevaluatedSolutionManager.h"

namespace vantorel::test {

// A factory that generates nothing: the generators take its evaluated and reference sets.
class IdleFactory : public SolutionFactory {
 public:
  using SolutionFactory::SolutionFactory;
  void findSolutions() override {}
};

// Hands out the given points in turn (from the first again after the last) and counts them.
class ScriptedSequence : public QuasiRandomSequence {
 public:
  explicit ScriptedSequence(std::vector<std::vector<double>> script) : points(std::move(script)) {}
  std::vector<double> getNext() override { return points[static_cast<std::size_t>(asked++) % points.size()]; }

  std::vector<std::vector<double>> points;
  std::int32_t asked = 0;
};

class GeneratorRunModel {
 public:
  GeneratorRunModel() {
    cost = std::make_shared<CVantorelUserControlledObjective>("cost", true);
    def.objective = cost;
    def.singleObjs = {cost};
  }

  template <typename Variable>
  std::shared_ptr<Variable> add(std::shared_ptr<Variable> variable) {
    return addTo(def, std::move(variable));
  }

  // One permutation group of that many new position variables.
  std::vector<std::shared_ptr<CVantorelPermutationVariable>> addPermutationGroup(std::int32_t positions) {
    auto group = std::make_shared<CVantorelPermutationGroup>();
    std::vector<std::shared_ptr<CVantorelPermutationVariable>> variables;
    for (std::int32_t i = 0; i < positions; ++i) {
      auto p = add(std::make_shared<CVantorelPermutationVariable>("p" + std::to_string(i)));
      p->permutationID = static_cast<std::int32_t>(def.permutationGroup.size());
      p->numberInGroup = positions;
      group->variables.push_back(p);
      variables.push_back(p);
    }
    def.permutationGroup.push_back(group);
    return variables;
  }

  // The run's set-up as far as the generators need it.
  void prepare() {
    def.initializeExclusiveRanges();
    def.initializeOrConstraintVariables();
    def.buildVariableLists();
    for (const auto& v : def.allVariables) {
      v->setVarRange();
      def.setSolutionHashMultiplier(*v);
    }
    def.SetDorvatIDs();
    def.solutionMapper = std::make_shared<SolutionMapper>(def, "SolutionMapper");
    def.solutionMapper->Init();
    def.queueUnevaluated = std::make_shared<UnevaluatedSolutionManager>(def, "UnevaluatedSolutions");
    def.queueSuggested = std::make_shared<UnevaluatedSolutionManager>(def, "SuggestedSolutions");
    def.queueEvaluated = std::make_shared<EvaluatedSolutionManager>(def);
    def.evaluationManager = std::make_shared<EvaluationReplicationsManager>(def);
    def.internalStats.CreateGeneratorInfo();
    def.solutionFactory = std::make_shared<IdleFactory>(def);
    // Room for every reference solution a test adds.
    def.solutionFactory->refSet->refSet->setMaximumSolutions(100);
    def.currentIteration = 0;
  }

  ReferenceSet& referenceSet() { return *def.solutionFactory->refSet; }

  // A solution with the given values in variable order, hashed.
  std::shared_ptr<Solution> solution(std::initializer_list<double> values) {
    auto s = std::make_shared<Solution>(def);
    std::int32_t id = 0;
    for (double v : values) s->setVariableValue(id++, v);
    s->calculateHashValue();
    return s;
  }

  // An evaluated solution with those values and that iteration, put into the reference set's
  // list (in penalized order, the value given).
  std::shared_ptr<Solution> reference(std::initializer_list<double> values, std::int32_t iteration,
                                      double penalized = 1.0) {
    auto s = evaluated(values, iteration);
    s->penObjValue = penalized;
    referenceSet().refSet->add(s);
    return s;
  }

  // An evaluated solution with those values, filed in the evaluated store.
  std::shared_ptr<Solution> fileEvaluated(std::initializer_list<double> values, std::int32_t iteration) {
    auto s = evaluated(values, iteration);
    def.queueEvaluated->addSolution(s);
    return s;
  }

  // An evaluated solution with those values, iteration and objective value, filed in the
  // factory's evaluated set (kept in the solution order, best first).
  std::shared_ptr<Solution> fileInEvaluatedSet(std::initializer_list<double> values, std::int32_t iteration,
                                               double objective) {
    auto s = evaluated(values, iteration, objective);
    def.solutionFactory->evaluatedSet->addSolution(s);
    return s;
  }

  // The queued solutions, head first.
  std::vector<std::shared_ptr<Solution>> queuedSolutions() const {
    return def.queueUnevaluated->getReadyForEvaluation().getSolutions();
  }
  std::int32_t queued() const { return def.queueUnevaluated->getNumberOfSolutions(); }
  std::int32_t duplicatesOf(SolutionGeneratorId id) const {
    return (*def.internalStats.generatorDuplicateSolution)[static_cast<std::size_t>(toInt(id))];
  }
  // The value of the variable in the solution.
  static double value(const Solution& s, const CVantorelVariable& v) {
    return s.varValues[static_cast<std::size_t>(v.id)];
  }

  VantorelDefinition def;
  std::shared_ptr<CVantorelUserControlledObjective> cost;

 private:
  std::shared_ptr<Solution> evaluated(std::initializer_list<double> values, std::int32_t iteration,
                                      double objective = 1.0) {
    auto s = solution(values);
    s->iteration = iteration;
    s->setObjectiveValue(*cost, objective);
    s->completeEvaluation();
    s->isEvaluated = true;
    s->calculateHashValue();
    return s;
  }
};

}  // namespace vantorel::test
