// Combination's boundary solutions: from the better solution a away from b up to the boundary
// of the region the variable bounds and the linear inequalities form. The geometry (direction,
// step to the bounds, locks, moves) is Distance's; this file decides the steps, the step to the
// constraints, and stamps and queues the candidates.
//
// Along the walk every step is measured from a: a locked variable stays at its locked value
// and only the free ones move, so each locking pass shortens the set of moving variables until
// every variable is held (the vertex, id 19).
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "generators/Combination.h"
#include "generators/Provenance.h"
#include "model/CVantorelConstraint.h"
#include "model/CVantorelException.h"
#include "model/CVantorelVariable.h"
#include "model/VariablesByType.h"
#include "platform/Numbers.h"
#include "search/CombinationGeneratorData.h"
#include "search/Distance.h"
#include "search/NumberEngine.h"
#include "search/PermutationAlgorithms.h"
#include "search/VantorelDefinition.h"
#include "solution/Solution.h"
#include "solution/SolutionInfo.h"
#include "solution/Timer.h"

namespace vantorel {

namespace {

// Steps no larger than this move nowhere.
constexpr double kSmallestStep = 1e-5;
// The voting weights of a boundary solution's permutation: mostly the better solution's.
constexpr double kBetterWeight = 0.9;
constexpr double kOtherWeight = 0.1;
// The constraint kind code of an equality.
constexpr std::int32_t kEquality = 1;

}  // namespace

double Combination::boundaryStep(double toBounds, double toConstraints) {
  return nanMin(toBounds, toConstraints);
}

void Combination::generateBoundarySolutions(const std::shared_ptr<Solution>& a,
                                            const std::shared_ptr<Solution>& b,
                                            const std::vector<std::shared_ptr<Solution>>& list) {
  VantorelDefinition& def = *vantorelDef;
  std::int64_t start = Timer::currentTimeMillis();
  // Built from b to a, so that the direction is a - b: away from b.
  Distance dist(def, *b, *a);
  double toBounds = dist.calculateDistanceToBounds(*a);
  double toConstraints = 0.0;
  double step = toBounds;
  if (!def.currentConstraints.empty() || !def.orConstraints.empty()) {
    toConstraints = calculateDistanceToConstraints(*a, dist);
    step = boundaryStep(toBounds, toConstraints);
  }
  if (step > kSmallestStep) {
    queueBoundarySolution(a, b, list, dist, step, SolutionGeneratorId::Boundary12);
    addGeneratorTime(def, SolutionGeneratorId::Boundary12, start);
  }

  const auto variables = static_cast<std::int64_t>(def.allVariables.size());
  if (std::isfinite(toConstraints) && toConstraints > toBounds) {
    start = Timer::currentTimeMillis();
    // The variables that meet a bound first stop there, until the constraint step (kept from
    // above) is the nearer one.
    for (std::int64_t k = 0; toConstraints > toBounds;) {
      dist.lockVariablesAtBound(toBounds, *a);
      toBounds = dist.calculateDistanceToBounds(*a);
      if (dist.areAllFixed()) break;
      if (++k > variables) return;
    }
    queueBoundarySolution(a, b, list, dist, toConstraints, SolutionGeneratorId::BoundaryBounds12);
    addGeneratorTime(def, SolutionGeneratorId::BoundaryBounds12, start);
  }

  start = Timer::currentTimeMillis();
  // A pass that changes nothing leaves the walk where it was: every later pass would repeat
  // it until the pass limit ends the walk without a vertex, so the walk ends at once.
  if (!dist.areAllFixed() && !lockNearerBoundary(*a, dist)) return;
  if (variables == 0) return;
  for (std::int64_t k = 1; !dist.areAllFixed();) {
    if (!lockNearerBoundary(*a, dist)) return;
    if (++k > variables) return;
  }
  // Every variable is held: the move only places them at their locked values.
  queueBoundarySolution(a, b, list, dist, 1.0, SolutionGeneratorId::BoundaryConstraints12);
  addGeneratorTime(def, SolutionGeneratorId::BoundaryConstraints12, start);
}

bool Combination::lockNearerBoundary(const Solution& a, Distance& dist) const {
  const double toBounds = dist.calculateDistanceToBounds(a);
  const double toConstraints = calculateDistanceToConstraints(a, dist);
  if (toConstraints > toBounds) {
    const bool boundsChanged = dist.lockVariablesAtBound(toBounds, a);
    return dist.lockVariablesAtConstraints(toConstraints, a) || boundsChanged;
  }
  // The step to the bounds reads only the locks and the direction: when no constraint was
  // tight it is the one measured above.
  const bool locked = dist.lockVariablesAtConstraints(toConstraints, a);
  return dist.lockVariablesAtBound(locked ? dist.calculateDistanceToBounds(a) : toBounds, a) || locked;
}

double Combination::calculateDistanceToConstraints(const Solution& a, const Distance& dist) const {
  const VantorelDefinition& def = *vantorelDef;
  // Without constraints no step is found either way; the gradient test is then not needed.
  if (def.currentConstraints.empty() || dist.gradientZero()) return 0.0;
  double best = -1.0;
  const auto count = static_cast<std::int32_t>(def.currentConstraints.size());
  for (std::int32_t i = 0; i < count; ++i) {
    if (dist.constFixed[static_cast<std::size_t>(i)]) continue;
    const CVantorelConstraint& constraint = *def.getConstraint(i);
    if (constraint.getConstraintType() == kEquality) continue;
    double lhs = 0.0;
    double slope = 0.0;
    const auto terms = static_cast<std::int32_t>(constraint.variables.size());
    for (std::int32_t t = 0; t < terms; ++t) {
      const CVantorelVariable& variable = *constraint.GetVariableAt(t);
      const double coefficient = constraint.GetCoefficientAt(t);
      if (dist.isVarFixed(variable)) {
        lhs += coefficient * dist.getFixedValue(variable);
      } else {
        lhs += coefficient * a.varValues[checkIndex("Variable", variable.id, a.varValues.size())];
        slope += coefficient * dist.getGradientVal(variable);
      }
    }
    // A move parallel to the constraint gives an infinite (or NaN) step.
    const double t = (constraint.rhs - lhs) / slope;
    if (t > 0.0) {
      if (best == -1.0) {
        best = t;
      } else if (t < best) {
        best = t;
      }
    }
  }
  return best != -1.0 && best >= kSmallestStep ? best : 0.0;
}

void Combination::queueBoundarySolution(const std::shared_ptr<Solution>& a,
                                        const std::shared_ptr<Solution>& b,
                                        const std::vector<std::shared_ptr<Solution>>& list,
                                        const Distance& dist, double step, SolutionGeneratorId id) {
  auto candidate = std::make_shared<Solution>(*vantorelDef, *a);
  dist.updateSolution(step, *candidate);
  stamp(*candidate, id, list, {a.get(), b.get()});
  updateForPermutationVariables(*candidate, *a, *b);
  if (modelVariables->hasDesignVariables) setDesignVariablesBest(*candidate);
  addBatchSolution(candidate, combinationData->batch);
}

void Combination::updateForPermutationVariables(Solution& candidate, const Solution& a, const Solution& b) {
  if (!modelVariables->hasPermutationVariable) return;
  VantorelDefinition& def = *vantorelDef;
  const bool scanFromLeft = def.numberEngine.getNextDouble() >= 0.5;
  const bool positionRule = def.numberEngine.getNextDouble() >= 0.5;
  if (candidate.solutionInfo)
    candidate.solutionInfo->setPermutationAlgorithmVoting(scanFromLeft, positionRule);
  PermutationAlgorithms::GenerateVoting(def, candidate, a, b, kBetterWeight, kOtherWeight, scanFromLeft,
                                        positionRule);
}

}  // namespace vantorel
