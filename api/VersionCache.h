// Internals of the version cache that tests reach: how often the cache asked the engine, and
// a reset to the empty cache of a freshly loaded library. Not exported.
#pragma once

namespace vantorel::api {

// Number of version requests Vantorel::GetVersionInfo has sent to the engine.
int versionRequestCount();

// Empties the cache. Only for tests, and only while no other thread is using the cache.
void resetVersionCache();

}  // namespace vantorel::api
