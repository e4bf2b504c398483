// The all-zero starting point: every variable at 0.0 whatever its bounds, mapped by the
// queueing path like any candidate.
//
// Threads: runs on the caller's thread under the model lock.
#pragma once

#include "search/SolutionGenerator.h"

namespace vantorel {

class ZeroGenerator : public SolutionGenerator {
 public:
  using SolutionGenerator::SolutionGenerator;

  // Queues at most one candidate.
  void generateSolutions();
};

}  // namespace vantorel
