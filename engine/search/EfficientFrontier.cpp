// The efficient frontier: points made from the current bounds, the move to the next bound
// setting and the offer of every evaluated solution to every point.
#include "search/EfficientFrontier.h"

#include "model/CVantorelConstraint.h"
#include "model/CVantorelException.h"
#include "model/CVantorelRequirement.h"
#include "search/VantorelDefinition.h"
#include "solution/Solution.h"

namespace vantorel {

// Keeps one best solution per bound setting. AddPoint copies the current right-hand sides and
// requirement bounds into a point in the current slot, and IncrementIndex opens the next slot.
// EfficientFrontierCheck then tests a solution against each point's copied bounds, not the model's
// present ones, so earlier points can still improve. The list starts with one null slot, so
// AddPoint can assign by index without growing it.
EfficientFrontier::EfficientFrontier(VantorelDefinition& definition)
    : m_Definition(definition), m_Points(1) {}

void EfficientFrontier::AddPoint(const std::shared_ptr<Solution>& solution) {
  std::shared_ptr<EfficientFrontierPoint> point;
  if (solution) {
    point = std::make_shared<EfficientFrontierPoint>();
    for (const auto& constraint : m_Definition.currentConstraints) point->AddConstraintBound(constraint);
    for (const auto& requirement : m_Definition.requirements) point->AddRequirementBound(requirement);
    // Must follow the two loops: the infeasibility index set here is summed over the requirement
    // bounds already recorded.
    point->SetFirstSolution(solution);
  }
  m_Points[static_cast<std::size_t>(currentFrontierIndex)] = std::move(point);
}

void EfficientFrontier::IncrementIndex() {
  std::shared_ptr<EfficientFrontierPoint> previous = m_Points[static_cast<std::size_t>(currentFrontierIndex)];
  ++currentFrontierIndex;
  // Both slots now share one point object, so until AddPoint replaces the new slot a solution is
  // offered to that point twice.
  m_Points.insert(m_Points.begin() + currentFrontierIndex, std::move(previous));
}

void EfficientFrontier::EfficientFrontierCheck(const std::shared_ptr<Solution>& solution) {
  for (const auto& point : m_Points) {
    if (point) point->EfficientFrontierCheck(solution, m_Definition.useInfeasibilityIndex);
  }
}

void EfficientFrontier::EfficientFrontierPoint::AddConstraintBound(
    const std::shared_ptr<CVantorelConstraint>& constraint) {
  // The right-hand side is copied by value, so later steps of the constraint's bound leave this
  // point unchanged.
  conbounds.push_back({constraint, constraint->rhs});
}

void EfficientFrontier::EfficientFrontierPoint::AddRequirementBound(
    const std::shared_ptr<CVantorelRequirement>& requirement) {
  reqbounds.push_back({requirement, requirement->lowerBound, requirement->upperBound});
}

void EfficientFrontier::EfficientFrontierPoint::SetFirstSolution(const std::shared_ptr<Solution>& solution) {
  m_Solution = solution;
  // Set before the try so that a throwing feasibility test leaves the point infeasible.
  m_feasible = false;
  try {
    m_feasible = solution->isFeasible();
  } catch (const CVantorelException&) {
    // A solution that cannot answer its feasibility test counts as infeasible.
  }
  m_infeasibilityIndex = InfeasibilityIndex(*solution);
}

void EfficientFrontier::EfficientFrontierPoint::EfficientFrontierCheck(
    const std::shared_ptr<Solution>& solution, bool useIndex) {
  // A broken linear constraint ends the offer at once, whereas a missed requirement below only
  // marks the solution infeasible.
  for (const ConBound& bound : conbounds) {
    if (!bound.m_con->isFeasible(bound.m_rhs, *solution, false)) return;
  }
  bool feasible = true;
  for (const ReqBound& bound : reqbounds) {
    if (!bound.m_req->isFeasibleForSolution(*solution, bound.m_lbound, bound.m_ubound)) feasible = false;
  }
  if (m_feasible) {
    if (feasible && solution->isBetterObjectiveValue(*m_Solution)) take(solution, true, 0.0);
  } else if (feasible) {
    take(solution, true, 0.0);
  } else if (!useIndex) {
    if (solution->isBetterObjectiveValue(*m_Solution)) take(solution, false, 0.0);
  } else {
    const double index = InfeasibilityIndex(*solution);
    // Strict comparison: with 12.5 held, another 12.5 changes nothing, while 12.4 replaces it.
    if (index < m_infeasibilityIndex) take(solution, false, index);
  }
}

double EfficientFrontier::EfficientFrontierPoint::InfeasibilityIndex(const Solution& solution) const {
  double sum = 0.0;
  for (const ReqBound& bound : reqbounds) {
    // Deviations add up across requirements: 5 and 7.5 give 12.5.
    sum += solution.getPercentDeviation(*bound.m_req, bound.m_lbound, bound.m_ubound);
  }
  return sum;
}

void EfficientFrontier::EfficientFrontierPoint::take(const std::shared_ptr<Solution>& solution, bool feasible,
                                                     double infeasibilityIndex) {
  m_Solution = solution;
  m_feasible = feasible;
  m_infeasibilityIndex = infeasibilityIndex;
}

}  // namespace vantorel
