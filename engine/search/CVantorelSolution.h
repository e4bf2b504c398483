// The wrapper through which a solution travels between the evaluation manager, the driver and
// the command layer. A new wrapper is made for every hand-out and for the solution that stands
// for an iteration after each return; it shares the solution, it does not copy it.
//
// Threads: a plain value; whoever holds it follows the solution's own rules.
#pragma once

#include <memory>

namespace vantorel {

class Solution;

struct CVantorelSolution {
  CVantorelSolution() = default;
  explicit CVantorelSolution(std::shared_ptr<Solution> s) : solution(std::move(s)) {}

  std::shared_ptr<Solution> solution;
};

}  // namespace vantorel
