// The pick-N and selection repairs of Solution: zero-one variables are switched on one at a
// time in the order of the candidate's values (highest first, runs of equal values in a
// random order seeded from the definition's MapToFeasibleData), testing the linear
// constraints after each step. Neither calls the LP solver. Both hold the definition's
// mappingLock for their whole duration.
#include <cstdint>
#include <mutex>
#include <vector>

#include "mapping/MappingSupport.h"
#include "model/CVantorelConstraint.h"
#include "model/CVantorelException.h"
#include "model/CVantorelVariable.h"
#include "numeric/Sort.h"
#include "platform/Numbers.h"
#include "search/MapToFeasibleData.h"
#include "search/TerminationReason.h"
#include "search/VantorelDefinition.h"
#include "solution/Solution.h"

namespace vantorel {

using mapping::kMapTolerance;

namespace {

// Strictly between 0.99999 and 1.00001: the variable is on.
bool isOn(double value) {
  return 0.99999 < value && value < 1.00001;
}

// Makes the scratch arrays when they are absent (or were made for another variable count);
// true when they were made by this call.
bool makeArrays(VantorelDefinition& definition, MapToFeasibleData& data) {
  const std::size_t n = definition.allVariables.size();
  if (data.mapIndices && data.mapIndices->size() == n) return false;
  data.mapIndices = std::vector<std::int32_t>(n, 0);
  data.mapReset.assign(n, false);
  // Filled before the selection repair's first-call check, so that the arrays that stay after
  // a failed check still know the zero-one variables.
  data.mapVariables.assign(n, false);
  for (std::size_t j = 0; j < n; ++j) {
    data.mapVariables[j] = definition.getVariable(static_cast<std::int32_t>(j))->isZeroOne();
  }
  data.mapDependencies.clear();
  data.mapDependencyNeedsMember.clear();
  return true;
}

}  // namespace

void Solution::orderMapIndicesByValue() {
  std::scoped_lock lock(vantorelDef->mappingLock);
  MapToFeasibleData& data = *vantorelDef->solutionMappingData;
  makeArrays(*vantorelDef, data);
  std::vector<std::int32_t>& order = *data.mapIndices;
  const auto n = static_cast<std::int32_t>(order.size());
  for (std::int32_t i = 0; i < n; ++i) {
    order[static_cast<std::size_t>(i)] = i;
    data.mapReset[static_cast<std::size_t>(i)] = false;
  }
  if (n == 0) return;
  Sort::indexDescending(0, n - 1, order, varValues);
  auto value = [&](std::int32_t position) {
    return varValues[static_cast<std::size_t>(order[static_cast<std::size_t>(position)])];
  };
  auto shuffle = [&](std::int32_t a, std::int32_t b) {
    OrderedNumberEngine engine = mapping::orderEngine(data.mapRandomSeed, 234);
    data.mapRandomSeed = wrapAdd(data.mapRandomSeed, 1);
    engine.randomize(a, b, order.data());
  };
  // The element that ends a run never starts the next one; at the last position the final run
  // is shuffled together with the last element.
  std::int32_t start = 0;
  double reference = value(0);
  bool fresh = false;
  for (std::int32_t i = 1; i < n; ++i) {
    const double x = value(i);
    if (fresh) {
      fresh = false;
      reference = x;
      start = i;
      continue;
    }
    if (!(reference - kMapTolerance < x && x < reference + kMapTolerance)) {
      if (start != i - 1) shuffle(start, i - 1);
      fresh = true;
    }
    if (i == n - 1 && start != i) shuffle(start, i);
  }
}

bool Solution::mapToFeasibleWithMpickN() {
  std::scoped_lock lock(vantorelDef->mappingLock);
  MapToFeasibleData& data = *vantorelDef->solutionMappingData;
  makeArrays(*vantorelDef, data);
  orderMapIndicesByValue();
  const std::vector<std::int32_t>& order = *data.mapIndices;
  Solution trial(*vantorelDef);
  for (std::size_t j = 0; j < order.size(); ++j)
    trial.varValues[j] = data.mapVariables[j] ? 0.0 : varValues[j];
  for (const std::int32_t k : order) {
    const auto at = static_cast<std::size_t>(k);
    if (!data.mapVariables[at]) continue;
    trial.varValues[at] = 1.0;
    if (trial.isValidSolution()) {
      copyValuesFrom(trial);
      mapToFeasibleWithoutMIP(false);
      return true;
    }
  }
  return false;
}

bool Solution::mapToFeasibleWithSelection() {
  std::scoped_lock lock(vantorelDef->mappingLock);
  MapToFeasibleData& data = *vantorelDef->solutionMappingData;
  if (makeArrays(*vantorelDef, data)) buildSelectionDependencies();
  orderMapIndicesByValue();
  const std::vector<std::int32_t>& order = *data.mapIndices;
  Solution trial(*vantorelDef);
  std::vector<std::int32_t> switchedOn;
  for (const std::int32_t k : order) {
    const auto at = static_cast<std::size_t>(k);
    if (!data.mapVariables[at]) {
      trial.varValues[at] = varValues[at];
    } else if (isOn(trial.varValues[at])) {
      continue;
    } else if (varValues[at] < 0.5) {
      continue;
    } else {
      switchedOn.clear();
      switchOnWithDependencies(trial, k, switchedOn);
      if (!trial.isValidSolution()) {
        for (const std::int32_t j : switchedOn) trial.varValues[static_cast<std::size_t>(j)] = 0.0;
        data.mapReset.assign(data.mapReset.size(), false);
      }
    }
  }
  copyValuesFrom(trial);
  mapToFeasibleWithoutMIP(false);
  return true;
}

void Solution::switchOnWithDependencies(Solution& trial, std::int32_t key,
                                        std::vector<std::int32_t>& switchedOn) {
  MapToFeasibleData& data = *vantorelDef->solutionMappingData;
  const auto at = static_cast<std::size_t>(key);
  trial.varValues[at] = 1.0;
  data.mapReset[at] = true;
  switchedOn.push_back(key);
  if (at >= data.mapDependencies.size()) return;
  const auto& groups = data.mapDependencies[at];
  for (std::size_t g = 0; g < groups.size(); ++g) {
    if (!data.mapDependencyNeedsMember[at][g] || groups[g].empty()) continue;
    bool anyOn = false;
    for (const std::int32_t member : groups[g])
      anyOn = anyOn || isOn(trial.varValues[static_cast<std::size_t>(member)]);
    if (anyOn) continue;
    // The member of largest candidate value, the first of equal values.
    std::int32_t chosen = groups[g].front();
    for (const std::int32_t member : groups[g]) {
      if (varValues[static_cast<std::size_t>(member)] > varValues[static_cast<std::size_t>(chosen)])
        chosen = member;
    }
    trial.varValues[static_cast<std::size_t>(chosen)] = 1.0;
    data.mapReset[static_cast<std::size_t>(chosen)] = true;
    switchedOn.push_back(chosen);
  }
}

void Solution::buildSelectionDependencies() {
  MapToFeasibleData& data = *vantorelDef->solutionMappingData;
  const std::size_t n = vantorelDef->allVariables.size();
  data.mapDependencies.assign(n, {});
  data.mapDependencyNeedsMember.assign(n, {});
  for (const auto& constraint : vantorelDef->currentConstraints) {
    if (constraint->classification != 11 && constraint->classification != 12) continue;
    std::int32_t key = -1;
    std::vector<std::int32_t> group;
    group.reserve(constraint->variables.empty() ? 0 : constraint->variables.size() - 1);
    for (const auto& term : constraint->variables) {
      const double c = term.coefficient;
      if (0.99999 < c && c < 1.00001) {
        key = term.variable->id;
      } else if (-1.00001 < c && c < -0.99999) {
        group.push_back(term.variable->id);
      }
    }
    if (key < 0 || static_cast<std::size_t>(key) >= n) continue;
    data.mapDependencies[static_cast<std::size_t>(key)].push_back(std::move(group));
    // key - members <= 0 (or = 0) needs a member on once the key is on; >= 0 does not.
    data.mapDependencyNeedsMember[static_cast<std::size_t>(key)].push_back(constraint->getConstraintType() !=
                                                                           2);
  }
  Solution allOff(*vantorelDef);
  for (const auto& variable : vantorelDef->allVariables) {
    if (!variable->isInConstraint)
      allOff.varValues[static_cast<std::size_t>(variable->id)] = variable->GetLowerBound();
  }
  if (!allOff.isValidSolution()) {
    storeTerminationReason(vantorelDef->terminationReason, TerminationReason::Infeasible);
    throw CVantorelException(-1201);
  }
}

}  // namespace vantorel
