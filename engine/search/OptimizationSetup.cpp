// The driver's set-up of a run: the steps that prepare the definition once, the search
// parameters it copies and checks, and the process-wide multiply-add it installs.
#include <algorithm>

#include "model/CVantorelDualRequirement.h"
#include "model/CVantorelException.h"
#include "model/CVantorelObjective.h"
#include "model/CVantorelOrRequirement.h"
#include "numeric/VTFMA.h"
#include "search/CVantorelSearchParameters.h"
#include "search/FrontierHooks.h"
#include "search/Optimization.h"
#include "search/TerminationReason.h"
#include "search/UserModelData.h"
#include "search/VantorelDefinition.h"
#include "solution/ReplicationSettings.h"
#include "solution/Timer.h"

namespace vantorel {

void Optimization::initializeOptimize() {
  if (isInitialized) return;
  isInitialized = true;
  try {
    runSetUpSteps();
  } catch (const CVantorelException&) {
    storeCode(TerminationReason::RunError);
    isInitialized = false;
    throw;
  }
}

void Optimization::runSetUpSteps() {
  VantorelDefinition& def = *vantorelDef;
  const CVantorelSearchParameters& sp = *def.searchParams;
  // A set-up that failed part-way left derived lists behind (objective lists, or-members,
  // produced constraints and selectors); running the steps again on top of them would double
  // them, so what set-up derives is reset first.
  if (setUpStarted) def.resetDerivedModel();
  setUpStarted = true;

  def.userModel = userModel.get();
  timer = std::make_unique<Timer>();
  initializeSearchParameters();
  if ((sp.META_DEFAULT & CVantorelSearchParameters::kSamplingModeBit) != 0) {
    def.useReplications = true;
    ReplicationSettings& rs = *def.replicationSettings;
    rs.runningHeatMapReplications = true;
    rs.minimumReplications = rs.heatMapMinReps;
    rs.maximumReplications = rs.heatMapMaxReps;
  }
  if (def.getNumberOfDecisionVariables() == 0) throw CVantorelException(-11071);
  if (!def.objective) throw CVantorelException(-11045);
  validateSearchParameters();
  def.buildVariableLists();
  def.buildObjectiveLists();
  def.currentIteration = 0;
  def.userStopped = false;
  def.stopSolutionGeneration = false;
  // The members of the or-requirements are filed as requirements of their own. A copy of the
  // list is walked: addRequirement appends to the definition's lists. The definition's reset
  // takes the members out of its list before a repeated set-up; the caller-side list keeps
  // them, so a member already there is not appended again.
  const auto orRequirements = def.orRequirements;
  for (const auto& orRequirement : orRequirements) {
    for (const auto& member : orRequirement->requirements) {
      member->isInOrRequirement = true;
      def.addRequirement(member);
      auto& callerSide = userModel->requirements;
      if (std::find(callerSide.begin(), callerSide.end(), member) == callerSide.end())
        callerSide.push_back(member);
    }
  }
  def.validateVariables();
  def.initializeStringConstraints();
  if (def.useReplications) {
    def.validateReplicationModel();
    def.replicationSettings->checkReplicationSettings();
  }
  def.initEvaluationManager(def.useReplications ? SolutionSource::NEWSOLUTIONWITHREPL
                                                : SolutionSource::NEWSOLUTION);
  def.initializeExclusiveRanges();
  def.initializeStringVariables();
  def.objective->checkExpression(&def);
  def.initializeOrConstraintVariables();
  def.initializePermutationGroups();
  def.initializeConstraintClassification();
  def.initializeLinearConstraints();
  def.clearChangeFlags();
  createSolutionFactory();
  def.initializeSolutionManagers();
  if (def.frontierHooks) def.frontierHooks->initialize(def);
  addUserSolutions();
}

void Optimization::initializeSearchParameters() {
  VantorelDefinition& def = *vantorelDef;
  const CVantorelSearchParameters& sp = *def.searchParams;
  def.maxBoundVariables = sp.LARGEVARIABLES;
  def.maxBoundConstraints = sp.LARGECONSTRAINTS;
  def.maxBoundProduct = sp.LARGEPRODUCT;
  // The two implementations live as long as the process, so a nested run that installs one
  // on another thread never frees the one in use.
  if (sp.DO_LEGACY_FMA) {
    VTFMA::install(VTLegacyFMA::instance());
  } else {
    VTFMA::install(VTFastFMA::instance());
  }
}

bool Optimization::validateSearchParameters() {
  vantorelDef->searchParams->validateSearchParameters();
  return true;
}

}  // namespace vantorel
