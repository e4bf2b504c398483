// Collects kriging evaluators that predict comparable quantities (one output over similar
// studies, or outputs the sampling metric groups under one name) and lines up their control
// points point by point, so an average of them can be built.
//
// Threads: no lock of its own; an aggregator is used by one thread at a time (inside a kriging
// evaluator's prediction under that evaluator's lock, or by the sampling generator). The
// evaluators it calls lock themselves.
#pragma once

#include <memory>
#include <vector>

#include "metamodel/CVantorelKrigControlPoint.h"
#include "metamodel/CVantorelKrigFactory.h"
#include "metamodel/IKrigEvaluator.h"
#include "metamodel/KrigKeyedMap.h"

namespace vantorel {

// Per key of a point, one control point per evaluator (entry i for evaluator i), in the order
// the keys were first met: evaluator 0's evaluated then pending points, then evaluator 1's, ...
using KrigLinedUpPoints = KrigKeyedMap<std::vector<std::shared_ptr<CVantorelKrigControlPoint>>>;

class CVantorelKrigAggregator {
 public:
  virtual ~CVantorelKrigAggregator() = default;

  // Appends e (a none e is ignored); the first evaluator added gives the factory.
  void addEvaluator(std::shared_ptr<IKrigEvaluator> e);

  // Every key of every evaluator's evaluated or pending points with one entry per evaluator:
  // its measurement (mean, standard error) where it evaluated the point, else its prediction
  // there (value only, standard error 0; 0 when it cannot predict).
  KrigLinedUpPoints getAllControlPoints() const;

  const std::vector<std::shared_ptr<IKrigEvaluator>>& getEvaluators() const noexcept { return allEvaluators; }
  const std::shared_ptr<const CVantorelKrigFactory>& getKrigFactory() const noexcept { return krigFactory; }

 protected:
  std::vector<std::shared_ptr<IKrigEvaluator>> allEvaluators;
  std::shared_ptr<const CVantorelKrigFactory> krigFactory;
};

}  // namespace vantorel
