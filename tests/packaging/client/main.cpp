// Compiles and links against the installed interface, and checks the version it declares.
#include <vantorel.h>

int main() {
  return VANTOREL_VERSION_MAJOR == 10 ? 0 : 1;
}
