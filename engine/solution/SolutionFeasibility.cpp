// The evaluation outcome of a solution: completion of an evaluation, the evaluation timer,
// rejection, the validity tests of values and constraints, the test of requirements on the
// model inputs, the feasibility test, the deviations of a requirement and the comparison of
// objective values.
#include <algorithm>
#include <atomic>
#include <bit>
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
#include "platform/CpuFeatures.h"
#include "platform/Numbers.h"
#include "search/VantorelDefinition.h"
#include "solution/ObservedRange.h"
#include "solution/Solution.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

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
  countObjectiveWrite();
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

// Whether every value x[i], i < count, lies within [lower[i] - tolerance, upper[i] + tolerance]
// and is a number: the bounds part of isWithinBoundsAndRanges for a run of variables without
// exclusive ranges. Each value meets the same comparisons as there; none of them has an effect,
// so testing them all, in any order, answers as the test that stops at the first failure.
bool valuesWithinBounds(const double* x, const double* lower, const double* upper, std::size_t count,
                        double tolerance) {
  bool outside = false;
  for (std::size_t i = 0; i < count; ++i)
    outside |= (x[i] < lower[i] - tolerance) | (x[i] > upper[i] + tolerance) | std::isnan(x[i]);
  return !outside;
}

#if defined(__x86_64__)

// valuesWithinBounds four values at a time: the same subtraction, addition and ordered
// comparisons per value, and a NaN value fails by the unordered test. The bounds are padded to
// a multiple of four (-inf, +inf); the last values are loaded under a mask, which reads nothing
// past count and gives 0.0 in the padded lanes, where it passes.
// Adds to outside the lanes of v that fail their bounds at lower + i and upper + i.
__attribute__((target("avx2"), always_inline)) inline __m256d boundsFailAvx2(__m256d outside, __m256d v,
                                                                             const double* lower,
                                                                             const double* upper, __m256d t) {
  const __m256d below = _mm256_cmp_pd(v, _mm256_sub_pd(_mm256_loadu_pd(lower), t), _CMP_LT_OQ);
  const __m256d above = _mm256_cmp_pd(v, _mm256_add_pd(_mm256_loadu_pd(upper), t), _CMP_GT_OQ);
  return _mm256_or_pd(outside, _mm256_or_pd(_mm256_or_pd(below, above), _mm256_cmp_pd(v, v, _CMP_UNORD_Q)));
}

__attribute__((target("avx2"))) bool valuesWithinBoundsAvx2(const double* x, const double* lower,
                                                            const double* upper, std::size_t count,
                                                            double tolerance) {
  const __m256d t = _mm256_set1_pd(tolerance);
  __m256d outside = _mm256_setzero_pd();
  std::size_t i = 0;
  for (; i + 4 <= count; i += 4)
    outside = boundsFailAvx2(outside, _mm256_loadu_pd(x + i), lower + i, upper + i, t);
  if (i < count) {
    const auto left = static_cast<long long>(count - i);
    const __m256i lanes = _mm256_set_epi64x(3, 2, 1, 0);
    const __m256d v = _mm256_maskload_pd(x + i, _mm256_cmpgt_epi64(_mm256_set1_epi64x(left), lanes));
    outside = boundsFailAvx2(outside, v, lower + i, upper + i, t);
  }
  return _mm256_movemask_pd(outside) == 0;
}

#else

bool valuesWithinBoundsAvx2(const double* x, const double* lower, const double* upper, std::size_t count,
                            double tolerance) {
  return valuesWithinBounds(x, lower, upper, count, tolerance);
}

#endif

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
  lowerBounds.clear();
  upperBounds.clear();
  const std::size_t listed = definition.allVariables.size();
  entries.reserve(listed);
  lowerBounds.reserve(listed + 3);
  upperBounds.reserve(listed + 3);
  bool idsInRange = true;
  bool consecutive = true;
  std::int64_t highestId = -1;
  for (const auto& entry : definition.allVariables) {
    const std::uint32_t kinds = entry->kindBits();
    if ((kinds & CVantorelVariable::kUserControlledKindBit) != 0) continue;
    const CVantorelVariable& variable = *entry;
    Kind kind = Kind::ownTest;
    if (isPlainKind(kinds))
      kind = variable.exclusiveLowerBounds.empty() ? Kind::boundsOnly : Kind::withRanges;
    const std::int64_t id = variable.id;
    consecutive = consecutive && kind == Kind::boundsOnly &&
                  (entries.empty() || id == std::int64_t{entries.back().id} + 1);
    idsInRange = idsInRange && id >= 0;
    highestId = std::max(highestId, id);
    entries.push_back({&variable, variable.lowerBound, variable.upperBound, variable.id, kind});
    lowerBounds.push_back(variable.lowerBound);
    upperBounds.push_back(variable.upperBound);
  }
  // Every entry's id lies below idLimit; a negative id fails every check, so no value count
  // lets the unchecked loops run.
  idLimit = idsInRange ? static_cast<std::size_t>(highestId + 1) : std::numeric_limits<std::size_t>::max();
  consecutiveBoundsOnly = consecutive && idsInRange;
  firstId = entries.empty() ? 0 : static_cast<std::size_t>(entries.front().id);
  while (lowerBounds.size() % 4 != 0) {
    lowerBounds.push_back(-std::numeric_limits<double>::infinity());
    upperBounds.push_back(std::numeric_limits<double>::infinity());
  }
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
  if (consecutiveBoundsOnly) {
    return vectorTest ? valuesWithinBoundsAvx2(values + firstId, lowerBounds.data(), upperBounds.data(),
                                               entries.size(), tolerance)
                      : valuesWithinBounds(values + firstId, lowerBounds.data(), upperBounds.data(),
                                           entries.size(), tolerance);
  }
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

bool Solution::VariableValidityTest::sameBoundsOnlyTest(const VariableValidityTest& other) const {
  if (definition != other.definition || entries.size() != other.entries.size()) return false;
  const auto sameBits = [](double a, double b) {
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
  };
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const Entry& mine = entries[i];
    const Entry& theirs = other.entries[i];
    if (mine.kind != Kind::boundsOnly || theirs.kind != Kind::boundsOnly ||
        mine.variable != theirs.variable || mine.id != theirs.id ||
        !sameBits(mine.lowerBound, theirs.lowerBound) || !sameBits(mine.upperBound, theirs.upperBound)) {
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

Solution::FeasibilityHold::FeasibilityHold(const VantorelDefinition& definition,
                                           VariableValidityTest* variables)
    : number(lastHoldNumber.fetch_add(1, std::memory_order_relaxed) + 1),
      outer(innermost),
      variables(variables) {
  // A test that evaluates expressions may answer differently when called again.
  if (definition.constraintStrings.empty()) this->definition = &definition;
  innermost = this;
}

Solution::FeasibilityHold::~FeasibilityHold() {
  release();
}

const Solution::VariableValidityTest* Solution::FeasibilityHold::variableTest() const {
  if (variables != nullptr && !variablesRead) {
    variables->readVariables(*definition);
    variablesRead = true;
  }
  return variables;
}

const Solution::VariableValidityTest* Solution::FeasibilityHold::heldVariableTest(
    const VantorelDefinition& definition) {
  const FeasibilityHold* hold = innermost;
  return hold != nullptr && hold->definition == &definition ? hold->variableTest() : nullptr;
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
  const bool feasible = testFeasibility(variables != nullptr ? variables : hold->variableTest());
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
