// The interface library includes its own header and, wrongly, an engine header.
#include "solution/Solution.h"
#include "vantorel.h"
