// The diversity search mode.
#include "generators/DiversityFactory.h"

#include "generators/Enumeration.h"
#include "generators/HighMidLow.h"
#include "generators/Populate.h"
#include "platform/Numbers.h"
#include "search/CVantorelSearchParameters.h"
#include "search/ReferenceSet.h"
#include "search/VantorelDefinition.h"
#include "solution/SolutionManager.h"
#include "solution/UnevaluatedSolutionManager.h"

namespace vantorel {

DiversityFactory::DiversityFactory(VantorelDefinition& definition) : SolutionFactory(definition) {
  refSet->refSet->setSortType(SolutionManager::SortType::SORT_TAIL);
}

std::int32_t DiversityFactory::queueLength() const {
  return vantorelDef->queueUnevaluated->getNumberOfSolutions();
}

void DiversityFactory::findSolutions() {
  if (isEnumerating) {
    enumerate();
    return;
  }
  const CVantorelSearchParameters& sp = *searchParams;
  varPrecision = sp.ENDING_VARIABLE_PRECISION;
  if (!highMidLowHasRun) {
    highMidLowHasRun = true;
    HighMidLow generator(*vantorelDef, varPrecision);
    generator.generateSolutions();
  }
  std::int32_t pool = sp.DIVERSITY_MEGA_INIT;
  while (queueLength() == 0 && pool <= sp.DIVERSITY_MEGA_MAX) {
    Populate generator(*vantorelDef, varPrecision, pool, sp.DIVERSITY_NUMSOLUTIONS, *populateData);
    generator.generateSolutions();
    const std::int32_t next = toInt32(static_cast<double>(pool) * sp.DIVERSITY_EXPANSION_FACTOR);
    // A pool that cannot grow (a pool already at the largest int) would repeat the same
    // population for ever.
    if (next <= pool) break;
    pool = next;
  }
  if (queueLength() == 0 && canEnumerate()) {
    isEnumerating = true;
    enumerate();
  }
}

// The enumeration step, run with the factory's enumeration record.
void DiversityFactory::enumerate() {
  Enumeration generator(*vantorelDef, varPrecision, *enumerationData);
  generator.generateSolutions();
}

}  // namespace vantorel
