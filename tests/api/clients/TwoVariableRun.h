// What every link-check client does: define the two-variable model, initialise it in the
// engine and print the engine's model id. Returns the process exit status.
#pragma once

#include <cstdio>

#include "ApiModel_support.h"
#include "vantorel.h"

inline int runTwoVariableModel() {
  VantorelModel model;
  if (!vantorel::test::defineTwoVariableModel(model)) return 2;
  if (!model.Initialize()) {
    std::printf("failed %s\n", model.GetLastError());
    return 3;
  }
  std::printf("initialized %s\n", Vantorel::GetVersionInfo());
  return 0;
}
