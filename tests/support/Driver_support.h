// What the driver's tests and benchmark run a search with: a scripted solution factory that
// queues points the test prepared and records what it is handed back, a sphere evaluator, and
// a bounds-only model.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "metamodel/CVantorelSamplingMetric.h"
#include "model/CVantorelContinuousVariable.h"
#include "model/CVantorelException.h"
#include "model/CVantorelObjective.h"
#include "model/CVantorelUserControlledObjective.h"
#include "model/CVantorelVariable.h"
#include "search/CVantorelOptimization.h"
#include "search/CVantorelSearchParameters.h"
#include "search/Optimization.h"
#include "search/SolutionFactory.h"
#include "search/VantorelDefinition.h"
#include "solution/Solution.h"
#include "solution/UnevaluatedSolutionManager.h"

namespace vantorel::test {

// A factory whose candidates are scripted: each findSolutions queues up to perCall of the
// prepared points (or of the points the source gives while it gives one) on the run's
// unevaluated queue. It answers isDone and isEvaluated from its fields, can be told to raise
// an engine error on every call, and records every evaluated solution it is handed. Made
// after the run's set-up (the base reads the prepared variable lists) and installed as the
// definition's factory.
class ScriptedFactory : public SolutionFactory {
 public:
  explicit ScriptedFactory(VantorelDefinition& definition, std::int32_t perCall = 1)
      : SolutionFactory(definition), perCall(perCall) {}

  void findSolutions() override {
    ++findCalls;
    if (failWith) throw CVantorelException(*failWith, "scripted failure");
    for (std::int32_t i = 0; i < perCall; ++i) {
      std::optional<std::vector<double>> point = nextPoint();
      if (!point) return;
      VantorelDefinition& def = *vantorelDef;
      auto solution = std::make_shared<Solution>(def);
      for (std::size_t k = 0; k < point->size(); ++k)
        solution->setVariableValue(static_cast<std::int32_t>(k), (*point)[k]);
      solution->calculateHashValue();
      def.queueUnevaluated->add(solution);
      ++queued;
    }
  }
  bool isDone() override { return done; }
  bool isEvaluated() override { return evaluated; }
  // Only the base's best tracking (the run's best, worst and new-best list, which the
  // improvement rule reads); the reference set and the evaluated set are left out.
  void processEvaluatedSolution(const std::shared_ptr<Solution>& solution) override {
    checkForNewBest(solution);
    ++processed;
    if (keepReceived) received.push_back(solution);
  }

  std::optional<std::vector<double>> nextPoint() {
    if (!points.empty()) {
      std::vector<double> point = std::move(points.front());
      points.pop_front();
      return point;
    }
    if (source) return source();
    return std::nullopt;
  }

  std::int32_t perCall;
  std::deque<std::vector<double>> points;
  std::function<std::optional<std::vector<double>>()> source;
  std::optional<std::int32_t> failWith;
  bool done = false;
  bool evaluated = false;
  bool keepReceived = true;
  std::int32_t findCalls = 0;
  std::int64_t queued = 0;
  std::int64_t processed = 0;
  std::vector<std::shared_ptr<Solution>> received;
};

// The evaluator of the self-driven tests: the objective is the sum of the squares of the
// variables (or, when trivial, the first variable's value), stored as the value of the run's
// objective.
class SphereEvaluator : public CVantorelOptimization {
 public:
  explicit SphereEvaluator(bool trivial = false) : trivial(trivial) {}

  void Evaluate(const CVantorelSolution& wrapper) override {
    Solution& solution = *wrapper.solution;
    double sum = 0.0;
    if (trivial) {
      sum = solution.varValues.front();
    } else {
      for (double x : solution.varValues) sum += x * x;
    }
    solution.setObjectiveValue(*solution.vantorelDef->objective, sum);
    ++evaluations;
    if (keepOrder) order.push_back(solution.iteration);
  }

  bool trivial;
  bool keepOrder = true;
  std::int64_t evaluations = 0;
  std::vector<std::int32_t> order;
};

// n continuous variables x0, x1, ... in [-5, 5] and a minimised objective the evaluator sets.
inline void addBoundsOnlyModel(Optimization& opt, std::int32_t n) {
  for (std::int32_t i = 0; i < n; ++i) {
    opt.addVariable(std::make_shared<CVantorelContinuousVariable>("x" + std::to_string(i), -5.0, 5.0));
  }
  opt.addObjective(std::make_shared<CVantorelUserControlledObjective>("f", true));
}

// The same variables with a sampling metric of one response and error pair (f and e) as the
// objective, as a run in the sampling mode needs.
inline void addSamplingModel(Optimization& opt, std::int32_t n) {
  for (std::int32_t i = 0; i < n; ++i) {
    opt.addVariable(std::make_shared<CVantorelContinuousVariable>("x" + std::to_string(i), -5.0, 5.0));
  }
  auto metric = std::make_shared<CVantorelSamplingMetric>();
  metric->AddObjective(std::make_shared<CVantorelUserControlledObjective>("f", true),
                       std::make_shared<CVantorelUserControlledObjective>("e", true), true, std::nullopt);
  opt.addObjective(metric);
}

// A self-driven run over n bounds-only variables, set up with the given search parameters (the
// tune function changes them before the set-up) and the given number of evaluators, whose
// scripted factory is installed once the definition is prepared.
struct ScriptedRun {
  explicit ScriptedRun(std::int32_t n = 3, std::int32_t iterations = 250000, std::int32_t evaluators = 1,
                       const std::function<void(CVantorelSearchParameters&)>& tune = {})
      : opt(&evaluator, makeParameters(tune)) {
    addBoundsOnlyModel(opt, n);
    opt.vantorelDef->numberOfIterations = iterations;
    if (evaluators > 1) opt.vantorelDef->numParallelEvaluators = evaluators;
    opt.initializeOptimize();
    factory = std::make_shared<ScriptedFactory>(*opt.vantorelDef);
    opt.vantorelDef->solutionFactory = factory;
  }

  static std::shared_ptr<CVantorelSearchParameters> makeParameters(
      const std::function<void(CVantorelSearchParameters&)>& tune) {
    auto sp = std::make_shared<CVantorelSearchParameters>();
    if (tune) tune(*sp);
    return sp;
  }

  VantorelDefinition& def() { return *opt.vantorelDef; }
  // One caller-driven request: the stop test, then the next solution.
  std::optional<CVantorelSolution> request() {
    opt.continueOptimizeLoop();
    return opt.getSolution();
  }
  // Hands the solution back with its sphere value.
  void submit(const CVantorelSolution& s) {
    evaluator.Evaluate(s);
    opt.evaluateComplete(s);
  }

  SphereEvaluator evaluator;
  Optimization opt;
  std::shared_ptr<ScriptedFactory> factory;
};

}  // namespace vantorel::test
