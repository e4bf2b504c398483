// The co-kriging evaluator: filing of evaluated and pending measurements, the keys of points,
// the pair of systems in synchronous and background mode, and the rebuild worker's threads.
#include "metamodel/CVantorelKrigCoEvaluator.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "EngineError_support.h"
#include "KrigEvaluator_support.h"

namespace vantorel {
namespace {

using test::BuilderProbe;
using test::cloudControlPoint;
using test::cloudDeviation;
using test::cloudPoint;
using test::cloudValue;
using test::planeFactory;
using V = std::vector<double>;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// The system the factory builds over cloud points 0..n-1.
std::shared_ptr<const Krig> directKrig(std::size_t n) {
  // The inputs are collected in the same order as fill() adds them, so the results can be compared
  // exactly with those of an evaluator holding the same points.
  KrigPoints x;
  V y;
  V err;
  for (std::size_t i = 0; i < n; ++i) {
    x.push_back(cloudPoint(i));
    y.push_back(cloudValue(i));
    err.push_back(cloudDeviation(i));
  }
  return planeFactory()->getKrig(x, y, err);
}

// Adding the points builds no system. In synchronous mode the next evaluate() does that, in
// background mode an update() is needed.
void fill(CVantorelKrigCoEvaluator& co, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) {
    co.add(cloudControlPoint(i));
  }
}

const V kProbe{0.41, 0.27};

TEST(CVantorelKrigCoEvaluator, MissingFactoryIsRefused) {
  test::expectEngineError([] { CVantorelKrigCoEvaluator co(nullptr); }, -10000,
                          "Internal Vantorel Error. (Parameter krigFactory must not be null.)");
}

TEST(CVantorelKrigCoEvaluator, PredictsOnlyFromThreeEvaluatedPoints) {
  for (std::size_t n = 0; n <= 3; ++n) {
    SCOPED_TRACE(n);
    CVantorelKrigCoEvaluator co(planeFactory());
    fill(co, n);
    CVantorelKrigEvalPoint p(kProbe, 1);
    // Recognisable values, so that the check after a refused prediction can see that y was not
    // written.
    p.y = {7.0, 8.0, 9.0};
    if (n < 3) {
      EXPECT_FALSE(co.evaluate(p));
      EXPECT_EQ(p.y, (V{7.0, 8.0, 9.0}));
      continue;
    }
    ASSERT_TRUE(co.evaluate(p));
    const KrigResult expected = directKrig(3)->interpolate(kProbe, 1);
    // y holds the prediction, its error, and the error with the pending points included. Nothing
    // is pending here, so the last two are equal.
    EXPECT_EQ(p.y, (V{expected.y, expected.error, expected.error}));
  }
}

TEST(CVantorelKrigCoEvaluator, SecondAddAtTheSamePointMergesIntoTheFirst) {
  CVantorelKrigCoEvaluator co(planeFactory());
  const auto first = std::make_shared<CVantorelKrigControlPoint>(V{0.5, 0.25}, 1, 2.0, 0.5);
  const auto second = std::make_shared<CVantorelKrigControlPoint>(V{0.5, 0.25}, 2, 4.0, 0.5);
  EXPECT_EQ(co.add(first), first);
  // The second call returns the first object, not the one passed in. The evaluator goes on with
  // the object it was given first and merges later results into it, so the caller's pointer sees n
  // = 2 and the mean (2 + 4) / 2 = 3.
  EXPECT_EQ(co.add(second), first);
  const KrigControlPointSnapshots points = co.iterator();
  ASSERT_EQ(points.size(), 1u);
  EXPECT_EQ(points[0].n, 2);
  EXPECT_EQ(points[0].mu, 3.0);
  EXPECT_EQ(points[0].x, (V{0.5, 0.25}));
  EXPECT_EQ(first->getN(), 2);
}

TEST(CVantorelKrigCoEvaluator, NonFiniteResultIsNotFiledButClearsItsPendingEntry) {
  struct Case {
    double mu;
    double std;
  };
  for (const Case c :
       {Case{kNaN, 0.1}, Case{kInf, 0.1}, Case{-kInf, 0.1}, Case{1.0, kNaN}, Case{1.0, kInf}}) {
    SCOPED_TRACE(std::to_string(c.mu) + " " + std::to_string(c.std));
    CVantorelKrigCoEvaluator co(planeFactory());
    co.addUnevaluated(std::make_shared<CVantorelKrigControlPoint>(V{0.5, 0.5}, 5, 1.5, 0.0));
    ASSERT_EQ(co.unevaluatedIterator().size(), 1u);
    // A result with NaN or infinity in either number would spoil every system built from it, so it
    // is not stored, and null is returned as there is no evaluated point to return. The
    // measurement is over nevertheless, so the pending entry has to go.
    EXPECT_EQ(co.add(std::make_shared<CVantorelKrigControlPoint>(V{0.5, 0.5}, 5, c.mu, c.std)), nullptr);
    EXPECT_TRUE(co.iterator().empty());
    EXPECT_TRUE(co.unevaluatedIterator().empty());
  }
  // An existing evaluated point is returned unchanged.
  CVantorelKrigCoEvaluator co(planeFactory());
  const auto kept = co.add(std::make_shared<CVantorelKrigControlPoint>(V{0.5, 0.5}, 1, 1.0, 0.1));
  EXPECT_EQ(co.add(std::make_shared<CVantorelKrigControlPoint>(V{0.5, 0.5}, 2, kNaN, 0.1)), kept);
  EXPECT_EQ(kept->getN(), 1);
}

TEST(CVantorelKrigCoEvaluator, PendingPointLeavesAfterItsLastMeasurement) {
  CVantorelKrigCoEvaluator co(planeFactory());
  const V x{0.3, 0.7};
  const auto pending = co.addUnevaluated(std::make_shared<CVantorelKrigControlPoint>(x, 5, 0.2, 0.0));
  // A second pending measurement at the same coordinates joins the existing entry and raises its
  // count to 2. Each result then takes one off, and in between the point is in both maps at once.
  EXPECT_EQ(co.addUnevaluated(std::make_shared<CVantorelKrigControlPoint>(x, 6, 0.2, 0.0)), pending);
  ASSERT_EQ(co.unevaluatedIterator().size(), 1u);
  EXPECT_EQ(co.unevaluatedIterator()[0].n, 2);

  co.add(std::make_shared<CVantorelKrigControlPoint>(x, 5, 1.0, 0.1));
  ASSERT_EQ(co.unevaluatedIterator().size(), 1u);
  EXPECT_EQ(co.unevaluatedIterator()[0].n, 1);
  EXPECT_EQ(co.iterator().size(), 1u);

  co.add(std::make_shared<CVantorelKrigControlPoint>(x, 6, 3.0, 0.1));
  EXPECT_TRUE(co.unevaluatedIterator().empty());
  ASSERT_EQ(co.iterator().size(), 1u);
  EXPECT_EQ(co.iterator()[0].n, 2);
  // The two results are merged into one point with the mean (1 + 3) / 2.
  EXPECT_EQ(co.iterator()[0].mu, 2.0);
}

TEST(CVantorelKrigCoEvaluator, RemoveForgetsThePointInBothMaps) {
  CVantorelKrigCoEvaluator co(planeFactory());
  fill(co, 3);
  co.addUnevaluated(std::make_shared<CVantorelKrigControlPoint>(cloudPoint(1), 2, 0.0, 0.0));
  // The point is found by its coordinates, so a temporary object is enough. Here it is present as
  // evaluated and as pending, and one call must clear both entries.
  co.remove(CVantorelKrigControlPoint(cloudPoint(1)));
  EXPECT_EQ(co.iterator().size(), 2u);
  EXPECT_TRUE(co.unevaluatedIterator().empty());
  // Removing a point that is not there leaves the points as they are and raises nothing.
  co.remove(CVantorelKrigControlPoint(V{9.0, 9.0}));
  EXPECT_EQ(co.iterator().size(), 2u);
}

TEST(CVantorelKrigCoEvaluator, ThirdValueIsTheErrorOfTheSystemWithPendingPoints) {
  CVantorelKrigCoEvaluator co(planeFactory());
  fill(co, 5);
  CVantorelKrigEvalPoint without(kProbe, 1);
  ASSERT_TRUE(co.evaluate(without));
  EXPECT_EQ(without.y[2], without.y[1]);

  const V pendingX{0.45, 0.3};
  // The mean of 123 given here must not matter. A pending point enters the second system with the
  // value predicted from the evaluated points, which the expected system below is built with.
  co.addUnevaluated(std::make_shared<CVantorelKrigControlPoint>(pendingX, 1, 123.0, 0.0));
  CVantorelKrigEvalPoint with(kProbe, 1);
  ASSERT_TRUE(co.evaluate(with));

  const auto evalKrig = directKrig(5);
  KrigPoints x;
  V y;
  V err;
  for (std::size_t i = 0; i < 5; ++i) {
    x.push_back(cloudPoint(i));
    y.push_back(cloudValue(i));
    err.push_back(cloudDeviation(i));
  }
  // The pending point comes after the evaluated ones, with an error of 0. The order matters for an
  // exact comparison.
  x.push_back(pendingX);
  y.push_back(evalKrig->interpolate(pendingX, 0).y);
  err.push_back(0.0);
  const auto fullKrig = planeFactory()->getKrig(x, y, err);
  const KrigResult own = evalKrig->interpolate(kProbe, 1);
  EXPECT_EQ(with.y, (V{own.y, own.error, fullKrig->interpolate(kProbe, 1).error}));
  // The point to come is near the probe and lowers the expected error there. The strict comparison
  // also shows that a second system was really used, as the third value would otherwise equal the
  // second.
  EXPECT_LT(with.y[2], with.y[1]);
}

TEST(CVantorelKrigCoEvaluator, SecondSystemThatFailsIsReplacedButNoneIsKept) {
  // The builder's second call is the system with the pending point.
  struct Case {
    const char* name;
    bool throws;
    bool predicts;
  };
  for (const Case c : {Case{"throws", true, true}, Case{"none", false, false}}) {
    SCOPED_TRACE(c.name);
    // The count is shared through a pointer, so the builder keeps one count even if the function
    // object is copied.
    auto calls = std::make_shared<int>(0);
    CVantorelKrigCoEvaluator co(planeFactory(),
                                [calls, c](const CVantorelKrigFactory& f, const KrigPoints& x, const V& y,
                                           const V& err) -> std::shared_ptr<const Krig> {
                                  // The system of the evaluated points is built first, so odd
                                  // calls succeed and even ones fail. An exception makes the
                                  // evaluator use the first system in both places; a null result
                                  // is kept as it is, and no prediction is possible.
                                  if (++*calls % 2 == 0) {
                                    if (c.throws) throw std::runtime_error("second system");
                                    return nullptr;
                                  }
                                  return f.getKrig(x, y, err);
                                });
    fill(co, 4);
    co.addUnevaluated(std::make_shared<CVantorelKrigControlPoint>(V{0.45, 0.3}, 1, 0.0, 0.0));
    CVantorelKrigEvalPoint p(kProbe, 1);
    EXPECT_EQ(co.evaluate(p), c.predicts);
    if (c.predicts) {
      EXPECT_EQ(p.y[2], p.y[1]);
      const auto [evalKrig, fullKrig] = co.cachedPair();
      EXPECT_EQ(evalKrig, fullKrig);
    }
  }
}

TEST(CVantorelKrigCoEvaluator, PointOfTheWrongSizeGivesNoPrediction) {
  CVantorelKrigCoEvaluator co(planeFactory());
  fill(co, 3);
  // The points have two coordinates and this one has one. The prediction is refused without an
  // exception, and y keeps its three initial zeros.
  CVantorelKrigEvalPoint p(V{0.5}, 1);
  EXPECT_FALSE(co.evaluate(p));
  EXPECT_EQ(p.y, (V{0.0, 0.0, 0.0}));
}

TEST(CVantorelKrigCoEvaluator, KeysAreTheEngineNumberTextsOfTheCoordinates) {
  struct Case {
    V x;
    std::string key;
  };
  const std::vector<Case> cases{
      {{1.0, 0.5}, "[1.0, 0.5]"},
      {{0.0001, -20000000.0}, "[1.0E-4, -2.0E7]"},
      {{}, "[]"},
      {{-0.0}, "[-0.0]"},
      {{0.0}, "[0.0]"},
      {{kNaN, kInf, -kInf}, "[NaN, Infinity, -Infinity]"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CVantorelKrigCoEvaluator::keyOf(c.x), c.key);
  }
  // The keys "[0.0, 1.0]" and "[-0.0, 1.0]" differ although the numbers compare equal, so these
  // results stay two points and are not merged.
  CVantorelKrigCoEvaluator co(planeFactory());
  co.add(std::make_shared<CVantorelKrigControlPoint>(V{0.0, 1.0}, 1, 1.0, 0.0));
  co.add(std::make_shared<CVantorelKrigControlPoint>(V{-0.0, 1.0}, 1, 2.0, 0.0));
  EXPECT_EQ(co.iterator().size(), 2u);
}

TEST(CVantorelKrigCoEvaluator, SynchronousModeBuildsOncePerChange) {
  CVantorelKrigCoEvaluator co(planeFactory());
  fill(co, 3);
  CVantorelKrigEvalPoint p(kProbe, 1);
  // Builds are put off until a prediction needs them, so three additions alone cause none. Each
  // change from here on empties the cache, and the first prediction after it builds once: 1, then
  // 2 after the added point, 3 after the pending one, 4 after the removal.
  EXPECT_EQ(co.buildsCompleted(), 0u);
  co.evaluate(p);
  co.evaluate(p);
  EXPECT_EQ(co.buildsCompleted(), 1u);
  co.add(cloudControlPoint(3));
  co.evaluate(p);
  co.evaluate(p);
  EXPECT_EQ(co.buildsCompleted(), 2u);
  co.addUnevaluated(std::make_shared<CVantorelKrigControlPoint>(V{0.1, 0.1}, 1, 0.0, 0.0));
  co.evaluate(p);
  EXPECT_EQ(co.buildsCompleted(), 3u);
  co.remove(CVantorelKrigControlPoint(V{9.0, 9.0}));  // absent, but the cache is emptied
  EXPECT_EQ(co.cachedPair().first, nullptr);
  co.evaluate(p);
  co.evaluate(p);
  EXPECT_EQ(co.buildsCompleted(), 4u);
  co.update();  // synchronous mode: nothing
  EXPECT_EQ(co.workersStarted(), 0u);
}

TEST(CVantorelKrigCoEvaluator, TooFewPointsRetryTheBuildAtEveryPrediction) {
  CVantorelKrigCoEvaluator co(planeFactory());
  fill(co, 2);
  CVantorelKrigEvalPoint p(kProbe, 1);
  EXPECT_FALSE(co.evaluate(p));
  EXPECT_FALSE(co.evaluate(p));
  // An attempt that yields no system is counted too. Its empty result is not remembered, so both
  // predictions tried again.
  EXPECT_EQ(co.buildsCompleted(), 2u);
}

TEST(CVantorelKrigCoEvaluator, SynchronousBuildFailurePassesToTheCallerUnlocked) {
  BuilderProbe probe;
  probe.failuresLeft = 1;
  CVantorelKrigCoEvaluator co(planeFactory(), probe.builder());
  fill(co, 3);
  CVantorelKrigEvalPoint p(kProbe, 1);
  test::expectErrorText<std::runtime_error>([&] { co.evaluate(p); }, "injected build failure");
  // The addition runs on a second thread because it has to take a lock that the failed build may
  // have held. If the exception had left the lock taken, join() would hang here; on the same
  // thread a recursive lock would hide that.
  std::thread other([&] { co.add(cloudControlPoint(3)); });
  other.join();
  EXPECT_TRUE(co.evaluate(p));
}

TEST(CVantorelKrigCoEvaluator, BackgroundModeUsesTheOldPairUntilTheWorkerEnds) {
  CVantorelKrigCoEvaluator co(planeFactory());
  co.setAsyncUpdate(true);
  fill(co, 3);
  CVantorelKrigEvalPoint p(kProbe, 1);
  // In background mode a prediction does not build anything itself. Three points are enough, but
  // without an update() there is no pair to use.
  EXPECT_FALSE(co.evaluate(p));  // nothing was ever built
  co.update();
  co.waitForWorker();
  ASSERT_TRUE(co.evaluate(p));
  EXPECT_EQ(p.y[0], directKrig(3)->interpolate(kProbe, 1).y);

  co.add(cloudControlPoint(3));
  co.add(cloudControlPoint(4));
  CVantorelKrigEvalPoint stale(kProbe, 1);
  ASSERT_TRUE(co.evaluate(stale));
  // Both new points are in the map, yet the prediction must still equal the old one, because the
  // pair in use changes only when a rebuild has ended.
  EXPECT_EQ(stale.y, p.y);

  co.update();
  co.waitForWorker();
  CVantorelKrigEvalPoint fresh(kProbe, 1);
  ASSERT_TRUE(co.evaluate(fresh));
  EXPECT_EQ(fresh.y[0], directKrig(5)->interpolate(kProbe, 1).y);
  // Each update() came when no worker was running, so each started one, and each worker built
  // once. The two additions in between caused no build of their own.
  EXPECT_EQ(co.workersStarted(), 2u);
  EXPECT_EQ(co.buildsCompleted(), 2u);
}

TEST(CVantorelKrigCoEvaluator, QuickUpdatesStartOneWorkerAndOneMoreBuild) {
  BuilderProbe probe;
  CVantorelKrigCoEvaluator co(planeFactory(), probe.builder());
  co.setAsyncUpdate(true);
  fill(co, 3);
  // The builder must be blocked before the first update(), and waitEntered() makes sure the worker
  // is inside its build. Only then do the next three requests surely meet a running build.
  probe.hold();
  co.update();
  probe.waitEntered();
  co.update();
  co.update();
  co.update();
  EXPECT_EQ(co.workersStarted(), 1u);
  probe.release();
  co.waitForWorker();
  EXPECT_EQ(co.workersStarted(), 1u);
  // One build was running and the three requests behind it shared a second one. That one is
  // needed, since the running build may have read the points before the requests were made.
  EXPECT_EQ(co.buildsCompleted(), 2u);
  EXPECT_FALSE(co.isUpdateRunning());
  EXPECT_FALSE(co.isUpdateQueued());
}

TEST(CVantorelKrigCoEvaluator, RequestInTheWorkersExitWindowIsBuilt) {
  CVantorelKrigCoEvaluator co(planeFactory());
  co.setAsyncUpdate(true);
  fill(co, 3);
  // The hook runs again when the worker leaves after the additional build. Without this flag it
  // would place a new request each time and the worker would not end.
  bool placed = false;
  co.setExitWindowHook([&] {
    if (!placed) {
      placed = true;
      co.add(cloudControlPoint(3));
      co.update();  // finds the worker still running and starts none
    }
  });
  co.update();
  co.waitForWorker();
  EXPECT_TRUE(placed);
  EXPECT_EQ(co.workersStarted(), 1u);
  // The same worker built with three points and, for the request placed in the window, once more
  // with four. If that request were lost, the prediction below would still be the one from three
  // points.
  EXPECT_EQ(co.buildsCompleted(), 2u);
  CVantorelKrigEvalPoint p(kProbe, 1);
  ASSERT_TRUE(co.evaluate(p));
  EXPECT_EQ(p.y[0], directKrig(4)->interpolate(kProbe, 1).y);
}

TEST(CVantorelKrigCoEvaluator, ThrowingBuildEndsTheWorkerAndALaterUpdateBuilds) {
  BuilderProbe probe;
  probe.failuresLeft = 1;
  CVantorelKrigCoEvaluator co(planeFactory(), probe.builder());
  co.setAsyncUpdate(true);
  fill(co, 3);
  // The capture has to start before the worker does and is read after it has ended, as the message
  // is written from the worker's thread. No caller is there to receive the exception.
  testing::internal::CaptureStderr();
  co.update();
  co.waitForWorker();
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Kriging rebuild failed: injected build failure\n");
  // The running flag has to be cleared on the failure path too, or the later update() would take
  // the worker for alive and start none.
  EXPECT_FALSE(co.isUpdateRunning());
  CVantorelKrigEvalPoint p(kProbe, 1);
  EXPECT_FALSE(co.evaluate(p));

  co.update();
  co.waitForWorker();
  EXPECT_EQ(co.workersStarted(), 2u);
  EXPECT_TRUE(co.evaluate(p));
}

TEST(CVantorelKrigCoEvaluator, DestroyingDuringABuildWaitsForIt) {
  BuilderProbe probe;
  // Held by a pointer so that the destructor can be run at a chosen moment. The probe is declared
  // first and so outlives the evaluator, whose worker still uses it.
  auto co = std::make_unique<CVantorelKrigCoEvaluator>(planeFactory(), probe.builder());
  co->setAsyncUpdate(true);
  fill(*co, 3);
  probe.hold();
  co->update();
  probe.waitEntered();
  co->update();  // queued behind the running build
  // reset() blocks until the held build ends, so the release has to come from another thread. The
  // pause gives the destructor time to begin waiting first.
  std::thread releaser([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    probe.release();
  });
  co.reset();
  // Every build that started had ended before the destructor returned.
  EXPECT_GE(probe.finished.load(), 1);
  EXPECT_EQ(probe.finished.load(), probe.calls.load());
  releaser.join();
}

TEST(CVantorelKrigCoEvaluator, ConcurrentAddsPredictionsAndUpdatesStayConsistent) {
  CVantorelKrigCoEvaluator co(planeFactory());
  co.setAsyncUpdate(true);
  fill(co, 3);
  std::atomic<bool> stop{false};
  std::atomic<int> predictions{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&, t] {
      // The four threads start at 3 to 6 and step by 4. Since 40 is a multiple of 4, their slots
      // never coincide, and each cloud point is added and removed by one thread only, while the
      // maps, the worker and the cached pair are shared by all.
      std::size_t i = 3 + static_cast<std::size_t>(t);
      while (!stop.load()) {
        const std::size_t slot = i % 40;
        co.addUnevaluated(std::make_shared<CVantorelKrigControlPoint>(cloudPoint(slot), 2, 0.0, 0.0));
        co.add(cloudControlPoint(slot, 2));
        co.update();
        // The predicted points are cloud points 50 to 56, outside the slots 0 to 39 that are
        // filed.
        CVantorelKrigEvalPoint p(cloudPoint(i % 7 + 50), 1);
        if (co.evaluate(p)) {
          predictions.fetch_add(1);
        }
        // The loop runs over a copy of the points, so other threads may add and remove meanwhile;
        // each copied point must still be whole.
        for (const KrigControlPointSnapshot& s : co.iterator()) {
          EXPECT_EQ(s.x.size(), 2u);
        }
        if (i % 11 == 0) {
          co.remove(CVantorelKrigControlPoint(cloudPoint(slot)));
        }
        i += 4;
      }
    });
  }
  std::this_thread::sleep_for(std::chrono::seconds(2));
  stop.store(true);
  for (std::thread& t : threads) {
    t.join();
  }
  co.update();
  co.waitForWorker();
  EXPECT_GT(predictions.load(), 0);
  // The number of workers depends on timing, as requests made during a running build start none,
  // so only a lower bound can be checked.
  EXPECT_GE(co.workersStarted(), 1u);
  EXPECT_FALSE(co.isUpdateRunning());
}

}  // namespace
}  // namespace vantorel
