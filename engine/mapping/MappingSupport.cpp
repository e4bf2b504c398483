#include "mapping/MappingSupport.h"

#include "model/CVantorelContinuousVariable.h"
#include "model/CVantorelDiscreteVariable.h"
#include "model/OrVariable.h"

namespace vantorel::mapping {

KindGroup kindGroupOf(const CVantorelVariable& variable) {
  if (dynamic_cast<const OrVariable*>(&variable) != nullptr) return KindGroup::OrSelector;
  if (dynamic_cast<const CVantorelDiscreteVariable*>(&variable) != nullptr) return KindGroup::Discrete;
  if (dynamic_cast<const CVantorelContinuousVariable*>(&variable) != nullptr) return KindGroup::Continuous;
  return KindGroup::Untouched;
}

}  // namespace vantorel::mapping
