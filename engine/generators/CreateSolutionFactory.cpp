// The choice of a run's solution factory by its search type. This is the one file that names
// the concrete factories; each factory adds its case here.
#include "generators/DOEFactory.h"
#include "generators/DiversityFactory.h"
#include "generators/KrigSamplingFactory.h"
#include "generators/StandardSolutionFactory.h"
#include "search/CVantorelSearchParameters.h"
#include "search/Optimization.h"
#include "search/VantorelDefinition.h"

namespace vantorel {

namespace {

// The search types of META_DEFAULT that have a factory here.
constexpr std::int32_t kDiversitySearch = 2;
constexpr std::int32_t kDesignOfExperimentsSearch = 8;

}  // namespace

void Optimization::createSolutionFactory() {
  VantorelDefinition& def = *vantorelDef;
  const std::int32_t searchType = def.searchParams->META_DEFAULT;
  // Any search type without a factory of its own leaves the definition's factory absent, and
  // the first request for candidates ends generation as for a factory that produces nothing.
  if ((searchType & CVantorelSearchParameters::kSamplingModeBit) != 0) {
    // The generator's base reads the factory's stores through the definition, so the factory
    // is stored before its set-up; a failed set-up leaves it without a generator and passes
    // on, which fails the run's set-up.
    auto sampling = std::make_shared<KrigSamplingFactory>(def);
    def.solutionFactory = sampling;
    sampling->initializeFactory();
  } else if (searchType == 0 || searchType == 1) {
    def.solutionFactory = std::make_shared<StandardSolutionFactory>(def);
  } else if (searchType == kDiversitySearch) {
    def.solutionFactory = std::make_shared<DiversityFactory>(def);
  } else if (searchType == kDesignOfExperimentsSearch) {
    def.solutionFactory = std::make_shared<DOEFactory>(def);
  }
}

}  // namespace vantorel
