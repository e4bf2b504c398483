// The base of every solution generator, and the one road every generated candidate takes:
// mapped onto the selection groups, the exclusive ranges, the or-constraints and the linear
// constraints (re-mapped by small constraint-directed moves when the first mapping fails),
// tested for duplicates against the unevaluated queue, the suggested queue, the evaluated
// store and the solutions out for evaluation, and put on the run's unevaluated queue. It also
// holds the value operations the generators share: an LP solution turned into a candidate,
// design variables taken from the reference set's best solution, and one variable's value
// raised or lowered.
//
// A generator is made with the definition and the calling factory's current variable
// precision, which is the mapping's precision and the tolerance of every duplicate test. The
// factories call each generator's own generation operation by name; the one virtual operation
// of the family is addUnevaluatedSolution.
//
// Threads: a generator object belongs to the thread that made it; the pipeline runs on that
// thread, the client's inside a factory step or a background surrogate search's. The locks it
// takes, one step at a time (the road of addUnevaluatedSolution, addBatchSolution and
// addUnevaluatedSolutionWithoutMap takes mappingLock once for steps 1 and 2 together, the
// steps' own acquisitions of it left out, and lets it go before step 3; addBatchSolution's
// metadata entry is made between steps 2 and 3, on a candidate no other thread holds yet):
//   1. the definition's mappingLock for the whole mapping (mapSolution, mapAndReMap,
//      setExclusiveOrVariables, changeSolutionForMapping, and the selection-group mapping and
//      constraint test of addUnevaluatedSolutionWithoutMap), since the mapping reads the
//      constraint lists and bounds that a bound change rewrites under that lock;
//   2. then, again under mappingLock (the duplicate hash and the sameness test read the
//      variables' bounds, ranges and hash multipliers, which a model change during the run
//      rewrites under that lock), each duplicate test takes only its own store's lock, in
//      the order unevaluated queue, suggested queue, evaluated store, evaluation manager;
//      never two store locks at once;
//   3. then the unevaluated queue's lock (its list's) for the insertion.
// mappingLock comes after the command and model locks and before every store lock. The test
// and the insertion are separate steps: two threads adding equal candidates at the same moment
// may both pass the test and both be queued.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace vantorel {

class CVantorelSearchParameters;
class CVantorelVariable;
class Dorvat;
class EvaluatedSet;
class NumberEngine;
class OrderedNumberEngine;
class ReferenceSet;
class Solution;
class VantorelDefinition;
class VariablesByType;

class SolutionGenerator {
 public:
  // Takes the definition's search parameters and variables by kind, the variables of list
  // kind 2 (continuous and discrete kinds and the or-selectors), and the evaluated set and
  // reference set of the definition's solution factory (none while the run has no factory).
  SolutionGenerator(VantorelDefinition& definition, double varPrecision);
  SolutionGenerator(const SolutionGenerator&) = delete;
  SolutionGenerator& operator=(const SolutionGenerator&) = delete;
  virtual ~SolutionGenerator();

  // ---- queueing

  // The full road: mapSolution, the duplicate test on the mapped solution, and addToUneval.
  // True when a solution was queued. A candidate that cannot be made feasible is dropped
  // uncounted; a duplicate is dropped and counted against the candidate's own generator id.
  virtual bool addUnevaluatedSolution(const std::shared_ptr<Solution>& candidate);
  // For a candidate its generator built valid: selection groups mapped, then refused
  // (uncounted) when a constraint or a value is invalid, then the duplicate test and the queue.
  bool addUnevaluatedSolutionWithoutMap(const std::shared_ptr<Solution>& candidate);
  // Computes the expression variables on the solution and queues it, at the head while isHead
  // is set, else at the tail; counts it as added. No test of any kind.
  void addToUneval(const std::shared_ptr<Solution>& solution);

  // The same road for a member of a combination batch: the batch number goes into the
  // candidate's metadata under SolutionManager::kCombinationBatchKey (an int32) just before the
  // candidate itself is queued. Nothing on the road reads the entry, and the caller drops a
  // candidate that is refused or replaced by its greedy copy (which carries no metadata), so
  // only a queued candidate needs it.
  bool addBatchSolution(const std::shared_ptr<Solution>& candidate, std::int32_t batch);

  // ---- duplicate test

  // Whether an equal solution waits in the unevaluated or the suggested queue, is evaluated,
  // or is out for evaluation, asked in that order with varPrecision as the tolerance.
  bool anyDuplicateSolution(Solution& solution);
  // The equal solution found first in the same order, or none.
  std::shared_ptr<Solution> getAnyDuplicateSolution(Solution& solution);
  // Counts one refused duplicate: the run's count and the count of the solution's generator
  // id (0 without provenance).
  void updateInternalStatsWithDuplicate(const Solution& solution);

  // ---- mapping

  // The mapping of the road: selection groups, the unmapped copy when bCOMBINEPREMAPPED,
  // mapAndReMap, the final rounding; in greedy mode a mapped copy (without provenance) when
  // it ends valid. The solution itself (changed in place), the copy, or none when it cannot
  // be made feasible.
  std::shared_ptr<Solution> mapSolution(const std::shared_ptr<Solution>& solution);
  // Permutation repair, the exclusive-range selectors, the feasibility mapping and, for a
  // model with exclusive ranges, the constraint-directed re-mapping. True when s ends feasible.
  // When given, settled is set to whether the feasibility mapping ended with a rounding pass
  // that a repeat would not change (see Solution::mapToFeasibleLocked).
  bool mapAndReMap(Solution& s, bool* settled = nullptr);
  // One constraint-directed move on the first violated inequality met in a random order
  // seeded by the attempt; the variable `unchanged` is never moved. True when a value changed.
  bool changeSolutionForMapping(Solution& s, std::int32_t attempt, const CVantorelVariable* unchanged);
  // Sets every exclusive-range selector to the nearer range and moves its variable into it;
  // a tie draws from the definition's random engine. A selector whose or-constraint is not a
  // less-or-equal member followed by a greater-or-equal one raises -10000.
  void setExclusiveOrVariables(Solution& s);
  // Random permutations for every group when some group's values are not a permutation.
  void checkPermutationVariables(Solution& s);

  // ---- shared value operations

  // The next larger (raise) or smaller (lower) value of v from x, for a violation of size
  // |lhs - rhs|: the other end of a zero-one variable, one step of a discrete kind, the next
  // value of an enumeration variable, else a uniform part of the violation drawn from
  // `engine`; clamped to v's upper (raise) or lower (lower) bound.
  static double raiseValue(double x, double rhs, double lhs, const CVantorelVariable& v,
                           NumberEngine& engine);
  static double lowerValue(double x, double rhs, double lhs, const CVantorelVariable& v,
                           NumberEngine& engine);
  // Every design variable takes the reference set's best solution's value; nothing changes
  // without a best solution.
  void setDesignVariablesBest(Solution& s);
  // A new solution of the definition from the solver's final values, discrete kinds read as
  // steps above their lower bound. A variable whose LP column the solver has no value for
  // raises -10000.
  std::shared_ptr<Solution> getSolution(const Dorvat& m);

  // ---- fields (refer to objects of the definition or its factory; nothing is owned)

  ReferenceSet* refSet = nullptr;
  std::shared_ptr<CVantorelSearchParameters> searchParams;
  std::shared_ptr<VariablesByType> modelVariables;
  // Variables of list kind 2, in definition order: modelVariables' own list, which the generator
  // keeps alive through that pointer and which no one changes after it is built (a definition
  // that reclassifies its variables makes a new VariablesByType), so generators built once per
  // call read it in place instead of copying it.
  const std::vector<std::shared_ptr<CVantorelVariable>>& varList;
  // Queue at the head instead of the tail; set by generators whose candidates should be
  // evaluated next.
  bool isHead = false;
  double varPrecision;
  VantorelDefinition* vantorelDef;
  EvaluatedSet* evaluatedSet = nullptr;

 private:
  // The end of both roads, given the duplicate test's answer on the solution: the queue, or a
  // duplicate counted against `counted`, the candidate as its generator handed it in.
  bool queueUnlessDuplicate(const std::shared_ptr<Solution>& solution, const Solution& counted,
                            bool duplicate);
  // The road of addUnevaluatedSolution, and of addBatchSolution when batch is given.
  bool mapTestAndQueue(const std::shared_ptr<Solution>& candidate, const std::int32_t* batch);
  // mapSolution, mapAndReMap and getAnyDuplicateSolution for a caller that holds mappingLock.
  // mapSolutionLocked names its result without copying a handle: &solution, &copy when the
  // greedy copy (made into `copy`) is the result, or null when the solution cannot be made
  // feasible.
  const std::shared_ptr<Solution>* mapSolutionLocked(const std::shared_ptr<Solution>& solution,
                                                     std::shared_ptr<Solution>& copy);
  bool mapAndReMapLocked(Solution& s, bool* settled);
  std::shared_ptr<Solution> getAnyDuplicateSolutionLocked(Solution& solution);
  // anyDuplicateSolution for a caller that holds mappingLock: the same stores in the same order,
  // the evaluated store asked only whether it holds an equal solution (which lets its index
  // stop at the first it meets instead of finding the first in insertion order).
  bool anyDuplicateSolutionLocked(Solution& solution);
  // The unclamped move of raiseValue (up) and lowerValue.
  static double moveValue(double x, double rhs, double lhs, const CVantorelVariable& v, NumberEngine& engine,
                          bool up);
  // The greedy copy of step 6 of the mapping: the constraint moves on all and then on each
  // variable, in a random order.
  std::shared_ptr<Solution> greedyCopy(const Solution& s);
};

}  // namespace vantorel
