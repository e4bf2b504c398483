// The caller-driven run of an engine model: the driver turned inside out, so that it starts a
// run without entering its main loop and hands out one candidate per request. Every completed
// evaluation (rejections included) is kept in completedSolutions.
//
// Threads: no lock of its own. Every call arrives under the command lock and the owning
// model's lock; the definition's stores, managers and factory lock themselves.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "search/CVantorelSolution.h"
#include "search/Optimization.h"

namespace vantorel {

class UserControlledOptimization : public Optimization {
 public:
  UserControlledOptimization();

  // Writes the problem into the setup log, announces the parallel evaluators, prepares the
  // run, builds the generator statistics and marks the run as running. An engine exception
  // stores code 10 (from 0 or 1) and passes on.
  void beginOptimization();
  // The stop test of one pass, then the next candidate; none when the run has stopped or no
  // candidate can be made.
  std::optional<CVantorelSolution> getNextSolution();
  // One wrapper per evaluated solution, in the order of the evaluated store; an element whose
  // fetch raises an engine exception is skipped.
  std::vector<CVantorelSolution> getAllSolutions();

  // Suggested solutions first, then new candidates when the evaluation manager needs them;
  // when nothing more can be generated the run stops with the driver's code.
  std::optional<CVantorelSolution> getSolutionFromEvaluationManager() override;
  void monitorStatus(const CVantorelSolution& solution) override;

  std::int32_t parallelEvaluators = -1;
  std::vector<CVantorelSolution> completedSolutions;
};

// The client-facing handle on a caller-driven run.
class CVantorelUserControlledOptimization {
 public:
  explicit CVantorelUserControlledOptimization(UserControlledOptimization& optimization)
      : userOptimization(optimization) {}

  // n below 2 raises -15003 and changes nothing.
  void SetMinimumReplications(std::int32_t n);
  // The client's code: 1 is always stored and clears the stop flag; any other code only while
  // the current code is 0 or 1.
  void SetTerminationReason(std::int32_t code);

  UserControlledOptimization& userOptimization;
};

}  // namespace vantorel
