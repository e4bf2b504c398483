// Lining up the control points of several kriging evaluators by the key of their coordinates.
#include "metamodel/CVantorelKrigAggregator.h"

#include <string>
#include <utility>

#include "metamodel/CVantorelKrigCoEvaluator.h"
#include "metamodel/CVantorelKrigEvalPoint.h"

namespace vantorel {

void CVantorelKrigAggregator::addEvaluator(std::shared_ptr<IKrigEvaluator> e) {
  if (!e) {
    return;
  }
  if (!krigFactory) {
    krigFactory = e->getKrigFactory();
  }
  allEvaluators.push_back(std::move(e));
}

KrigLinedUpPoints CVantorelKrigAggregator::getAllControlPoints() const {
  const std::size_t n = allEvaluators.size();
  KrigLinedUpPoints lined;
  KrigKeyedMap<std::vector<double>> coordinates;
  // Finds or creates the row of a point, with one empty slot per evaluator. The coordinates are
  // stored on the side because a row starts without any point to read them from, and the filling
  // step below needs them.
  const auto entryFor = [&](const std::vector<double>& x) {
    const std::string key = CVantorelKrigCoEvaluator::keyOf(x);
    const auto [entries, inserted] =
        lined.insert(key, std::vector<std::shared_ptr<CVantorelKrigControlPoint>>(n));
    if (inserted) {
      coordinates.insert(key, x);
    }
    return entries;
  };
  for (std::size_t i = 0; i < n; ++i) {
    for (const KrigControlPointSnapshot& cp : allEvaluators[i]->iterator()) {
      (*entryFor(cp.x))[i] = std::make_shared<CVantorelKrigControlPoint>(cp.x, cp.getMu(), cp.getStd());
    }
    // A pending point only reserves its row; its slot stays empty, so the evaluator's own
    // prediction fills it later.
    for (const KrigControlPointSnapshot& cp : allEvaluators[i]->unevaluatedIterator()) {
      entryFor(cp.x);
    }
  }
  // Where an evaluator has no measurement it contributes its prediction (0 when it has none).
  for (auto& [key, entries] : lined) {
    const std::vector<double>& x = *coordinates.find(key);
    for (std::size_t i = 0; i < n; ++i) {
      // Measured slots are kept. If evaluator 0 measured only A and evaluator 1 only B, the result
      // has two rows, each with one measurement and one prediction. Afterwards no slot is empty,
      // and the averaging code relies on that.
      if (entries[i]) {
        continue;
      }
      CVantorelKrigEvalPoint p(x, 0);
      allEvaluators[i]->evaluate(p);
      entries[i] = std::make_shared<CVantorelKrigControlPoint>(x, p.y[0], 0.0);
    }
  }
  return lined;
}

}  // namespace vantorel
