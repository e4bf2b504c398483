// The names of the termination codes and the storing rule.
#include "search/TerminationReason.h"

namespace vantorel {

// Each returned view refers to a string literal, so it stays valid for the whole program and a
// caller may keep it without copying.
std::string_view toString(TerminationReason reason) {
  switch (reason) {
    case TerminationReason::NotStarted:
      return "NotStarted";
    case TerminationReason::Running:
      return "Running";
    case TerminationReason::LinearSolutionFound:
      return "LinearSolutionFound";
    case TerminationReason::AutoStop:
      return "AutoStop";
    case TerminationReason::EnumerationComplete:
      return "EnumerationComplete";
    case TerminationReason::IterationLimit:
      return "IterationLimit";
    case TerminationReason::TimeLimit:
      return "TimeLimit";
    case TerminationReason::Stopped:
      return "Stopped";
    case TerminationReason::RunError:
      return "RunError";
    case TerminationReason::SearchExhausted:
      return "SearchExhausted";
    case TerminationReason::Infeasible:
      return "Infeasible";
    case TerminationReason::SamplingComplete:
      return "SamplingComplete";
  }
  // Reached by a value cast from an int that matches no enumerator, such as 2 or 9; without a
  // default label above, compilers can still warn when a new code lacks its case.
  return "Unknown";
}

bool storeTerminationReason(std::int32_t& current, TerminationReason reason, TerminationStore store) {
  // Store and code must match as a pair: over IterationLimit (6), a Client's Running replaces it
  // with 1, but a Client's Stopped is refused.
  const bool forced = (store == TerminationStore::Client && reason == TerminationReason::Running) ||
                      (store == TerminationStore::FeasibilityTest && reason == TerminationReason::Infeasible);
  const bool open = current == static_cast<std::int32_t>(TerminationReason::NotStarted) ||
                    current == static_cast<std::int32_t>(TerminationReason::Running);
  // A refusal leaves current untouched: after TimeLimit has turned 1 into 7, an Engine store of
  // AutoStop returns false.
  if (!forced && !open) return false;
  current = static_cast<std::int32_t>(reason);
  return true;
}

}  // namespace vantorel
