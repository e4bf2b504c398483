// The power variogram gamma(h) = nugget + c max(h, 0)^1.5, whose scale c is the least-squares
// scale of the power against the variogram cloud, in closed form.
//
// Threads: built on one thread, read-only afterwards.
#pragma once

#include <memory>
#include <span>
#include <vector>

#include "metamodel/CVantorelKrigVarInfo.h"
#include "metamodel/IKrigDistance.h"
#include "metamodel/IKrigVariogram.h"

namespace vantorel {

class KrigPowVariogram final : public IKrigVariogram {
 public:
  // c = sum g[k] p(h[k]) / sum p(h[k])^2 over the pairs in order; 1.0 when either sum is 0
  // (also for an empty cloud). The set checks are those of every distance-based variogram.
  KrigPowVariogram(const KrigPoints& x1, const std::vector<double>& y1, const KrigPoints& x2,
                   const std::vector<double>& y2, const CVantorelKrigVarInfo* varInfo);

  double getCovariance(std::span<const double> x1, std::span<const double> x2) const override;
  // beta c h^(beta - 1) times the distance's gradient (h not clamped).
  std::vector<double> getGradient(std::span<const double> x1, std::span<const double> x2) const override;

  const std::unique_ptr<IKrigDistance> dist;
  const double beta = 1.5;  // the exponent
  const double nugget = 0.0;
  const double alpha;  // the scale c (declared after beta and nugget, which it is computed with)

 private:
  static double power(double h, double exponent);
  double scaleOf(const KrigPoints& x1, const std::vector<double>& y1, const KrigPoints& x2,
                 const std::vector<double>& y2) const;
};

}  // namespace vantorel
