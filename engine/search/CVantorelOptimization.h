// The evaluator object of the self-driven mode: the driver hands it every solution it has to
// evaluate, and Evaluate fills in the solution's outputs. The nested searches derive from it
// and pass themselves to their Optimization; the command layer derives its caller-driven
// optimisation from it too.
//
// Threads: no state of its own; Evaluate runs on the thread of the run's pass.
#pragma once

#include <string>

#include "search/CVantorelSolution.h"
#include "search/VantorelVersion.h"

namespace vantorel {

class CVantorelOptimization {
 public:
  CVantorelOptimization() = default;
  CVantorelOptimization(const CVantorelOptimization&) = delete;
  CVantorelOptimization& operator=(const CVantorelOptimization&) = delete;
  virtual ~CVantorelOptimization() = default;

  // Fills in the outputs of the solution; the driver never passes an absent one. The base
  // does nothing.
  virtual void Evaluate(const CVantorelSolution& solution) { (void)solution; }

  // The version text: "10.1.0.0" and one blank (an empty build suffix), nine characters.
  static std::string GetVersion() { return std::string(kVersionText); }
};

}  // namespace vantorel
