// Enumeration: full enumeration, select-N subsets and pseudo-enumeration of a discrete space.
#include "generators/Enumeration.h"

#include <algorithm>
#include <cstddef>
#include <limits>
#include <numeric>
#include <typeinfo>

#include "generators/Provenance.h"
#include "model/CVantorelEnumerationVariable.h"
#include "model/CVantorelException.h"
#include "model/CVantorelPermutationVariable.h"
#include "model/CVantorelVariable.h"
#include "model/VariablesByType.h"
#include "search/CVantorelSearchParameters.h"
#include "search/EnumerationGeneratorData.h"
#include "search/NumberEngine.h"
#include "search/PermutationAlgorithms.h"
#include "search/VantorelDefinition.h"
#include "solution/GeneratorIds.h"
#include "solution/Solution.h"
#include "solution/UnevaluatedSolutionManager.h"

namespace vantorel {

namespace {

std::int32_t sizeOf(std::size_t n) {
  return static_cast<std::int32_t>(std::min<std::size_t>(n, std::numeric_limits<std::int32_t>::max()));
}

}  // namespace

Enumeration::Enumeration(VantorelDefinition& definition, double precision, EnumerationGeneratorData& data)
    : SolutionGenerator(definition, precision), enumerationData(data) {}

std::int32_t Enumeration::queueLength() const {
  return vantorelDef->queueUnevaluated->getNumberOfSolutions();
}

std::int64_t Enumeration::numberOfSubsets(std::int64_t m, std::int64_t k) {
  if (k < 0 || k > m) return 0;
  k = std::min(k, m - k);
  // After step i, c is the number of i-subsets of m - k + i elements: c * (m - k + i) / i,
  // an exact division. Dividing c and i by their common factor first keeps every product
  // exact; a product beyond the int64 range saturates.
  std::int64_t c = 1;
  for (std::int64_t i = 1; i <= k; ++i) {
    const std::int64_t g = std::gcd(c, i);
    const std::int64_t a = c / g;
    const std::int64_t b = (m - k + i) / (i / g);
    if (a > std::numeric_limits<std::int64_t>::max() / b) return std::numeric_limits<std::int64_t>::max();
    c = a * b;
  }
  return c;
}

void Enumeration::generateSolutions() {
  EnumerationGeneratorData& data = enumerationData;
  VantorelDefinition& def = *vantorelDef;
  if (!data.isEnumerable) return;
  if (def.stopSolutionGeneration) return;
  varPrecision = searchParams->ENDING_VARIABLE_PRECISION;
  enumVars = modelVariables->getVarsByType(VariablesByType::Enumerator);
  const std::int64_t discreteSolutions = def.getNumberOfDiscreteSolutions();
  const std::int64_t iterations = def.numberOfIterations;
  if (iterations >= discreteSolutions || data.isFillEnumerationFailed) {
    fullEnumeration();
    return;
  }
  if (data.isFillEnumeration || !def.isMPickN || def.mPickNMax < data.numberOfVariablesToFix) {
    fill();
    return;
  }
  if (data.thisNumComplete && !startNextSubsetSize()) return;
  while (queueLength() <= searchParams->ENUM_SUBSET_MAX_TRUE && !data.thisNumComplete) {
    fullSubsetCount = 0;
    data.thisNumComplete = generateSelectNSolutions();
  }
}

// ---- full enumeration

void Enumeration::fullEnumeration() {
  VantorelDefinition& def = *vantorelDef;
  if (!EnumerationGeneratorData::isWithinSizeLimit(enumVars)) return;
  initialize();
  while (queueLength() <= searchParams->ENUM_SUBSET_MAX_TRUE && !def.fullEnumerationHasRun) {
    fullSubsetCount = 0;
    def.fullEnumerationHasRun = generateAllPossible();
    if (def.stopSolutionGeneration) return;
  }
}

void Enumeration::initialize() {
  EnumerationGeneratorData& data = enumerationData;
  if (data.fullEnumerationInitialized) return;
  data.fullEnumerationInitialized = true;
  std::vector<std::vector<double>> lists;
  lists.reserve(enumVars.size());
  for (const auto& variable : enumVars) lists.push_back(valuesOf(*variable));
  data.enumAllValues = std::move(lists);
  // The last index is the value tried last: none yet.
  std::vector<std::int32_t> index(enumVars.size(), 0);
  if (!index.empty()) index.back() = -1;
  data.enumValueIndex = std::move(index);
}

std::vector<double> Enumeration::valuesOf(const CVantorelVariable& variable) const {
  std::vector<double> values;
  if (const auto* position = variableCast<CVantorelPermutationVariable>(&variable)) {
    for (std::int32_t i = 1; i <= position->numberInGroup; ++i) values.push_back(static_cast<double>(i));
    return values;
  }
  if (typeid(variable) == typeid(CVantorelEnumerationVariable)) {
    return static_cast<const CVantorelEnumerationVariable&>(variable).values;
  }
  const double lower = variable.GetLowerBound();
  const double upper = variable.GetUpperBound();
  if (CVantorelVariable::isWithinTolerance(lower, upper)) return {lower};
  if (variable.isRestrictedToBounds()) return {lower, upper};
  // The grid from the lower bound by repeated steps, up to the count of values; a step that
  // passes the upper bound first leaves the list shorter rather than padded.
  const std::int32_t count = variable.getNumberOfValues();
  if (count > 0) values.reserve(static_cast<std::size_t>(count));
  double x = lower;
  while (sizeOf(values.size()) < count && x <= upper) {
    values.push_back(x);
    x += variable.GetStepSize();
  }
  return values;
}

bool Enumeration::generateAllPossible() {
  try {
    currentValues.assign(enumVars.size(), 0.0);
    return buildSolution(0);
  } catch (...) {
    throw CVantorelException(-10000,
                             "CEnumeration: Enumerations encounter an error while building solutions");
  }
}

bool Enumeration::buildSolution(std::int32_t level) {
  // The odometer walked without recursion, so a model of many variables needs no deep stack.
  // The state: the indices of the levels above the last are their current values, the last
  // level's index is the value tried last (-1 before its first). Running off the end of the
  // walk leaves the levels from `level` on as a fresh walk finds them (0, the last -1).
  const std::int32_t k = sizeOf(enumVars.size());
  if (k == 0 || level >= k) return true;
  const std::vector<std::vector<double>>& lists = enumerationData.enumAllValues.value();
  std::vector<std::int32_t>& index = enumerationData.enumValueIndex.value();
  if (sizeOf(lists.size()) != k || sizeOf(index.size()) != k || level < 0)
    throw CVantorelException(-10000, "CEnumeration: value lists do not match the enumerated variables");
  const auto length = [&](std::int32_t v) { return sizeOf(lists[static_cast<std::size_t>(v)].size()); };
  const auto at = [&](std::int32_t v) -> std::int32_t& { return index[static_cast<std::size_t>(v)]; };
  const auto restart = [&] {
    for (std::int32_t v = level; v < k - 1; ++v) at(v) = 0;
    at(k - 1) = -1;
    return true;
  };
  for (std::int32_t v = level; v < k; ++v) {
    if (length(v) == 0) return restart();
  }
  const std::int32_t limit = searchParams->ENUM_SUBSET_MAX_TRUE;
  for (;;) {
    if (vantorelDef->stopSolutionGeneration) return false;
    if (at(k - 1) + 1 < length(k - 1)) {
      at(k - 1) += 1;
    } else {
      std::int32_t p = k - 2;
      while (p >= level && at(p) + 1 >= length(p)) --p;
      if (p < level) return restart();
      at(p) += 1;
      for (std::int32_t v = p + 1; v < k - 1; ++v) at(v) = 0;
      at(k - 1) = 0;
    }
    for (std::int32_t v = 0; v < k; ++v) {
      currentValues[static_cast<std::size_t>(v)] =
          lists[static_cast<std::size_t>(v)][static_cast<std::size_t>(at(v))];
    }
    if (addSolutionFromArray(currentValues)) fullSubsetCount += 1;
    if (fullSubsetCount >= limit) return false;
  }
}

bool Enumeration::addSolutionFromArray(const std::vector<double>& values) {
  auto candidate = std::make_shared<Solution>(*vantorelDef);
  for (std::size_t i = 0; i < enumVars.size() && i < values.size(); ++i) {
    candidate->setVariableValue(enumVars[i]->id, values[i]);
  }
  if (modelVariables->hasPermutationVariable &&
      !PermutationAlgorithms::checkPermutation(*vantorelDef, *candidate)) {
    return false;
  }
  stampProvenance(*this, *candidate, SolutionGeneratorId::Enumeration);
  return addUnevaluatedSolutionWithoutMap(candidate);
}

// ---- select-N

bool Enumeration::startNextSubsetSize() {
  EnumerationGeneratorData& data = enumerationData;
  VantorelDefinition& def = *vantorelDef;
  std::int32_t k = data.numberOfVariablesToFix < 0 ? def.mPickNMin : data.numberOfVariablesToFix + 1;
  // No subset has fewer than no variables.
  k = std::max(k, 0);
  data.numberOfVariablesToFix = k;
  // Past the largest size, or past the number of variables (no larger subsets exist), every
  // size is done.
  if (k > def.mPickNMax || static_cast<std::size_t>(k) > varList.size()) {
    def.fullEnumerationHasRun = true;
    return false;
  }
  if (static_cast<std::int64_t>(def.numberOfIterations) <
      numberOfSubsets(static_cast<std::int64_t>(enumVars.size()), k)) {
    data.isFillEnumeration = true;
    return false;
  }
  std::vector<std::int32_t> selected(static_cast<std::size_t>(k));
  std::iota(selected.begin(), selected.end(), 0);
  data.selectedVariables = std::move(selected);
  data.thisNumComplete = false;
  return true;
}

bool Enumeration::generateSelectNSolutions() {
  const std::vector<std::int32_t>& selected = enumerationData.selectedVariables.value();
  const std::int32_t m = sizeOf(varList.size());
  const std::int32_t k = sizeOf(selected.size());
  // The one subset of size 0: every variable at its lower bound.
  if (k == 0) {
    addSubsetSolution();
    return true;
  }
  for (std::int32_t i = selected.front(); i <= m - k; ++i) {
    if (!setNthVariable(0, i)) return false;
  }
  return true;
}

bool Enumeration::setNthVariable(std::int32_t position, std::int32_t start) {
  // The subsets i0 < i1 < ... < ik-1 with the positions before `position` as they stand and
  // `position` at start (below the last position) or from start on (the last position), in
  // lexicographic order, walked without recursion.
  std::vector<std::int32_t>& selected = enumerationData.selectedVariables.value();
  const std::int32_t m = sizeOf(varList.size());
  const std::int32_t k = sizeOf(selected.size());
  if (position < 0 || position >= k) return true;
  const auto at = [&](std::int32_t p) -> std::int32_t& { return selected[static_cast<std::size_t>(p)]; };
  at(position) = start;
  for (std::int32_t p = position + 1; p < k; ++p) at(p) = at(p - 1) + 1;
  if (at(k - 1) >= m) return true;
  const std::int32_t lowestMoving = position == k - 1 ? position : position + 1;
  const std::int32_t limit = searchParams->ENUM_SUBSET_MAX_TRUE;
  for (;;) {
    if (addSubsetSolution()) fullSubsetCount += 1;
    if (fullSubsetCount >= limit) return false;
    // The next subset: the last position that can still rise by one rises, the ones after it
    // follow it closely.
    std::int32_t p = k - 1;
    while (p >= lowestMoving && at(p) >= m - k + p) --p;
    if (p < lowestMoving) return true;
    at(p) += 1;
    for (std::int32_t q = p + 1; q < k; ++q) at(q) = at(q - 1) + 1;
  }
}

bool Enumeration::addSubsetSolution() {
  auto candidate = std::make_shared<Solution>(*vantorelDef);
  for (const auto& variable : varList) candidate->setVariableValue(variable->id, variable->GetLowerBound());
  for (const std::int32_t i : enumerationData.selectedVariables.value()) {
    const CVantorelVariable& variable = *varList[static_cast<std::size_t>(i)];
    candidate->setVariableValue(variable.id, variable.GetUpperBound());
  }
  stampProvenance(*this, *candidate, SolutionGeneratorId::SelectNVariables);
  return addUnevaluatedSolutionWithoutMap(candidate);
}

// ---- pseudo-enumeration

void Enumeration::fill() {
  VantorelDefinition& def = *vantorelDef;
  if (!EnumerationGeneratorData::isWithinSizeLimit(enumVars)) return;
  // How often each sub-range of each variable was drawn in this call, all 1 at first.
  std::vector<std::vector<std::int64_t>> counts;
  counts.reserve(enumVars.size());
  for (const auto& variable : enumVars) {
    const std::int32_t n = variable->getNumberOfSubRanges();
    counts.emplace_back(static_cast<std::size_t>(std::max(n, 0)), 1);
  }
  // A permutation position has one sub-range, so an unmapped candidate would hold every
  // position at 1: never a permutation. Such a model goes through the mapping from the start,
  // which gives its positions a valid order.
  bool unmapped = !modelVariables->hasPermutationVariable;
  std::int64_t failures = 0;
  std::int32_t queued = 0;
  while (queued < searchParams->ENUM_SUBSET_MAX_PSEUDO) {
    auto candidate = std::make_shared<Solution>(def);
    for (std::size_t v = 0; v < enumVars.size(); ++v) {
      candidate->setVariableValue(enumVars[v]->id, drawValue(*enumVars[v], counts[v]));
    }
    stampProvenance(*this, *candidate, SolutionGeneratorId::Enumeration);
    const bool added =
        unmapped ? addUnevaluatedSolutionWithoutMap(candidate) : addUnevaluatedSolution(candidate);
    if (added) {
      queued += 1;
    } else {
      failures += 1;
    }
    if (failures > def.numberOfIterations) {
      if (!unmapped) {
        enumerationData.isFillEnumerationFailed = true;
        return;
      }
      unmapped = false;
      failures = 0;
    }
  }
}

double Enumeration::drawValue(const CVantorelVariable& variable, std::vector<std::int64_t>& counts) {
  NumberEngine& engine = vantorelDef->numberEngine;
  const std::int32_t n = sizeOf(counts.size());
  if (n <= 1) return variable.GetLowerBound();
  if (variable.isZeroOne()) return engine.getNextDouble() >= 0.5 ? 0.0 : 1.0;
  // Weights (largest count + 1) - count, normalised to sum 1: a value used less weighs more.
  const std::int64_t most = *std::max_element(counts.begin(), counts.end());
  std::vector<double> weights(counts.size());
  double sum = 0.0;
  for (std::size_t i = 0; i < counts.size(); ++i) {
    weights[i] = static_cast<double>(most + 1 - counts[i]);
    sum += weights[i];
  }
  for (double& w : weights) w /= sum;
  std::vector<double> low(counts.size());
  std::vector<double> high(counts.size());
  const std::int32_t index = engine.whichRange(weights.data(), n, low.data(), high.data());
  counts[static_cast<std::size_t>(index)] += 1;
  if (typeid(variable) == typeid(CVantorelEnumerationVariable)) {
    return static_cast<const CVantorelEnumerationVariable&>(variable).GetValueAt(index);
  }
  return variable.GetLowerBound() + static_cast<double>(index) * variable.GetStepSize();
}

}  // namespace vantorel
