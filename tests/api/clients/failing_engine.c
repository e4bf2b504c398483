/* A stand-in engine library for the load-failure check only: its context creation fails, and
   it defines no other engine symbol (the interface library binds the others at first call). */
struct graal_isolate_t;
struct graal_isolatethread_t;

__attribute__((visibility("default"))) int graal_create_isolate(void* params,
                                                                struct graal_isolate_t** isolate,
                                                                struct graal_isolatethread_t** thread) {
  (void)params;
  (void)isolate;
  (void)thread;
  return 1;
}
