// The mapping driver of Solution: rounding onto bounds, grids, exclusive ranges and groups, the
// choice of repair for violated linear and or-constraints, the LP projection, the nonlinear
// step and the boundary moves of mapToConstraints. Every public operation holds the
// definition's mappingLock for its whole duration (see Solution.h for the lock order).
#include <algorithm>
#include <cstdint>
#include <mutex>
#include <vector>

#include "mapping/MappingSupport.h"
#include "mapping/SolutionMapper.h"
#include "model/CVantorelConstraint.h"
#include "model/CVantorelDiscreteVariable.h"
#include "model/CVantorelDualRequirement.h"
#include "model/CVantorelExchangeableGroup.h"
#include "model/CVantorelSelectionGroup.h"
#include "model/CVantorelStringConstraint.h"
#include "model/CVantorelVariable.h"
#include "model/OrVariable.h"
#include "platform/Numbers.h"
#include "search/CVantorelSearchParameters.h"
#include "search/VantorelDefinition.h"
#include "solution/DoubleRowComparator.h"
#include "solution/Solution.h"

namespace vantorel {

using mapping::KindGroup;
using mapping::kindGroupOf;
using mapping::kMapTolerance;

namespace {

// The sentinel of an unlimited entry of mapToConstraints: the largest 32-bit int as a double.
constexpr double kUnlimited = 2147483647.0;

bool isUnlimited(double change) {
  return 2147483646.99999 < change && change < 2147483647.00001;
}

// The rows of one exchangeable group sorted ascending, stably, by the lexicographic order.
void sortRows(std::vector<std::vector<double>>& rows) {
  std::stable_sort(rows.begin(), rows.end(), [](const std::vector<double>& a, const std::vector<double>& b) {
    return DoubleRowComparator::compare(a, b) < 0;
  });
}

}  // namespace

bool Solution::mapToFeasible(double precision) {
  std::scoped_lock lock(vantorelDef->mappingLock);
  return mapToFeasibleLocked(precision);
}

bool Solution::mapToFeasibleLocked(double precision, bool* settled) {
  const bool linearOK = mapLinearLocked(precision, settled);
  // Read once: the mapping changes values, never the requirement list. Without nonlinear
  // input requirements none is invalid, and with no constraint texts either the steps below
  // change no value.
  const bool nonlinearRequirements = vantorelDef->hasNonlinearInputRequirements();
  if (settled != nullptr && (nonlinearRequirements || !vantorelDef->constraintStrings.empty()))
    *settled = false;
  bool nonlinearOK = true;
  // The bisection toward the best evaluated solution first, the nested search when it fails.
  if (nonlinearRequirements && hasInvalidNonlinearInputRequirements()) {
    nonlinearOK = mapNonlinearFast(precision);
    if (!nonlinearOK) nonlinearOK = mapNonlinear(precision);
  }
  if (!vantorelDef->searchParams->bHANDLE_NONLINEAR) return linearOK;
  if (nonlinearOK) {
    for (const auto& constraint : vantorelDef->constraintStrings) {
      if (constraint->isLinear) continue;
      for (const auto& requirement : constraint->getAllRequirements()) {
        if (requirement->hasUserVariables) continue;
        constraint->solveEquation(*this);
        if (!requirement->isFeasibleForSolution(*this, requirement->lowerBound, requirement->upperBound)) {
          nonlinearOK = false;
        }
      }
    }
  }
  return linearOK && nonlinearOK;
}

bool Solution::mapLinear(double precision) {
  std::scoped_lock lock(vantorelDef->mappingLock);
  return mapLinearLocked(precision);
}

bool Solution::mapLinearLocked(double precision, bool* settled) {
  if (settled != nullptr) *settled = false;
  const bool firstSettled = mapToFeasibleWithoutMIPLocked(false);
  // Without constraints nothing runs between the two passes, so a settled first pass stands
  // for the second.
  const bool unconstrained = vantorelDef->currentConstraints.empty() && vantorelDef->orConstraints.empty();
  if (unconstrained && firstSettled) {
    if (settled != nullptr) *settled = true;
    return true;
  }
  if (unconstrained || isValidSolution()) {
    mapToFeasibleWithoutMIPLocked(false);
    return true;
  }
  bool repaired;
  if (vantorelDef->useMPICKNMapping) {
    repaired = mapToFeasibleWithMpickN();
  } else if (vantorelDef->useSelectionMapping) {
    repaired = mapToFeasibleWithSelection();
  } else if (vantorelDef->isResourceMappingOK) {
    repaired = mapToFeasibleWithResources(precision);
  } else if (vantorelDef->useTabuMapping) {
    repaired = mapToFeasibleWithTabu(precision);
  } else {
    repaired = mapToFeasibleWithMIP(precision);
  }
  if (!repaired) return false;
  for (const auto& variable : vantorelDef->allVariables) {
    const auto at = static_cast<std::size_t>(variable->id);
    varValues[at] = variable->mapSolutionValue(varValues[at]);
  }
  return isValidSolution();
}

void Solution::mapToFeasibleWithoutMIP(bool floorToGrid) {
  std::scoped_lock lock(vantorelDef->mappingLock);
  mapToFeasibleWithoutMIPLocked(floorToGrid);
}

bool Solution::mapToFeasibleWithoutMIPLocked(bool floorToGrid) {
  mapSelectionGroupLocked();
  // A repeat of the pass would give the same values when it is a clamp alone whose results
  // already pass the clamp's own tests: the groups are canonical only when there are none,
  // and grids and exclusive ranges are not known to be idempotent in floating point.
  bool settled = vantorelDef->selectionGroup.empty() && vantorelDef->exchangeableGroup.empty();
  for (const auto& variable : vantorelDef->allVariables) {
    const KindGroup group = kindGroupOf(*variable);
    if (group == KindGroup::Untouched) continue;
    const auto at = static_cast<std::size_t>(variable->id);
    if (group == KindGroup::Continuous && variable->getNumberOfExclusiveRanges() == 0) {
      // The common case on its own: a clamp and its test, the bounds read once.
      const double lb = variable->lowerBound;
      const double ub = variable->upperBound;
      double x = varValues[at];
      if (x < lb) {
        x = lb;
      } else if (x > ub) {
        x = ub;
      }
      if (x < lb || x > ub) settled = false;
      varValues[at] = x;
      continue;
    }
    double x = varValues[at];
    if (x < variable->lowerBound) {
      x = variable->lowerBound;
    } else if (x > variable->upperBound) {
      x = variable->upperBound;
    }
    varValues[at] = x;
    if (group != KindGroup::Continuous || variable->getNumberOfExclusiveRanges() != 0 ||
        x < variable->lowerBound || x > variable->upperBound) {
      settled = false;
    }
    const double lb = variable->lowerBound;
    if (group == KindGroup::Discrete) {
      const auto& discrete = static_cast<const CVantorelDiscreteVariable&>(*variable);
      if (!floorToGrid) {
        x = discrete.mapToStepSize(x);
      } else if (lb < variable->upperBound) {
        x = lb + discrete.stepSize * static_cast<double>(toInt32((x - lb) / discrete.stepSize));
      }
    } else if (group == KindGroup::OrSelector && variable->upperBound > lb) {
      x = lb + static_cast<double>(toInt32(x - lb + 0.5));
    }
    // Without exclusive ranges the mapping leaves x as it is; most variables have none.
    if (variable->getNumberOfExclusiveRanges() != 0) x = variable->mapToExclusiveRanges(x);
    varValues[at] = x;
  }
  return settled;
}

void Solution::mapSelectionGroup() {
  std::scoped_lock lock(vantorelDef->mappingLock);
  mapSelectionGroupLocked();
}

void Solution::mapSelectionGroupLocked() {
  for (const auto& group : vantorelDef->selectionGroup) {
    if (!group->m_SelectionVariable) continue;
    const double v = varValues[static_cast<std::size_t>(group->m_SelectionVariable->id)];
    const double off = group->valueIndicatingSelectionIsOff;
    if (off - kMapTolerance < v && v < off + kMapTolerance) {
      for (const auto& member : group->m_vVariables) setVariableValue(member->id, member->GetLowerBound());
    }
  }
  for (const auto& group : vantorelDef->exchangeableGroup) {
    const auto m = static_cast<std::size_t>(std::max<std::int32_t>(group->m_groupSize, 0));
    std::vector<std::vector<double>> rows;
    rows.reserve(group->m_vVariables.size());
    for (const auto& block : group->m_vVariables) {
      std::vector<double> row(m);
      for (std::size_t j = 0; j < m && j < block.size(); ++j)
        row[j] = varValues[static_cast<std::size_t>(block[j]->id)];
      rows.push_back(std::move(row));
    }
    sortRows(rows);
    for (std::size_t i = 0; i < rows.size(); ++i) {
      const auto& block = group->m_vVariables[i];
      for (std::size_t j = 0; j < m && j < block.size(); ++j) setVariableValue(block[j]->id, rows[i][j]);
    }
  }
}

bool Solution::mapToFeasibleWithMIP(double /*precision*/) {
  std::scoped_lock lock(vantorelDef->mappingLock);
  mapToFeasibleWithoutMIPLocked(false);
  if (isValidSolution()) return true;
  for (const auto& variable : vantorelDef->allVariables) {
    const KindGroup group = kindGroupOf(*variable);
    const auto at = static_cast<std::size_t>(variable->id);
    if (group == KindGroup::Discrete) {
      const auto& discrete = static_cast<const CVantorelDiscreteVariable&>(*variable);
      varValues[at] = (varValues[at] - variable->lowerBound) / discrete.stepSize;
    } else if (group == KindGroup::OrSelector) {
      varValues[at] = static_cast<double>(
          static_cast<const OrVariable&>(*variable).getFeasibleOrClosestToFeasibleConst(*this));
    }
  }
  if (!projectOntoConstraints()) return false;
  if (isValidSolution()) return true;
  if (!projectOntoConstraints()) return false;
  return isValidSolution();
}

bool Solution::projectOntoConstraints() {
  if (!vantorelDef->solutionMapper) return false;
  return vantorelDef->solutionMapper->mapSolution(*this);
}

bool Solution::mapToConstraints(std::int32_t variableIndex) {
  std::scoped_lock lock(vantorelDef->mappingLock);
  const std::size_t n = vantorelDef->allVariables.size();
  std::vector<double> maxChange(n, kUnlimited);
  double minRatio = kUnlimited;
  for (const auto& constraint : vantorelDef->currentConstraints) {
    const double lhs = constraint->getLHSValue(*this);
    const double rhs = constraint->rhs;
    if (lhs - kMapTolerance < rhs && rhs < lhs + kMapTolerance) return false;
    const double d = rhs - lhs;
    for (const auto& term : constraint->variables) {
      if (!(std::abs(term.coefficient) >= kMapTolerance)) continue;
      const double r = d / term.coefficient;
      const auto at = static_cast<std::size_t>(term.variable->id);
      if (at < n && r < maxChange[at]) maxChange[at] = r;
    }
    // A left-hand side of (nearly) zero has no relative slack: d / lhs would be infinite.
    if (std::abs(lhs) >= kMapTolerance) minRatio = std::min(minRatio, d / lhs);
  }
  if (variableIndex == -1) {
    if (minRatio == kUnlimited || (-kMapTolerance < minRatio && minRatio < kMapTolerance)) return false;
    for (std::size_t i = 0; i < n; ++i) {
      if (!isUnlimited(maxChange[i])) varValues[i] = varValues[i] * (1.0 + minRatio);
    }
  } else {
    if (variableIndex < 0 || static_cast<std::size_t>(variableIndex) >= n) return false;
    const auto k = static_cast<std::size_t>(variableIndex);
    if (isUnlimited(maxChange[k])) return false;
    varValues[k] += maxChange[k];
  }
  mapToFeasibleWithoutMIP(true);
  return true;
}

}  // namespace vantorel
