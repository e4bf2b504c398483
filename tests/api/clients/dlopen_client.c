/* Loads the engine library with global symbols, then a module that needs the interface
   library, and runs the module's model. Arguments: the engine library, the module. */
#include <dlfcn.h>
#include <stdio.h>

int main(int argc, char** argv) {
  void* engine;
  void* module;
  int (*run)(void);
  if (argc != 3) return 10;
  engine = dlopen(argv[1], RTLD_NOW | RTLD_GLOBAL);
  if (!engine) {
    fprintf(stderr, "%s\n", dlerror());
    return 11;
  }
  module = dlopen(argv[2], RTLD_NOW);
  if (!module) {
    fprintf(stderr, "%s\n", dlerror());
    return 12;
  }
  *(void**)(&run) = dlsym(module, "runClientModel");
  if (!run) return 13;
  return run();
}
