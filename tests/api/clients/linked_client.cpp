// A client linked against the libraries (in the order the build gives, or with the engine
// preloaded): it runs the two-variable model.
#include "TwoVariableRun.h"

int main() {
  return runTwoVariableModel();
}
