// The common face of the engine's probability distributions: one quantile operation.
//
// A distribution is built once from its parameters, stores them unchecked and never changes,
// so any number of threads may ask it for quantiles at the same time. No operation of a
// distribution throws or writes anything: invalid parameters and probabilities outside the
// domain show as NaN, an infinity or a bound in the result.
#pragma once

namespace vantorel {

class IProbabilityDistribution {
 public:
  virtual ~IProbabilityDistribution() = default;

  // The quantile (inverse distribution function) at probability p.
  virtual double ppf(double p) const = 0;
};

}  // namespace vantorel
