// The regression generator's state, kept by the solution factory for the whole run: when the
// last fit was attempted.
//
// Threads: no lock; a plain record used by the generators the factory runs, one at a time.
#pragma once

#include <cstdint>

namespace vantorel {

class RegressionGeneratorData {
 public:
  // The definition's currentIteration at the last fit attempt; -1 before the first.
  std::int32_t lastRegressionIteration = -1;
};

}  // namespace vantorel
