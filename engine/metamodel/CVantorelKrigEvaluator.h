// The kriging evaluator: predicts one output of the sampling mode at points not evaluated yet
// (value, standard error and a third value). It owns a main co-evaluator for the study's own
// points and one co-evaluator per similar study. With similar studies present a prediction
// combines the main co-evaluator with an aggregated evaluator, a principal-component average
// of all studies rebuilt lazily after every change; the third value is then the distance
// between the study's own prediction and the aggregate's (the Hellinger distance of the two
// normal distributions scaled by the root mean square of their standard errors).
//
// Locks: `lock` (recursive) guards isAggDirty, spEvaluator and aggEval and is held for the
// whole of every operation. Lock order: this evaluator, then its co-evaluators (and the
// aggregated evaluator, which no one else holds), then their caches. A caller that walks the
// main co-evaluator's points takes this lock (mutex()) around taking the iterator; the
// snapshots it gets may be read afterwards without any lock.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "metamodel/CVantorelKrigCoEvaluator.h"
#include "metamodel/IKrigEvaluator.h"
#include "metamodel/KrigKeyedMap.h"

namespace vantorel {

class CVantorelKrigEvaluator final : public IKrigEvaluator {
 public:
  // A none factory raises CVantorelException -10000 "Parameter krigFactory must not be
  // null.". asyncUpdate switches the main co-evaluator to background rebuilding.
  CVantorelKrigEvaluator(std::shared_ptr<const CVantorelKrigFactory> krigFactory, bool asyncUpdate);

  CVantorelKrigEvaluator(const CVantorelKrigEvaluator&) = delete;
  CVantorelKrigEvaluator& operator=(const CVantorelKrigEvaluator&) = delete;

  // Each marks the aggregate dirty, then forwards to the main co-evaluator.
  std::shared_ptr<CVantorelKrigControlPoint> add(std::shared_ptr<CVantorelKrigControlPoint> cp);
  std::shared_ptr<CVantorelKrigControlPoint> addUnevaluated(std::shared_ptr<CVantorelKrigControlPoint> cp);
  void remove(const CVantorelKrigControlPoint& cp);

  // Files a measurement of the similar study `label`, whose co-evaluator is created on its
  // first point (synchronous mode, the main co-evaluator's factory). None, and no change,
  // when that creation raises CVantorelException.
  std::shared_ptr<CVantorelKrigControlPoint> addSp(std::shared_ptr<CVantorelKrigControlPoint> cp,
                                                   const std::string& label);

  // Without similar studies the main co-evaluator's prediction; with them (aggregate value,
  // aggregate error, distance of the main prediction from the aggregate's).
  bool evaluate(CVantorelKrigEvalPoint& p) override;

  // The third value with similar studies: with V = s1^2 + s2^2, the Bhattacharyya distance
  // D = (m1 - m2)^2 / 4V + ln(V / 2 s1 s2) / 2 of N(m1, s1^2) and N(m2, s2^2), and
  // sqrt(V / 2) sqrt(1 - e^-D). NaN when both s are 0; sqrt(V / 2) when one is.
  static double studyDistance(double m1, double s1, double m2, double s2);

  std::shared_ptr<const CVantorelKrigFactory> getKrigFactory() const override;
  // The main co-evaluator's points (similar-study points are not included).
  KrigControlPointSnapshots iterator() const override;
  KrigControlPointSnapshots unevaluatedIterator() const override;

  // The main co-evaluator, for update() requests and for walking its points under mutex().
  CVantorelKrigCoEvaluator& getMainEvaluator() const noexcept { return *mainEvaluator; }
  const std::shared_ptr<CVantorelKrigCoEvaluator>& mainEvaluatorPtr() const noexcept { return mainEvaluator; }
  // The evaluator's lock (recursive).
  std::recursive_mutex& mutex() const noexcept { return lock; }

  // Observers for the tests: the aggregated evaluator last built (none before the first
  // build), the number of aggregate builds attempted, whether a rebuild is pending, and the
  // number of similar studies.
  std::shared_ptr<CVantorelKrigEvaluator> getAggEval() const;
  std::uint64_t aggregateBuildAttempts() const;
  bool isAggregateDirty() const;
  std::size_t similarStudyCount() const;

 private:
  // Rebuilds aggEval when dirty; a failure of any kind keeps the previous one and the flag.
  void rebuildAggregate();

  mutable std::recursive_mutex lock;
  bool isAggDirty = true;
  std::shared_ptr<CVantorelKrigCoEvaluator> mainEvaluator;
  KrigKeyedMap<std::shared_ptr<CVantorelKrigCoEvaluator>> spEvaluator;
  std::shared_ptr<CVantorelKrigEvaluator> aggEval;
  std::uint64_t aggBuildAttempts = 0;
};

}  // namespace vantorel
