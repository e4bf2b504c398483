// The run logs are core level: they may include the model.
#pragma once
#include "log/XmlWriter.h"
#include "model/CVantorelVariable.h"
