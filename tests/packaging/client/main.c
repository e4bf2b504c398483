/* The public header compiles as C, and the engine library answers through its exports: two
   version queries give two distinct buffers of "10.1.0.0 " (nine bytes and a NUL), and
   releasing a null reply is harmless. */
#include <stdlib.h>
#include <string.h>
#include <vantorel.h>

struct graal_isolate_t;
struct graal_isolatethread_t;
int graal_create_isolate(void* params, struct graal_isolate_t** isolate,
                         struct graal_isolatethread_t** thread);
char* get_version_info(struct graal_isolatethread_t* thread);
void free_java_string(struct graal_isolatethread_t* thread, char* reply);

int main(void) {
  struct graal_isolate_t* isolate = NULL;
  struct graal_isolatethread_t* thread = NULL;
  char* first;
  char* second;
  int ok;
  if (VANTOREL_VERSION_MAJOR != 10) return 1;
  if (graal_create_isolate(NULL, &isolate, &thread) != 0) return 2;
  first = get_version_info(thread);
  second = get_version_info(thread);
  ok = first != NULL && second != NULL && first != second && strlen(first) == 9 &&
       memcmp(first, "10.1.0.0 ", 10) == 0 && memcmp(second, "10.1.0.0 ", 10) == 0;
  free_java_string(thread, first);
  free_java_string(thread, second);
  free_java_string(thread, NULL);
  return ok ? 0 : 3;
}
