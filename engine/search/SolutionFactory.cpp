// The solution factory base: set-up of the precisions and of the generators' state records,
// the intake of every evaluated solution (best tracking, reference set, evaluated set,
// improvement test, frontier updates), the per-generator success counts, the precision
// schedule and the enumerability test.
#include "search/SolutionFactory.h"

#include <cmath>
#include <cstddef>

#include "model/CVantorelObjective.h"
#include "model/CVantorelSingleObjective.h"
#include "model/CVantorelVariable.h"
#include "model/VariablesByType.h"
#include "platform/Numbers.h"
#include "search/BinaryGeneratorData.h"
#include "search/CVantorelSearchParameters.h"
#include "search/CombinationGeneratorData.h"
#include "search/EfficientFrontier.h"
#include "search/EnumerationGeneratorData.h"
#include "search/FrontierHooks.h"
#include "search/KrigGeneratorData.h"
#include "search/PopulateGeneratorData.h"
#include "search/ReferenceSet.h"
#include "search/RegressionGeneratorData.h"
#include "search/VantorelDefinition.h"
#include "solution/EvaluatedSet.h"
#include "solution/Solution.h"
#include "solution/SolutionInfo.h"
#include "solution/SolutionManager.h"

namespace vantorel {

// The storage of the variable test a feasibility hold of the factory reads.
struct HeldFeasibilityTests {
  Solution::VariableValidityTest variables;
};

SolutionFactory::SolutionFactory(VantorelDefinition& definition)
    : heldTests(std::make_unique<HeldFeasibilityTests>()) {
  initializeFactory(definition);
}

SolutionFactory::~SolutionFactory() = default;

void SolutionFactory::generateSolutionsUsingNewBest(const std::shared_ptr<Solution>&) {}

bool SolutionFactory::isDone() {
  return false;
}

bool SolutionFactory::isEvaluated() {
  return false;
}

void SolutionFactory::restart() {}

void SolutionFactory::setStartingInfeasibleSolution(const std::shared_ptr<Solution>&) {}

SamplingGeneratorHooks* SolutionFactory::samplingGenerator() {
  return nullptr;
}

void SolutionFactory::initializeFactory(VantorelDefinition& definition) {
  vantorelDef = &definition;
  searchParams = definition.searchParams;
  objPrecision = searchParams->STARTING_OBJECTIVE_PRECISION;
  varPrecision = searchParams->STARTING_VARIABLE_PRECISION;
  modelVariables = definition.varsByType;

  // The iteration budget the schedule is sized for: the default limit stands for an open run.
  std::int32_t n = definition.numberOfIterations;
  if (n == VantorelDefinition::kDefaultNumberOfIterations) n = searchParams->DEFAULTNUMSOLUTIONS;
  // Half the budget, but no more than V^3 when the budget's cube root exceeds the number of
  // variables V, and no less than a twentieth of the budget.
  precisionIterations = n / 2;
  const double variableCount = static_cast<double>(definition.allVariables.size());
  if (std::pow(static_cast<double>(n / 2), 0.3333333333333333) > variableCount) {
    precisionIterations = toInt32(std::pow(variableCount, 3.0));
  }
  if (n / 20 > precisionIterations) precisionIterations = n / 20;

  canEnumerate();

  evaluatedSet = std::make_unique<EvaluatedSet>();
  refSet = std::make_unique<ReferenceSet>(definition);

  combinationData = std::make_unique<CombinationGeneratorData>();
  enumerationData = std::make_unique<EnumerationGeneratorData>();
  enumerationData->isEnumerable = isEnumerable;
  binaryData = std::make_shared<BinaryGeneratorData>();
  populateData = std::make_unique<PopulateGeneratorData>(binaryData);
  regressionData = std::make_unique<RegressionGeneratorData>();
  asyncKrigData = std::make_unique<KrigGeneratorData>();
  refsetKrigData = std::make_unique<KrigGeneratorData>();
}

void SolutionFactory::processEvaluatedSolution(const std::shared_ptr<Solution>& solution) {
  std::scoped_lock guard(factoryLock);
  Solution& s = *solution;
  s.penObjValue = s.getObjectiveValue();
  // From the best tracking to the progress test the solution, the best, the worst and the
  // reference set's best are asked for their feasibility several times each, and nothing in
  // between changes what that test reads: these steps record bests, penalties, ranges, list
  // places and counters only. The efficient frontier's check may move bounds, so a run that
  // keeps one tests afresh. The hold ends before the generators run.
  Solution::FeasibilityHold feasibilityHold(*vantorelDef, &heldTests->variables);
  if (vantorelDef->efficientFrontier != nullptr) feasibilityHold.release();
  checkForNewBest(solution);
  refSet->addSolution(solution);
  evaluatedSet->addSolution(solution);
  analyzeSolution(solution);

  const bool newFirst = evaluatedSet->isFirst(s) && searchParams->generateNewSolutions &&
                        !(vantorelDef->succeededLP && vantorelDef->stopOnSuccessfulLP);
  if (newFirst || vantorelDef->frontierHooks != nullptr) feasibilityHold.release();
  if (newFirst) generateSolutionsUsingNewBest(solution);
  if (vantorelDef->frontierHooks != nullptr) {
    vantorelDef->frontierHooks->updateObjectiveRanges(*vantorelDef, s);
    vantorelDef->frontierHooks->updateUndominated(solution);
  }
  if (!s.isFeasible()) setStartingInfeasibleSolution(solution);
}

void SolutionFactory::checkForNewBest(const std::shared_ptr<Solution>& solution) {
  const bool isNew = vantorelDef->isNewBestSolution(solution);
  if (isNew) vantorelDef->addToNewBests(*solution);
  updateInternalStats(*solution, isNew);
  if (vantorelDef->efficientFrontier != nullptr)
    vantorelDef->efficientFrontier->EfficientFrontierCheck(solution);
}

void SolutionFactory::updateInternalStats(const Solution& solution, bool isNewBest) {
  const SolutionInfo* info = solution.solutionInfo.get();
  if (info == nullptr) return;
  InternalStats& stats = vantorelDef->internalStats;
  const bool fromReferenceSet = info->referenceSetPosition >= 0;

  const auto g = static_cast<std::size_t>(info->algorithm < 0 ? 0 : info->algorithm);
  if (g < InternalStats::kGeneratorCount) {
    if (stats.m_GeneratorSuccess != nullptr) (*stats.m_GeneratorSuccess)[g] += 1;
    if (fromReferenceSet && stats.m_GeneratorRefSuccess != nullptr) (*stats.m_GeneratorRefSuccess)[g] += 1;
    if (isNewBest && stats.m_GeneratorBestSuccess != nullptr) (*stats.m_GeneratorBestSuccess)[g] += 1;
  }

  const std::int32_t operatorOffset = info->permutationAlgorithm - 1000;
  const auto p = static_cast<std::size_t>(operatorOffset < 0 ? 0 : operatorOffset);
  if (p != 0 && p < InternalStats::kPermutationCount) {
    if (stats.m_PGeneratorSuccess != nullptr) (*stats.m_PGeneratorSuccess)[p] += 1;
    if (fromReferenceSet && stats.m_PGeneratorRefSuccess != nullptr) (*stats.m_PGeneratorRefSuccess)[p] += 1;
    if (isNewBest && stats.m_PGeneratorBestSuccess != nullptr) (*stats.m_PGeneratorBestSuccess)[p] += 1;
  }
}

void SolutionFactory::analyzeSolution(const std::shared_ptr<Solution>& solution) {
  const std::shared_ptr<Solution> best = refSet->getBestSolution();
  if (best == nullptr) return;
  if (best.get() == solution.get()) {
    noChange = 0;
    return;
  }
  const bool solutionFeasible = solution->isFeasible();
  const bool bestFeasible = best->isFeasible();
  if (solutionFeasible == bestFeasible) {
    checkForImprovement(solution);
  } else if (solutionFeasible) {
    noChange = 0;
  } else {
    noChange = wrapAdd(noChange, 1);  // the precision test waits for the next comparable solution
  }
}

void SolutionFactory::checkForImprovement(const std::shared_ptr<Solution>& solution) {
  const std::shared_ptr<Solution> best = refSet->getBestSolution();
  if (best == nullptr) return;  // nothing to improve on yet
  const double threshold = refSet->objectiveRange() * objPrecision;
  const double v = solution->getObjectiveValue();
  const double w = best->getObjectiveValue();
  const CVantorelObjective* objective = vantorelDef->objective.get();
  const bool minimize = objective == nullptr || objective->isMinimize;
  const bool improved = minimize ? w > v + threshold : v > w + threshold;
  if (improved) {
    noChange = 0;
  } else {
    noChange = wrapAdd(noChange, 1);
  }
  if (noChange > precisionIterations) {
    changePrecision();
    noChange = 0;
  }
}

void SolutionFactory::changePrecision() {
  if (varPrecision > searchParams->ENDING_VARIABLE_PRECISION &&
      objPrecision > searchParams->ENDING_OBJECTIVE_PRECISION) {
    varPrecision /= 10.0;
    objPrecision /= 10.0;
  } else if (numAtPrecision < 3) {
    numAtPrecision += 1;
  } else {
    varPrecision = searchParams->STARTING_VARIABLE_PRECISION;
    objPrecision = searchParams->STARTING_OBJECTIVE_PRECISION;
    numAtPrecision = 0;
    // Only a single objective's cycles count towards the cycle stop rule.
    if (dynamic_cast<const CVantorelSingleObjective*>(vantorelDef->objective.get()) != nullptr) {
      autoStopCount = wrapAdd(autoStopCount, 1);
    }
  }
}

bool SolutionFactory::canEnumerate() {
  if (isEnumerationChecked) return isEnumerable;
  isEnumerationChecked = true;
  if (modelVariables != nullptr) {
    for (const auto& variable : modelVariables->getVarsByType(VariablesByType::AllNonUser)) {
      if (!variable->canEnumerate()) return false;
    }
    // Value lists beyond the enumeration's size limit count as a space that cannot be walked.
    if (!EnumerationGeneratorData::isWithinSizeLimit(
            modelVariables->getVarsByType(VariablesByType::Enumerator)))
      return false;
  }
  isEnumerable = true;
  return true;
}

void SolutionFactory::recheckSolutions() {
  const std::shared_ptr<Solution> best = refSet->getBestSolution();
  refSet->refSet->clearList(0);
  if (best != nullptr) refSet->addSolution(best);
}

}  // namespace vantorel
