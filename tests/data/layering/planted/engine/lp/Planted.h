// The planted LP header: includes only its own level and below.
#pragma once
#include "platform/Numbers.h"
