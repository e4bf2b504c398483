// The lowest level includes the numeric library.
#pragma once
#include "numeric/Matrix.h"
