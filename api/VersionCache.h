// Internals of the version cache that tests reach: how often the cache asked the engine, and
// a reset to the empty cache of a freshly loaded library. Not exported.
#pragma once

namespace vantorel::api {

// Number of version requests Vantorel::GetVersionInfo has sent to the engine.
int versionRequestCount();

// Makes the cache fetch its text from source, which returns a reply to be released with
// VT_free (or null); a null source restores the engine's VT_get_version_info.
void setVersionSource(char* (*source)());

// Empties the cache. Only for tests, and only while no other thread is using the cache.
void resetVersionCache();

}  // namespace vantorel::api
