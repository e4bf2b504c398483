// The leaf's own source includes its own header.
#include "model/CVantorelException.h"
