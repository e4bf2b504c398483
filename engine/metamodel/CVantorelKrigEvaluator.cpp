// The kriging evaluator: the main co-evaluator, the similar studies and the combination of the
// study's own prediction with the aggregate of all studies.
#include "metamodel/CVantorelKrigEvaluator.h"

#include <cmath>
#include <utility>

#include "metamodel/CVantorelKrigAverageAggregator.h"
#include "model/CVantorelException.h"

namespace vantorel {

namespace {

// Entry i of a result array, 0 where the array does not reach.
double slot(const std::vector<double>& y, std::size_t i) {
  // A value-only request has a single slot, so its standard errors read as 0.
  return i < y.size() ? y[i] : 0.0;
}

std::shared_ptr<CVantorelKrigCoEvaluator> makeMain(std::shared_ptr<const CVantorelKrigFactory> krigFactory,
                                                   bool asyncUpdate) {
  auto main = std::make_shared<CVantorelKrigCoEvaluator>(std::move(krigFactory));
  main->setAsyncUpdate(asyncUpdate);
  return main;
}

}  // namespace

CVantorelKrigEvaluator::CVantorelKrigEvaluator(std::shared_ptr<const CVantorelKrigFactory> krigFactory,
                                               bool asyncUpdate)
    : mainEvaluator(makeMain(std::move(krigFactory), asyncUpdate)) {}

std::shared_ptr<CVantorelKrigControlPoint> CVantorelKrigEvaluator::add(
    std::shared_ptr<CVantorelKrigControlPoint> cp) {
  const std::scoped_lock guard(lock);
  // Set before the call, so the next prediction with similar studies rebuilds the aggregate even
  // if the point is not filed or the call throws. The lock is taken before the co-evaluator's own,
  // in the documented order.
  isAggDirty = true;
  return mainEvaluator->add(std::move(cp));
}

std::shared_ptr<CVantorelKrigControlPoint> CVantorelKrigEvaluator::addUnevaluated(
    std::shared_ptr<CVantorelKrigControlPoint> cp) {
  const std::scoped_lock guard(lock);
  isAggDirty = true;
  return mainEvaluator->addUnevaluated(std::move(cp));
}

void CVantorelKrigEvaluator::remove(const CVantorelKrigControlPoint& cp) {
  const std::scoped_lock guard(lock);
  isAggDirty = true;
  mainEvaluator->remove(cp);
}

// The first point under a label creates its study with the main evaluator's factory; later ones
// reuse it. Studies stay in synchronous mode, as setAsyncUpdate is not called on them. From the
// first study on, evaluate takes the aggregate path.
std::shared_ptr<CVantorelKrigControlPoint> CVantorelKrigEvaluator::addSp(
    std::shared_ptr<CVantorelKrigControlPoint> cp, const std::string& label) {
  const std::scoped_lock guard(lock);
  std::shared_ptr<CVantorelKrigCoEvaluator>* study = spEvaluator.find(label);
  if (study == nullptr) {
    std::shared_ptr<CVantorelKrigCoEvaluator> created;
    try {
      created = std::make_shared<CVantorelKrigCoEvaluator>(mainEvaluator->getKrigFactory());
    } catch (const CVantorelException&) {
      return nullptr;
    }
    study = spEvaluator.insert(label, std::move(created)).first;
  }
  isAggDirty = true;
  return (*study)->add(std::move(cp));
}

void CVantorelKrigEvaluator::rebuildAggregate() {
  ++aggBuildAttempts;
  try {
    CVantorelKrigAverageAggregator aggregator(CVantorelKrigAverageAggregator::Type::PCA);
    // The main study goes in first and the others follow in map order; the averaged sums run in
    // evaluator order, so their rounding depends on it.
    aggregator.addEvaluator(mainEvaluator);
    for (const auto& [label, study] : spEvaluator) {
      aggregator.addEvaluator(study);
    }
    aggEval = aggregator.getAggregatedEvaluator();
    // Cleared only after the new aggregate is in place, so an exception above leaves both the old
    // aggregate and the flag.
    isAggDirty = false;
  } catch (...) {
    // Keep the previous aggregate and the flag: the next prediction tries again.
  }
}

bool CVantorelKrigEvaluator::evaluate(CVantorelKrigEvalPoint& p) {
  const std::scoped_lock guard(lock);
  // Without similar studies the main prediction fills the slots of p directly, including gradient
  // and curvature.
  if (spEvaluator.empty()) {
    return mainEvaluator->evaluate(p);
  }
  if (isAggDirty) {
    rebuildAggregate();
  }
  // Predictions go into copies, so p stays untouched when either one fails.
  CVantorelKrigEvalPoint own(p, p.mask);
  if (!mainEvaluator->evaluate(own)) {
    return false;
  }
  // No aggregate has been built yet, so the study's own value and errors are the answer. The
  // gradient and curvature slots of p keep their contents.
  if (!aggEval) {
    p.set(slot(own.y, 0), slot(own.y, 1), slot(own.y, 2));
    return true;
  }
  CVantorelKrigEvalPoint combined(p, p.mask);
  if (!aggEval->evaluate(combined)) {
    return false;
  }
  const double m2 = slot(combined.y, 0);
  const double s2 = slot(combined.y, 1);
  const double d = studyDistance(slot(own.y, 0), slot(own.y, 1), m2, s2);
  // The third slot receives the distance between the own and the combined prediction here, not the
  // error of the full model. With a single slot only m2 is written.
  p.set(m2, s2, d);
  return true;
}

// For m1 = 0, m2 = 2 and both errors 1: V = 2, L = 0, D = 4/8 = 0.5, B is about 0.607 and the
// result about 0.627. Equal means and equal positive errors give 0.
double CVantorelKrigEvaluator::studyDistance(double m1, double s1, double m2, double s2) {
  // The Hellinger distance sqrt(1 - B) of the two normal distributions, B = e^-D their
  // Bhattacharyya coefficient, scaled by the root mean square of the standard errors.
  const double V = s1 * s1 + s2 * s2;
  // For positive errors V is at least 2 s1 s2, so L and D are not negative, B is at most 1 and the
  // root below is defined.
  const double L = std::log(V / ((s1 * 2.0) * s2));
  const double diff = m1 - m2;
  const double D = diff * diff / (V * 4.0) + L / 2.0;
  const double B = std::exp(-D);
  return std::sqrt(V / 2.0) * std::sqrt(1.0 - B);
}

// Needs no lock, because the co-evaluator's factory pointer is const from construction on.
std::shared_ptr<const CVantorelKrigFactory> CVantorelKrigEvaluator::getKrigFactory() const {
  return mainEvaluator->getKrigFactory();
}

// Returns copies of the main study's points only; those of similar studies are not included.
KrigControlPointSnapshots CVantorelKrigEvaluator::iterator() const {
  const std::scoped_lock guard(lock);
  return mainEvaluator->iterator();
}

KrigControlPointSnapshots CVantorelKrigEvaluator::unevaluatedIterator() const {
  const std::scoped_lock guard(lock);
  return mainEvaluator->unevaluatedIterator();
}

// None until a rebuild has succeeded. A later rebuild replaces the pointer, so the one returned
// here remains usable but may be outdated.
std::shared_ptr<CVantorelKrigEvaluator> CVantorelKrigEvaluator::getAggEval() const {
  const std::scoped_lock guard(lock);
  return aggEval;
}

std::uint64_t CVantorelKrigEvaluator::aggregateBuildAttempts() const {
  const std::scoped_lock guard(lock);
  return aggBuildAttempts;
}

// Stays true after a failed rebuild, and also while there are no similar studies, since evaluate
// then returns before rebuilding.
bool CVantorelKrigEvaluator::isAggregateDirty() const {
  const std::scoped_lock guard(lock);
  return isAggDirty;
}

std::size_t CVantorelKrigEvaluator::similarStudyCount() const {
  const std::scoped_lock guard(lock);
  return spEvaluator.size();
}

}  // namespace vantorel
