// The result codes of a solve of the LP/MIP solver, as its clients read them in m_Result.
#pragma once

#include <cstdint>
#include <string_view>

namespace vantorel {

enum class LpResultCode : std::int32_t {
  Solved = 0,                        // optimal, or the integer search ended with an incumbent
  Failed = 1,                        // a failure inside the solve, or no integer-feasible solution
  Infeasible = 2,                    // no feasible solution
  UnboundedOrStopped = 3,            // unbounded, or stopped before optimality
  SolvedPastLimit = 10,              // as 0, with the pivot limit passed
  InfeasiblePastLimit = 12,          // as 2, with the pivot limit passed
  UnboundedOrStoppedPastLimit = 13,  // as 3, with the pivot limit passed
};

constexpr std::string_view toString(LpResultCode code) noexcept {
  switch (code) {
    case LpResultCode::Solved:
      return "solved";
    case LpResultCode::Failed:
      return "failed";
    case LpResultCode::Infeasible:
      return "infeasible";
    case LpResultCode::UnboundedOrStopped:
      return "unbounded or stopped";
    case LpResultCode::SolvedPastLimit:
      return "solved, pivot limit passed";
    case LpResultCode::InfeasiblePastLimit:
      return "infeasible, pivot limit passed";
    case LpResultCode::UnboundedOrStoppedPastLimit:
      return "unbounded or stopped, pivot limit passed";
  }
  return "unknown";
}

}  // namespace vantorel
