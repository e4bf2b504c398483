/* Public interface of the Vantorel optimisation engine.
 *
 * Client programs include this header and link libvantorel (and libvantorelcore, or load
 * the engine library first). The header holds no engine types: the interface library talks
 * to the engine only through its exported text commands. */
#ifndef VANTOREL_H
#define VANTOREL_H

#if defined(VANTOREL_BUILDING_LIBRARY)
#define VANTOREL_API __attribute__((visibility("default")))
#else
#define VANTOREL_API
#endif

#define VANTOREL_VERSION_MAJOR 10
#define VANTOREL_VERSION_MINOR 1

#endif /* VANTOREL_H */
