// A leaf header that includes a utility above the platform layer.
#pragma once
#include "log/XmlWriter.h"
#include "platform/Numbers.h"
