// The C boundary of the engine library: the fifteen text commands, the engine-context
// creation and the stand-alone entry. Every command export takes the engine thread handle
// (accepted whatever its value, never dereferenced) and, except get_version_info and
// free_java_string, a NUL-terminated request text that it only reads during the call. Each
// reply is a new buffer from malloc, one byte per UTF-16 unit of the reply text and a final
// NUL; the caller owns it and hands it back to free_java_string. No exception leaves any of
// these functions.
//
// Threads: every export holds the one process-wide command lock (a std::mutex) for the whole
// call, free_java_string and get_version_info included. Lock order: the caller's own process
// mutex, the command lock, a model's lock, then the locks of the objects the model uses.
#pragma once

#include "platform/Export.h"

struct graal_create_isolate_params_t;
struct graal_isolate_t;
struct graal_isolatethread_t;

// Stores the one engine context and its thread handle through the two output pointers and
// returns 0; a null output pointer gives -1 and stores nothing. A second call returns 0 with
// the same context and handle. params is not read.
VANTOREL_EXPORT int graal_create_isolate(graal_create_isolate_params_t* params, graal_isolate_t** isolate,
                                         graal_isolatethread_t** thread);
// The stand-alone entry: returns the process exit status.
VANTOREL_EXPORT int run_main(int argc, char** argv);

VANTOREL_EXPORT char* create_model(graal_isolatethread_t* thread, const char* text);
VANTOREL_EXPORT char* delete_model(graal_isolatethread_t* thread, const char* text);
VANTOREL_EXPORT char* create_solution(graal_isolatethread_t* thread, const char* text);
VANTOREL_EXPORT char* submit_solution(graal_isolatethread_t* thread, const char* text);
VANTOREL_EXPORT char* reject_solution(graal_isolatethread_t* thread, const char* text);
VANTOREL_EXPORT char* add_solution(graal_isolatethread_t* thread, const char* text);
VANTOREL_EXPORT char* add_all_solutions(graal_isolatethread_t* thread, const char* text);
VANTOREL_EXPORT char* predict_solution(graal_isolatethread_t* thread, const char* text);
VANTOREL_EXPORT char* get_solution(graal_isolatethread_t* thread, const char* text);
VANTOREL_EXPORT char* get_all_solutions(graal_isolatethread_t* thread, const char* text);
VANTOREL_EXPORT char* get_best_solutions(graal_isolatethread_t* thread, const char* text);
VANTOREL_EXPORT char* get_termination_reason(graal_isolatethread_t* thread, const char* text);
VANTOREL_EXPORT char* set_termination_reason(graal_isolatethread_t* thread, const char* text);
VANTOREL_EXPORT char* get_version_info(graal_isolatethread_t* thread);
// Releases a reply; a null pointer does nothing.
VANTOREL_EXPORT void free_java_string(graal_isolatethread_t* thread, char* reply);
