// A module that links the interface library only; the dlopen client loads it after loading
// the engine library with global symbols.
#include "TwoVariableRun.h"

extern "C" __attribute__((visibility("default"))) int runClientModel() {
  return runTwoVariableModel();
}
