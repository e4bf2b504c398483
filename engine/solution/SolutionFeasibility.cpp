// The evaluation outcome of a solution: completion of an evaluation, the evaluation timer,
// rejection, the validity tests of values and constraints, the test of requirements on the
// model inputs, the feasibility test, the deviations of a requirement and the comparison of
// objective values.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <limits>

#include "model/CVantorelConstraint.h"
#include "model/CVantorelContinuousVariable.h"
#include "model/CVantorelException.h"
#include "model/CVantorelObjective.h"
#include "model/CVantorelOrConstraint.h"
#include "model/CVantorelOrRequirement.h"
#include "model/CVantorelRequirement.h"
#include "model/CVantorelSingleObjective.h"
#include "model/CVantorelStringConstraint.h"
#include "model/CVantorelStringVariable.h"
#include "model/CVantorelUserControlledVariable.h"
#include "model/CVantorelVariable.h"
#include "platform/Numbers.h"
#include "search/VantorelDefinition.h"
#include "solution/ObservedRange.h"
#include "solution/Solution.h"

namespace vantorel {

namespace {

constexpr double kLargestDouble = 1.7976931348623157e308;

// Whether a member of an or-requirement meets it: soft, or a number within both bounds widened
// by its tolerance. A comparison with a NaN bound or tolerance answers no, so unlike the test
// of a plain requirement (which only fails on a comparison that holds) such a member never
// meets it.
bool meetsOrRequirement(const CVantorelRequirement& member, double value) {
  if (member.isSoft) return true;
  if (std::isnan(value)) return false;
  const double t = member.boundTolerance;
  const bool upperHolds =
      member.upperBound == CVantorelRequirement::kNoUpperBound || value <= member.upperBound + t;
  const bool lowerHolds =
      member.lowerBound == CVantorelRequirement::kNoLowerBound || value >= member.lowerBound - t;
  return upperHolds && lowerHolds;
}

}  // namespace

void Solution::completeEvaluation() {
  for (const auto& constraint : vantorelDef->constraintStrings) {
    if (!constraint->requirements.empty()) constraint->solveEquation(*this);
  }
  for (const auto& variable : vantorelDef->outputStringVars) variable->calculateVariable(*this);
  // Members of a multi-objective come before it, so it combines their fresh values. The key of
  // the slot made for an absent objective has nothing to compute.
  for (std::size_t i = 0; i < objectiveValues.size(); ++i) {
    const std::shared_ptr<CVantorelObjective> objective = objectiveValues[i].element;
    if (objective) objective->calculateObjective(*this);
  }
  setBeingEvaluated(false);
}

void Solution::setBeingEvaluated(bool starting) {
  if (starting) {
    evaluationTimer.start();
  } else {
    evaluationTimer.stop();
  }
}

void Solution::rejectSolution() {
  if (isEvaluated) return;
  for (auto& entry : objectiveValues) entry.values.solutionValue = std::numeric_limits<double>::quiet_NaN();
  isUserRejected = true;
}

namespace {

// Every class of the hierarchy adds its own kind bit, so these bits name exactly the continuous
// class, whose isValidValue is the base test: the tests of every value of every candidate call
// that directly, without the virtual dispatch they would otherwise pay per value.
bool isPlainKind(std::uint32_t kinds) {
  return kinds == CVantorelContinuousVariable::kKindBit;
}

[[gnu::always_inline]] inline bool isValidVariableValue(const CVantorelVariable& variable, bool plainKind,
                                                        double value, double tolerance) {
  return plainKind ? variable.isWithinBoundsAndRanges(value, tolerance)
                   : variable.isValidValue(value, tolerance);
}

}  // namespace

bool Solution::areVariablesValid(double tolerance) const {
  // The tests read no solution, so the values stay where they are for the whole loop.
  const double* values = varValues.data();
  const std::size_t count = varValues.size();
  for (const auto& entry : vantorelDef->allVariables) {
    const CVantorelVariable& variable = *entry;
    const std::uint32_t kinds = variable.kindBits();
    if ((kinds & CVantorelVariable::kUserControlledKindBit) != 0) continue;
    const double value = values[checkIndex("Variable", variable.id, count)];
    if (!isValidVariableValue(variable, isPlainKind(kinds), value, tolerance)) return false;
  }
  return true;
}

void Solution::VariableValidityTest::readVariables(const VantorelDefinition& definition) {
  this->definition = &definition;
  entries.clear();
  idLimit = 0;
  bool idsInRange = true;
  for (const auto& entry : definition.allVariables) {
    const std::uint32_t kinds = entry->kindBits();
    if ((kinds & CVantorelVariable::kUserControlledKindBit) != 0) continue;
    const CVantorelVariable& variable = *entry;
    Kind kind = Kind::ownTest;
    if (isPlainKind(kinds))
      kind = variable.exclusiveLowerBounds.empty() ? Kind::boundsOnly : Kind::withRanges;
    entries.push_back({&variable, variable.lowerBound, variable.upperBound, variable.id, kind});
    if (variable.id < 0) idsInRange = false;
    if (idsInRange) idLimit = std::max(idLimit, static_cast<std::size_t>(variable.id) + 1);
  }
  // A negative id fails every check: no value count lets the unchecked loop run.
  if (!idsInRange) idLimit = std::numeric_limits<std::size_t>::max();
}

bool Solution::VariableValidityTest::holdsChecked(const double* values, std::size_t count,
                                                  double tolerance) const {
  for (const Entry& entry : entries) {
    const double value = values[checkIndex("Variable", entry.id, count)];
    if (!isValidVariableValue(*entry.variable, entry.kind != Kind::ownTest, value, tolerance)) return false;
  }
  return true;
}

bool Solution::VariableValidityTest::holds(const Solution& solution, double tolerance) const {
  if (solution.vantorelDef != definition) return solution.areVariablesValid(tolerance);
  const double* values = solution.varValues.data();
  const std::size_t count = solution.varValues.size();
  // Some id outside the values: the walk that checks each id raises where areVariablesValid does.
  if (idLimit > count) return holdsChecked(values, count, tolerance);
  for (const Entry& entry : entries) {
    const double x = values[static_cast<std::size_t>(entry.id)];
    if (entry.kind == Kind::boundsOnly) {
      // isWithinBoundsAndRanges without exclusive ranges, on the bounds read with the list.
      if (x < entry.lowerBound - tolerance || x > entry.upperBound + tolerance || std::isnan(x)) return false;
    } else if (!isValidVariableValue(*entry.variable, entry.kind == Kind::withRanges, x, tolerance)) {
      return false;
    }
  }
  return true;
}

namespace {

// The linear, calculated and or-constraints of areConstraintsValid, in its order; written once
// for it and for isValidSolution, which every feasibility test runs, so that test does not pay
// the calls.
[[gnu::always_inline]] inline bool linearAndOrConstraintsHold(Solution& solution, bool zeroTolerance) {
  const VantorelDefinition& definition = *solution.vantorelDef;
  for (const auto& constraint : definition.currentConstraints) {
    if (!constraint->isFeasible(constraint->rhs, solution, zeroTolerance)) return false;
  }
  for (const auto& constraint : definition.calculatedConstraints) {
    if (!constraint->isFeasible(constraint->rhs, solution, zeroTolerance)) return false;
  }
  for (const auto& orConstraint : definition.orConstraints) {
    if (!orConstraint->isFeasible(solution, zeroTolerance)) return false;
  }
  return true;
}

}  // namespace

bool Solution::areConstraintsValid(bool zeroTolerance) {
  return linearAndOrConstraintsHold(*this, zeroTolerance) && !hasInvalidNonlinearInputRequirements();
}

bool Solution::isValidSolution(const VariableValidityTest* variables) {
  const bool valuesValid = variables != nullptr ? variables->holds(*this, 1e-05) : areVariablesValid(1e-05);
  // Without requirements there is no requirement on the inputs to test.
  return valuesValid && linearAndOrConstraintsHold(*this, false) &&
         (vantorelDef->requirements.empty() || !hasInvalidNonlinearInputRequirements());
}

bool Solution::hasInvalidNonlinearInputRequirements() {
  if (!vantorelDef->hasNonlinearInputRequirements()) return false;
  for (const auto& constraint : vantorelDef->constraintStrings) {
    if (!constraint->requirements.empty()) constraint->solveEquation(*this);
  }
  for (const auto& requirement : vantorelDef->requirements) {
    if (requirement->hasUserVariables || requirement->isSoft || !requirement->isPenalized) continue;
    if (getAbsoluteDeviation(*requirement, requirement->lowerBound, requirement->upperBound) > 0.0)
      return true;
  }
  for (const auto& orRequirement : vantorelDef->orRequirements) {
    if (orRequirement->hasUserVariables()) continue;
    // The smallest member deviation; a NaN one makes it NaN, which does not count as violated.
    double least = kLargestDouble;
    for (const auto& member : orRequirement->requirements) {
      least = nanMin(least, getAbsoluteDeviation(*member, member->lowerBound, member->upperBound));
    }
    if (least > 0.0) return true;
  }
  return false;
}

namespace {

// Hold numbers start at 1: a solution's 0 means no answer kept.
std::atomic<std::uint64_t> lastHoldNumber{0};

}  // namespace

thread_local const Solution::FeasibilityHold* Solution::FeasibilityHold::innermost = nullptr;

Solution::FeasibilityHold::FeasibilityHold(const VantorelDefinition& definition)
    : number(lastHoldNumber.fetch_add(1, std::memory_order_relaxed) + 1), outer(innermost) {
  // A test that evaluates expressions may answer differently when called again.
  if (definition.constraintStrings.empty()) this->definition = &definition;
  innermost = this;
}

Solution::FeasibilityHold::~FeasibilityHold() {
  release();
}

void Solution::FeasibilityHold::release() {
  definition = nullptr;
  // Holds live in nested scopes. One released while an inner one is open stays in the chain,
  // answering for nothing, until the inner one closes and its own end unlinks it.
  if (innermost == this) innermost = outer;
}

bool Solution::isFeasible(const VariableValidityTest* variables) {
  const FeasibilityHold* hold = FeasibilityHold::innermost;
  if (hold == nullptr || hold->definition != vantorelDef) return testFeasibility(variables);
  if (feasibilityHeldUnder == hold->number) return heldFeasibility;
  const bool feasible = testFeasibility(variables);
  heldFeasibility = feasible;
  feasibilityHeldUnder = hold->number;
  return feasible;
}

bool Solution::testFeasibility(const VariableValidityTest* variables) {
  if (!isEvaluated) throw CVantorelException(-10000, "IsFeasible() - solution has not been evaluated.");
  if (isUserRejected) return false;
  if (!isValidSolution(variables)) return false;
  for (const auto& objective : vantorelDef->singleObjs) {
    if (std::isnan(getObjectiveValue(*objective))) return false;
  }
  if (vantorelDef->requirements.empty() && vantorelDef->orRequirements.empty()) return true;
  for (const auto& requirement : vantorelDef->requirements) {
    if (requirement->isInOrRequirement || requirement->isSoft) continue;
    if (!requirement->valueMeetsBounds(getRequirementValue(*requirement), requirement->lowerBound,
                                       requirement->upperBound)) {
      return false;
    }
  }
  for (const auto& constraint : vantorelDef->constraintStrings) {
    if (!constraint->isFeasible(*this, false)) return false;
  }
  for (const auto& orRequirement : vantorelDef->orRequirements) {
    bool met = false;
    for (const auto& member : orRequirement->requirements) {
      if (meetsOrRequirement(*member, getRequirementValue(*member))) {
        met = true;
        break;
      }
    }
    if (!met) return false;
  }
  return true;
}

bool Solution::isFeasibilityTestWithoutEffects() const {
  // The text constraints are the only part of the test that evaluates expressions: in the
  // nonlinear input requirements and in the requirement test itself.
  return vantorelDef->constraintStrings.empty();
}

double Solution::getAbsoluteDeviation(const CVantorelRequirement& requirement, double lower,
                                      double upper) const {
  const double value = getRequirementValue(requirement);
  const double t = requirement.boundTolerance;
  if (value > upper + t) return std::fabs(value - upper);
  if (value < lower - t) return std::fabs(value - lower);
  return 0.0;
}

double Solution::getPercentDeviation(const CVantorelRequirement& requirement, double lower,
                                     double upper) const {
  const double value = getRequirementValue(requirement);
  const double t = requirement.boundTolerance;
  const double range = observedRange(requirement.minValue, requirement.maxValue);
  double p = 0.0;
  if (value > upper + t) {
    p = std::fabs(value - upper) / range;
  } else if (value < lower - t) {
    p = std::fabs(value - lower) / range;
  }
  if (!std::isnan(p) && p > 0.99) p = 0.99;
  return p;
}

bool Solution::isBetterObjectiveValue(const Solution& other) const {
  const int c = totalCompare(getObjectiveValue(), other.getObjectiveValue());
  const CVantorelObjective* objective = vantorelDef->objective.get();
  const bool minimize = objective == nullptr || objective->isMinimize;
  return minimize ? c == -1 : c == 1;
}

}  // namespace vantorel
