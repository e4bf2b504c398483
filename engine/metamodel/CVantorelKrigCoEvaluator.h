// The co-kriging evaluator: the observations of one predicted output, kept as evaluated and
// pending control points keyed by the text of their coordinates, and the pair of kriging
// systems built from them: evalKrig over the evaluated points (value and standard error) and
// fullKrig over the evaluated and the pending points, each pending point valued at evalKrig's
// prediction (its standard error tells what is left once the pending evaluations are in).
//
// The pair is built on demand inside evaluate (synchronous mode) or, in background mode, by a
// worker thread that update() starts; predictions made during a background build use the
// pair published before.
//
// Locks and threads:
// - `lock` (recursive: createKrig re-enters it from evaluate) guards both point maps and the
//   control points in them. Every operation but update() holds it throughout;
//   the worker holds it only while copying the points for a build.
// - `krigCache.lock` guards the published pair: invalidated, read and published as a whole in
//   short sections. Lock order: owning evaluator, then this co-evaluator, then the cache.
//   The worker takes the cache's lock only after releasing the co-evaluator's.
// - `updateQueued` / `updateRunning` are sequentially consistent atomics shared with update()
//   without a lock, so the sampling thread never waits for a build; `asyncUpdate` is atomic
//   for the same reason.
// - `threadLock` (a leaf: no other lock is taken under it, and the worker never takes it, so
//   joining under it is safe) guards the worker's std::thread. At most one worker runs; a
//   finished worker is joined before the next one starts; the destructor sets the atomic stop
//   request, which ends the worker after its current build, and joins it. The worker reports
//   every failure on standard error and clears updateRunning, so a later update() builds.
// - The control points that add and addUnevaluated return are the live ones in the maps:
//   read them under `lock` only; iterator() and unevaluatedIterator() give copies instead.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "metamodel/CVantorelKrigControlPoint.h"
#include "metamodel/CVantorelKrigFactory.h"
#include "metamodel/IKrigEvaluator.h"
#include "metamodel/Krig.h"
#include "metamodel/KrigKeyedMap.h"

namespace vantorel {

class CVantorelKrigCoEvaluator final : public IKrigEvaluator {
 public:
  // Builds one kriging system over (x, y, err); none when it cannot be built. The default is
  // the factory's getKrig. Tests replace it to count, slow down or fail builds.
  using KrigBuilder = std::function<std::shared_ptr<const Krig>(
      const CVantorelKrigFactory& factory, const KrigPoints& x, const std::vector<double>& y,
      const std::vector<double>& err)>;

  // The current pair of systems. fullKrig is the same object as evalKrig when there are no
  // pending points or building it failed. Guarded by `lock`.
  struct Cache {
    std::recursive_mutex lock;
    std::shared_ptr<const Krig> evalKrig;
    std::shared_ptr<const Krig> fullKrig;
  };

  // Empty maps and cache, both flags false, synchronous mode. A none factory raises
  // CVantorelException -10000 "Parameter krigFactory must not be null.".
  explicit CVantorelKrigCoEvaluator(std::shared_ptr<const CVantorelKrigFactory> krigFactory);
  // The same with another builder of systems (an empty builder means the factory's getKrig).
  CVantorelKrigCoEvaluator(std::shared_ptr<const CVantorelKrigFactory> krigFactory, KrigBuilder builder);
  // Stops further builds and waits for a running one to end.
  ~CVantorelKrigCoEvaluator() override;

  CVantorelKrigCoEvaluator(const CVantorelKrigCoEvaluator&) = delete;
  CVantorelKrigCoEvaluator& operator=(const CVantorelKrigCoEvaluator&) = delete;

  // Background mode on or off; the owning evaluator sets it right after construction.
  void setAsyncUpdate(bool asyncUpdate);
  bool getAsyncUpdate() const;

  // Files an evaluated measurement: clears the matching pending measurement (cp's
  // measurementID) first; a non-finite mean or standard error is not filed and the point
  // under the key (or none) is returned; otherwise cp is merged into the point under its key
  // (which is returned) or stored itself (and returned).
  std::shared_ptr<CVantorelKrigControlPoint> add(std::shared_ptr<CVantorelKrigControlPoint> cp);
  // Files a pending measurement: merged into the pending point under the key (returned), or
  // cp is stored (and returned). Pending values are not checked for finiteness.
  std::shared_ptr<CVantorelKrigControlPoint> addUnevaluated(std::shared_ptr<CVantorelKrigControlPoint> cp);
  // Forgets the point's key in both maps (every measurement under it).
  void remove(const CVantorelKrigControlPoint& cp);

  // Predicts at p.x and stores (value, error, error with pending points, gradient length,
  // curvature slot) into p's leading slots. False, p unchanged, without a complete pair or
  // when the prediction fails; a failure inside a synchronous build passes to the caller.
  bool evaluate(CVantorelKrigEvalPoint& p) override;

  std::shared_ptr<const CVantorelKrigFactory> getKrigFactory() const override { return krigFactory; }

  KrigControlPointSnapshots iterator() const override;
  KrigControlPointSnapshots unevaluatedIterator() const override;

  // Builds a new pair from the current points and publishes it.
  void createKrig();

  // Requests a background rebuild; nothing in synchronous mode. Never waits for a build.
  void update();

  // The key of a point: "[" the coordinates in the engine's number text joined by ", " "]",
  // e.g. "[1.0, 0.5]", "[1.0E-4, -2.0E7]", "[]"; -0.0 and 0.0 give different keys.
  static std::string keyOf(std::span<const double> x);

  // Observers for the owner and the tests.
  // The published pair, read as a whole under the cache's lock.
  std::pair<std::shared_ptr<const Krig>, std::shared_ptr<const Krig>> cachedPair() const;
  // Worker threads started so far.
  std::uint64_t workersStarted() const noexcept { return workerStarts.load(); }
  // Pairs built and published so far (synchronously or in the background).
  std::uint64_t buildsCompleted() const noexcept { return builds.load(); }
  bool isUpdateRunning() const noexcept { return updateRunning.load(); }
  bool isUpdateQueued() const noexcept { return updateQueued.load(); }
  // Waits until the worker that serves the requests made so far has ended (joins it).
  void waitForWorker();
  // Called by the worker between finding no request and clearing updateRunning, so a test
  // can place a request in that window. Set before the first update().
  void setExitWindowHook(std::function<void()> hook);

 private:
  // The worker's body: serves requests until none is pending; catches every failure,
  // reports it on standard error and clears updateRunning.
  void workerLoop();
  // Builds while a request is pending and no stop was requested.
  void serveRequests();
  // Empties the cache (synchronous mode); caller holds `lock`.
  void invalidate();
  std::shared_ptr<const Krig> build(const KrigPoints& x, const std::vector<double>& y,
                                    const std::vector<double>& err) const;
  using PointMap = KrigKeyedMap<std::shared_ptr<CVantorelKrigControlPoint>>;
  // Merges cp into the point under key (returned), or stores cp under it (and returns it).
  static std::shared_ptr<CVantorelKrigControlPoint> fileInto(PointMap& points, const std::string& key,
                                                             std::shared_ptr<CVantorelKrigControlPoint> cp);
  static KrigControlPointSnapshots snapshotsOf(const PointMap& points);

  mutable std::recursive_mutex lock;
  std::atomic<bool> asyncUpdate{false};
  const std::shared_ptr<const CVantorelKrigFactory> krigFactory;
  const KrigBuilder builder;
  mutable Cache krigCache;
  PointMap evaluatedControlPoints;
  PointMap unevaluatedControlPoints;

  std::atomic<bool> updateRunning{false};
  std::atomic<bool> updateQueued{false};
  std::atomic<bool> stopRequested{false};
  std::atomic<std::uint64_t> workerStarts{0};
  std::atomic<std::uint64_t> builds{0};
  std::function<void()> exitWindowHook;

  std::mutex threadLock;
  std::thread worker;
};

}  // namespace vantorel
