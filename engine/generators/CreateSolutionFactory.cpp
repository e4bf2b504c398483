// The choice of a run's solution factory by its search type. This is the one file that names
// the concrete factories; each factory adds its case here.
#include "generators/StandardSolutionFactory.h"
#include "search/CVantorelSearchParameters.h"
#include "search/Optimization.h"
#include "search/VantorelDefinition.h"

namespace vantorel {

void Optimization::createSolutionFactory() {
  VantorelDefinition& def = *vantorelDef;
  const std::int32_t searchType = def.searchParams->META_DEFAULT;
  // Any search type without a factory of its own leaves the definition's factory absent, and
  // the first request for candidates ends generation as for a factory that produces nothing.
  if (searchType == 0 || searchType == 1) {
    def.solutionFactory = std::make_shared<StandardSolutionFactory>(def);
  }
}

}  // namespace vantorel
