// Permits of the background searches of a run.
#include "search/AsyncSemaphore.h"

#include <string>

#include "model/CVantorelException.h"

namespace vantorel {

// Keeps the number of free permits under one mutex. Takers lower it; release raises it and wakes
// the threads blocked in acquire or waitUntilAvailable, which test it again before going on.
// Requests above the capacity throw before any waiting starts.
bool AsyncSemaphore::tryAcquire() {
  std::scoped_lock lock(mutex);
  if (available < 1) return false;
  --available;
  return true;
}

void AsyncSemaphore::release() {
  release(1);
}

void AsyncSemaphore::acquire(std::int32_t n) {
  checkCount("acquire", n);
  std::unique_lock lock(mutex);
  permitReturned.wait(lock, [&] { return available >= n; });
  available -= n;
}

void AsyncSemaphore::waitUntilAvailable(std::int32_t n) const {
  checkCount("waitUntilAvailable", n);
  std::unique_lock lock(mutex);
  permitReturned.wait(lock, [&] { return available >= n; });
}

void AsyncSemaphore::checkCount(const char* operation, std::int32_t n) const {
  if (n > capacity) {
    throw CVantorelException(-10000, std::string("AsyncSemaphore.") + operation + "() " + std::to_string(n) +
                                         " permits asked of " + std::to_string(capacity) + ".");
  }
}

void AsyncSemaphore::release(std::int32_t n) {
  {
    std::scoped_lock lock(mutex);
    available += n;
  }
  // Waiters may need different counts, so waking just one could pick a thread that must wait on
  // while another could proceed.
  permitReturned.notify_all();
}

std::int32_t AsyncSemaphore::availablePermits() const {
  std::scoped_lock lock(mutex);
  return available;
}

}  // namespace vantorel
