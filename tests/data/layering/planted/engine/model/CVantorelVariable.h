// A core header reached through a relative include.
#pragma once
#include "log/run/LogSetup.h"
#include "mapping/Mapper.h"
