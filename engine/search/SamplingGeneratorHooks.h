// The calls the core makes into the sampling mode's generator: the heat-map evaluation
// managers report the suggested solutions, every returned and every rejected solution to it,
// and the driver's metamodel prediction asks it for the outputs of a point. The generator
// lives above the core and implements this class; the run's solution factory answers it
// (SolutionFactory::samplingGenerator), which only the sampling factory does.
//
// Threads: called on the thread of the caller (the driver's or the evaluation manager's
// operation), under the locks that caller holds (the command lock and the model's lock in the
// caller-driven mode); the core takes no lock for these calls.
#pragma once

namespace vantorel {

class Solution;

class SamplingGeneratorHooks {
 public:
  virtual ~SamplingGeneratorHooks() = default;

  // Registers each solution waiting in the definition's suggested queue, in queue order, as a
  // point that awaits evaluation; nothing when that queue is empty. Called once, at the first
  // hand-out of the run.
  virtual void initializeSuggestedSolutions() = 0;
  // One returned evaluation (a replication of a point).
  virtual void evaluateComplete(Solution& solution) = 0;
  // One solution the client rejected.
  virtual void rejectSolution(Solution& solution) = 0;
  // Predicts every objective of the sampling metric for the solution and stores the
  // predictions in its outputs.
  virtual void evaluateSolution(Solution& solution) = 0;
};

}  // namespace vantorel
