// The variograms gamma(h) = nugget + c f(h/a) whose sill c and range a are fitted by gradient
// descent to the variogram cloud of their points. The eight kinds differ only in the shape f,
// its derivative f' and their start range; this template holds everything else once, and each
// kind (KrigExpVariogram and the others) names its shape.
//
// Fit (mean squared error of the model against the cloud, step 0.01): per iteration, over the
// pairs in order, u = h[k]/a, r = c f(u) - g[k]; S += r^2, Gc += 2r f(u) (dS/dc),
// Ga += 2r (-c h[k]/a^2) f'(u) (dS/da); then c' = c - 0.01 Gc/n, a' = a - 0.01 Ga/n, both
// floored at 1e-6 (NaN stays NaN). The fit stops when S/n, the error before the step, is below
// 1e-6 and returns the stepped values; else it returns the values after 1000 steps.
//
// Threads: built on one thread, read-only afterwards.
#pragma once

#include <array>
#include <cmath>
#include <memory>
#include <span>
#include <utility>
#include <vector>

#include "metamodel/CVantorelKrigVarInfo.h"
#include "metamodel/IKrigDistance.h"
#include "metamodel/IKrigVariogram.h"
#include "metamodel/KrigVariogramCloud.h"

namespace vantorel {

// A shape's value f and derivative f' at the distance h for the range a.
struct KrigShapeValue {
  double f;
  double fp;
};

namespace krigShapes {

inline constexpr double kMaternScale = 1.224744871391589;  // the double nearest sqrt(1.5)

struct Exponential {
  static constexpr bool meanStartRange = true;
  static KrigShapeValue at(double h, double a) {
    const double u = h / a;
    const double e = std::exp(-u);
    return {1.0 - e, e};
  }
};

struct Gaussian {
  static constexpr bool meanStartRange = true;
  static KrigShapeValue at(double h, double a) {
    const double u = h / a;
    const double e = std::exp(-(u * u));
    return {1.0 - e, 2.0 * u * e};
  }
};

// The bounded shapes take their constant branch beyond the range and when h or a is NaN.
struct Linear {
  static constexpr bool meanStartRange = false;
  static KrigShapeValue at(double h, double a) {
    if (!(h <= a)) {
      return {1.0, 0.0};
    }
    return {h / a, 1.0};
  }
};

struct Quadratic {
  static constexpr bool meanStartRange = false;
  static KrigShapeValue at(double h, double a) {
    if (!(h <= a)) {
      return {1.0, 0.0};
    }
    const double u = h / a;
    return {u * u, 2.0 * u};
  }
};

struct Spherical {
  static constexpr bool meanStartRange = false;
  static KrigShapeValue at(double h, double a) {
    if (!(h <= a)) {
      return {1.0, 0.0};
    }
    const double u = h / a;
    return {1.5 * u - 0.5 * (u * u * u), 1.5 - 1.5 * u * u};
  }
};

// Smoothness 3/2: f = 1 - (1 + t) e^-t with t = K u, and f' = K^2 u e^-t = 1.5 u e^-t.
struct Matern {
  static constexpr bool meanStartRange = true;
  static KrigShapeValue at(double h, double a) {
    const double u = h / a;
    const double t = kMaternScale * u;
    const double e = std::exp(-t);
    return {1.0 - (1.0 + t) * e, 1.5 * u * e};
  }
};

struct Sech {
  static constexpr bool meanStartRange = true;
  static KrigShapeValue at(double h, double a) {
    const double u = h / a;
    const double c = std::cosh(u);
    return {1.0 - 1.0 / c, std::sinh(u) / (c * c)};
  }
};

struct Tanh {
  static constexpr bool meanStartRange = true;
  static KrigShapeValue at(double h, double a) {
    const double t = std::tanh(h / a);
    return {t, 1.0 - t * t};
  }
};

}  // namespace krigShapes

template <typename Shape>
class KrigFittedVariogram : public IKrigVariogram {
 public:
  // Checks the sets, builds the distance and the cloud, and fits {alpha, beta} from the start
  // sill (largest semivariance) and the shape's start range.
  KrigFittedVariogram(const KrigPoints& x1, const std::vector<double>& y1, const KrigPoints& x2,
                      const std::vector<double>& y2, const CVantorelKrigVarInfo* varInfo)
      : KrigFittedVariogram(build(x1, y1, x2, y2, varInfo)) {}

  // The gradient descent on the cloud (see the file comment); returns {sill, range}.
  static std::array<double, 2> fit(std::span<const double> h, std::span<const double> g, double c, double a) {
    const auto n = static_cast<double>(h.size());
    for (int iteration = 0; iteration < kIterations; ++iteration) {
      double S = 0.0;
      double Gc = 0.0;
      double Ga = 0.0;
      for (std::size_t k = 0; k < h.size(); ++k) {
        const KrigShapeValue shape = Shape::at(h[k], a);
        const double r = c * shape.f - g[k];
        S += r * r;
        Gc += 2.0 * r * shape.f;
        Ga += 2.0 * r * (-c * h[k] / (a * a)) * shape.fp;
      }
      double cNext = c - kStep * Gc / n;
      double aNext = a - kStep * Ga / n;
      if (cNext < kFloor) {
        cNext = kFloor;
      }
      if (aNext < kFloor) {
        aNext = kFloor;
      }
      if (S / n < kFloor) {
        return {cNext, aNext};
      }
      c = cNext;
      a = aNext;
    }
    return {c, a};
  }

  double getCovariance(std::span<const double> x1, std::span<const double> x2) const override {
    const double h = dist->getDistance(x1, x2);
    return nugget + alpha * Shape::at(h, beta).f;
  }

  // (c/a) f'(h/a) times the distance's gradient.
  std::vector<double> getGradient(std::span<const double> x1, std::span<const double> x2) const override {
    const double h = dist->getDistance(x1, x2);
    const double factor = (alpha / beta) * Shape::at(h, beta).fp;
    return scaledDistanceGradient(*dist, x1, x2, h, factor);
  }

  const std::unique_ptr<IKrigDistance> dist;
  const double alpha;   // the sill c
  const double beta;    // the range a
  const double nugget;  // 0

 private:
  static constexpr int kIterations = 1000;
  static constexpr double kStep = 0.01;
  static constexpr double kFloor = 0.000001;

  // The distance and the fitted parameters, made before the fields they initialise.
  struct Built {
    std::unique_ptr<IKrigDistance> dist;
    std::array<double, 2> parameters;
  };

  explicit KrigFittedVariogram(Built built)
      : dist(std::move(built.dist)), alpha(built.parameters[0]), beta(built.parameters[1]), nugget(0.0) {}

  static Built build(const KrigPoints& x1, const std::vector<double>& y1, const KrigPoints& x2,
                     const std::vector<double>& y2, const CVantorelKrigVarInfo* varInfo) {
    Built built{makeCheckedVariogramDistance(x1, y1, x2, y2, varInfo), {}};
    const KrigVariogramCloud cloud = buildVariogramCloud(*built.dist, x1, y1, x2, y2, 0.0);
    const double a0 = Shape::meanStartRange ? meanStartRange(cloud.h) : largestStartRange(cloud.h);
    built.parameters = fit(cloud.h, cloud.g, startSill(cloud.g), a0);
    return built;
  }
};

extern template class KrigFittedVariogram<krigShapes::Exponential>;
extern template class KrigFittedVariogram<krigShapes::Gaussian>;
extern template class KrigFittedVariogram<krigShapes::Linear>;
extern template class KrigFittedVariogram<krigShapes::Quadratic>;
extern template class KrigFittedVariogram<krigShapes::Spherical>;
extern template class KrigFittedVariogram<krigShapes::Matern>;
extern template class KrigFittedVariogram<krigShapes::Sech>;
extern template class KrigFittedVariogram<krigShapes::Tanh>;

}  // namespace vantorel
