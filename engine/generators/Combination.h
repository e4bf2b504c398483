// Combination: the main generator of the search's combination step. One call takes the
// reference set's solutions and, for every pair with at least one member that entered the set
// since the previous call, builds linear combinations along the line through the two, the
// boundary points of the feasible region beyond the better one and, for the two best, a uniform
// crossover; over the whole set it adds quadratic-interpolation points, a rounded copy of the
// best solution at fixed stages of the run and, for permutation models, an inverted and a
// scrambled copy of the best. At the end no reference solution counts as new any more.
//
// Every queued candidate except the crossover children carries the call's number (the state
// record's batch) under the metadata key SolutionManager::kCombinationBatchKey as an int32, so
// that the reference-set list can withdraw the rest of a batch from the queue; the entry is
// made on the way into the queue (SolutionGenerator::addBatchSolution).
//
// Random draws come one at a time from the definition's engine, in the order the operations
// below take them; the same seed and inputs give the same candidates.
//
// Threads: a Combination serves one call on the thread of the factory's combination step,
// under the locks its caller holds. The pair loops work on the copy of the reference set taken
// at the start; the newness queries and the final clearing each take the reference-set list's
// own lock.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <vector>

#include "search/SolutionGenerator.h"
#include "solution/GeneratorIds.h"
#include "solution/SolutionInfo.h"

namespace vantorel {

class CombinationGeneratorData;
class Distance;
class Solution;
class VantorelDefinition;

class Combination : public SolutionGenerator {
 public:
  using SolutionGenerator::SolutionGenerator;

  // The whole combination step: raises the batch, combines the pairs with a new member, the
  // quadratic points (no permutation variable, at least three solutions), the rounded best
  // and, with permutation variables, the scrambled and the inverted best; then clears the
  // reference-set list's record of new solutions. Raises -10000 without a state record.
  void generateSolutions();

  // One linear combination x1 + d r (x2 - x1) / b, queued with the given id: r is a draw per
  // plain variable, or 1 for every variable when the model has equality constraints; a design
  // variable takes x1's value (draw below 0.667) or x2's; a tuple combines its stored vectors
  // and takes the nearest stored one.
  void simple(double d, const std::shared_ptr<Solution>& x1, const std::shared_ptr<Solution>& x2,
              std::int32_t b, SolutionGeneratorId id, const std::vector<std::shared_ptr<Solution>>& list);

  // Up to three points on the way from a away from b to the boundary of the bounds and the
  // linear inequalities, in the order: the first boundary point (id 15), the point at the
  // constraint reached after the variables that meet a bound stop there (id 17), and the
  // vertex where every variable is held by a bound or a tight constraint (id 19). A walk that
  // needs more locking passes than the model has variables ends the call.
  void generateBoundarySolutions(const std::shared_ptr<Solution>& a, const std::shared_ptr<Solution>& b,
                                 const std::vector<std::shared_ptr<Solution>>& list);
  // The step from a along the direction to the nearest unlocked inequality constraint ahead
  // (locked variables at their locked values, only free ones moving); 0 when none lies ahead
  // or the direction is zero. An infinite step stands for a constraint the move runs parallel
  // to.
  double calculateDistanceToConstraints(const Solution& a, const Distance& dist) const;
  // With permutation variables: two draws pick the voting variant, and the permutation values
  // are voted from a (weight 0.9) and b (0.1).
  void updateForPermutationVariables(Solution& candidate, const Solution& a, const Solution& b);
  // The first boundary step: the smaller of the bound step and the constraint step, NaN when
  // either is NaN, and -0.0 below +0.0.
  static double boundaryStep(double toBounds, double toConstraints);

  // The candidate at the vertices of the parabolas through the three solutions' values against
  // their objective values (id 68); false, with nothing queued, when a parabola is degenerate.
  bool quadratic(const std::shared_ptr<Solution>& a, const std::shared_ptr<Solution>& b,
                 const std::shared_ptr<Solution>& c);
  // The abscissa of the extremum of the parabola through the three points; NaN when two
  // abscissae nearly coincide (|D| < 1e-6) or the points nearly lie on a line (|A| < 1e-6).
  static double getVertex(double x1, double y1, double x2, double y2, double x3, double y3);

  // At most one rounded copy of the reference set's best solution (id 26), at the first call
  // in each of seven stages of the run (eighths of DEFAULTNUMSOLUTIONS iterations, the first
  // from one eighth on), to 2, 1, 0, 2, 1, 0 and 2 decimals.
  void roundedValues();
  // round(p x) / p with p x taken to single precision and rounded half up, saturated at the
  // int32 range, NaN giving 0.
  static double roundToPrecision(double x, double p);
  // A copy of the reference set's best solution with its permutation values reversed or
  // shuffled between two picked positions; nothing without a best or its provenance.
  void permutationInvert();
  void permutationScramble();

  // ---- fields
  // Reserved: the factory sets it false and no result depends on it.
  bool isPure = false;
  // The divisor of the linear combinations; rewritten per pair.
  std::int32_t block = 3;
  // The factory's state record, kept for the run; not owned.
  CombinationGeneratorData* combinationData = nullptr;

 private:
  // The frontier solutions' share of the step: for a frontier objective the frontier search
  // appends the frontier solutions nearest the reference set to `reference` and combines them
  // with it (id 69). Nothing for any other objective.
  void spliceFrontierSolutions(std::vector<std::shared_ptr<Solution>>& reference);

  // Stamps the candidate with the id, the current iteration and the reference list, and
  // records the parents in order.
  void stamp(Solution& candidate, SolutionGeneratorId id, const std::vector<std::shared_ptr<Solution>>& list,
             std::initializer_list<const Solution*> parents) const;
  // The same with the reference list given by its solutions' iterations.
  void stamp(Solution& candidate, SolutionGeneratorId id, IterationList listIterations,
             std::initializer_list<const Solution*> parents) const;
  // A copy of a moved by the step, stamped, tagged and queued as a boundary solution.
  void queueBoundarySolution(const std::shared_ptr<Solution>& a, const std::shared_ptr<Solution>& b,
                             const std::vector<std::shared_ptr<Solution>>& list, const Distance& dist,
                             double step, SolutionGeneratorId id);
  // One locking pass of the vertex walk: the bound and the constraint nearer ahead first.
  // False when the pass changed no lock and no fixed value (so a repeat would do the same).
  bool lockNearerBoundary(const Solution& a, Distance& dist) const;
  // simple's values for a variable list of plain continuous variables only: the candidate's
  // values set, with the draws taken in one step, and true; false, with nothing drawn or
  // set, for any other list or when an index is out of range (the general loop then raises
  // where it raised).
  bool plainCombination(double d, double divisor, const Solution& x1, const Solution& x2,
                        Solution& candidate);
  // The rest of simple once the candidate has its values: stamp, permutation voting, queueing
  // and the generator's time.
  void finishSimple(const std::shared_ptr<Solution>& x1, const std::shared_ptr<Solution>& x2, double divisor,
                    SolutionGeneratorId id, const std::vector<std::shared_ptr<Solution>>& list,
                    const std::shared_ptr<Solution>& candidate, std::int64_t start);
  // The reference set's copy of the best solution with the permutation id, built by `move`.
  void permutationCopy(PermutationAlgorithmId id, void (*move)(VantorelDefinition&, Solution&));

  // The values quadratic computes, one per variable of varList, before it builds the candidate
  // (most vertex computations are degenerate, and then no candidate is built at all); one
  // buffer serves every call of a step.
  std::vector<double> vertexValues;
  // Whether every variable of varList is plain continuous, read at the first linear
  // combination of the object (a step's variables do not change while it runs), and the
  // largest of their ids.
  bool plainRead = false;
  bool allPlain = false;
  std::size_t largestPlainId = 0;
  // The reference list's iterations as the last stamp by a list recorded them; the records of
  // a step's candidates, all made from one list, share it. generateSolutions starts it from
  // the reference set's own list, which the set's list keeps between steps.
  mutable IterationList stampedList;
};

}  // namespace vantorel
