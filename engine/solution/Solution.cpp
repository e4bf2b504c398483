// Construction, value setting and copying of solutions.
#include "solution/Solution.h"

#include <string>

#include "model/CVantorelException.h"
#include "model/CVantorelVariable.h"
#include "search/AtomicSequence.h"
#include "search/VantorelDefinition.h"

namespace vantorel {

Solution::Solution(VantorelDefinition& definition)
    : uuid(AtomicSequence::next()),
      vantorelDef(&definition),
      varValues(definition.allVariables.size(), 0.0),
      normVarValues(definition.allVariables.size(), 0.0) {}

void Solution::setVariableValue(std::int32_t index, double value) {
  if (isLocked) throw CVantorelException(-10000, "Solution is locked because it is on a queue.");
  if (index < 0 || static_cast<std::size_t>(index) >= varValues.size()) {
    throw CVantorelException(-10000, "Variable index " + std::to_string(index) + " out of bounds for length " +
                                         std::to_string(varValues.size()));
  }
  const auto i = static_cast<std::size_t>(index);
  varValues[i] = value;
  const CVantorelVariable& variable = *vantorelDef->getVariable(index);
  const double lower = variable.GetLowerBound();
  double divisor = variable.GetUpperBound() - lower;
  if (divisor < 1e-5) divisor = 1.0;
  normVarValues[i] = (value - lower) / divisor;
}

void Solution::copyValuesFrom(const Solution& other) {
  const auto& variables = vantorelDef->allVariables;
  for (const auto& variable : variables) {
    const auto i = static_cast<std::size_t>(variable->id);
    if (variable->id < 0 || i >= varValues.size() || i >= other.varValues.size()) continue;
    varValues[i] = other.varValues[i];
    if (i < other.normVarValues.size()) normVarValues[i] = other.normVarValues[i];
  }
}

}  // namespace vantorel
