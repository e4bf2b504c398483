// A caller-driven sampling run for the tests of the sampling factory and generator: x in
// [0, 10] and y in [0, 5], a sampling metric of `pairs` response and error pairs (text
// objectives over the outputs f<k> and e<k>), the sampling-mode word given; the set-up is left
// to the test (begin). Helpers make solutions at points and feed them back as evaluations.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "command/UserControlledOptimization.h"
#include "generators/KrigSamplingFactory.h"
#include "generators/KrigSamplingGenerator.h"
#include "metamodel/CVantorelSamplingMetric.h"
#include "model/CVantorelContinuousVariable.h"
#include "model/CVantorelStringObjective.h"
#include "model/CVantorelUserControlledVariable.h"
#include "search/CVantorelSearchParameters.h"
#include "search/VantorelDefinition.h"
#include "solution/Solution.h"

namespace vantorel::test {

struct SamplingRun {
  explicit SamplingRun(std::int32_t pairs = 1, std::int32_t word = 0x40000001) {
    run.addVariable(std::make_shared<CVantorelContinuousVariable>("x", 0.0, 10.0));
    run.addVariable(std::make_shared<CVantorelContinuousVariable>("y", 0.0, 5.0));
    metric = std::make_shared<CVantorelSamplingMetric>();
    for (std::int32_t k = 0; k < pairs; ++k) addPair("m" + std::to_string(k) + "@response", true);
    def().searchParams->META_DEFAULT = word;
  }

  // One more pair of the metric: the response named `response`, its error that name followed
  // by "@error".
  void addPair(const std::string& response, bool included,
               std::optional<std::vector<double>> bins = std::nullopt) {
    const std::string k = std::to_string(metric->objectives.size() / 2);
    run.addVariable(std::make_shared<CVantorelUserControlledVariable>("f" + k));
    run.addVariable(std::make_shared<CVantorelUserControlledVariable>("e" + k));
    metric->AddObjective(std::make_shared<CVantorelStringObjective>(response, "f" + k, true),
                         std::make_shared<CVantorelStringObjective>(response + "@error", "e" + k, true),
                         included, std::move(bins));
  }

  VantorelDefinition& def() { return *run.vantorelDef; }
  KrigSamplingFactory& factory() { return dynamic_cast<KrigSamplingFactory&>(*def().solutionFactory); }
  KrigSamplingGenerator& generator() { return *factory().primaryGenerator; }
  void begin() {
    run.addObjective(metric);
    run.beginOptimization();
  }

  // A solution of the run at (x, y), replication r, with the metric's pair k at values[2k],
  // values[2k + 1].
  std::shared_ptr<Solution> solutionAt(double x, double y, const std::vector<double>& values = {},
                                       std::int32_t r = 1) {
    auto s = std::make_shared<Solution>(def());
    s->setVariableValue(0, x);
    s->setVariableValue(1, y);
    for (std::size_t i = 0; i < values.size() && i < metric->objectives.size(); ++i) {
      s->setObjectiveValue(*metric->objectives[i], values[i]);
    }
    s->replicationId = r;
    s->calculateHashValue();
    return s;
  }

  // Feeds evaluations of f = x + 2y (error 0.1) at the points to the generator.
  void feedPlane(const std::vector<std::vector<double>>& points) {
    for (const auto& p : points) {
      std::vector<double> values;
      for (std::size_t k = 0; k < metric->objectives.size() / 2; ++k) {
        values.push_back(p[0] + 2.0 * p[1]);
        values.push_back(0.1);
      }
      auto s = solutionAt(p[0], p[1], values);
      generator().evaluateComplete(*s);
    }
  }

  UserControlledOptimization run;
  std::shared_ptr<CVantorelSamplingMetric> metric;
};

// Five points that span the box, enough for the evaluators to predict.
inline const std::vector<std::vector<double>> kSpanningPoints = {
    {1.0, 1.0}, {9.0, 1.0}, {1.0, 4.0}, {9.0, 4.0}, {5.0, 2.5}};

}  // namespace vantorel::test
