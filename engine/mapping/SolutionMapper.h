// SolutionMapper: the LP/MIP solver loaded with one definition's continuous and discrete
// decision variables and its linear constraints. It projects a solution onto the linear
// constraints and or-constraints (the feasible point of least weighted deviation from the
// solution's values) or solves a given linear objective over them, and writes the result back
// into the solution.
//
// The LP (n variables of varList, L linear constraints, O or-constraints):
//   columns 1..n    the k-th variable of varList is column k (its dorvatID). A continuous kind
//                   is its value; a discrete kind counts whole steps y from its lower bound
//                   (value = lowerBound + stepSize * y), integer, in [0, N] with N the number
//                   of whole steps in its range.
//   row 0           the objective.
//   rows 1..L       the linear constraints, scaled by dorvatScale, discrete terms in steps.
//   rows L+1..L+O   one per or-constraint, shared by its members; Init leaves it empty and
//                   every projection writes the member the solution's selector names.
//
// Threads: the mapper has no lock of its own. Every public operation that loads, changes or
// solves it holds the definition's recursive mappingLock for its whole duration, so the run's
// mapper, its per-call rows, objective, targets and weights, and the run's random engine it
// draws from are never used by two threads at once; a caller that runs the steps itself
// (buildConstraints, buildSolution, or dorvatSolve after buildObjective or modifyBinary) holds
// mappingLock around all of them. Lock order: command lock, model lock, mappingLock, then the
// store and queue locks.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "lp/Dorvat.h"

namespace vantorel {

class CVantorelConstraint;
class CVantorelVariable;
class Solution;
class VantorelDefinition;

class SolutionMapper : public Dorvat {
 public:
  using VariableList = std::vector<std::shared_ptr<CVantorelVariable>>;

  // The integer gap per variable of every solve but the whole-problem LP.
  static constexpr double IPGAP = 0.01;

  // A mapper over the definition's variable lists (which must be built): varList, and orVars
  // when the definition has or-constraints. Nothing is loaded until Init.
  SolutionMapper(VantorelDefinition& definition, std::string mapperName);
  virtual ~SolutionMapper() = default;

  // Loads the whole problem afresh: initVariables(0), initConstraints(0), addVariables(),
  // addConstraints(). Raises CVantorelException -10000 when a variable of varList does not
  // have its position as LP column.
  virtual void Init();

  // Sizes the problem with `extra` further columns (rows) beyond the model's.
  void initVariables(std::int32_t extra);
  void initConstraints(std::int32_t extra);
  // Integer flag, lower and upper bound of every column; the rows of the linear constraints.
  void addVariables();
  void addConstraints();
  // Type, right-hand side and coefficients of the constraint into its row (its dorvatID).
  void addOneConstraint(const CVantorelConstraint& constraint);

  // The projection (objective empty) or the optimum of the objective (n + 1 coefficients,
  // index k for the k-th variable of varList, index 0 not read) written into s. False when the
  // solve gives no solution (s unchanged) or a calculated constraint fails (the values written
  // so far stay). An objective with fewer than n + 1 entries raises -10000 before anything
  // changes.
  bool mapSolution(Solution& s, std::span<const double> objective = {});
  // The per-call rows and the objective of mapSolution.
  void buildConstraints(Solution& s, std::span<const double> objective);
  // Solves with the low pivot limit and writes the point into s.
  bool buildSolution(Solution& s);
  // Coefficient 0 at columns 1..n of the row; the row then reads LE 0.
  void clearConstraint(std::int32_t row);
  // Coefficient 0 at columns 1..n of row 0, and the linear objective in force.
  void clearObjective();

  // The value a column's solver value x stands for: for a discrete kind the nearest whole
  // step (halves up) from the lower bound, else x itself.
  static double columnToValue(const CVantorelVariable& variable, double x);
  // Whether the last solve gave a usable point: m_Result 0, or 10 (solved, pivot limit passed).
  bool lastSolveSucceeded() const;
  // Whether the variable enters the LP in steps (the discrete kinds).
  static bool isDiscreteKind(const CVantorelVariable& variable);
  // The top step N of a discrete kind's column: ceil(r) when r = varRange / stepSize lies
  // within 1e-5 of it, else trunc(r), as a saturated 32-bit number (NaN gives 0).
  static std::int32_t topStep(const CVantorelVariable& variable);

  VantorelDefinition& vantorelDef;
  VariableList varList;
  std::optional<VariableList> orVars;
  std::string m_MapperName;

 protected:
  // Every solve of the mappers goes through here (dorvatSolve with 0 as its int); tests
  // override it to see the result codes a real solve rarely gives.
  virtual void solveLoaded(const std::string& label, bool firstIntegerFeasible);
  // Checks that the k-th variable of varList has column k.
  void checkColumns() const;
  std::int32_t columnCount() const { return static_cast<std::int32_t>(varList.size()); }
};

// Random objectives over the loaded problem: each solve finds a vertex of the feasible region.
class BoundaryMapper : public SolutionMapper {
 public:
  using SolutionMapper::SolutionMapper;

  // Row 0 becomes a random direction, each coefficient 2u - 1 for one draw u of the run's
  // engine per column; the linear objective is in force.
  void buildObjective();
};

// Holds every discrete column at its lowest or its highest step until the next Init.
class BinarySolutionMapper : public SolutionMapper {
 public:
  using SolutionMapper::SolutionMapper;

  // low: upper bound 0 on every discrete column; else lower bound trunc(varRange / stepSize).
  void modifyBinary(bool low);
};

}  // namespace vantorel
