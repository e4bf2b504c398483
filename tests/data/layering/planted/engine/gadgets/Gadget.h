// A folder the level table does not know.
#pragma once
#include "platform/Numbers.h"
