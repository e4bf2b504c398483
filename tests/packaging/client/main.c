/* The public header compiles as C. */
#include <vantorel.h>

int main(void) {
  return VANTOREL_VERSION_MAJOR == 10 ? 0 : 1;
}
