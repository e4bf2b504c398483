// The metamodel level does not see the mapping level beside it.
#include "mapping/Mapper.h"
#include "search/NumberEngine.h"
