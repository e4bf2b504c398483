// Set-up at load and the raw text wrappers. The engine library is not a recorded dependency:
// the sixteen engine symbols below stay undefined and the dynamic linker binds them by name
// from what the process has already loaded (graal_create_isolate while this library is being
// loaded, every other export at its first call).
#include <pthread.h>
#include <unistd.h>

#include "vantorel.h"

extern "C" {
struct graal_create_isolate_params_t;
struct graal_isolate_t;
struct graal_isolatethread_t;

#define VANTOREL_ENGINE_SYMBOL __attribute__((visibility("default")))
VANTOREL_ENGINE_SYMBOL int graal_create_isolate(graal_create_isolate_params_t* params,
                                                graal_isolate_t** isolate, graal_isolatethread_t** thread);
VANTOREL_ENGINE_SYMBOL char* create_model(graal_isolatethread_t* thread, const char* text);
VANTOREL_ENGINE_SYMBOL char* delete_model(graal_isolatethread_t* thread, const char* text);
VANTOREL_ENGINE_SYMBOL char* create_solution(graal_isolatethread_t* thread, const char* text);
VANTOREL_ENGINE_SYMBOL char* submit_solution(graal_isolatethread_t* thread, const char* text);
VANTOREL_ENGINE_SYMBOL char* reject_solution(graal_isolatethread_t* thread, const char* text);
VANTOREL_ENGINE_SYMBOL char* predict_solution(graal_isolatethread_t* thread, const char* text);
VANTOREL_ENGINE_SYMBOL char* add_solution(graal_isolatethread_t* thread, const char* text);
VANTOREL_ENGINE_SYMBOL char* get_solution(graal_isolatethread_t* thread, const char* text);
VANTOREL_ENGINE_SYMBOL char* get_best_solutions(graal_isolatethread_t* thread, const char* text);
VANTOREL_ENGINE_SYMBOL char* get_all_solutions(graal_isolatethread_t* thread, const char* text);
VANTOREL_ENGINE_SYMBOL char* add_all_solutions(graal_isolatethread_t* thread, const char* text);
VANTOREL_ENGINE_SYMBOL char* get_termination_reason(graal_isolatethread_t* thread, const char* text);
VANTOREL_ENGINE_SYMBOL char* set_termination_reason(graal_isolatethread_t* thread, const char* text);
VANTOREL_ENGINE_SYMBOL char* get_version_info(graal_isolatethread_t* thread);
VANTOREL_ENGINE_SYMBOL void free_java_string(graal_isolatethread_t* thread, char* reply);
#undef VANTOREL_ENGINE_SYMBOL
}

// Default attributes. The static initialiser sets the mutex up before any code of the process
// runs, so a wrapper called from another library's initialiser finds it usable; initialising it
// a second time in the constructor below would be undefined for a mutex already in use.
pthread_mutex_t graal_mutex = PTHREAD_MUTEX_INITIALIZER;

namespace {

graal_isolate_t* isolate = nullptr;
graal_isolatethread_t* isolatethread = nullptr;

class initializer {
 public:
  initializer();
};

initializer::initializer() {
  if (isolate && isolatethread) return;
  if (graal_create_isolate(nullptr, &isolate, &isolatethread) != 0) {
    // Inside the loader's initialiser: one write, then _exit, so that no exit handler or
    // static destructor runs while the loader holds its lock.
    static const char message[] = "initialization error\n";
    [[maybe_unused]] const ssize_t written = write(STDERR_FILENO, message, sizeof message - 1);
    _exit(255);
  }
}

initializer init;

// Holds graal_mutex for one engine call.
class EngineLock {
 public:
  EngineLock() { pthread_mutex_lock(&graal_mutex); }
  ~EngineLock() { pthread_mutex_unlock(&graal_mutex); }
  EngineLock(const EngineLock&) = delete;
  EngineLock& operator=(const EngineLock&) = delete;
};

}  // namespace

// Each wrapper calls its export directly (a call through the procedure linkage table, which
// the dynamic linker binds at the first call).
#define VANTOREL_TEXT_WRAPPER(command)                 \
  extern "C" char* VT_##command(const char* request) { \
    EngineLock lock;                                   \
    return command(isolatethread, request);            \
  }

VANTOREL_TEXT_WRAPPER(create_model)
VANTOREL_TEXT_WRAPPER(delete_model)
VANTOREL_TEXT_WRAPPER(create_solution)
VANTOREL_TEXT_WRAPPER(submit_solution)
VANTOREL_TEXT_WRAPPER(reject_solution)
VANTOREL_TEXT_WRAPPER(predict_solution)
VANTOREL_TEXT_WRAPPER(add_solution)
VANTOREL_TEXT_WRAPPER(get_solution)
VANTOREL_TEXT_WRAPPER(get_best_solutions)
VANTOREL_TEXT_WRAPPER(get_all_solutions)
VANTOREL_TEXT_WRAPPER(add_all_solutions)
VANTOREL_TEXT_WRAPPER(get_termination_reason)
VANTOREL_TEXT_WRAPPER(set_termination_reason)
#undef VANTOREL_TEXT_WRAPPER

extern "C" char* VT_get_version_info(void) {
  EngineLock lock;
  return get_version_info(isolatethread);
}

extern "C" void VT_free(char* reply) {
  EngineLock lock;
  free_java_string(isolatethread, reply);
}
