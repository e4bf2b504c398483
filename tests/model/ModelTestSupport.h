// Helpers shared by the model tests: building a problem definition from variables (and the
// shared engine-error assertion, which every model test uses).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "model/CVantorelException.h"
#include "model/CVantorelVariable.h"
#include "search/VantorelDefinition.h"
#include "support/EngineError_support.h"

namespace vantorel::test {

// Appends the variable to the definition's variable list and gives it its position as id.
template <typename T>
std::shared_ptr<T> addTo(VantorelDefinition& definition, std::shared_ptr<T> variable) {
  variable->id = static_cast<std::int32_t>(definition.allVariables.size());
  definition.allVariables.push_back(variable);
  return variable;
}

}  // namespace vantorel::test
