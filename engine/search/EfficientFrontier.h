// The efficient frontier of a run whose text constraints step their bounds: one point per
// bound setting visited, each recording the right-hand sides of the linear constraints and
// the bounds of the requirements as they were when the point was made, and the best solution
// seen so far under exactly those bounds. Every evaluated solution is offered to every point,
// so a point can still improve after the bounds have moved on. The definition makes it on
// first use and owns it; the points are kept for the run and are part of no reply.
//
// Threads: no lock of its own. It is used inside the solution factory's processing of an
// evaluated solution (the factory's lock held) and by the definition on the thread that
// drives the run, under the global command lock.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace vantorel {

class CVantorelConstraint;
class CVantorelRequirement;
class Solution;
class VantorelDefinition;

class EfficientFrontier {
 public:
  // A linear constraint with the right-hand side it had when its point was made.
  struct ConBound {
    std::shared_ptr<CVantorelConstraint> m_con;
    double m_rhs = 0.0;
  };

  // A requirement with the lower and upper bound it had when its point was made.
  struct ReqBound {
    std::shared_ptr<CVantorelRequirement> m_req;
    double m_lbound = 0.0;
    double m_ubound = 0.0;
  };

  // One bound setting and the best solution found for it.
  class EfficientFrontierPoint {
   public:
    // Records the constraint with its current right-hand side.
    void AddConstraintBound(const std::shared_ptr<CVantorelConstraint>& constraint);
    // Records the requirement with its current bounds.
    void AddRequirementBound(const std::shared_ptr<CVantorelRequirement>& requirement);
    // The point's first solution; a solution whose feasibility test fails (not evaluated)
    // counts as infeasible.
    void SetFirstSolution(const std::shared_ptr<Solution>& solution);
    // Offers the solution: one that breaks a recorded constraint bound is ignored; otherwise
    // a feasible solution (under the recorded requirement bounds) replaces an infeasible one
    // or a feasible one with a worse objective, and an infeasible one replaces an infeasible
    // one by the better objective, or with useIndex by the strictly smaller infeasibility
    // index. A feasible held solution never gives way to an infeasible one.
    void EfficientFrontierCheck(const std::shared_ptr<Solution>& solution, bool useIndex);
    // The sum of the solution's percent deviations from the recorded requirement bounds; 0
    // without requirements.
    double InfeasibilityIndex(const Solution& solution) const;

    std::vector<ConBound> conbounds;
    std::vector<ReqBound> reqbounds;
    std::shared_ptr<Solution> m_Solution;
    bool m_feasible = false;
    double m_infeasibilityIndex = 0.0;

   private:
    void take(const std::shared_ptr<Solution>& solution, bool feasible, double infeasibilityIndex);
  };

  // One empty entry, current index 0.
  explicit EfficientFrontier(VantorelDefinition& definition);

  // The current entry becomes a new point of the current bounds holding the solution, or
  // empty when no solution is given.
  void AddPoint(const std::shared_ptr<Solution>& solution);
  // Moves to the next entry, which starts as the previous entry itself (the same point, or
  // empty) until the next AddPoint replaces it.
  void IncrementIndex();
  // Offers an evaluated solution to every non-empty entry in order, with the definition's
  // infeasibility-index switch.
  void EfficientFrontierCheck(const std::shared_ptr<Solution>& solution);

  VantorelDefinition& m_Definition;
  std::vector<std::shared_ptr<EfficientFrontierPoint>> m_Points;
  std::int32_t currentFrontierIndex = 0;
};

}  // namespace vantorel
