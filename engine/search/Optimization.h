// The optimisation driver of one run. This header holds what the evaluation manager and the
// solution stores need of it: the source of the next solution and the report of each finished
// evaluation (monitorStatus), which the caller-driven subclass overrides to record solutions
// for the client.
#pragma once

#include <cstdint>

#include "search/CVantorelSolution.h"

namespace vantorel {

class Optimization {
 public:
  // Where the next solution to evaluate comes from; kept by the evaluation manager.
  enum class SolutionSource : std::int32_t {
    NEWSOLUTION = 0,
    NEWSOLUTIONWITHREPL = 1,
    ADDITIONALREPL = 2,
  };

  Optimization() = default;
  Optimization(const Optimization&) = delete;
  Optimization& operator=(const Optimization&) = delete;
  virtual ~Optimization() = default;

  // Called by the evaluation manager for every solution whose evaluation is complete and for
  // every rejected solution. The base does nothing.
  virtual void monitorStatus(const CVantorelSolution& solution) { (void)solution; }
};

}  // namespace vantorel
