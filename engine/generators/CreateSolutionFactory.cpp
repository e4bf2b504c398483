// The choice of a run's solution factory by its search type. This is the one file that names
// the concrete factories; each factory adds its case here.
#include "search/Optimization.h"

namespace vantorel {

void Optimization::createSolutionFactory() {
  // No concrete factory is built yet, so no search type makes one. The definition's factory
  // stays absent, and the first request for candidates ends generation as for a factory that
  // produces nothing (generateSolutionsUsingFactories).
}

}  // namespace vantorel
