// Models the interface library's tests define through the public classes, and a raw engine
// call that reads a reply and releases it. Header only: the client programs of the link
// tests include it too.
#pragma once

#include <string>

#include "vantorel.h"

namespace vantorel::test {

// x and y in [0, 10], the output f and the minimised objective cost = f.
inline bool defineTwoVariableModel(VantorelModel& model) {
  return model.AddContinuousVariable("x", 0.0, 10.0) && model.AddContinuousVariable("y", 0.0, 10.0) &&
         model.AddOutputVariable("f") && model.AddMinimizeObjective("cost", "f");
}

// The definition text defineTwoVariableModel gives.
inline const char* const kTwoVariableText =
    "continuous x 0 10\ncontinuous y 0 10\noutput f\nobjective cost MIN f\n";

// Sends request through a raw wrapper and returns the reply text, released at once.
inline std::string rawCall(char* (*wrapper)(const char*), const std::string& request) {
  char* reply = wrapper(request.c_str());
  std::string text = reply ? std::string(reply) : std::string("<null>");
  VT_free(reply);
  return text;
}

}  // namespace vantorel::test
