/*
 * Sorts a variable into the group the mapping treats alike; or-selector is tested before discrete
 * and discrete before continuous, and a variable matching none is Untouched.
 */
#include "mapping/MappingSupport.h"

#include "model/CVantorelContinuousVariable.h"
#include "model/CVantorelDiscreteVariable.h"
#include "model/OrVariable.h"

namespace vantorel::mapping {

KindGroup kindGroupOf(const CVantorelVariable& variable) {
  if (variable.isOrSelector()) return KindGroup::OrSelector;
  if (variableCast<CVantorelDiscreteVariable>(&variable) != nullptr) return KindGroup::Discrete;
  if (variableCast<CVantorelContinuousVariable>(&variable) != nullptr) return KindGroup::Continuous;
  return KindGroup::Untouched;
}

}  // namespace vantorel::mapping
