/* Loads a stand-in engine with global symbols (none when the first argument is "-"), then
   the interface library, lazily or, with a third argument "now", with immediate binding.
   Arguments: the stand-in engine or "-", the interface library, optionally "now". Reaching
   the end means the interface library loaded. */
#include <dlfcn.h>
#include <stdio.h>
#include <string.h>

int main(int argc, char** argv) {
  int mode = RTLD_LAZY;
  if (argc < 3 || argc > 4) return 10;
  if (argc == 4 && strcmp(argv[3], "now") == 0) mode = RTLD_NOW;
  if (strcmp(argv[1], "-") != 0 && !dlopen(argv[1], RTLD_NOW | RTLD_GLOBAL)) {
    fprintf(stderr, "%s\n", dlerror());
    return 11;
  }
  if (!dlopen(argv[2], mode)) {
    fprintf(stderr, "%s\n", dlerror());
    return 12;
  }
  return 0;
}
