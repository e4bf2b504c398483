// The optimum of a wholly linear model, solved once as an LP/MIP and queued as a candidate.
// An LP without a usable solution means the constraints cannot hold: termination code 12 and
// the engine error -1201.
//
// Threads: runs on the caller's thread under the model lock; the solver holds the
// definition's mappingLock while it loads and solves.
#pragma once

#include <memory>

#include "search/SolutionGenerator.h"

namespace vantorel {

class LinearSolver;

class LPSolutionGenerator : public SolutionGenerator {
 public:
  using SolutionGenerator::SolutionGenerator;

  // Nothing for a model that is not linear. Otherwise solves the model's linear objective over
  // its constraints; the optimum is queued (generator id 50, iteration 0, no reference set) and,
  // when queued from a solve within the pivot limit, sets the definition's succeededLP. No
  // solution: code 12 when the code is 0 or 1, and -1201 "Constraints are infeasible." in
  // every case.
  void SolveLinearProblem();

 protected:
  // The solver over the definition, named "LinearSolver"; tests give one whose solves end
  // with result codes a real solve of a small model does not give.
  virtual std::unique_ptr<LinearSolver> makeLinearSolver();
};

}  // namespace vantorel
