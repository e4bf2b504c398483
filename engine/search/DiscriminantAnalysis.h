// Discriminant analysis: a search aid of the combination step. It takes the best and the
// worst evaluated solutions, solves a linear program for a hyperplane w.x = b that separates
// the good ones (below it) from the bad ones (above it), and adds the good side w.x <= b to
// the model as a temporary linear constraint, so that the candidates made next stay where the
// good solutions were found. Up to three hyperplanes per call, one per pass. A hyperplane is
// kept only while the reference set's best solution still meets every linear constraint and
// the linear constraints stay feasible together; otherwise every temporary constraint goes.
//
// The object is itself the LP solver on which the separation problem is set up and solved.
//
// LP columns (1-based), nv weights, ng good and nb bad solutions:
//   1 .. nv          w_j, the weight of the j-th variable of varList      [-999999, 999999]
//   begGoodSlack     s_g, one per good solution                           [0, 999999]
//   begBadSlack      t_b, one per bad solution                            [0, 999999]
//   begAllSlack      S, the common margin                                 [0, 999999]
//   begViolation     v_b, one per bad solution                            [0, 999999]
//   begAllViolation  V, the common violation                              [0, 999999]
//   begB             b, the right-hand side                               [-999999, 999999]
// Rows, all equalities: good g: x_g.w + s_g + S - b = 0; bad b: x_b.w - t_b + v_b - S + V - b = 0;
// normalisation: ng sum(s) + nb sum(t) - nb sum(v) - nb V + (ng + nb) S = 1. Minimised:
// -sum(s) - sum(t) + 10 sum(v) - (10 (ng + nb) - 1) S + 10 (ng + nb) V.
//
// A run must not end because of an optional aid: the re-initialisation of the linear
// constraints with a new hyperplane in force tests their feasibility and tightens the
// variables' bounds, so the bounds and the termination code are saved before it, an
// infeasible outcome there (-1201, -1202) counts as the hyperplane's rejection, and removing
// the temporary constraints puts back the bounds from before the first of them (kept in the
// definition's boundsBeforeTemporaryConstraints). On a model with a design, tuple or
// geolocation variable, whose weights no linear constraint can carry, addAnalysis does nothing.
//
// Threads: addAnalysis (and makeConstraint when called on its own) holds the definition's
// mappingLock for its whole duration: it changes the constraint lists and the variable
// bounds, and its solves draw from the run's engine.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "lp/Dorvat.h"

namespace vantorel {

class CVantorelConstraint;
class CVantorelVariable;
class Solution;
class VantorelDefinition;

class DiscriminantAnalysis : public Dorvat {
 public:
  using SolutionList = std::vector<std::shared_ptr<Solution>>;

  static constexpr std::int32_t kDefaultMaxSolutions = 200;
  static constexpr std::int32_t kPasses = 3;
  static constexpr double kTolerance = 1e-5;
  static constexpr double kColumnLimit = 999999.0;

  // A solver named "DiscriminantAnalysis" on the run's engine; best may be absent.
  DiscriminantAnalysis(VantorelDefinition& definition, std::shared_ptr<Solution> best);

  // Up to three passes of selection, LP and constraint; stops at the first solve whose result
  // is neither 0 nor 10.
  void addAnalysis();
  // First pass of a call: the nGood best and the nBad worst of the first n evaluated
  // solutions of the factory's evaluated set. Later passes keep the good group and drop the
  // bad solutions that every constraint made so far excludes.
  void selectSolutions();
  // Whether a pass goes on to make its constraint after a solve with that result: 0, and 10
  // (the same solution reached past the pivot limit).
  static bool acceptsResult(int result);
  // Sizes and fills the separation LP for the current groups.
  void setupLP();
  // Makes w.x <= b from the solve, adds it as a temporary constraint and keeps or rejects it.
  void makeConstraint();

  // Whether the linear constraints of the definition, as they stand, have a feasible point:
  // true without linear constraints, else a solve of a fresh LP projection named
  // "DiscriminantMapper" with the first-integer-feasible stop. Defined in
  // engine/mapping/DiscriminantFeasibility.cpp, beside the projection it builds.
  bool areLinearConstraintsFeasible();

  // ---- fields, in declaration order

  std::int32_t m_MaxSolutions = kDefaultMaxSolutions;
  std::int32_t begGoodSlack = 0;
  std::int32_t begBadSlack = 0;
  std::int32_t begAllSlack = 0;
  std::int32_t begViolation = 0;
  std::int32_t begAllViolation = 0;
  std::int32_t begB = 0;
  // Absent until the first selection of a call.
  std::optional<SolutionList> goodSolutions;
  SolutionList badSolutions;
  VantorelDefinition& vantorelDef;
  std::shared_ptr<Solution> bestSolution;
  // The definition's continuous and discrete variables; one weight each.
  std::vector<std::shared_ptr<CVantorelVariable>> varList;
  // The constraints this object made, in order, kept or not.
  std::vector<std::shared_ptr<CVantorelConstraint>> cons;

 private:
  // Whether some variable of varList is a kind that a linear constraint refuses.
  bool hasKindWithoutWeight() const;
  // Adds the constraint and re-initialises the linear constraints; false when that found
  // them infeasible, in which case the temporary constraints are gone and the bounds and the
  // termination code are as before.
  bool addWithReinitialisation(const std::shared_ptr<CVantorelConstraint>& constraint);
  // Removes every temporary constraint, puts back the bounds from before the first of them
  // and re-initialises the linear constraints.
  void removeTemporaryConstraints();
};

}  // namespace vantorel
