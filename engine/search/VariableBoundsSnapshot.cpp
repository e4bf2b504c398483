// Snapshot and restore of the variables' bounds.
#include "search/VariableBoundsSnapshot.h"

#include "model/CVantorelVariable.h"
#include "search/VantorelDefinition.h"

namespace vantorel {

VariableBoundsSnapshot::VariableBoundsSnapshot(const VantorelDefinition& definition) {
  entries.reserve(definition.allVariables.size());
  for (const auto& v : definition.allVariables) {
    entries.push_back({v, v->lowerBound, v->upperBound, v->varRange, v->originalLowerBound,
                       v->originalUpperBound, v->suggestedValue});
  }
}

void VariableBoundsSnapshot::restore() const {
  for (const Entry& e : entries) {
    CVantorelVariable& v = *e.variable;
    // A NaN field never compares equal, so it is written back like a changed one.
    const bool same = v.lowerBound == e.lowerBound && v.upperBound == e.upperBound &&
                      v.varRange == e.varRange && v.originalLowerBound == e.originalLowerBound &&
                      v.originalUpperBound == e.originalUpperBound && v.suggestedValue == e.suggestedValue;
    if (same) continue;
    v.lowerBound = e.lowerBound;
    v.upperBound = e.upperBound;
    v.varRange = e.varRange;
    v.originalLowerBound = e.originalLowerBound;
    v.originalUpperBound = e.originalUpperBound;
    v.suggestedValue = e.suggestedValue;
    v.isChanged = true;
  }
}

}  // namespace vantorel
