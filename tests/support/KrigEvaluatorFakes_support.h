// A kriging evaluator for the tests of the evaluators' callers (the candidate ordering and the
// sampling generator): its predictions come from a script over the point's coordinates, and it
// counts the predictions it was asked for.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "metamodel/CVantorelKrigFactory.h"
#include "metamodel/IKrigEvaluator.h"

namespace vantorel::test {

class ScriptedKrigEvaluator final : public IKrigEvaluator {
 public:
  // The prediction at a point: the values for the leading slots of y, or none when the
  // evaluator cannot predict there (y is then left as it is and evaluate gives false).
  using Script = std::function<std::optional<std::vector<double>>(const std::vector<double>& x)>;

  explicit ScriptedKrigEvaluator(Script script) : predict(std::move(script)) {}

  // Predicts the same values everywhere.
  static std::shared_ptr<ScriptedKrigEvaluator> constant(std::vector<double> values) {
    return std::make_shared<ScriptedKrigEvaluator>([values](const std::vector<double>&) { return values; });
  }

  bool evaluate(CVantorelKrigEvalPoint& p) override {
    ++predictions;
    const std::optional<std::vector<double>> values = predict(p.x);
    if (!values) return false;
    for (std::size_t i = 0; i < p.y.size() && i < values->size(); ++i) p.y[i] = (*values)[i];
    return true;
  }

  std::shared_ptr<const CVantorelKrigFactory> getKrigFactory() const override { return factory; }
  KrigControlPointSnapshots iterator() const override { return {}; }
  KrigControlPointSnapshots unevaluatedIterator() const override { return {}; }

  Script predict;
  std::int32_t predictions = 0;
  std::shared_ptr<const CVantorelKrigFactory> factory =
      std::make_shared<CVantorelKrigFactory>(CVantorelKrigVarInfo{}, std::nullopt);
};

}  // namespace vantorel::test
