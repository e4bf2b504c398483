// The geometry of one straight move through the decision space. Built from two solutions a
// and b, it holds the direction b - a over the continuous and discrete variables, measured in
// positions: one position for an ordinary variable and one per component for a tuple or
// geolocation variable, blocks in the order of the definition's variable list. It tells how
// far a point can move along the direction before a free position reaches a bound, locks the
// positions that reach a bound or belong to a linear constraint that becomes tight, and moves
// a solution by a step while holding the locked positions at their fixed values.
//
// A tuple's components are those of its stored vector at the solution's value minus one; a
// value that names no stored vector raises CVantorelException -10000 from the index check.
// All tolerances are absolute and equal to 1e-5.
//
// Threads: no lock. One object serves one generator step on one thread; locks accumulate while
// the caller walks along the direction and are never cleared.
//
// The walks over the moving variables read a table of their first positions and block sizes
// built with the object, so varList, varIDmap and the sizes of the position arrays are not
// to be changed after construction (they are fields for reading).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/InlineVector.h"

namespace vantorel {

class CVantorelTupleVariable;
class CVantorelVariable;
class Solution;
class VariablesByType;
class VantorelDefinition;

class Distance {
 public:
  static constexpr double kTolerance = 1e-5;

  // Builds the position map, allocates the arrays (zeros, nothing locked) and computes the
  // direction from a to b.
  Distance(VantorelDefinition& definition, const Solution& a, const Solution& b);

  // gradient = b - a at every position of the moving variables; 0 elsewhere.
  void calculateGradient(const Solution& a, const Solution& b);
  // The step from s along the direction to the nearest bound of a free position: the smallest
  // positive ratio (bound - value) / direction; 0.0 when the direction is zero, when no ratio
  // qualifies and when the smallest is below 1e-5.
  double calculateDistanceToBounds(const Solution& s) const;
  // Locks every position that a move of that step from s brings within 1e-5 of a bound, at
  // that bound (the upper bound tested first). True when a position was locked that was free,
  // or a locked position took a fixed value of other bits.
  bool lockVariablesAtBound(double step, const Solution& s);
  // Locks the variables of every linear constraint whose left-hand side a move of that step
  // from s brings within 1e-5 of its right-hand side, at their moved values. A step that is
  // NaN, infinite or below 1e-5 changes nothing. True when a constraint was tight, that is when
  // locks or fixed values may have changed.
  bool lockVariablesAtConstraints(double step, const Solution& s);
  // Moves every variable of target by the step along the direction; locked positions take
  // their fixed values and a tuple takes the stored vector nearest to its moved point.
  void updateSolution(double step, Solution& target) const;

  // Every position of every moving variable is locked.
  bool areAllFixed() const;
  // No direction component of a moving variable exceeds 1e-5 in magnitude.
  bool gradientZero() const;

  // An ordinary variable's lock, fixed value and direction, read at its first position.
  bool isVarFixed(const CVantorelVariable& variable) const;
  double getFixedValue(const CVantorelVariable& variable) const;
  double getGradientVal(const CVantorelVariable& variable) const;
  // A tuple or geolocation variable's block: a new array of nDim entries.
  std::vector<bool> isVarFixed(const CVantorelTupleVariable& variable) const;
  std::vector<double> getFixedValue(const CVantorelTupleVariable& variable) const;
  std::vector<double> getGradientVal(const CVantorelTupleVariable& variable) const;

  // ---- fields, in declaration order

  // The arrays keep a model of up to kInPlace positions (and constraints, and moving variables)
  // inside the object, which lives on its caller's stack: building one costs no allocation.
  static constexpr std::size_t kInPlace = 16;
  InlineVector<bool, kInPlace> varFixed;
  // Indexed by constraint index; one entry more than the definition had constraints.
  InlineVector<bool, kInPlace> constFixed;
  // The definition's variable kinds, held so that varList stays valid while the object lives.
  std::shared_ptr<const VariablesByType> variableKinds;
  // The definition's continuous and discrete variables: the list of variableKinds itself.
  const std::vector<std::shared_ptr<CVantorelVariable>>& varList;
  VantorelDefinition& vantorelDef;
  // First position of each variable, by id; one entry more than the variable list.
  InlineVector<std::int32_t, kInPlace> varIDmap;
  InlineVector<double, kInPlace> gradient;
  InlineVector<double, kInPlace> fixedValue;

 private:
  // The first position of the variable; an id outside varIDmap or a block outside the
  // position arrays raises -10000.
  std::size_t firstPosition(const CVantorelVariable& variable) const;

  // One variable of varList as the walks read it, classified once at construction: its tuple
  // view (or none), its block size and, when firstPosition accepted it there, its first
  // position. An entry that firstPosition refused is looked up again at every use, so that
  // the error is raised where and when the walk reaches it.
  struct MovingBlock {
    const CVantorelVariable* variable;
    const CVantorelTupleVariable* tuple;
    std::size_t size;
    std::size_t position;
    bool checked;
    // The variable's id, read once: the walks check it against each solution's value array.
    std::int64_t id;
  };
  InlineVector<MovingBlock, kInPlace> moving;
  // Every moving variable is an ordinary one (one position) whose position was accepted at
  // construction: the walks then read value, direction and lock at that position directly.
  bool plainBlocksOnly = false;
  // Fills `moving` from varList (after the position map and the arrays are built).
  void classifyMovingVariables();
  std::size_t positionOf(const MovingBlock& block) const {
    return block.checked ? block.position : firstPosition(*block.variable);
  }
  // The solution's value of the variable (its id checked against the value array).
  static double valueOf(const Solution& s, const CVantorelVariable& variable);
  // The tuple's stored vector that the solution's value names (value truncated, minus one).
  static const std::vector<double>& componentsOf(const Solution& s, const CVantorelTupleVariable& tuple);
  // Calls visit(position, value, lower, upper, isComponent) for every position of the moving
  // variables in order: the solution's value there (a tuple's component of the stored vector
  // its value names) and the position's bounds (a tuple's per-component bounds).
  template <class Visit>
  void forEachMovingPosition(const Solution& s, Visit&& visit) const;
  // The same walk when plainBlocksOnly: visit(variable, position, value), each value's index
  // checked as there; the visitor reads the bounds itself, only where it needs them.
  template <class Visit>
  void forEachPlainPosition(const Solution& s, Visit&& visit) const;
  // Locks the position at upper or lower when x lies within 1e-5 of it (upper first); true
  // when that changed the lock or the bits of the fixed value.
  bool lockAtBound(std::size_t position, double x, double lower, double upper);
};

}  // namespace vantorel
