// An LP source that reaches up into the core.
#include "lp/Planted.h"

#include "model/CVantorelException.h"
#include "numeric/Matrix.h"
#include "search/VantorelDefinition.h"
#include "solution/Solution.h"
