// The command level includes every level.
#include "generators/Generator.h"
#include "mapping/Mapper.h"
#include "metamodel/Kriging.h"
#include "model/CVantorelVariable.h"
