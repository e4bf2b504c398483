// The cached version text of the engine.
#include "vantorel.h"

#include <atomic>
#include <mutex>

#include "EngineCall.h"
#include "VersionCache.h"

std::string Vantorel::versionInfo;

namespace {

// Guards the filling of Vantorel::versionInfo; once versionFilled is set (release) the text
// never changes and is read without the lock.
std::mutex versionLock;
std::atomic<bool> versionFilled{false};
std::atomic<int> versionRequests{0};
// Where the version text comes from; tests put a source of their own in front of the engine.
std::atomic<char* (*)()> versionSource{VT_get_version_info};

}  // namespace

const char* Vantorel::GetVersionInfo() {
  if (versionFilled.load(std::memory_order_acquire)) return versionInfo.c_str();
  std::lock_guard<std::mutex> guard(versionLock);
  if (!versionFilled.load(std::memory_order_relaxed)) {
    versionRequests.fetch_add(1, std::memory_order_relaxed);
    char* reply = versionSource.load(std::memory_order_relaxed)();
    // A missing or empty reply leaves the cache empty, so the next call asks again. The empty
    // text returned then is a literal, never the buffer a later call fills.
    if (!reply) return "";
    std::string text = vantorel::api::takeReply(reply);
    if (text.empty()) return "";
    versionInfo = std::move(text);
    versionFilled.store(true, std::memory_order_release);
  }
  return versionInfo.c_str();
}

namespace vantorel::api {

int versionRequestCount() {
  return versionRequests.load(std::memory_order_relaxed);
}

void setVersionSource(char* (*source)()) {
  versionSource.store(source ? source : VT_get_version_info, std::memory_order_relaxed);
}

void resetVersionCache() {
  std::lock_guard<std::mutex> guard(versionLock);
  versionFilled.store(false, std::memory_order_release);
  Vantorel::versionInfo.clear();
  versionRequests.store(0, std::memory_order_relaxed);
}

}  // namespace vantorel::api
