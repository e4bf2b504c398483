// The driver's side of the client's own solutions (suggested, required and evaluated ones):
// recording them, completing their replication groups, rebuilding them for the prepared
// definition and moving them into the suggested queue; and the metamodel hooks of the
// sampling mode (build, sampling run, prediction).
#include <cstddef>
#include <map>
#include <memory>
#include <vector>

#include "log/run/LogSetup.h"
#include "model/CVantorelException.h"
#include "model/CVantorelObjective.h"
#include "model/CVantorelVariable.h"
#include "search/CVantorelSearchParameters.h"
#include "search/Optimization.h"
#include "search/SamplingGeneratorHooks.h"
#include "search/SolutionFactory.h"
#include "search/VantorelDefinition.h"
#include "solution/ReplicationSettings.h"
#include "solution/Solution.h"

namespace vantorel {

namespace {

constexpr std::int32_t kSamplingBit = CVantorelSearchParameters::kSamplingModeBit;
// The sampling method's scoring bits; none set means the default scoring (bit 1).
constexpr std::int32_t kSamplingScoringBits = 0x7F;
constexpr std::int32_t kDefaultSamplingScoring = 0x2;

bool isSamplingMode(const CVantorelSearchParameters& sp) {
  return (sp.META_DEFAULT & kSamplingBit) != 0;
}

// A copy of the solution for the definition as it stands (values, objective values, hash and
// provenance), with the source's custom metadata.
std::shared_ptr<Solution> copyForDefinition(VantorelDefinition& def, const Solution& source) {
  auto copy = std::make_shared<Solution>(def, source);
  Solution::copySolutionMetaData(source, *copy);
  return copy;
}

}  // namespace

void Optimization::addSuggestedSolution(const CVantorelSolution& wrapper, bool evaluated, bool required) {
  if (!wrapper.solution) throw CVantorelException(-10000, "A solution must be given.");
  VantorelDefinition& def = *vantorelDef;
  Solution& solution = *wrapper.solution;
  // A solution made before set-up added the selector variables has no value for them; such a
  // variable keeps its suggested value.
  for (const auto& variable : def.allVariables) {
    if (variable->id >= 0 && static_cast<std::size_t>(variable->id) < solution.varValues.size()) {
      variable->suggestedValue = solution.varValues[static_cast<std::size_t>(variable->id)];
    }
  }
  solution.suggestedEvaluated = evaluated;
  solution.ignoreMapping = required;
  def.suggestedSolutions.push_back(wrapper.solution);
  // Suggestions added before set-up are written with the problem section instead.
  if (logSetup && isInitialized) logSetup->LogSuggestedSolution(solution);
}

void Optimization::addAnySuggestedSolutions() {
  // Before set-up there is no suggested queue: the set-up takes the listed suggestions.
  if (!vantorelDef->queueSuggested) return;
  if (!vantorelDef->suggestedSolutions.empty()) moveSuggestedSolutions();
}

void Optimization::addUserSolutions() {
  VantorelDefinition& def = *vantorelDef;
  if (def.suggestedSolutions.empty()) return;
  checkReplicationSolutions();
  // Rebuilt for the prepared definition, which may hold more variables (the or-selectors)
  // than when the client made them.
  for (auto& listed : def.suggestedSolutions) {
    const Solution& old = *listed;
    auto copy = copyForDefinition(def, old);
    copy->ignoreMapping = old.ignoreMapping;
    copy->suggestedEvaluated = old.suggestedEvaluated;
    // The copy holds every variable value, the outputs' included. An evaluated suggestion may
    // also carry its outputs per replication, which the evaluation manager hands its
    // replications out with; they are taken over too.
    for (const auto& entry : old.userControlledVariableValues) {
      for (const auto& [replication, value] : entry.values.replications) {
        copy->setReplicationValue(*entry.element, replication, value);
      }
    }
    copy->iteration = old.iteration;
    copy->replicationId = old.replicationId;
    listed = copy;
  }
  moveSuggestedSolutions();
}

void Optimization::checkReplicationSolutions() {
  VantorelDefinition& def = *vantorelDef;
  if (!def.useReplications) return;
  const ReplicationSettings& rs = *def.replicationSettings;
  const std::int32_t wanted = isSamplingMode(*def.searchParams) ? rs.heatMapMinReps : rs.minimumReplications;
  // The replicated suggestions by iteration, members in list order; the groups in the order
  // their first member stands in the list.
  std::vector<std::int32_t> iterations;
  std::map<std::int32_t, std::vector<std::shared_ptr<Solution>>> groups;
  for (const auto& solution : def.suggestedSolutions) {
    if (solution->replicationId <= 0) continue;
    auto& group = groups[solution->iteration];
    if (group.empty()) iterations.push_back(solution->iteration);
    group.push_back(solution);
  }
  for (const std::int32_t iteration : iterations) {
    const auto& group = groups[iteration];
    if (static_cast<std::int64_t>(group.size()) >= wanted) continue;
    const Solution& first = *group.front();
    try {
      for (std::int32_t r = 1; r <= wanted; ++r) {
        bool present = false;
        for (const auto& member : group) present = present || member->replicationId == r;
        if (present) continue;
        auto copy = copyForDefinition(def, first);
        copy->iteration = first.iteration;
        copy->replicationId = r;
        def.suggestedSolutions.push_back(copy);
      }
    } catch (const CVantorelException&) {
      // A group that cannot be completed stays as it is; the next group is completed as usual.
    }
  }
}

void Optimization::buildMetamodel() {
  VantorelDefinition& def = *vantorelDef;
  if (metamodelBuilt) throw CVantorelException(-11048);
  if (isInitialized && !isSamplingMode(*def.searchParams)) throw CVantorelException(-11049);
  if (!def.suggestedSolutions.empty()) {
    def.numberOfIterations = static_cast<std::int32_t>(def.suggestedSolutions.size());
    sample(0);
  }
  metamodelBuilt = true;
}

void Optimization::sample(std::int32_t mode) {
  VantorelDefinition& def = *vantorelDef;
  if (!def.objective || def.objective->getClassName() != "CVantorelSamplingMetric") {
    throw CVantorelException(-11047);
  }
  std::int32_t searchType = mode | kSamplingBit;
  if ((mode & kSamplingScoringBits) == 0) searchType |= kDefaultSamplingScoring;
  def.searchParams->META_DEFAULT = searchType;
  optimize();
}

void Optimization::evaluateMetamodel(const CVantorelSolution& wrapper) {
  if (!wrapper.solution) throw CVantorelException(-10000, "A solution must be given.");
  if (!metamodelBuilt) buildMetamodel();
  const std::shared_ptr<SolutionFactory>& factory = vantorelDef->solutionFactory;
  SamplingGeneratorHooks* generator = factory ? factory->samplingGenerator() : nullptr;
  // Only the sampling factory has a generator that can predict; a run without one (any other
  // factory, or a sampling factory whose generator is not made) has no metamodel to ask.
  if (generator == nullptr) throw CVantorelException(-11049);
  generator->evaluateSolution(*wrapper.solution);
}

void Optimization::setHeatMapMinimumReplications(std::int32_t n) {
  vantorelDef->replicationSettings->setHeatMapMinimumReplications(n);
}

void Optimization::setHeatMapMaximumReplications(std::int32_t n) {
  vantorelDef->replicationSettings->setHeatMapMaximumReplications(n);
}

}  // namespace vantorel
