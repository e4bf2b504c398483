// A numeric source that climbs into the core by a relative path.
#include "../model/CVantorelVariable.h"
#include "Generated.h"
