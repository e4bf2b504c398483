// The solution object.
#include "vantorel.h"

VantorelSolution::~VantorelSolution() = default;
