// CenterOfGravity: the centroid of the reference set's current solutions.
#include "generators/CenterOfGravity.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "generators/FrontierMultiObjective.h"
#include "generators/Provenance.h"
#include "model/CVantorelDesignVariable.h"
#include "model/CVantorelTupleVariable.h"
#include "model/CVantorelVariable.h"
#include "model/VariablesByType.h"
#include "platform/Numbers.h"
#include "search/PermutationAlgorithms.h"
#include "search/ReferenceSet.h"
#include "search/VantorelDefinition.h"
#include "solution/Solution.h"
#include "solution/SolutionInfo.h"
#include "solution/SolutionManager.h"
#include "solution/Timer.h"

namespace vantorel {

namespace {

// The value of a variable in a solution.
double valueOf(const Solution& solution, const CVantorelVariable& variable) {
  return solution.varValues[static_cast<std::size_t>(variable.id)];
}

// The mean of the variable's values over the solutions (NaN for none).
double plainMean(const CVantorelVariable& variable, const std::vector<std::shared_ptr<Solution>>& solutions) {
  double sum = 0.0;
  for (const auto& solution : solutions) sum = sum + valueOf(*solution, variable);
  return sum / static_cast<double>(solutions.size());
}

// An index of 0..count - 1 from one uniform draw: the draw's share of count, truncated.
std::int64_t drawIndex(NumberEngine& engine, std::int64_t count) {
  const std::int64_t k = toInt64(engine.getNextDouble() * static_cast<double>(count));
  return std::min(k, count - 1);
}

}  // namespace

bool CenterOfGravity::isValidGenerator() const {
  if (refSet == nullptr || refSet->refSet->getNumberOfSolutions() < 2) return false;
  // In a frontier run the frontier's permission to add new candidates decides.
  const FrontierMultiObjective* frontier = frontierOf(*vantorelDef);
  return frontier == nullptr || frontier->multiobj_addNewUnevaluated;
}

void CenterOfGravity::generateSolutions() {
  if (!isValidGenerator()) return;
  const std::int64_t start = Timer::currentTimeMillis();
  addUnevaluatedSolution(createCOG());
  addGeneratorTime(*vantorelDef, SolutionGeneratorId::CenterOfGravity, start);
}

std::shared_ptr<Solution> CenterOfGravity::createCOG() {
  const SolutionList solutions = refSet->getRefSetSolutions();
  auto centroid = std::make_shared<Solution>(*vantorelDef);
  for (const auto& variable : varList) {
    double value;
    if (const auto* design = variableCast<CVantorelDesignVariable>(variable.get())) {
      value = mostFrequentGridValue(*design, solutions);
    } else if (const auto* tuple = variableCast<CVantorelTupleVariable>(variable.get())) {
      value = nearestMeanTuple(*tuple, solutions);
    } else {
      // The queueing path maps the mean onto the variable's steps and ranges.
      value = plainMean(*variable, solutions);
    }
    centroid->setVariableValue(variable->id, value);
  }
  stampProvenance(*this, *centroid, SolutionGeneratorId::CenterOfGravity);
  if (modelVariables->hasPermutationVariable) {
    centroid->solutionInfo->permutationAlgorithm =
        static_cast<std::int32_t>(PermutationAlgorithmId::CenterOfGravity);
    PermutationAlgorithms::GenerateVotingFromRefSet(*vantorelDef, solutions, *centroid);
  }
  return centroid;
}

double CenterOfGravity::mostFrequentGridValue(const CVantorelDesignVariable& variable,
                                              const SolutionList& solutions) {
  const double lower = variable.GetLowerBound();
  const double step = variable.GetStepSize();
  const std::int64_t gridSize = std::max<std::int64_t>(1, variable.gridCount());
  // Occurring grid indices and their counts, in grid order.
  std::map<std::int64_t, std::int32_t> counts;
  for (const auto& solution : solutions) {
    const double x = valueOf(*solution, variable);
    if (std::isnan(x)) continue;
    // The first grid value within the tolerance of x lies between these indices.
    const double tolerance = CVantorelVariable::kTolerance;
    const std::int64_t first = std::max<std::int64_t>(0, toInt64((x - tolerance - lower) / step));
    // Compared before adding, so a saturated index cannot overflow.
    const std::int64_t above = toInt64((x + tolerance - lower) / step);
    const std::int64_t last = above >= gridSize - 1 ? gridSize - 1 : above + 1;
    for (std::int64_t k = first; k <= last; ++k) {
      if (CVantorelVariable::isWithinTolerance(x, lower + static_cast<double>(k) * step)) {
        ++counts[k];
        break;
      }
    }
  }
  std::int32_t highest = 0;
  for (const auto& [index, count] : counts) highest = std::max(highest, count);
  std::vector<std::int64_t> tied;
  for (const auto& [index, count] : counts)
    if (count == highest) tied.push_back(index);
  std::int64_t chosen;
  if (tied.size() == 1) {
    chosen = tied.front();
  } else if (!tied.empty()) {
    chosen = tied[static_cast<std::size_t>(
        drawIndex(vantorelDef->numberEngine, static_cast<std::int64_t>(tied.size())))];
  } else {
    // No value lies on the grid: every grid value has the count 0 and all of them tie.
    chosen = drawIndex(vantorelDef->numberEngine, gridSize);
  }
  return lower + static_cast<double>(chosen) * step;
}

double CenterOfGravity::nearestMeanTuple(const CVantorelTupleVariable& variable,
                                         const SolutionList& solutions) const {
  std::vector<double> mean(static_cast<std::size_t>(variable.nDim), 0.0);
  std::int32_t selected = 0;
  for (const auto& solution : solutions) {
    // A value names the tuple of that 1-based index; one that names none is left out.
    const std::int32_t index = roundToInt32(valueOf(*solution, variable));
    if (index < 1 || index > variable.nTuples) continue;
    const auto& tuple = variable.tuples[static_cast<std::size_t>(index - 1)];
    for (std::size_t c = 0; c < mean.size(); ++c) mean[c] = mean[c] + tuple[c];
    ++selected;
  }
  if (selected == 0) return plainMean(variable, solutions);
  for (double& component : mean) component = component / static_cast<double>(selected);
  return static_cast<double>(variable.getTupleIndex(mean));
}

}  // namespace vantorel
