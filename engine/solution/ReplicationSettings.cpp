// Validation of the replication limits and the confidence settings at run set-up.
#include "solution/ReplicationSettings.h"

#include <memory>
#include <set>
#include <string>
#include <typeinfo>

#include "model/CVantorelException.h"
#include "model/CVantorelMultiObjective.h"
#include "model/CVantorelSingleObjective.h"
#include "model/CVantorelStringObjective.h"
#include "model/CVantorelUserControlledObjective.h"
#include "model/CVantorelUserControlledVariable.h"
#include "model/VariablesByType.h"
#include "search/VantorelDefinition.h"
#include "solution/ConfidenceSettings.h"

namespace vantorel {

namespace {

// Compared with replicationStatistic.statistic; checkMeanStatistic treats code 0 as no statistic
// of its own and refuses other codes.
constexpr std::int32_t kMeanStatistic = 1;

}  // namespace

ReplicationSettings::ReplicationSettings(VantorelDefinition& definition) : vantorelDef(&definition) {}

bool ReplicationSettings::confidenceTesting() const {
  const CVantorelObjective* objective = vantorelDef->objective.get();
  if (objective == nullptr) return false;
  if (const CVantorelSingleObjective* single = objective->asSingleObjective()) {
    return single->confidenceSettings != nullptr;
  }
  if (const CVantorelMultiObjective* multi = objective->asMultiObjective()) {
    for (const auto& member : multi->objectives) {
      if (member && member->confidenceSettings) return true;
    }
  }
  return false;
}

// The two heat-map limits are not compared here, so the setters can be called in either order. A
// minimum of 5 beside the default maximum of 1 is accepted now and raises -15004 in
// checkReplicationSettings unless the maximum has been raised by then.
void ReplicationSettings::setHeatMapMinimumReplications(std::int32_t n) {
  if (n < 1) throw CVantorelException(-15003);
  heatMapMinReps = n;
  runningHeatMapReplications = true;
}

void ReplicationSettings::setHeatMapMaximumReplications(std::int32_t n) {
  if (n < 1) throw CVantorelException(-15003);
  heatMapMaxReps = n;
  runningHeatMapReplications = true;
}

void ReplicationSettings::checkMeanStatistic(const CVantorelSingleObjective& objective) const {
  const std::int32_t code = objective.replicationStatistic.statistic;
  // The typeid test matches the exact class only; an objective of a class derived from it goes on
  // to the tests below. Here code 0 is refused too, as there is no expression whose outputs could
  // carry the mean instead.
  if (typeid(objective) == typeid(CVantorelUserControlledObjective)) {
    if (code != kMeanStatistic) throw CVantorelException(-15007);
    return;
  }
  if (code == kMeanStatistic) return;
  if (code != 0) throw CVantorelException(-15007);
  // No statistic of its own: the outputs the expression reads must carry the mean.
  const auto* expressionObjective = dynamic_cast<const CVantorelStringObjective*>(&objective);
  if (expressionObjective == nullptr) return;
  const std::set<std::string> tokens = vantorelDef->getExpressionTokens(expressionObjective->expression);
  for (const auto& variable : vantorelDef->userVariables()) {
    const auto* output = variableCast<CVantorelUserControlledVariable>(variable.get());
    // Variables of other kinds, and outputs the expression does not name, may carry any statistic.
    if (output == nullptr || tokens.count(output->name) == 0) continue;
    if (output->replicationStatistic.statistic != kMeanStatistic) throw CVantorelException(-15007);
  }
}

void ReplicationSettings::checkReplicationSettings() {
  // Sampling mode returns before the floor of two replications and the confidence checks, so the
  // default heat-map limits of 1 and 1 pass.
  if (runningHeatMapReplications) {
    if (heatMapMinReps < 1) throw CVantorelException(-15003);
    if (heatMapMinReps > heatMapMaxReps) throw CVantorelException(-15004);
    minimumReplications = heatMapMinReps;
    maximumReplications = heatMapMaxReps;
    return;
  }
  if (minimumReplications < 2) throw CVantorelException(-15003);
  if (maximumReplications >= 0 && maximumReplications < minimumReplications) throw CVantorelException(-15004);
  if (!confidenceTesting()) {
    // With limits 2 and 10 both become 10. A maximum of -1 is never larger, so the minimum then
    // stays as it was.
    if (maximumReplications > minimumReplications) minimumReplications = maximumReplications;
    return;
  }
  for (const auto& objective : vantorelDef->getObjectivesWithConfidence()) {
    objective->confidenceSettings->checkConfidenceSettings();
    checkMeanStatistic(*objective);
  }
  // Equal limits, such as 3 and 3, pass the earlier comparison but fail here: confidence testing
  // needs room between minimum and maximum. A maximum of -1 fails as well.
  if (minimumReplications >= maximumReplications) throw CVantorelException(-15004);
}

}  // namespace vantorel
