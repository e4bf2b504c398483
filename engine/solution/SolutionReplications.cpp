// Replication values of a solution: recording each returned evaluation under its replication
// number in the parent, recomputing the parent's values by the statistics, and deciding when
// the parent has enough replications (limits, confidence, clearly worse than the best).
#include <cmath>
#include <vector>

#include "model/CVantorelException.h"
#include "model/CVantorelObjective.h"
#include "model/CVantorelRequirement.h"
#include "model/CVantorelSingleObjective.h"
#include "model/CVantorelStringConstraint.h"
#include "model/CVantorelStringObjective.h"
#include "model/CVantorelUserControlledVariable.h"
#include "search/VantorelDefinition.h"
#include "solution/ConfidenceSettings.h"
#include "solution/EvaluatedSolutionManager.h"
#include "solution/ReplicationSettings.h"
#include "solution/ReplicationStatistic.h"
#include "solution/Solution.h"

namespace vantorel {

OutputValues& Solution::outputVariableSlot(const CVantorelVariable& variable) {
  for (auto& entry : userControlledVariableValues) {
    if (entry.element->equals(variable)) return entry.values;
  }
  throw CVantorelException(-10000, "Variable " + variable.name + " has no output slot in the solution.");
}

const OutputValues& Solution::outputVariableSlot(const CVantorelVariable& variable) const {
  return const_cast<Solution*>(this)->outputVariableSlot(variable);
}

std::vector<double> Solution::objectiveReplicationValues(const CVantorelObjective& objective) const {
  const OutputValues* slot = objectiveSlot(&objective);
  if (slot == nullptr) throw CVantorelException(-11045);
  return slot->getReplicationValues();
}

std::optional<double> Solution::getReplicationValue(const CVantorelObjective& objective,
                                                    std::int32_t replication) const {
  const OutputValues* slot = objectiveSlot(&objective);
  if (slot == nullptr) throw CVantorelException(-11045);
  return slot->getReplicationValue(replication);
}

std::optional<double> Solution::getReplicationValue(const CVantorelVariable& variable,
                                                    std::int32_t replication) const {
  return outputVariableSlot(variable).getReplicationValue(replication);
}

void Solution::setReplicationValue(const CVantorelVariable& variable, std::int32_t replication,
                                   double value) {
  outputVariableSlot(variable).replications[replication] = value;
}

std::set<std::int32_t> Solution::getCompletedReplications() const {
  for (const auto& entry : objectiveValues) {
    if (dynamic_cast<const CVantorelSingleObjective*>(entry.element.get()) == nullptr) continue;
    std::set<std::int32_t> replications;
    for (const auto& recorded : entry.values.replications) replications.insert(recorded.first);
    return replications;
  }
  return {};
}

void Solution::aggregrateReplicationSolutions(const Solution& replication) {
  VantorelDefinition& def = *vantorelDef;
  if (!def.useReplications) {
    numReps = 1;
    return;
  }
  // Every objective slot may be written below: counted once the writes are done, also when
  // one raises on the way.
  struct CountAtEnd {
    Solution& solution;
    ~CountAtEnd() { solution.countObjectiveWrite(); }
  } countAtEnd{*this};
  const std::int32_t r = replication.replicationId;
  completionOrderMap[r] = replication.completionOrder;
  // Record the replication's values; every slot of this solution is read from the other
  // before anything of this one is recomputed, so the parent may be the replication itself.
  for (auto& entry : objectiveValues) {
    const OutputValues* theirs = replication.objectiveSlot(entry.element.get());
    if (theirs == nullptr) throw CVantorelException(-11045);
    entry.values.replications[r] = theirs->solutionValue;
  }
  for (auto& entry : requirementValues) {
    entry.values.replications[r] = replication.getRequirementValue(*entry.element);
  }
  for (auto& entry : userControlledVariableValues) {
    const std::int32_t id = entry.element->id;
    entry.values.replications[r] =
        replication.varValues[checkIndex("Variable", id, replication.varValues.size())];
  }
  // Output values by their statistics (code 0: the latest replication's value).
  for (auto& entry : userControlledVariableValues) {
    const auto& output = dynamic_cast<const CVantorelUserControlledVariable&>(*entry.element);
    const ReplicationStatistic& statistic = output.replicationStatistic;
    const std::int32_t id = output.id;
    const double value =
        statistic.statistic == 0
            ? replication.varValues[checkIndex("Variable", id, replication.varValues.size())]
            : ReplicationStatistic::calculateValue(statistic.statistic, statistic.statisticValue,
                                                   entry.values.getReplicationValues());
    setVariableValue(id, value);
  }
  // Requirement values: those of the text constraints from the new outputs, then the
  // statistics of the requirements that have one.
  for (const auto& constraint : def.constraintStrings) {
    if (!constraint->requirements.empty()) constraint->solveEquation(*this);
  }
  for (auto& entry : requirementValues)
    entry.element->replicationStatistic.calculateSolutionValue(entry.values);
  // Single objectives: an expression objective is recomputed first; a statistic other than 0
  // then sets the value, code 0 keeps the recomputed value or takes the latest replication's.
  for (const auto& objective : def.singleObjs) {
    OutputValues* slot = objectiveSlot(objective.get());
    if (slot == nullptr) throw CVantorelException(-11045);
    const ReplicationStatistic& statistic = objective->replicationStatistic;
    if (dynamic_cast<CVantorelStringObjective*>(objective.get()) != nullptr) {
      objective->calculateObjective(*this);
      statistic.calculateSolutionValue(*slot);
    } else if (statistic.statistic != 0) {
      statistic.calculateSolutionValue(*slot);
    } else {
      slot->solutionValue = replication.getObjectiveValue(*objective);
    }
  }
  replicationsCompleteSet.insert(r);
  if (!def.singleObjs.empty()) {
    const OutputValues* first = objectiveSlot(def.singleObjs.front().get());
    if (first == nullptr) throw CVantorelException(-11045);
    numReps = static_cast<std::int32_t>(first->replications.size());
  }
}

bool Solution::replicationsComplete() {
  const VantorelDefinition& def = *vantorelDef;
  const ReplicationSettings& settings = *def.replicationSettings;
  if (numReps < settings.minimumReplications) return false;
  if (!settings.confidenceTesting() || settings.maximumReplications <= numReps) {
    terminationReason = 1;
    return true;
  }
  if (metConfidence()) {
    terminationReason = 2;
    return true;
  }
  // The store's best is read under its lock each time; should it vanish between two reads,
  // the one read before stands.
  if (!def.queueEvaluated) return false;
  std::shared_ptr<Solution> best = def.queueEvaluated->getBestSolution();
  if (!best) return false;
  const bool minimize = def.objective == nullptr || def.objective->isMinimize;
  for (const auto& objective : def.singleObjs) {
    const auto& confidence = objective->confidenceSettings;
    if (!confidence || confidence->confidenceType != 2) continue;
    if (auto again = def.queueEvaluated->getBestSolution()) best = std::move(again);
    const double b = best->getObjectiveValue(*objective);
    const double x = getObjectiveValue(*objective);
    if (minimize ? x <= b : x >= b) continue;
    const double width = confidence->calculateConfidence(objectiveReplicationValues(*objective));
    if (std::fabs(x - b) > width) {
      terminationReason = 3;
      return true;
    }
  }
  return false;
}

bool Solution::metConfidence() const {
  for (const auto& objective : vantorelDef->singleObjs) {
    if (!metConfidence(*objective)) return false;
  }
  return true;
}

bool Solution::metConfidence(const CVantorelSingleObjective& objective) const {
  if (!objective.confidenceSettings) return true;
  return objective.confidenceSettings->metConfidence(objectiveReplicationValues(objective));
}

double Solution::getConfidenceWidth(const CVantorelSingleObjective& objective) const {
  if (!objective.confidenceSettings)
    throw CVantorelException(-10000, "Objective " + objective.name + " has no confidence settings.");
  return objective.confidenceSettings->calculateConfidence(objectiveReplicationValues(objective));
}

}  // namespace vantorel
