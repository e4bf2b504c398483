// The error assertions of the tests. An engine error must come as CVantorelException with the
// expected error code, reason code and message text, all three together, because code and text
// are both part of the engine's contract; the other failures a layer raises (the standard
// exceptions of the numeric library, the LP solver's range error) are checked by type and
// exact text.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <source_location>
#include <string>

#include "model/CVantorelException.h"

namespace vantorel::test {

// The reason code of an engine error that carries no expression reason.
inline constexpr std::int32_t kNoReason = 0;

// Runs the action and checks that it raises CVantorelException with that code, that reason
// code and exactly that message. A failure names the line of the call.
inline void expectEngineError(const std::function<void()>& action, std::int32_t code, std::int32_t reason,
                              const std::string& message,
                              std::source_location where = std::source_location::current()) {
  const ::testing::ScopedTrace trace(where.file_name(), static_cast<int>(where.line()), "engine error");
  try {
    action();
    ADD_FAILURE() << "expected CVantorelException " << code << " \"" << message << "\"";
  } catch (const CVantorelException& e) {
    EXPECT_EQ(e.errorCode, code) << e.getMessage();
    EXPECT_EQ(e.reasonCode, reason) << e.getMessage();
    EXPECT_EQ(e.getMessage(), message);
  }
}

// The same for an engine error without an expression reason.
inline void expectEngineError(const std::function<void()>& action, std::int32_t code,
                              const std::string& message,
                              std::source_location where = std::source_location::current()) {
  expectEngineError(action, code, kNoReason, message, where);
}

// Runs the action and checks that it raises an exception of type E (or one derived from it)
// whose what() is exactly that text. A failure names the line of the call.
template <typename E>
void expectErrorText(const std::function<void()>& action, const std::string& text,
                     std::source_location where = std::source_location::current()) {
  const ::testing::ScopedTrace trace(where.file_name(), static_cast<int>(where.line()), "error text");
  try {
    action();
    ADD_FAILURE() << "expected an exception with the text \"" << text << "\"";
  } catch (const E& e) {
    EXPECT_EQ(std::string(e.what()), text);
  }
}

}  // namespace vantorel::test
