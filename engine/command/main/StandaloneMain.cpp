// The stand-alone engine: reads engine commands from standard input and prints each reply.
#include "command/EngineExports.h"

int main(int argc, char** argv) {
  return run_main(argc, argv);
}
