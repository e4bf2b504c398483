// Construction, values, outputs, copying, the duplicate hash and the ordering of solutions.
#include "solution/Solution.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <string>

#include "model/CVantorelContinuousVariable.h"
#include "model/CVantorelDiscreteVariable.h"
#include "model/CVantorelEnumerationVariable.h"
#include "model/CVantorelException.h"
#include "model/CVantorelMultiObjective.h"
#include "model/CVantorelObjective.h"
#include "model/CVantorelOrRequirement.h"
#include "model/CVantorelPermutationVariable.h"
#include "model/CVantorelRequirement.h"
#include "model/CVantorelUserControlledVariable.h"
#include "model/CVantorelVariable.h"
#include "model/OrVariable.h"
#include "platform/Numbers.h"
#include "search/AtomicSequence.h"
#include "search/CVantorelSearchParameters.h"
#include "search/VantorelDefinition.h"
#include "solution/SolutionInfo.h"

namespace vantorel {

namespace {

bool isOutputVariable(const CVantorelVariable& variable) {
  // The expression variable is a kind of output variable.
  return variable.isUserControlled();
}

}  // namespace

Solution::Solution(VantorelDefinition& definition)
    : uuid(AtomicSequence::next()),
      isUseInfeasibilityIndex(definition.useInfeasibilityIndex),
      vantorelDef(&definition),
      varValues(definition.allVariables.size(), 0.0),
      normVarValues(definition.allVariables.size(), 0.0) {
  allocateOutputs();
}

Solution::Solution(VantorelDefinition& definition, const Solution& other) : Solution(definition) {
  copyValuesFrom(other);
  hashValue = other.hashValue;
  solutionInfo = other.solutionInfo;
}

// Out of line: the provenance record is a complete type here.
Solution::~Solution() = default;

// ---- values

void Solution::setVariableValue(std::int32_t index, double value) {
  if (isLocked) throw CVantorelException(-10000, "Solution is locked because it is on a queue.");
  const std::size_t i = checkIndex("Variable", index, varValues.size());
  // The definition's getVariable, in place: the generators set every value of every candidate.
  const auto& variables = vantorelDef->allVariables;
  const CVantorelVariable& variable = *variables[checkIndex("Variable", index, variables.size())];
  varValues[i] = value;
  const std::uint32_t kinds = variable.kindBits();
  if (valuesCopied.load(std::memory_order_relaxed) &&
      (kinds & CVantorelVariable::kUserControlledKindBit) == 0)
    copiedDecisionWrites.fetch_add(1, std::memory_order_release);
  const double lower = variable.lowerBoundOfKind();
  double divisor = variable.upperBoundOfKind() - lower;
  if (divisor < 1e-5) divisor = 1.0;
  normVarValues[i] = (value - lower) / divisor;
}

void Solution::saveUnMapped() {
  if (unmappedValues) {
    unmappedValues->assign(varValues.begin(), varValues.end());
  } else {
    unmappedValues.emplace(varValues.begin(), varValues.end());
  }
}

double Solution::getUnMappedVariableValue(const CVantorelVariable& variable) const {
  if (unmappedValues) return (*unmappedValues)[checkIndex("Variable", variable.id, unmappedValues->size())];
  return varValues[checkIndex("Variable", variable.id, varValues.size())];
}

void Solution::copyVariables(const Solution& other, bool outputsOnly) {
  const auto& variables = vantorelDef->allVariables;
  const std::size_t n = std::min(variables.size(), other.varValues.size());
  for (std::size_t i = 0; i < n; ++i) {
    const CVantorelVariable& variable = *variables[i];
    if (outputsOnly && !isOutputVariable(variable)) continue;
    setVariableValue(variable.id,
                     other.varValues[checkIndex("Variable", variable.id, other.varValues.size())]);
  }
}

void Solution::copyValuesFrom(const Solution& other) {
  copyVariables(other, false);
  // The slot made for an absent objective is copied too: it matches the same slot here.
  for (const auto& entry : other.objectiveValues) {
    OutputValues* slot = objectiveSlot(entry.element.get());
    if (slot != nullptr) slot->solutionValue = entry.values.solutionValue;
  }
  countObjectiveWrite();
}

void Solution::copyUserControlledFrom(const Solution& other) {
  copyVariables(other, true);
}

void Solution::copySolutionMetaData(const Solution& source, Solution& destination) {
  for (const auto& [key, value] : source.metadata) destination.metadata[key] = value;
}

// ---- outputs

void Solution::allocateOutputs() {
  completionOrderMap.clear();
  objectiveValues.clear();
  requirementValues.clear();
  // An unordered map's clear zeroes its bucket array even when it is empty (a memset call for
  // every new solution, whose map is empty).
  if (!requirementSlots.empty()) requirementSlots.clear();
  userControlledVariableValues.clear();
  const auto& objective = vantorelDef->objective;
  if (const CVantorelMultiObjective* multi = objective ? objective->asMultiObjective() : nullptr) {
    for (const auto& member : multi->objectives) objectiveValues.push_back({member, OutputValues()});
  }
  // A definition without an objective still gets one slot, standing for the absent objective.
  objectiveValues.push_back({objective, OutputValues()});
  auto addRequirement = [this](const std::shared_ptr<CVantorelRequirement>& requirement) {
    if (!requirement || requirementSlots.count(requirement->uuid) != 0) return;
    requirementSlots.emplace(requirement->uuid, requirementValues.size());
    requirementValues.push_back({requirement, OutputValues()});
  };
  for (const auto& requirement : vantorelDef->requirements) addRequirement(requirement);
  for (const auto& orRequirement : vantorelDef->orRequirements) {
    if (!orRequirement) continue;
    for (const auto& member : orRequirement->requirements) addRequirement(member);
  }
  for (const auto& variable : vantorelDef->allVariables) {
    if (isOutputVariable(*variable)) userControlledVariableValues.push_back({variable, OutputValues()});
  }
  replicationsCompleteSet.clear();
  countObjectiveWrite();
}

OutputValues* Solution::objectiveSlot(const CVantorelObjective* objective) {
  for (auto& entry : objectiveValues) {
    const bool same = entry.element == nullptr ? objective == nullptr
                                               : objective != nullptr && entry.element->equals(*objective);
    if (same) return &entry.values;
  }
  return nullptr;
}

const OutputValues* Solution::objectiveSlot(const CVantorelObjective* objective) const {
  return const_cast<Solution*>(this)->objectiveSlot(objective);
}

double Solution::getObjectiveValue() const {
  const OutputValues* slot = objectiveSlot(vantorelDef->objective.get());
  if (slot == nullptr) throw CVantorelException(-11045);
  return slot->solutionValue;
}

double Solution::getObjectiveValue(const CVantorelObjective& objective) const {
  const OutputValues* slot = objectiveSlot(&objective);
  if (slot == nullptr) throw CVantorelException(-11045);
  return slot->solutionValue;
}

void Solution::setObjectiveValue(const CVantorelObjective& objective, double value) {
  OutputValues* slot = objectiveSlot(&objective);
  if (slot == nullptr) return;
  slot->solutionValue = value;
  countObjectiveWrite();
}

double Solution::getRequirementValue(const CVantorelRequirement& requirement) const {
  const auto slot = requirementSlots.find(requirement.uuid);
  if (slot == requirementSlots.end()) throw CVantorelException(-11075);
  return requirementValues[slot->second].values.solutionValue;
}

void Solution::setRequirementValue(const CVantorelRequirement& requirement, double value) {
  const auto slot = requirementSlots.find(requirement.uuid);
  if (slot == requirementSlots.end()) return;
  requirementValues[slot->second].values.solutionValue = value;
}

// ---- identity, duplicates and order

namespace {

// The hash code of one decision variable's value; kinds is the variable's kindBits(), read once
// by the caller, startingPrecision the search's starting variable precision. The kind tests are
// variableCast's. The continuous class (its kind bits name it exactly) is zero-one only with
// exactly one exclusive range, so without one its bounds are not read through the virtual test.
// Inlined into the hash's loop, which calls it for every variable of every query.
[[gnu::always_inline]] inline std::int32_t variableHashCode(const CVantorelVariable& variable,
                                                            std::uint32_t kinds, double x,
                                                            double startingPrecision) {
  const bool zeroOne = kinds == CVantorelContinuousVariable::kKindBit
                           ? variable.exclusiveLowerBounds.size() == 1 && variable.isZeroOne()
                           : variable.isZeroOne();
  if (zeroOne) return toInt32(x);
  if ((kinds & CVantorelDiscreteVariable::kKindBit) != 0) {
    const auto& discrete = static_cast<const CVantorelDiscreteVariable&>(variable);
    return toInt32((x - variable.originalLowerBound) / discrete.stepSize + 0.5);
  }
  if ((kinds & CVantorelEnumerationVariable::kKindBit) != 0) {
    return static_cast<const CVantorelEnumerationVariable&>(variable).GetEnumerationIndex(x);
  }
  if ((kinds & CVantorelPermutationVariable::kKindBit) != 0) return toInt32((x - 1.0) + 0.5);
  double quantum = (variable.originalUpperBound - variable.originalLowerBound) * startingPrecision;
  if (-1e-05 < quantum && quantum < 1e-05) quantum = 1e-05;
  return toInt32((x - variable.originalLowerBound) / quantum + 0.5);
}

}  // namespace

void Solution::calculateHashValue() {
  hashValue = 0;
  std::int32_t h = 0;
  std::int32_t radix = 1;
  // Read once: nothing the loop calls changes the parameters.
  const double startingPrecision = vantorelDef->searchParams->STARTING_VARIABLE_PRECISION;
  const double* values = varValues.data();
  const std::size_t count = varValues.size();
  for (const auto& entry : vantorelDef->allVariables) {
    const CVantorelVariable& variable = *entry;
    const std::uint32_t kinds = variable.kindBits();
    // Output (and expression) variables and or-selectors have no code.
    if ((kinds & (CVantorelVariable::kUserControlledKindBit | CVantorelVariable::kOrSelectorKindBit)) != 0)
      continue;
    const double x = values[checkIndex("Variable", variable.id, count)];
    const std::int32_t code = variableHashCode(variable, kinds, x, startingPrecision);
    if (h < std::numeric_limits<std::int32_t>::max() / radix) {
      h = wrapMul(h, radix);
    } else {
      h = h / 17;
    }
    h = wrapAdd(h, code);
    radix = variable.hashMultiplier >= 1 ? variable.hashMultiplier : 1;
  }
  hashValue = h;
}

bool Solution::isEqual(const Solution& other, double tolerance) const {
  for (const auto& variable : vantorelDef->decVarsList) {
    const std::size_t i = checkIndex("Variable", variable->id, varValues.size());
    const double mine = varValues[i];
    const double theirs = other.varValues[checkIndex("Variable", variable->id, other.varValues.size())];
    if (std::fabs(theirs - mine) > variable->varRange * tolerance) return false;
  }
  return true;
}

template <bool afresh>
Solution::OrderKey Solution::keyFor(const VariableValidityTest* variables) {
  OrderKey key;
  key.iteration = iteration;
  const CVantorelObjective* objective = vantorelDef->objective.get();
  key.minimize = objective == nullptr || objective->isMinimize;
  try {
    if constexpr (afresh) {
      key.feasible = testFeasibility(variables);
    } else {
      key.feasible = isFeasible(variables);
    }
    key.feasibilityKnown = true;
    key.objective = getObjectiveValue();
    key.objectiveKnown = true;
  } catch (const CVantorelException&) {
    // The part that failed makes the solution compare equal wherever that part decides.
  }
  return key;
}

Solution::OrderKey Solution::orderKey(const VariableValidityTest* variables) {
  return keyFor<false>(variables);
}

Solution::OrderKey Solution::orderKeyTestedAfresh(const VariableValidityTest* variables) {
  return keyFor<true>(variables);
}

std::int32_t Solution::compareTo(Solution& other) {
  return compareKeys(orderKey(), other.orderKey());
}

namespace {

// A key that orders two fully known solutions exactly as compareKeys does: infeasible after
// feasible, then the objective mapped onto unsigned integers in the total order of doubles
// (all bits flipped when maximising; every NaN the largest in both directions), then the
// iteration, then the position (which keeps the sort stable).
struct DirectKey {
  bool infeasible;
  std::uint64_t objective;
  std::int32_t iteration;
  std::uint32_t position;

  bool operator<(const DirectKey& other) const {
    if (infeasible != other.infeasible) return !infeasible;
    if (objective != other.objective) return objective < other.objective;
    if (iteration != other.iteration) return iteration < other.iteration;
    return position < other.position;
  }
};

std::uint64_t totalOrderBits(double x, bool minimize) {
  if (std::isnan(x)) return ~std::uint64_t{0};
  std::uint64_t bits = std::bit_cast<std::uint64_t>(x);
  bits = (bits >> 63) != 0 ? ~bits : bits | (std::uint64_t{1} << 63);
  return minimize ? bits : ~bits;
}

// Bottom-up merge sort of the positions by compareKeys: stable, and its indices stay within
// the list whatever the comparisons answer (a solution that compares equal to everything is
// not a strict weak order, which the standard sorts may not be given).
std::vector<std::uint32_t> mergeSortPositions(const std::vector<Solution::OrderKey>& keys) {
  const std::size_t n = keys.size();
  std::vector<std::uint32_t> run(n);
  for (std::size_t i = 0; i < n; ++i) run[i] = static_cast<std::uint32_t>(i);
  std::vector<std::uint32_t> merged(n);
  for (std::size_t width = 1; width < n; width *= 2) {
    for (std::size_t lo = 0; lo < n; lo += 2 * width) {
      const std::size_t mid = std::min(lo + width, n);
      const std::size_t hi = std::min(lo + 2 * width, n);
      std::size_t left = lo;
      std::size_t right = mid;
      std::size_t out = lo;
      while (left < mid && right < hi) {
        // The right element goes first only when it is strictly better: ties keep their order.
        merged[out++] =
            Solution::compareKeys(keys[run[right]], keys[run[left]]) < 0 ? run[right++] : run[left++];
      }
      while (left < mid) merged[out++] = run[left++];
      while (right < hi) merged[out++] = run[right++];
    }
    run.swap(merged);
  }
  return run;
}

}  // namespace

void Solution::sortBestFirst(std::vector<std::shared_ptr<Solution>>& solutions) {
  const std::size_t n = solutions.size();
  if (n > std::numeric_limits<std::uint32_t>::max())
    throw CVantorelException(-10000, "Too many solutions to sort.");
  std::vector<OrderKey> keys;
  keys.reserve(n);
  bool allKnown = true;
  for (const auto& solution : solutions) {
    keys.push_back(solution->orderKey());
    allKnown = allKnown && keys.back().feasibilityKnown && keys.back().objectiveKnown;
  }
  std::vector<std::uint32_t> order;
  if (allKnown) {
    // Every key is known: the order is a total order, and a direct key sorts faster.
    std::vector<DirectKey> direct;
    direct.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
      const OrderKey& key = keys[i];
      direct.push_back({!key.feasible, totalOrderBits(key.objective, key.minimize), key.iteration,
                        static_cast<std::uint32_t>(i)});
    }
    std::sort(direct.begin(), direct.end());
    order.reserve(n);
    for (const DirectKey& key : direct) order.push_back(key.position);
  } else {
    order = mergeSortPositions(keys);
  }
  std::vector<std::shared_ptr<Solution>> sorted;
  sorted.reserve(n);
  for (const std::uint32_t position : order) sorted.push_back(std::move(solutions[position]));
  solutions = std::move(sorted);
}

}  // namespace vantorel
