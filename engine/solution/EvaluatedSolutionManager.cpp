// The evaluated-solution store: filing, counts, overall positions and n-th-best places.
#include "solution/EvaluatedSolutionManager.h"

#include <algorithm>
#include <limits>

#include "model/CVantorelException.h"
#include "model/CVantorelObjective.h"
#include "model/CVantorelSingleObjective.h"
#include "model/CVantorelStringConstraint.h"
#include "search/FrontierHooks.h"
#include "search/VantorelDefinition.h"
#include "solution/Solution.h"

namespace vantorel {

namespace {

using Lock = std::scoped_lock<std::recursive_mutex>;

// Files each finished solution into one of three arrays and answers duplicate, position and
// n-th-best queries by asking those arrays in a fixed order. Operations that change an array take
// the lock and then build a CountPublisher, which stores the new total on the way out while the
// lock is still held. The lock has to be recursive, since recheckSolutions calls
// getNumberOfSolutions and getNthBestSolution, which take it again. recheckSolutions is also where
// solutions move between arrays: it tests them again under the changed model, then sets the best
// and worst solutions from the result.
std::int32_t sizeOf(const SolutionArray& array) {
  return static_cast<std::int32_t>(array.size());
}

// A place counted from a later array's start: n minus the sizes before it, in 64 bits and
// clamped to the int32 range (a place below 1 answers none all the same).
std::int32_t shiftedPlace(std::int32_t n, std::int64_t before) {
  // With n = 7 and 5 solutions before, the place is 2; with n = 3 it is -2, which names no place
  // in the later array. The smallest int32 minus 5 would overflow in 32 bits.
  const std::int64_t place = static_cast<std::int64_t>(n) - before;
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(place, std::numeric_limits<std::int32_t>::min(),
                                                            std::numeric_limits<std::int32_t>::max()));
}

// Moves a solution from one array to another: out of the list and its hash bucket, then filed
// at the end of the other array.
void moveSolution(SolutionArray& from, SolutionArray& to, const std::shared_ptr<Solution>& solution) {
  // The caller must pass its own copy of the pointer: a reference into the source list could
  // change with the removal, before add reads it.
  from.removeSolution(*solution);
  to.add(solution);
}

// Stores fresh requirement values of every changed text constraint on the solution.
void resolveChangedTextConstraints(VantorelDefinition& definition, Solution& solution) {
  for (const auto& constraint : definition.constraintStrings) {
    // The flag has to stay set through a whole recheck, since this runs once per solution and a
    // cleared flag would leave later ones with old values.
    if (constraint->equationChanged) constraint->solveEquation(solution);
  }
}

}  // namespace

// Declare it after the Lock: locals are destroyed in reverse order, so the sum is taken and stored
// before the mutex is released. The other way round, another thread could change the arrays during
// the sum.
class EvaluatedSolutionManager::CountPublisher {
 public:
  explicit CountPublisher(EvaluatedSolutionManager& store) : store(store) {}
  CountPublisher(const CountPublisher&) = delete;
  CountPublisher& operator=(const CountPublisher&) = delete;
  ~CountPublisher() {
    std::int32_t total = 0;
    for (const SolutionArray* array :
         {store.feasibleSolutions.get(), store.infeasibleSolutions.get(), store.rejectedSolutions.get()}) {
      // An array can still be null here when its construction in initialize fails and the
      // publisher runs during unwinding.
      if (array != nullptr) total += sizeOf(*array);
    }
    // The release store pairs with the acquire load in getEvaluatedSolutionCount, which takes no
    // lock.
    store.evaluatedCount.store(total, std::memory_order_release);
  }

 private:
  EvaluatedSolutionManager& store;
};

EvaluatedSolutionManager::EvaluatedSolutionManager(VantorelDefinition& definition)
    : vantorelDef(&definition) {
  initialize();
}

void EvaluatedSolutionManager::initialize() {
  Lock lock(mutex);
  const CountPublisher publish(*this);
  // On a later call the old arrays are dropped with their references to the solutions, and the
  // published total falls to 0.
  feasibleSolutions = std::make_unique<SolutionArray>(*vantorelDef, "FeasibleSolutions");
  infeasibleSolutions = std::make_unique<SolutionArray>(*vantorelDef, "InfeasibleSolutions");
  rejectedSolutions = std::make_unique<SolutionArray>(*vantorelDef, "RejectedSolutions");
}

void EvaluatedSolutionManager::addSolution(const std::shared_ptr<Solution>& solution) {
  Lock lock(mutex);
  const CountPublisher publish(*this);
  solution->isLocked = true;
  // Tested before feasibility, so a rejected solution that was never evaluated is filed without
  // running a test that would fail on it.
  if (solution->isUserRejected) {
    rejectedSolutions->add(solution);
  } else if (solution->isFeasible()) {
    feasibleSolutions->add(solution);
  } else {
    infeasibleSolutions->add(solution);
  }
}

void EvaluatedSolutionManager::addRejectedSolution(const std::shared_ptr<Solution>& solution) {
  Lock lock(mutex);
  const CountPublisher publish(*this);
  solution->isLocked = true;
  // isUserRejected is not read or set here. A solution filed this way with the flag false can
  // leave the rejected array again in recheckSolutions once it passes the validity tests.
  rejectedSolutions->add(solution);
}

std::shared_ptr<Solution> EvaluatedSolutionManager::getDuplicateSolution(Solution& candidate,
                                                                         double tolerance, CandidateHash hash,
                                                                         DuplicateAnswer answer) {
  // One lock spans all three queries. With a lock per array, a recheck could move a match into an
  // array already asked, and the search would miss it.
  Lock lock(mutex);
  // Each array's query would recompute the candidate's hash from the same values; once does.
  if (hash == CandidateHash::Recompute) candidate.calculateHashValue();
  for (SolutionArray* array : {feasibleSolutions.get(), infeasibleSolutions.get(), rejectedSolutions.get()}) {
    if (auto duplicate = array->findDuplicateSolution(candidate, tolerance, answer)) return duplicate;
  }
  return nullptr;
}

bool EvaluatedSolutionManager::isDuplicateSolution(Solution& candidate, double tolerance) {
  return getDuplicateSolution(candidate, tolerance) != nullptr;
}

std::int32_t EvaluatedSolutionManager::getEvaluatedSolutionCount() const {
  return evaluatedCount.load(std::memory_order_acquire);
}

std::int32_t EvaluatedSolutionManager::getNumberOfSolutions() const {
  Lock lock(mutex);
  // Both sizes come from the same moment, so a solution being moved by a recheck is not counted
  // twice or left out.
  return sizeOf(*feasibleSolutions) + sizeOf(*infeasibleSolutions);
}

std::int32_t EvaluatedSolutionManager::getNumberOfFeasibleSolutions() const {
  Lock lock(mutex);
  return sizeOf(*feasibleSolutions);
}

std::int32_t EvaluatedSolutionManager::getNumberOfInfeasibleSolutions() const {
  Lock lock(mutex);
  return sizeOf(*infeasibleSolutions);
}

std::shared_ptr<Solution> EvaluatedSolutionManager::getBestSolution() const {
  Lock lock(mutex);
  // Reads the best solution the array has stored and sorts nothing. A feasible best wins over an
  // infeasible one whatever their objective values.
  if (feasibleSolutions->bestSolution) return feasibleSolutions->bestSolution;
  return infeasibleSolutions->bestSolution;
}

std::shared_ptr<Solution> EvaluatedSolutionManager::getNthBestSolution(std::int32_t n) {
  Lock lock(mutex);
  const std::int64_t feasible = sizeOf(*feasibleSolutions);
  const std::int64_t infeasible = sizeOf(*infeasibleSolutions);
  // With 3 feasible and 2 infeasible solutions, n = 4 finds nothing here and becomes place 1 of
  // the infeasible array, while n = 6 becomes place 1 of the rejected array.
  if (auto best = feasibleSolutions->getNthBestSolution(n)) return best;
  if (auto best = infeasibleSolutions->getNthBestSolution(shiftedPlace(n, feasible))) return best;
  return rejectedSolutions->getNthBestSolution(shiftedPlace(n, feasible + infeasible));
}

std::shared_ptr<Solution> EvaluatedSolutionManager::getSolutionAt(std::int32_t index) const {
  Lock lock(mutex);
  std::int64_t position = index;
  // A negative index would pass the size test below and reach the first array, so it goes straight
  // to the exception. With sizes 3 and 2, index 4 becomes position 1 of the infeasible array and
  // index 5 position 0 of the rejected one.
  if (position >= 0) {
    for (const SolutionArray* array :
         {feasibleSolutions.get(), infeasibleSolutions.get(), rejectedSolutions.get()}) {
      const std::int64_t size = sizeOf(*array);
      if (position < size) return array->getSolutionAt(static_cast<std::int32_t>(position));
      position -= size;
    }
  }
  throw CVantorelException(-10000, "EvaluatedSolutionManager.GetSolutionAt() solution not found.");
}

std::shared_ptr<Solution> EvaluatedSolutionManager::getSolutionAtIteration(std::int32_t iteration) const {
  Lock lock(mutex);
  for (const SolutionArray* array :
       {feasibleSolutions.get(), infeasibleSolutions.get(), rejectedSolutions.get()}) {
    if (auto found = array->getSolutionAtIteration(iteration)) return found;
  }
  return nullptr;
}

void EvaluatedSolutionManager::recalculateFeasibleObjectives() {
  Lock lock(mutex);
  FrontierHooks* frontier = vantorelDef->frontierHooks.get();
  if (frontier == nullptr) return;
  for (std::size_t i = 0; i < feasibleSolutions->size(); ++i) {
    frontier->calculateObjective(*vantorelDef, *feasibleSolutions->solutions[i]);
  }
}

void EvaluatedSolutionManager::recheckObjectives(Solution& solution) {
  VantorelDefinition& definition = *vantorelDef;
  if (definition.frontierHooks) definition.frontierHooks->recalculateObjective(definition, solution);
  for (const auto& single : definition.singleObjs) {
    // With frontier hooks and two changed single objectives the solution is recalculated three
    // times, once above and twice here; without hooks the definition's objective runs twice.
    if (!single->isChanged) continue;
    if (definition.frontierHooks) {
      definition.frontierHooks->recalculateObjective(definition, solution);
    } else if (definition.objective) {
      definition.objective->recalculateObjective(solution);
    }
  }
}

void EvaluatedSolutionManager::recheckSolutions() {
  Lock lock(mutex);
  // The moves keep the total, but a failure part way must not leave a stale count either.
  const CountPublisher publish(*this);
  VantorelDefinition& definition = *vantorelDef;
  constexpr double kValueTolerance = 1e-05;
  // Each walk runs from the last position down: a move takes out only a position already
  // visited, and appends to another array. The feasible and the infeasible walk differ only
  // in the array a solution changing its feasibility goes to and in the second variable test
  // of the infeasible walk, after the text constraints were solved again.
  const auto walk = [&](SolutionArray& array, SolutionArray& other, bool feasibleArray) {
    // The test comes before the decrement, so a size of 3 visits 2, 1, 0 and an empty array visits
    // nothing, without the unsigned index wrapping inside the body.
    for (std::size_t i = array.size(); i-- > 0;) {
      const std::shared_ptr<Solution> s = array.solutions[i];
      if (!s->areVariablesValid(kValueTolerance)) {
        moveSolution(array, *rejectedSolutions, s);
        // The rest is skipped here because the rejected loop below visits this solution too and
        // does its objectives and text constraints there.
        continue;
      }
      resolveChangedTextConstraints(definition, *s);
      if ((!feasibleArray && !s->areVariablesValid(kValueTolerance)) || !s->areConstraintsValid(false)) {
        moveSolution(array, *rejectedSolutions, s);
      } else if (s->isFeasible() != feasibleArray) {
        moveSolution(array, other, s);
      }
      recheckObjectives(*s);
    }
  };
  walk(*feasibleSolutions, *infeasibleSolutions, true);
  // Runs second, so a solution the first walk has just moved to the infeasible array is tested
  // again here.
  walk(*infeasibleSolutions, *feasibleSolutions, false);
  for (std::size_t i = rejectedSolutions->size(); i-- > 0;) {
    const std::shared_ptr<Solution> s = rejectedSolutions->solutions[i];
    recheckObjectives(*s);
    resolveChangedTextConstraints(definition, *s);
    // A solution the client rejected has had its values recalculated above like the others; the
    // flag just keeps it from moving.
    if (s->areVariablesValid(kValueTolerance) && s->areConstraintsValid(false) && !s->isUserRejected) {
      SolutionArray& target = s->isFeasible() ? *feasibleSolutions : *infeasibleSolutions;
      moveSolution(*rejectedSolutions, target, s);
    }
  }
  // Objectives were recalculated in place, which may have broken the old order, so the flags are
  // cleared before the n-th-best queries below rely on it.
  feasibleSolutions->isSorted = false;
  infeasibleSolutions->isSorted = false;
  if (getNumberOfSolutions() < 1) {
    definition.setBestSolution(nullptr);
    return;
  }
  feasibleSolutions->bestSolution = feasibleSolutions->getNthBestSolution(1);
  infeasibleSolutions->bestSolution = infeasibleSolutions->getNthBestSolution(1);
  definition.setBestSolution(getNthBestSolution(1));
  const std::shared_ptr<Solution> last = getNthBestSolution(getNumberOfSolutions());
  // With 3 feasible and no infeasible solutions, place 3 is feasible and becomes the worst. With 2
  // infeasible ones, place 5 is infeasible and the previous worst stays.
  if (last && last->isFeasible()) definition.worstSolution = last;
}

}  // namespace vantorel
