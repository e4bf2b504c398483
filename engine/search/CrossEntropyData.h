// The cross-entropy generator's state, kept by its caller between calls: one sampling
// distribution per variable of the generator's variable list, fitted step by step to the best
// evaluated solutions of the run.
//
// Threads: no lock; a plain record used only by the generator of the call in progress.
#pragma once

#include <optional>
#include <vector>

namespace vantorel {

class CrossEntropyData {
 public:
  // The mean of each variable's distribution, in the generator's variable-list order; for a
  // zero-one variable the probability of drawing 1. None until the first valid call.
  std::optional<std::vector<double>> mu;
  // The standard deviation of each variable's distribution (not read for zero-one variables).
  std::optional<std::vector<double>> sigma;
};

}  // namespace vantorel
