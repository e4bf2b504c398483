// The calls the solution stores, the evaluation manager, the solution factory and the reference
// set make into the multi-objective frontier search. The frontier lives above the core; it
// installs an implementation on the definition (VantorelDefinition::frontierHooks) when the
// run's objective is the frontier multi-objective, and the core asks "is this a frontier run"
// by the presence of that object. Without it every call site behaves as for any other
// objective.
//
// Threads: the implementation is called from the same places as the stores it serves, under
// the locks those callers hold (the evaluated store's lock, the factory's lock); it takes no
// core lock of its own.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "search/CVantorelSolution.h"

namespace vantorel {

class Solution;
class VantorelDefinition;

class FrontierHooks {
 public:
  virtual ~FrontierHooks() = default;

  // The solution's scalar frontier objective for the search's current phase, stored as its
  // objective value.
  virtual void calculateObjective(VantorelDefinition& definition, Solution& solution) = 0;
  // The frontier objective's recalculation for a stored solution after a model change.
  virtual void recalculateObjective(VantorelDefinition& definition, Solution& solution) = 0;
  // Widens the per-objective ranges with an evaluated solution.
  virtual void updateObjectiveRanges(VantorelDefinition& definition, Solution& solution) = 0;
  // Offers a feasible evaluated solution to the undominated list; infeasible ones are ignored.
  // The list keeps the solution (the evaluated store owns it as well).
  virtual void updateUndominated(const std::shared_ptr<Solution>& solution) = 0;
  // Moves the frontier search to its next phase at a reference-set restart and re-seeds the
  // reference set, keeping numRemain of its best.
  virtual void multiObjectivePhaseSwitch(VantorelDefinition& definition, std::int32_t numRemain) = 0;
  // The calls below do nothing unless overridden.
  // The run's set-up: goal scan, phase budget and cycle length.
  virtual void initialize(VantorelDefinition& definition) { (void)definition; }
  // The driver's budget test at the start of every request for the next solution: once the
  // current phase has spent its evaluations, new candidates stop until the next phase.
  virtual void checkPhaseBudget(VantorelDefinition& definition) { (void)definition; }
  // The first step of ending a run: the dominance phase, in which a re-check of the stored
  // solutions scores each by its distance behind the undominated list.
  virtual void enterDominancePhase(VantorelDefinition& definition) { (void)definition; }
  // The undominated list, one accessor per member in list order.
  virtual std::vector<CVantorelSolution> getPatternFrontier() const { return {}; }
  // Drops every solution the frontier search holds. The definition calls it as it goes: the
  // solutions hold the objective that owns the frontier search, so the lists would otherwise
  // keep each other alive.
  virtual void releaseSolutions() {}
};

}  // namespace vantorel
