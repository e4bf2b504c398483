// Helpers shared by the model tests: asserting an engine exception's code and message, and
// building a problem definition from variables.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "model/CVantorelException.h"
#include "model/CVantorelVariable.h"
#include "search/VantorelDefinition.h"

namespace vantorel::testing {

// Runs the action and checks that it raises CVantorelException with that code and message.
inline void expectEngineError(const std::function<void()>& action, std::int32_t code,
                              const std::string& message) {
  try {
    action();
    ADD_FAILURE() << "expected CVantorelException " << code;
  } catch (const CVantorelException& e) {
    EXPECT_EQ(e.errorCode, code);
    EXPECT_EQ(e.getMessage(), message);
  }
}

// Appends the variable to the definition's variable list and gives it its position as id.
template <typename T>
std::shared_ptr<T> addTo(VantorelDefinition& definition, std::shared_ptr<T> variable) {
  variable->id = static_cast<std::int32_t>(definition.allVariables.size());
  definition.allVariables.push_back(variable);
  return variable;
}

}  // namespace vantorel::testing
