// Helpers of the kriging evaluator tests: a factory over a plane of continuous coordinates,
// a deterministic cloud of observed points in it, and builders of systems that count, block
// or fail, for the co-evaluator's seam.
#pragma once

#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "metamodel/CVantorelKrigCoEvaluator.h"
#include "metamodel/CVantorelKrigControlPoint.h"
#include "metamodel/CVantorelKrigFactory.h"

namespace vantorel::test {

// A factory over d continuous coordinates in [0, 1) with the variogram of the default rule
// (spherical below six dimensions).
inline std::shared_ptr<const CVantorelKrigFactory> planeFactory(std::size_t d = 2) {
  CVantorelKrigVarInfo info;
  info.vType.assign(d, CVantorelKrigVarInfo::TYPE_CONTINUOUS);
  info.vMin.assign(d, 0.0);
  info.vRange.assign(d, 1.0);
  return std::make_shared<const CVantorelKrigFactory>(info, std::nullopt);
}

// Point i of a fixed cloud in the unit square, with value sin(3 (x0 + x1)) and a standard
// deviation of 0.01 (i + 1).
inline std::vector<double> cloudPoint(std::size_t i) {
  const double k = static_cast<double>(i + 1);
  return {std::fmod(0.37 * k * 2.0, 1.0), std::fmod(0.37 * k * 3.0, 1.0)};
}
inline double cloudValue(std::size_t i) {
  const std::vector<double> x = cloudPoint(i);
  return std::sin(3.0 * (x[0] + x[1]));
}
inline double cloudDeviation(std::size_t i) {
  return 0.01 * static_cast<double>(i + 1);
}

// Control point i of the cloud, measured under the id.
inline std::shared_ptr<CVantorelKrigControlPoint> cloudControlPoint(std::size_t i, std::int32_t id = 1) {
  return std::make_shared<CVantorelKrigControlPoint>(cloudPoint(i), id, cloudValue(i), cloudDeviation(i));
}

// A builder of systems that counts its calls and can be told to fail or to wait.
class BuilderProbe {
 public:
  // The co-evaluator's builder: counts, waits while held, throws while failing, else builds
  // with the factory.
  CVantorelKrigCoEvaluator::KrigBuilder builder() {
    return [this](const CVantorelKrigFactory& factory, const KrigPoints& x, const std::vector<double>& y,
                  const std::vector<double>& err) -> std::shared_ptr<const Krig> {
      calls.fetch_add(1);
      {
        std::unique_lock guard(mutex);
        entered = true;
        changed.notify_all();
        changed.wait(guard, [this] { return !held; });
      }
      if (failuresLeft.load() > 0) {
        failuresLeft.fetch_sub(1);
        throw std::runtime_error("injected build failure");
      }
      auto krig = factory.getKrig(x, y, err);
      finished.fetch_add(1);
      return krig;
    };
  }

  // Builds wait from now on until release().
  void hold() {
    const std::scoped_lock guard(mutex);
    held = true;
    entered = false;
  }
  void release() {
    const std::scoped_lock guard(mutex);
    held = false;
    changed.notify_all();
  }
  // Waits until a build has entered the builder since hold().
  void waitEntered() {
    std::unique_lock guard(mutex);
    changed.wait(guard, [this] { return entered; });
  }

  std::atomic<int> calls{0};
  std::atomic<int> finished{0};
  std::atomic<int> failuresLeft{0};

 private:
  std::mutex mutex;
  std::condition_variable changed;
  bool held = false;
  bool entered = false;
};

}  // namespace vantorel::test
