// A frontier run prepared for calling the frontier engine, its gap finder and its schedule
// directly: the generator run of GeneratorRun_support.h with one variable x in [0, 10], whose
// objective is a frontier multi-objective over the caller's objectives "a" and "b" (directions
// chosen by the test), installed as the definition's frontier hooks. Solutions carry the
// member values the test gives; an infeasible one is a solution the client rejected.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "generators/CVantorelFrontierMultiObjective.h"
#include "generators/FrontierMultiObjective.h"
#include "model/CVantorelContinuousVariable.h"
#include "model/CVantorelUserControlledObjective.h"
#include "solution/EvaluatedSet.h"
#include "support/GeneratorRun_support.h"

namespace vantorel::test {

// The evaluation numbers of the solutions, in list order.
inline std::vector<std::int32_t> iterationsOf(const std::vector<std::shared_ptr<Solution>>& list) {
  std::vector<std::int32_t> iterations;
  for (const auto& s : list) iterations.push_back(s->iteration);
  return iterations;
}

class FrontierRunModel {
 public:
  explicit FrontierRunModel(bool aMinimizes = true, bool bMinimizes = true) {
    x = run.add(std::make_shared<CVantorelContinuousVariable>("x", 0.0, 10.0));
    a = std::make_shared<CVantorelUserControlledObjective>("a", aMinimizes);
    b = std::make_shared<CVantorelUserControlledObjective>("b", bMinimizes);
    objective = std::make_shared<CVantorelFrontierMultiObjective>();
    objective->AddObjective(a);
    objective->AddObjective(b);
    objective->vantorelDef = &def();
    def().objective = objective;
    def().singleObjs = {a, b};
    run.prepare();
    def().frontierHooks = objective->getFrontierHooks();
  }

  VantorelDefinition& def() { return run.def; }
  FrontierMultiObjective& frontier() { return *objective->frontier; }

  // An evaluated solution with x = iteration % 10 and the member values; feasible unless the
  // client rejected it. Its frontier value is not computed.
  std::shared_ptr<Solution> solution(std::int32_t iteration, double va, double vb, bool feasible = true) {
    auto s = run.solution({static_cast<double>(iteration % 10)});
    s->iteration = iteration;
    s->setObjectiveValue(*a, va);
    s->setObjectiveValue(*b, vb);
    s->isEvaluated = true;
    s->isUserRejected = !feasible;
    return s;
  }

  // The same, offered to the ranges and the pattern frontier as the factory's processing does.
  std::shared_ptr<Solution> offer(std::int32_t iteration, double va, double vb, bool feasible = true) {
    auto s = solution(iteration, va, vb, feasible);
    frontier().updateObjectiveRanges(def(), *s);
    frontier().updateUndominated(s);
    return s;
  }

  // The same, with its frontier value for the current phase, filed in the evaluated store and
  // the factory's evaluated set and processed as above.
  std::shared_ptr<Solution> file(std::int32_t iteration, double va, double vb, bool feasible = true) {
    auto s = solution(iteration, va, vb, feasible);
    frontier().calculateObjective(def(), *s);
    def().queueEvaluated->addSolution(s);
    def().solutionFactory->evaluatedSet->addSolution(s);
    frontier().updateObjectiveRanges(def(), *s);
    frontier().updateUndominated(s);
    return s;
  }

  // The evaluation numbers of the pattern frontier, in list order.
  std::vector<std::int32_t> frontierIterations() { return iterationsOf(frontier().undominated); }

  GeneratorRunModel run;
  std::shared_ptr<CVantorelContinuousVariable> x;
  std::shared_ptr<CVantorelUserControlledObjective> a;
  std::shared_ptr<CVantorelUserControlledObjective> b;
  std::shared_ptr<CVantorelFrontierMultiObjective> objective;
};

}  // namespace vantorel::test
