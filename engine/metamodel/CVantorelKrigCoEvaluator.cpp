// The co-kriging evaluator: filing of evaluated and pending measurements, the pair of kriging
// systems and its synchronous or background rebuild.
#include "metamodel/CVantorelKrigCoEvaluator.h"

#include <cmath>
#include <exception>
#include <iostream>
#include <system_error>
#include <utility>

#include "model/CVantorelException.h"
#include "platform/NumberText.h"

namespace vantorel {

namespace {

constexpr std::int32_t kValueOnly = 0;
constexpr std::int32_t kStandardError = 1;

// Runs in the constructor's initializer list, so a none factory stops construction and build() can
// dereference krigFactory without a check.
std::shared_ptr<const CVantorelKrigFactory> checkedFactory(
    std::shared_ptr<const CVantorelKrigFactory> factory) {
  if (!factory) {
    throw CVantorelException(-10000, "Parameter krigFactory must not be null.");
  }
  return factory;
}

void reportWorkerFailure(const char* what) {
  std::cerr << "Kriging rebuild failed: " << what << '\n' << std::flush;
}

}  // namespace

CVantorelKrigCoEvaluator::CVantorelKrigCoEvaluator(std::shared_ptr<const CVantorelKrigFactory> krigFactory)
    : CVantorelKrigCoEvaluator(std::move(krigFactory), KrigBuilder()) {}

CVantorelKrigCoEvaluator::CVantorelKrigCoEvaluator(std::shared_ptr<const CVantorelKrigFactory> krigFactory,
                                                   KrigBuilder builder)
    : krigFactory(checkedFactory(std::move(krigFactory))), builder(std::move(builder)) {}

CVantorelKrigCoEvaluator::~CVantorelKrigCoEvaluator() {
  // Stored before the join, so the worker returns after its current build even with a request
  // still queued.
  stopRequested.store(true);
  const std::scoped_lock threadGuard(threadLock);
  if (worker.joinable()) {
    worker.join();
  }
}

void CVantorelKrigCoEvaluator::setAsyncUpdate(bool value) {
  asyncUpdate.store(value);
}

bool CVantorelKrigCoEvaluator::getAsyncUpdate() const {
  return asyncUpdate.load();
}

std::string CVantorelKrigCoEvaluator::keyOf(std::span<const double> x) {
  std::string key = "[";
  for (std::size_t i = 0; i < x.size(); ++i) {
    if (i > 0) {
      key += ", ";
    }
    key += formatDouble(x[i]);
  }
  key += ']';
  return key;
}

// In background mode the old pair stays published and evaluate keeps answering from it; filing a
// point requests no rebuild, update() does. In synchronous mode the emptied cache makes the next
// evaluate build.
void CVantorelKrigCoEvaluator::invalidate() {
  if (asyncUpdate.load()) {
    return;
  }
  const std::scoped_lock cacheGuard(krigCache.lock);
  krigCache.evalKrig.reset();
  krigCache.fullKrig.reset();
}

std::shared_ptr<CVantorelKrigControlPoint> CVantorelKrigCoEvaluator::fileInto(
    PointMap& points, const std::string& key, std::shared_ptr<CVantorelKrigControlPoint> cp) {
  // A merge adds cp's mean and standard error as a single measurement; cp itself does not enter
  // the map.
  if (auto* existing = points.find(key)) {
    (*existing)->add(*cp);
    return *existing;
  }
  points.insert(key, cp);
  return cp;
}

std::shared_ptr<CVantorelKrigControlPoint> CVantorelKrigCoEvaluator::add(
    std::shared_ptr<CVantorelKrigControlPoint> cp) {
  if (!cp) {
    return nullptr;
  }
  const std::scoped_lock guard(lock);
  invalidate();
  const std::string key = keyOf(cp->x);
  // With pending measurements 7 and 8 under one key, adding a cp with measurementID 7 leaves 8.
  // Once the last one goes, the point is erased, because createKrig would still count a pending
  // point without measurements.
  if (auto* pending = unevaluatedControlPoints.find(key)) {
    (*pending)->remove(cp->measurementID);
    if ((*pending)->getN() == 0) {
      unevaluatedControlPoints.erase(key);
    }
  }
  // The pending entry is already cleared here, so an evaluation with a NaN mean stops counting as
  // pending yet never reaches the kriging input. A control point without measurements ends here
  // too, as its standard error is NaN.
  if (!std::isfinite(cp->getMu()) || !std::isfinite(cp->getStd())) {
    auto* existing = evaluatedControlPoints.find(key);
    return existing != nullptr ? *existing : nullptr;
  }
  return fileInto(evaluatedControlPoints, key, std::move(cp));
}

std::shared_ptr<CVantorelKrigControlPoint> CVantorelKrigCoEvaluator::addUnevaluated(
    std::shared_ptr<CVantorelKrigControlPoint> cp) {
  if (!cp) {
    return nullptr;
  }
  const std::scoped_lock guard(lock);
  invalidate();
  const std::string key = keyOf(cp->x);
  return fileInto(unevaluatedControlPoints, key, std::move(cp));
}

void CVantorelKrigCoEvaluator::remove(const CVantorelKrigControlPoint& cp) {
  const std::scoped_lock guard(lock);
  invalidate();
  const std::string key = keyOf(cp.x);
  evaluatedControlPoints.erase(key);
  unevaluatedControlPoints.erase(key);
}

std::pair<std::shared_ptr<const Krig>, std::shared_ptr<const Krig>> CVantorelKrigCoEvaluator::cachedPair()
    const {
  const std::scoped_lock cacheGuard(krigCache.lock);
  return {krigCache.evalKrig, krigCache.fullKrig};
}

bool CVantorelKrigCoEvaluator::evaluate(CVantorelKrigEvalPoint& p) {
  const std::scoped_lock guard(lock);
  if (!asyncUpdate.load()) {
    const auto [evalKrig, fullKrig] = cachedPair();
    if (!evalKrig || !fullKrig) {
      createKrig();
    }
  }
  // Read again because createKrig hands over its result through the cache. The local pointers keep
  // this pair alive while a worker publishes another. It is incomplete with fewer than three
  // evaluated points or, in background mode, before the first build.
  const auto [evalKrig, fullKrig] = cachedPair();
  if (!evalKrig || !fullKrig) {
    return false;
  }
  try {
    const KrigResult r1 = evalKrig->interpolate(p.x, p.mask);
    double fullError = r1.error;
    if (fullKrig != evalKrig) {
      fullError = fullKrig->interpolate(p.x, kStandardError).error;
    }
    // Reached only after the interpolations have succeeded, which leaves p unchanged on failure.
    // Value, gradient and curvature come from evalKrig; fullKrig adds only its error.
    p.set(r1.y, r1.error, fullError, r1.grad, r1.curv);
  } catch (...) {
    return false;
  }
  return true;
}

KrigControlPointSnapshots CVantorelKrigCoEvaluator::snapshotsOf(const PointMap& points) {
  KrigControlPointSnapshots snapshots;
  snapshots.reserve(points.size());
  for (const auto& [key, cp] : points) {
    snapshots.push_back(
        KrigControlPointSnapshot{cp->x, cp->getMu(), cp->getStd(), cp->getN(), cp->measurementID});
  }
  return snapshots;
}

KrigControlPointSnapshots CVantorelKrigCoEvaluator::iterator() const {
  const std::scoped_lock guard(lock);
  return snapshotsOf(evaluatedControlPoints);
}

KrigControlPointSnapshots CVantorelKrigCoEvaluator::unevaluatedIterator() const {
  const std::scoped_lock guard(lock);
  return snapshotsOf(unevaluatedControlPoints);
}

std::shared_ptr<const Krig> CVantorelKrigCoEvaluator::build(const KrigPoints& x, const std::vector<double>& y,
                                                            const std::vector<double>& err) const {
  if (builder) {
    return builder(*krigFactory, x, y, err);
  }
  return krigFactory->getKrig(x, y, err);
}

void CVantorelKrigCoEvaluator::createKrig() {
  KrigPoints X;
  std::vector<double> Y;
  std::vector<double> S;
  KrigPoints XF;
  std::vector<double> YF;
  std::vector<double> SF;
  std::size_t n = 0;
  std::size_t m = 0;
  {
    // Copy the points; from evaluate this re-enters the lock the caller holds.
    const std::scoped_lock guard(lock);
    n = evaluatedControlPoints.size();
    m = unevaluatedControlPoints.size();
    X.reserve(n);
    Y.reserve(n);
    S.reserve(n);
    for (const auto& [key, cp] : evaluatedControlPoints) {
      X.push_back(cp->x);
      Y.push_back(cp->getMu());
      S.push_back(cp->getStd());
    }
    if (m >= 1) {
      // Pending points go behind the evaluated ones, at indices n to n + m - 1. Their own measured
      // values are not read: predictions replace the zeros in YF below, while the zeros in SF stay
      // as standard errors.
      XF = X;
      YF = Y;
      SF = S;
      for (const auto& [key, cp] : unevaluatedControlPoints) {
        XF.push_back(cp->x);
        YF.push_back(0.0);
        SF.push_back(0.0);
      }
    }
  }

  // Fewer than three evaluated points give no system, and an empty pair is published. An exception
  // from this build leaves before publishing, so the cache keeps what it held.
  std::shared_ptr<const Krig> evalKrig = n >= 3 ? build(X, Y, S) : nullptr;
  std::shared_ptr<const Krig> fullKrig;
  if (m == 0) {
    fullKrig = evalKrig;
  } else if (evalKrig) {
    try {
      // With n = 4 and m = 2 this fills YF[4] and YF[5]. An exception here or in the second build
      // makes evalKrig serve both roles.
      for (std::size_t j = n; j < n + m; ++j) {
        YF[j] = evalKrig->interpolate(XF[j], kValueOnly).y;
      }
      fullKrig = build(XF, YF, SF);
    } catch (...) {
      fullKrig = evalKrig;
    }
  }

  {
    // Both pointers change in one section, so cachedPair cannot mix systems from two builds.
    const std::scoped_lock cacheGuard(krigCache.lock);
    krigCache.evalKrig = std::move(evalKrig);
    krigCache.fullKrig = std::move(fullKrig);
  }
  builds.fetch_add(1);
}

void CVantorelKrigCoEvaluator::update() {
  if (!asyncUpdate.load()) {
    return;
  }
  // Stored before looking at updateRunning. In the other order a worker could make its last check
  // and end between the two steps, leaving the request without a worker.
  updateQueued.store(true);
  bool idle = false;
  if (!updateRunning.compare_exchange_strong(idle, true)) {
    return;  // the running worker sees the request
  }
  const std::scoped_lock threadGuard(threadLock);
  if (stopRequested.load()) {
    updateRunning.store(false);
    return;
  }
  // The previous worker has cleared updateRunning, so it is ending: join it first.
  if (worker.joinable()) {
    worker.join();
  }
  try {
    worker = std::thread([this] { workerLoop(); });
    workerStarts.fetch_add(1);
  } catch (const std::system_error& e) {
    // No thread: the request stays queued for the next update().
    updateRunning.store(false);
    reportWorkerFailure(e.what());
  }
}

void CVantorelKrigCoEvaluator::serveRequests() {
  for (;;) {
    bool queued = true;
    // The exchange clears the request before building, so an update() during a build causes one
    // more build with the newer points; several during the same build collapse into one.
    while (!stopRequested.load() && updateQueued.compare_exchange_strong(queued, false)) {
      createKrig();
      queued = true;
    }
    if (stopRequested.load() || !updateQueued.load()) {
      return;
    }
  }
}

void CVantorelKrigCoEvaluator::workerLoop() {
  for (;;) {
    // A failed build has already consumed its request and is not retried; the last published pair
    // stays. An exception leaving the thread function would end the process.
    try {
      serveRequests();
    } catch (const std::exception& e) {
      reportWorkerFailure(e.what());
    } catch (...) {
      reportWorkerFailure("unknown failure");
    }
    if (exitWindowHook) {
      exitWindowHook();
    }
    updateRunning.store(false);
    // A request made after the last look at updateQueued and before the store above found a
    // running worker and started none: serve it here unless another worker has started.
    if (stopRequested.load() || !updateQueued.load()) {
      return;
    }
    bool idle = false;
    // Losing this exchange means update() has claimed the flag and is about to join this thread
    // and start another, so it must return.
    if (!updateRunning.compare_exchange_strong(idle, true)) {
      return;
    }
  }
}

void CVantorelKrigCoEvaluator::waitForWorker() {
  const std::scoped_lock threadGuard(threadLock);
  if (worker.joinable()) {
    worker.join();
  }
}

void CVantorelKrigCoEvaluator::setExitWindowHook(std::function<void()> hook) {
  exitWindowHook = std::move(hook);
}

}  // namespace vantorel
