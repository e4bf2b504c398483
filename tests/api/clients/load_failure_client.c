/* Loads the failing stand-in engine with global symbols, then the interface library, whose
   set-up at load ends the process. Arguments: the stand-in engine, the interface library.
   Reaching the end means the library loaded although the engine context was not created. */
#include <dlfcn.h>
#include <stdio.h>

int main(int argc, char** argv) {
  if (argc != 3) return 10;
  if (!dlopen(argv[1], RTLD_NOW | RTLD_GLOBAL)) {
    fprintf(stderr, "%s\n", dlerror());
    return 11;
  }
  if (!dlopen(argv[2], RTLD_LAZY)) {
    fprintf(stderr, "%s\n", dlerror());
    return 12;
  }
  return 0;
}
