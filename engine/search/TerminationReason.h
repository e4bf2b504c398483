// The termination codes of a run and the one rule by which a code is stored. The code is kept
// as an int in the definition's terminationReason field, which the command layer and the
// interface library read; these values are never renumbered (2 and 9 are not used).
//
// Threads: no state of its own; the field it writes belongs to the definition, written by the
// thread that runs the pass under the model's lock.
#pragma once

#include <cstdint>
#include <string_view>

namespace vantorel {

enum class TerminationReason : std::int32_t {
  NotStarted = 0,
  Running = 1,
  LinearSolutionFound = 3,
  AutoStop = 4,
  EnumerationComplete = 5,
  IterationLimit = 6,
  TimeLimit = 7,
  Stopped = 8,
  RunError = 10,
  SearchExhausted = 11,
  Infeasible = 12,
  SamplingComplete = 13,
};

// The name of the code ("IterationLimit", ...); "Unknown" for a value that is no code.
std::string_view toString(TerminationReason reason);

// Who stores a code, which decides how the storing rule treats it.
enum class TerminationStore : std::int32_t {
  // The engine's own stores: a new code only while the current one is 0 or 1.
  Engine,
  // A client's code: 1 is always stored (it reopens a stopped run); any other code follows
  // the engine's rule.
  Client,
  // The feasibility test of the linear constraints stores 12 whatever code is there, just
  // before it raises -1201.
  FeasibilityTest,
};

// Stores the code in current under the storing rule; true when it was stored. Every place that
// stores a termination code goes through here.
bool storeTerminationReason(std::int32_t& current, TerminationReason reason,
                            TerminationStore store = TerminationStore::Engine);

}  // namespace vantorel
