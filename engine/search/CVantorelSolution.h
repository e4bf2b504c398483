// The wrapper through which a solution travels between the evaluation manager, the driver and
// the command layer. A new wrapper is made for every hand-out and for the solution that stands
// for an iteration after each return; it shares the solution, it does not copy it.
//
// Threads: a plain value; whoever holds it follows the solution's own rules.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

namespace vantorel {

class CVantorelSingleObjective;
class CVantorelObjective;
class CVantorelVariable;
class Solution;

struct CVantorelSolution {
  CVantorelSolution() = default;
  explicit CVantorelSolution(std::shared_ptr<Solution> s) : solution(std::move(s)) {}

  // The client's accessors, defined in command/CVantorelSolution.cpp. Those about
  // replications raise -11092 "Replications are not being used." when the run does not use
  // them.
  // -15008 for an objective without confidence settings; else the confidence half-width.
  double GetConfidenceWidth(const CVantorelSingleObjective& objective) const;
  // The completed replications.
  std::int32_t GetReplicationCount() const;
  // The value of one replication, or none when it has no value.
  std::optional<double> GetReplicationValue(const CVantorelObjective& objective,
                                            std::int32_t replication) const;
  std::optional<double> GetReplicationValue(const CVantorelVariable& output, std::int32_t replication) const;
  // -11400 "Solution has not been evaluated." before evaluation; else the feasibility.
  bool IsFeasible() const;

  std::shared_ptr<Solution> solution;
};

}  // namespace vantorel
